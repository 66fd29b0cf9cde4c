/*
 * Looks the released item up in a small table and posts the matching message to the main window,
 * which does the opening. The menu's id and kind play no part, and unlisted names are ignored.
 */
#include "core/menus/CCreateCommGroupMenu.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CCreateCommGroupMenu::OnItem(const std::wstring& item) {
    using Menu = CCreateCommGroupMenu;
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_create_comm", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenCreateCommunity, 0, 0); }},
        {L"menu_create_group", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenCreateDiscGroup, 0, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
