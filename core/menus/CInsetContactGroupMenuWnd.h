// A contact group's menu: id is the group id, kind 0 for a colleagues' group, 1 for an outside group. Groups
// 10 and 11 are the fixed ones.
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CInsetContactGroupMenuWnd : public CMainWindowMenu {
public:
    static constexpr int kFixedGroupId = 10;
    static constexpr int kFixedOutsideGroupId = 11;
    explicit CInsetContactGroupMenuWnd(int id = 0, int kind = 0)
        : CMainWindowMenu(L"insetcontactgroupmenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
};
