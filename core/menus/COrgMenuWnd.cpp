/*
 * Fits one menu to both departments and members by disabling items when it is shown. A released
 * item is tried in this menu's own table first and in the shared items after that.
 */
#include "core/menus/COrgMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void COrgMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    // Leaving early keeps "menu_dep_card" enabled for departments; the last line of this method
    // disables it for every member row.
    if (m_kind == 1) {
        for (LPCTSTR item : {L"menu_add_contact", L"menu_msg", L"menu_file", L"menu_see_pellith",
                             L"menu_card", L"menu_copy_account"}) {
            EnableItem(item, false);
        }
        return;
    }
    // On the user's own row the items that need another person are disabled, while the card and
    // copying the account stay.
    if (m_id == MyMemberId()) {
        for (LPCTSTR item :
             {L"menu_add_contact", L"menu_msg", L"menu_file", L"menu_see_pellith", L"menu_notify"}) {
            EnableItem(item, false);
        }
    }
    EnableItem(L"menu_dep_card", false);
}

void COrgMenuWnd::OnItem(const std::wstring& item) {
    using Menu = COrgMenuWnd;
    // This table wins over the shared one, so "menu_add_contact" posts the member's id here rather
    // than opening the general add window. Both kShowCard messages carry the id in the second
    // parameter, with 0 for a member and 1 for a department in the first.
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_add_contact", [](Menu& m) { m.PostToMain(ProgramMessage::kAddMemberAsContact, m.m_id, 0); }},
        {L"menu_notify",
         [](Menu& m) { m.PostToMain(ProgramMessage::kOpenBulletin, m.m_id, m.m_kind == 1 ? 1 : 0); }},
        {L"menu_mul_msg", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenCreateDiscGroup, 0, 0); }},
        {L"menu_card", [](Menu& m) { m.PostToMain(ProgramMessage::kShowCard, 0, m.m_id); }},
        {L"menu_dep_card", [](Menu& m) { m.PostToMain(ProgramMessage::kShowCard, 1, m.m_id); }},
        {L"menu_find_self", [](Menu& m) { m.PostToMain(ProgramMessage::kLocateMyself, 0, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str())) {
        handle(*this);
    } else {
        CommonItem(item, 0);
    }
}
