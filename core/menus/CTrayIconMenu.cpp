/*
 * Shows either the state and sign-out items or the sign-in item as usable, depending on the
 * session, and posts the chosen action to the main window. Opening the main window is done
 * directly. PlaceAtCursor and LogoutLabel are static and depend only on their arguments.
 */
#include "core/menus/CTrayIconMenu.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CTrayIconMenu::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    MainFrame* main = Main();
    // A missing main window counts as not signed in, so signing in stays enabled and the four
    // session items are disabled.
    if (main != nullptr && main->IsSignedIn()) {
        EnableItem(L"menu_login", false);
        const COrgMemData* me = CSessionData::Instance().GetMyMember();
        // An own member record that is not there gives an empty name, and the label then shows
        // only the sign-out words.
        const std::wstring name = me != nullptr ? me->GetName() : std::wstring();
        if (DuiLib::CControlUI* text = FirstChildOf(L"menu_log_out"))
            text->SetText(LogoutLabel(name).c_str());
    } else {
        for (LPCTSTR item : {L"menu_online", L"menu_busy", L"menu_leave", L"menu_log_out"})
            EnableItem(item, false);
    }
    ::SetForegroundWindow(m_hWnd);
}

void CTrayIconMenu::OnItem(const std::wstring& item) {
    using Menu = CTrayIconMenu;
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_online", [](Menu& m) { m.PostToMain(ProgramMessage::kSetMyState, 0, 0); }},
        {L"menu_busy", [](Menu& m) { m.PostToMain(ProgramMessage::kSetMyState, 2, 0); }},
        {L"menu_leave", [](Menu& m) { m.PostToMain(ProgramMessage::kSetMyState, 1, 0); }},
        {L"menu_log_out", [](Menu& m) { m.PostToMain(ProgramMessage::kLogout, 0, 0); }},
        {L"menu_open_main",
         [](Menu&) {
             if (MainFrame* main = Main()) {
                 // Shown first, then brought to the front: a hidden window in the foreground would
                 // still not be seen.
                 main->ShowWindow(true, true);
                 ::SetForegroundWindow(main->GetHWND());
             }
         }},
        {L"menu_exit", [](Menu& m) { m.PostToMain(ProgramMessage::kExit, 0, 0); }},
        {L"menu_login", [](Menu& m) { m.PostToMain(ProgramMessage::kLoginOrReconnect, 0, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}

POINT CTrayIconMenu::PlaceAtCursor(POINT cursor, int screenWidth) {
    constexpr int kMenuWidthPx = 130;
    constexpr int kMenuHeightPx = 176;
    POINT at;
    // On a screen 1920 wide, a cursor at x 1850 gives 1980, past the edge, so the menu opens at
    // 1720. At x 1700 the sum is 1830 and it opens at 1698. A menu that just touches the edge
    // stays on the right.
    at.x = cursor.x + kMenuWidthPx > screenWidth ? cursor.x - kMenuWidthPx : cursor.x - 2;
    // With the cursor at y 1060 the menu's top is at 884, so it ends at the cursor.
    at.y = cursor.y - kMenuHeightPx;
    return at;
}

std::wstring CTrayIconMenu::LogoutLabel(const std::wstring& realName) {
    return L"<i logout.png><x 7>注销 " + realName + L"</x></i>";
}
