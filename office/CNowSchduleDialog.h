// Today's schedules ("今日日程"), opened after sign-in when the user asks for it and today has any. Its
// list is built once; its own deletes and the schedule window's change it.
#pragma once

#include "foundation/CWndShadowEx.h"

namespace DuiLib {
class CSchduleList;
}

class CNowSchduleDialog : public CWndShadowEx, public ReceiverImpl<int, SkinChangedParam> {
public:
    CNowSchduleDialog() = default;
    ~CNowSchduleDialog() override;

    // Opens the single window beside the main window when the cache has schedules today (an open one is
    // shown and activated); null when there is nothing to show.
    static CNowSchduleDialog* ShowIfAnyToday(HWND mainWindow);
    static CNowSchduleDialog* Current();

    int Receive(SkinChangedParam) override { return 1; }
    HWND GetNotifyWnd() override { return m_hWnd; }

    // The window classes' shared factory of the schedule list and its rows.
    static DuiLib::CControlUI* CreateScheduleControl(LPCTSTR pstrClass, DuiLib::CPaintManagerUI& manager);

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
    void BuildToday();
    void ShowEmptyTip();
    void DeleteSchedule(int id);

    DuiLib::CSchduleList* m_list = nullptr;
    HWND m_mainWindow = nullptr;
};
