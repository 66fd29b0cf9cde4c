// The presence menu under the own picture. Not signed in, only going on line (not while a connection attempt
// runs) and signing out are offered.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CStateMenuWnd : public CMainWindowMenu {
public:
    explicit CStateMenuWnd(int id = 0, int kind = 0) : CMainWindowMenu(L"statemenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
};
