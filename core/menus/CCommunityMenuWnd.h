// A community's menu: id is the community id. Its creator dismisses it, anyone else leaves it.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CCommunityMenuWnd : public CMainWindowMenu {
public:
    explicit CCommunityMenuWnd(int id = 0, int kind = 0) : CMainWindowMenu(L"communitymenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
};
