// Today's schedules ("今日日程"), opened after sign-in when the user asks for it and today has any. Its
// list is built once; its own deletes and the schedule window's change it.
#pragma once

#include "foundation/CSkinnedWindow.h"

namespace DuiLib {
class CSchduleList;
}

class CNowSchduleDialog : public CSkinnedWindow {
public:
    CNowSchduleDialog()
        : CSkinnedWindow(L"CalendarDialog", L"nowschedule.xml", kToolWindow | kKeepsItsSkin) {}
    ~CNowSchduleDialog() override;

    // Opens the single window beside the main window when the cache has schedules today (an open one is
    // shown and activated); null when there is nothing to show.
    static CNowSchduleDialog* ShowIfAnyToday(HWND mainWindow);
    static CNowSchduleDialog* Current();

    // The window classes' shared factory of the schedule list and its rows.
    static DuiLib::CControlUI* CreateScheduleControl(LPCTSTR pstrClass, DuiLib::CPaintManagerUI& manager);

protected:
    void OnGone() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void BuildToday();
    void ShowEmptyTip();
    void DeleteSchedule(int id);

    DuiLib::CSchduleList* m_list = nullptr;
    HWND m_mainWindow = nullptr;
};
