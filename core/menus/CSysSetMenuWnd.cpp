/*
 * Offers the program's commands, holding back two of them until the user is signed in. Most items
 * become a message to the main window; the password item instead opens the settings dialog and
 * then posts to that.
 */
#include "core/menus/CSysSetMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CSysSetMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    MainFrame* main = Main();
    // A missing main window disables nothing; the handlers check for it again themselves.
    if (main != nullptr && !main->IsSignedIn()) {
        EnableItem(L"menu_option", false);
        EnableItem(L"menu_modify_pwd", false);
    }
}

void CSysSetMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CSysSetMenuWnd;
    // Four items share kSystemCommand and differ only in the first parameter: 0, 2, 1 and 6.
    // "menu_reboot" posts the same kLogout as the sign-out items of the state and tray menus.
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_option", [](Menu& m) { m.PostToMain(ProgramMessage::kSystemCommand, 0, 0); }},
        {L"menu_function", [](Menu& m) { m.PostToMain(ProgramMessage::kSystemCommand, 2, 0); }},
        {L"menu_open_floder", [](Menu& m) { m.PostToMain(ProgramMessage::kSystemCommand, 1, 0); }},
        {L"menu_reboot", [](Menu& m) { m.PostToMain(ProgramMessage::kLogout, 0, 0); }},
        {L"menu_modify_pwd", [](Menu& m) { m.ShowSystemSetPage(1, ProgramMessage::kShowPasswordPage); }},
        {L"menu_exit", [](Menu& m) { m.PostToMain(ProgramMessage::kExit, 0, 0); }},
        {L"menu_about", [](Menu& m) { m.PostToMain(ProgramMessage::kAbout, 0, 0); }},
        {L"menu_faction", [](Menu& m) { m.PostToMain(ProgramMessage::kSystemCommand, 6, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
