// A recent conversation's menu: id and kind of the row (2 person, 11 web visitor, 1 discussion group, any
// other a community).
#pragma once

#include <string>

#include "core/menus/CMainWindowMenu.h"

class CRecentContactMenuWnd : public CMainWindowMenu {
public:
    static constexpr int kDiscGroupRow = 1;
    static constexpr int kPersonRow = 2;
    static constexpr int kVisitorRow = 11;
    explicit CRecentContactMenuWnd(int id = 0, int kind = 0)
        : CMainWindowMenu(L"recentcontactmenu.xml", id, kind) {}
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);

protected:
    void OnItem(const std::wstring& item) override;
    // "menu_msg": the conversation window of the row's kind.
    void OpenConversation();
};
