// The office subsystem's side of the main window: the pop-up tip, the calendar, schedule and notebook
// windows, the reminder popups and the schedule reminder worker's cache, reached by the core through
// IOfficeWindows. UI thread only.
#pragma once

#include "core/interfaces/IOfficeWindows.h"

class COfficeWindows : public IOfficeWindows {
public:
    static COfficeWindows& Instance();

    HWND ShowPopupTip(const std::wstring& text, ObserverImpl<int, SkinChangedParam>& observer) override;
    HWND PopupTipWindow() const override;
    void LoadSchedules(HWND mainWindow, const std::wstring& userFolder) override;
    void AddSnoozeReminder(int scheduleId, int minutes) override;
    HWND ShowApproceDialog() override;
    void ShowWebNotify(int receiverId, int kind, ObserverImpl<int, SkinChangedParam>& observer) override;
    void ShowReceivedBulletin(const ChatMsgPack::WebNotifyMsg_s2c& message,
                              ObserverImpl<int, SkinChangedParam>& observer) override;
    void OnNotifyReceiptAnswer(const ChatMsgPack::GetNotifyReceiptResp& answer) override;
    void ShowCalendar(HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer) override;
    void ShowDaySchedule(HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer) override;
    void ShowNoteBook(ObserverImpl<int, SkinChangedParam>& observer) override;
    // The schedule window for the office's own pop-ups (the calendar, today's schedules), registered with
    // the observer the main window last handed in.
    void ShowDaySchedule(HWND mainWindow);

private:
    ObserverImpl<int, SkinChangedParam>* m_observer = nullptr;
    void ShowTodaySchedules(HWND mainWindow) override;
    void ShowReminder(int scheduleId, HWND mainWindow) override;
    void CloseReminder(int scheduleId) override;
};
