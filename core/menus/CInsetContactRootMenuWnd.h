// The menu of a contact tree's root: id is the node's id, kind 0 for colleagues, 1 for outside people.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CInsetContactRootMenuWnd : public CMainWindowMenu {
public:
    explicit CInsetContactRootMenuWnd(int id = 0, int kind = 0)
        : CMainWindowMenu(L"insetcontactrootmenu.xml", id, kind) {}

protected:
    void OnItem(const std::wstring& item) override;
};
