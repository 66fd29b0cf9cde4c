/*
 * Routes the root node's items by name: creating a group and sending a notice are posted with the
 * node's id, while adding a contact and mailing use the shared base items, which need no id.
 */
#include "core/menus/CInsetContactRootMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CInsetContactRootMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CInsetContactRootMenuWnd;
    // The bulletin codes differ from those of a single group's menu: here kind 1 posts 6 and any
    // other kind 3, against 7 and 4 there.
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_create_group",
         [](Menu& m) { m.PostToMain(ProgramMessage::kCreateContactGroup, m.m_id, m.m_kind); }},
        {L"menu_send_notify",
         [](Menu& m) { m.PostToMain(ProgramMessage::kOpenBulletin, m.m_id, m.m_kind == 1 ? 6 : 3); }},
        {L"menu_add_contact", [](Menu& m) { m.CommonItem(L"menu_add_contact", 0); }},
        {L"menu_send_email", [](Menu& m) { m.CommonItem(L"menu_send_email", 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
