#include "core/CCreateCommGroupMenu.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"

void CCreateCommGroupMenu::OnItem(const std::wstring& item) {
    if (item == L"menu_create_comm") {
        PostToMain(MenuMessage::kOpenCreateCommunity, 0, 0);
    } else if (item == L"menu_create_group") {
        PostToMain(MenuMessage::kOpenCreateDiscGroup, 0, 0);
    }
}
