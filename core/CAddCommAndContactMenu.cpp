/*
 * Hands the menu's two add entries to PostToMain as program messages; any other item name is
 * ignored.
 */
#include "core/CAddCommAndContactMenu.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CAddCommAndContactMenu::OnItem(const std::wstring& item) {
    if (item == L"menu_add_contact") {
        PostToMain(ProgramMessage::kOpenAddContact, 0, 0);
    } else if (item == L"menu_add_community") {
        PostToMain(ProgramMessage::kOpenApplyToCommunity, 0, 0);
    }
}
