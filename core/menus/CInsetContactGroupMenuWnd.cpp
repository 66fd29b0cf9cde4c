/*
 * Disables what does not apply to the fixed groups when the menu is shown, then turns a released
 * item into a message carrying the group id, or passes it to the base class's shared items.
 */
#include "core/menus/CInsetContactGroupMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CInsetContactGroupMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    // The test looks at the id alone, so it holds whatever m_kind is. Groups 10 and 11 still offer
    // creating, notifying, adding and mailing.
    if (m_id == kFixedGroupId || m_id == kFixedOutsideGroupId) {
        EnableItem(L"menu_group_rename", false);
        EnableItem(L"menu_group_del", false);
    }
}

void CInsetContactGroupMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CInsetContactGroupMenuWnd;
    // The bulletin code depends on the kind: group 25 of kind 1 posts (25, 7), any other kind (25,
    // 4).
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_group_rename", [](Menu& m) { m.PostToMain(ProgramMessage::kRenameContactGroup, m.m_id, 0); }},
        {L"menu_group_del", [](Menu& m) { m.PostToMain(ProgramMessage::kDeleteContactGroup, m.m_id, 0); }},
        {L"menu_create_group",
         [](Menu& m) { m.PostToMain(ProgramMessage::kCreateContactGroup, m.m_id, m.m_kind); }},
        {L"menu_send_notify",
         [](Menu& m) { m.PostToMain(ProgramMessage::kOpenBulletin, m.m_id, m.m_kind == 1 ? 7 : 4); }},
        {L"menu_add_contact", [](Menu& m) { m.CommonItem(L"menu_add_contact", 0); }},
        {L"menu_send_email", [](Menu& m) { m.CommonItem(L"menu_send_email", 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
