// The calendar popup of the main panel: a month with lunar days, festivals, solar terms and the marks of
// days with schedules, a year page and a decade page. It closes when it loses the focus; its one command
// opens the schedule window.
#pragma once

#include "foundation/CWndShadowEx.h"
#include "office/CMonthCalendarView.h"

class CCalendarDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    CCalendarDialog() = default;
    ~CCalendarDialog() override;

    // Opens the single popup beside the main window, or shows and activates the open one.
    static CCalendarDialog* Show(HWND mainWindow);
    static CCalendarDialog* Current();

    int Receive(SkinChangedParam) override { return 1; }
    HWND GetNotifyWnd() override { return m_hWnd; }
    CMonthCalendarView& Calendar() { return m_calendar; }

protected:
    LPCTSTR GetWindowClassName() const override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;

private:
    CMonthCalendarView m_calendar;
    HWND m_mainWindow = nullptr;
};
