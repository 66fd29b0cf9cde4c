// The calendar popup of the main panel: a month with lunar days, festivals, solar terms and the marks of
// days with schedules, a year page and a decade page. It closes when it loses the focus; its one command
// opens the schedule window.
#pragma once

#include "foundation/CSkinnedWindow.h"
#include "office/CMonthCalendarView.h"

class CCalendarDialog : public CSkinnedWindow {
public:
    CCalendarDialog()
        : CSkinnedWindow(L"CalendarDialog", L"calendar_dialog.xml", kToolWindow | kKeepsItsSkin) {}
    ~CCalendarDialog() override;

    // Opens the single popup beside the main window, or shows and activates the open one.
    static CCalendarDialog* Show(HWND mainWindow);
    static CCalendarDialog* Current();

    CMonthCalendarView& Calendar() { return m_calendar; }

protected:
    void OnGone() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    CMonthCalendarView m_calendar;
    HWND m_mainWindow = nullptr;
};
