// The organisation tree's menu: id is the member or department id, kind 1 for a department, 0 for a member.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class COrgMenuWnd : public CMainWindowMenu {
public:
    explicit COrgMenuWnd(int id = 0, int kind = 0) : CMainWindowMenu(L"orgmenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
};
