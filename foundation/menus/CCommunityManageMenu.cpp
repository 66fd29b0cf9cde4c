/*
 * Offers actions on one community member and limits the managing ones by the role of the user who
 * opened the menu. Show builds the window, asks the host for the creator and the administrators,
 * and adjusts two items to match. Notify asks for the roles again when authority is to change,
 * then calls the host; removal is posted to the owner window instead.
 */
#include "foundation/menus/CCommunityManageMenu.h"

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

CCommunityManageMenu::CCommunityManageMenu(int communityId, int memberId)
    : CMenuWnd(kSkinFile), m_nCommunityId(communityId), m_nMemberId(memberId) {}

CCommunityManageMenu::~CCommunityManageMenu() = default;

void CCommunityManageMenu::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    CMenuHost* host = CMenuHost::Get();
    DuiLib::CControlUI* setAdmin = m_PaintManager.FindControl(L"menu_set_admin");
    DuiLib::CControlUI* remove = m_PaintManager.FindControl(L"menu_remove");
    int creator = 0;
    std::set<int> admins;
    if (host == nullptr || setAdmin == nullptr || remove == nullptr ||
        !host->GetCommunityRoles(m_nCommunityId, &creator, &admins)) {
        return;
    }
    const int me = host->GetOwnMemberId();
    const bool memberIsAdmin = admins.count(m_nMemberId) != 0;
    // The creator keeps both items. The text changes only when the member already is an
    // administrator, because the same item then takes the role away.
    if (me == creator) {
        if (memberIsAdmin) {
            menu_items::SetText(setAdmin, L"取消管理员");
        }
    } else if (admins.count(me) != 0) {
        // An administrator changes no authorities and removes only ordinary members. With creator
        // 1 and administrators 2 and 3, user 2 gets both items disabled on member 1 or 3, but on
        // member 4 only this one.
        EnableItem(L"menu_set_admin", false);
        if (memberIsAdmin || m_nMemberId == creator) {
            EnableItem(L"menu_remove", false);
        }
    } else {
        EnableItem(L"menu_set_admin", false);
        EnableItem(L"menu_remove", false);
    }
}

void CCommunityManageMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    // The owner and the ids outlive the window's closing; the object itself goes only after this
    // notification returns.
    DuiLib::CWindowWnd* owner = m_pOwner;
    Close(1);
    CMenuHost* host = CMenuHost::Get();
    if (host == nullptr) {
        return;
    }
    if (menu_items::Is(item, L"menu_im_msg")) {
        host->OpenChatDialog(m_nMemberId);
    } else if (menu_items::Is(item, L"menu_see_record")) {
        host->ShowPellithFor(m_nMemberId, 0);
    } else if (menu_items::Is(item, L"menu_remove")) {
        // The owner window carries out the removal; it needs both ids, the community in wParam and
        // the member in lParam.
        owner->PostMessage(ProgramMessage::kRemoveCommunityMember, static_cast<WPARAM>(m_nCommunityId),
                           static_cast<LPARAM>(m_nMemberId));
    } else if (menu_items::Is(item, L"menu_set_admin")) {
        int creator = 0;
        std::set<int> admins;
        // Show keeps no roles, so they are fetched again here and the choice below follows the
        // state at the click, not at the opening.
        if (!host->GetCommunityRoles(m_nCommunityId, &creator, &admins)) {
            return;
        }
        // One item works both ways. Taking the role away is tested first, so it is possible at any
        // count; giving it needs fewer than kMaxAdmins. With 4 administrators the request is sent,
        // with 5 the owner is told of the limit and nothing is sent.
        if (admins.count(m_nMemberId) != 0) {
            host->SendSetCommunityAuthority(m_nCommunityId, m_nMemberId, CMenuHost::kAuthNormal);
        } else if (admins.size() >= kMaxAdmins) {
            owner->PostMessage(ProgramMessage::kTooManyAdmins, 0, 0);
        } else {
            host->SendSetCommunityAuthority(m_nCommunityId, m_nMemberId, CMenuHost::kAuthAdmin);
        }
    }
}
