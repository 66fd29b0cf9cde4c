/*
 * Disables the state menu's items that do not fit the sign-in state when it opens, and turns a
 * chosen item into a posted message or a settings page.
 */
#include "core/CStateMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CStateMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    MainFrame* main = Main();
    if (main == nullptr || main->IsSignedIn())
        return;
    for (LPCTSTR item : {L"menu_busy", L"menu_leave", L"menu_system_set", L"menu_set_my_pic"})
        EnableItem(item, false);
    // While a sign-in is running, menu_online is disabled as well, so it cannot be chosen a second
    // time.
    if (main->IsSignInRunning())
        EnableItem(L"menu_online", false);
}

void CStateMenuWnd::OnItem(const std::wstring& item) {
    if (item == L"menu_online") {
        // wParam carries the state: 0 online, 2 busy, 1 leave.
        PostToMain(ProgramMessage::kSetMyState, 0, 0);
    } else if (item == L"menu_busy") {
        PostToMain(ProgramMessage::kSetMyState, 2, 0);
    } else if (item == L"menu_leave") {
        PostToMain(ProgramMessage::kSetMyState, 1, 0);
    } else if (item == L"menu_log_out") {
        PostToMain(ProgramMessage::kLogout, 0, 0);
    } else if (item == L"menu_system_set") {
        ShowSystemSetPage(0, 0);
    } else if (item == L"menu_set_my_pic") {
        ShowSystemSetPage(1, ProgramMessage::kShowPicturePage);
    }
}
