/*
 * Disables the items that do not apply to one contact, then turns the chosen item into a posted
 * message or leaves it to CommonItem.
 */
#include "core/CContactMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CContactMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    if (m_id == MyMemberId())
        EnableItem(L"menu_add_contact", false);
    // Moving needs a second group of the same kind. With m_kind 1, group types 0, 1, 1 count 2 and
    // the item stays enabled; types 0, 0, 1 count 1 and it is disabled.
    int groupsOfKind = 0;
    for (const CContactGroupData* group : CSessionData::Instance().GetContactGroups()) {
        if ((group->GroupType != 0) == (m_kind == 1))
            ++groupsOfKind;
    }
    if (groupsOfKind < 2)
        EnableItem(L"menu_move_contact", false);
}

void CContactMenuWnd::OnItem(const std::wstring& item) {
    if (item == L"menu_del_contact") {
        PostToMain(ProgramMessage::kDeleteContact, m_id, 0);
    } else if (item == L"menu_notify") {
        PostToMain(ProgramMessage::kOpenBulletin, m_id, m_kind == 1 ? 8 : 5);
    } else if (item == L"menu_create_group") {
        PostToMain(ProgramMessage::kCreateContactGroup, 0, m_kind);
    } else if (item == L"menu_card") {
        PostToMain(ProgramMessage::kShowCard, 0, m_id);
    } else if (item == L"menu_move_contact") {
        PostToMain(ProgramMessage::kMoveContact, m_id, 0);
    } else {
        CommonItem(item, 0);
    }
}
