// The office subsystem's side of the main window: the pop-up tip and the schedule reminder worker's
// cache, reached by the core through IOfficeWindows. UI thread only.
#pragma once

#include "core/interfaces/IOfficeWindows.h"

class COfficeWindows : public IOfficeWindows {
public:
    static COfficeWindows& Instance();

    HWND ShowPopupTip(const std::wstring& text, ObserverImpl<int, SkinChangedParam>& observer) override;
    HWND PopupTipWindow() const override;
    void LoadSchedules() override;
    bool FindScheduleTitle(int scheduleId, std::wstring& title) override;
    void AddSnoozeReminder(int scheduleId, int minutes) override;
    HWND ShowApproceDialog() override;
};
