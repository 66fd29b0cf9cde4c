// A contact's menu: id is the contact id, kind 0 for a colleague's node, 1 for an outside person's.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CContactMenuWnd : public CMainWindowMenu {
public:
    explicit CContactMenuWnd(int id = 0, int kind = 0) : CMainWindowMenu(L"contact_menu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
};
