// A discussion group's menu: id is the group id.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CGroupMenuWnd : public CMainWindowMenu {
public:
    explicit CGroupMenuWnd(int id = 0, int kind = 0) : CMainWindowMenu(L"groupmenu.xml", id, kind) {}

protected:
    void OnItem(const std::wstring& item) override;
};
