// The drop-down of the create button: a community or a discussion group.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CCreateCommGroupMenu : public CMainWindowMenu {
public:
    explicit CCreateCommGroupMenu(int id = 0, int kind = 0)
        : CMainWindowMenu(L"create_comm_groupmenu.xml", id, kind) {}

protected:
    void OnItem(const std::wstring& item) override;
};
