// The drop-down of the add button: a contact or a community to join.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CAddCommAndContactMenu : public CMainWindowMenu {
public:
    explicit CAddCommAndContactMenu(int id = 0, int kind = 0)
        : CMainWindowMenu(L"add_comm_contact_menu.xml", id, kind) {}

protected:
    void OnItem(const std::wstring& item) override;
};
