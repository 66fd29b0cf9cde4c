/*
 * Shows a contact's menu with unsuitable items disabled, then turns the chosen item into a message
 * for the main window. The kind given at construction decides which contact groups count and which
 * values go with the messages. Items without a row here are passed on to the base menu.
 */
#include "core/menus/CContactMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CContactMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    if (m_id == MyMemberId())
        EnableItem(L"menu_add_contact", false);
    int groupsOfKind = 0;
    for (const CContactGroupData* group : CSessionData::Instance().GetContactGroups()) {
        // Kind 1 counts groups with a non-zero type, any other kind those of type 0. With group
        // types 0, 0 and 1, kind 0 finds two and keeps the move item, while kind 1 finds one and
        // disables it, as there is no other group to move to.
        if ((group->GroupType != 0) == (m_kind == 1))
            ++groupsOfKind;
    }
    if (groupsOfKind < 2)
        EnableItem(L"menu_move_contact", false);
}

void CContactMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CContactMenuWnd;
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_del_contact", [](Menu& m) { m.PostToMain(ProgramMessage::kDeleteContact, m.m_id, 0); }},
        {L"menu_notify",
         [](Menu& m) { m.PostToMain(ProgramMessage::kOpenBulletin, m.m_id, m.m_kind == 1 ? 8 : 5); }},
        {L"menu_create_group", [](Menu& m) { m.PostToMain(ProgramMessage::kCreateContactGroup, 0, m.m_kind); }},
        {L"menu_card", [](Menu& m) { m.PostToMain(ProgramMessage::kShowCard, 0, m.m_id); }},
        {L"menu_move_contact", [](Menu& m) { m.PostToMain(ProgramMessage::kMoveContact, m.m_id, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str())) {
        handle(*this);
    } else {
        CommonItem(item, 0);
    }
}
