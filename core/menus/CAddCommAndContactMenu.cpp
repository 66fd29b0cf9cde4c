/*
 * Maps the add menu's two items to messages for the main window, which does the opening; an item
 * name not in the table is ignored.
 */
#include "core/menus/CAddCommAndContactMenu.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CAddCommAndContactMenu::OnItem(const std::wstring& item) {
    using Menu = CAddCommAndContactMenu;
    // The table is static and shared by all instances, so its handlers capture nothing and get the
    // menu as an argument.
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_add_contact", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenAddContact, 0, 0); }},
        {L"menu_add_community", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenApplyToCommunity, 0, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
