/*
 * Shows the settings menu, with the two items that need a signed-in user disabled before sign-in,
 * and maps the chosen item to a posted message or to the password page.
 */
#include "core/CSysSetMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CSysSetMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    MainFrame* main = Main();
    if (main != nullptr && !main->IsSignedIn()) {
        EnableItem(L"menu_option", false);
        EnableItem(L"menu_modify_pwd", false);
    }
}

void CSysSetMenuWnd::OnItem(const std::wstring& item) {
    if (item == L"menu_option") {
        // wParam selects the command: 0 options, 2 function, 1 open folder, 6 faction.
        PostToMain(ProgramMessage::kSystemCommand, 0, 0);
    } else if (item == L"menu_function") {
        PostToMain(ProgramMessage::kSystemCommand, 2, 0);
    } else if (item == L"menu_open_floder") {
        PostToMain(ProgramMessage::kSystemCommand, 1, 0);
    } else if (item == L"menu_reboot") {
        // Posts the same kLogout as menu_log_out in the state menu, so both take the same path.
        PostToMain(ProgramMessage::kLogout, 0, 0);
    } else if (item == L"menu_modify_pwd") {
        ShowSystemSetPage(1, ProgramMessage::kShowPasswordPage);
    } else if (item == L"menu_exit") {
        PostToMain(ProgramMessage::kExit, 0, 0);
    } else if (item == L"menu_about") {
        PostToMain(ProgramMessage::kAbout, 0, 0);
    } else if (item == L"menu_faction") {
        PostToMain(ProgramMessage::kSystemCommand, 6, 0);
    }
}
