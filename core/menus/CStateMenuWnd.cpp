/*
 * Disables items to suit the sign-in state when the menu is shown, then posts state changes and
 * signing out to the main window, or opens the settings dialog at a page. The id and kind are not
 * used.
 */
#include "core/menus/CStateMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CStateMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    MainFrame* main = Main();
    // Without a main window all items stay enabled, but releasing one has no effect.
    if (main == nullptr || main->IsSignedIn())
        return;
    for (LPCTSTR item : {L"menu_busy", L"menu_leave", L"menu_system_set", L"menu_set_my_pic"})
        EnableItem(item, false);
    if (main->IsSignInRunning())
        EnableItem(L"menu_online", false);
}

void CStateMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CStateMenuWnd;
    // The state codes do not follow the order of the items: online is 0, leave 1 and busy 2. The
    // tray menu posts the same codes.
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_online", [](Menu& m) { m.PostToMain(ProgramMessage::kSetMyState, 0, 0); }},
        {L"menu_busy", [](Menu& m) { m.PostToMain(ProgramMessage::kSetMyState, 2, 0); }},
        {L"menu_leave", [](Menu& m) { m.PostToMain(ProgramMessage::kSetMyState, 1, 0); }},
        {L"menu_log_out", [](Menu& m) { m.PostToMain(ProgramMessage::kLogout, 0, 0); }},
        {L"menu_system_set", [](Menu& m) { m.ShowSystemSetPage(0, 0); }},
        {L"menu_set_my_pic", [](Menu& m) { m.ShowSystemSetPage(1, ProgramMessage::kShowPicturePage); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
