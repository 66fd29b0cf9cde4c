// The settings button's menu. Options and the password change need a signed-in user.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CSysSetMenuWnd : public CMainWindowMenu {
public:
    explicit CSysSetMenuWnd(int id = 0, int kind = 0) : CMainWindowMenu(L"syssetmenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
};
