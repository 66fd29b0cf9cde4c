/*
 * Turns the two create items into messages posted to the main window and ignores any other item
 * name.
 */
#include "core/CCreateCommGroupMenu.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CCreateCommGroupMenu::OnItem(const std::wstring& item) {
    if (item == L"menu_create_comm") {
        PostToMain(ProgramMessage::kOpenCreateCommunity, 0, 0);
    } else if (item == L"menu_create_group") {
        PostToMain(ProgramMessage::kOpenCreateDiscGroup, 0, 0);
    }
}
