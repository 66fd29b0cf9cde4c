/*
 * Serves the organisation menu for a department (m_kind 1) or a member. Show disables what does
 * not apply to the row, and OnItem posts messages with m_id as the department or member id.
 */
#include "core/COrgMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void COrgMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    if (m_kind == 1) {
        for (LPCTSTR item : {L"menu_add_contact", L"menu_msg", L"menu_file", L"menu_see_pellith",
                             L"menu_card", L"menu_copy_account"}) {
            EnableItem(item, false);
        }
        // Returning here keeps menu_dep_card enabled for a department; the last line of the method
        // disables it for a member.
        return;
    }
    if (m_id == MyMemberId()) {
        for (LPCTSTR item :
             {L"menu_add_contact", L"menu_msg", L"menu_file", L"menu_see_pellith", L"menu_notify"}) {
            EnableItem(item, false);
        }
    }
    EnableItem(L"menu_dep_card", false);
}

void COrgMenuWnd::OnItem(const std::wstring& item) {
    if (item == L"menu_add_contact") {
        // This name must be caught before CommonItem, whose own branch for it posts
        // kOpenAddContact without the id.
        PostToMain(ProgramMessage::kAddMemberAsContact, m_id, 0);
    } else if (item == L"menu_notify") {
        PostToMain(ProgramMessage::kOpenBulletin, m_id, m_kind == 1 ? 1 : 0);
    } else if (item == L"menu_mul_msg") {
        PostToMain(ProgramMessage::kOpenCreateDiscGroup, 0, 0);
    } else if (item == L"menu_card") {
        PostToMain(ProgramMessage::kShowCard, 0, m_id);
    } else if (item == L"menu_dep_card") {
        PostToMain(ProgramMessage::kShowCard, 1, m_id);
    } else if (item == L"menu_find_self") {
        PostToMain(ProgramMessage::kLocateMyself, 0, 0);
    } else {
        CommonItem(item, 0);
    }
}
