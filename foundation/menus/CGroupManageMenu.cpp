/*
 * Offers chat, records and removal for one member of a discussion group. Show disables removal
 * unless the signed-in user created the group. Notify closes the menu, then opens windows through
 * the host or posts the removal to the owner window.
 */
#include "foundation/menus/CGroupManageMenu.h"

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

CGroupManageMenu::CGroupManageMenu(int groupId, int memberId)
    : CMenuWnd(kSkinFile), m_nGroupId(groupId), m_nMemberId(memberId) {}

CGroupManageMenu::~CGroupManageMenu() = default;

void CGroupManageMenu::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    CMenuHost* host = CMenuHost::Get();
    int creator = 0;
    // The creator is asked for last, and a failed lookup returns here, so the starting 0 is not
    // compared with a member id below.
    if (host == nullptr || m_PaintManager.FindControl(L"lst_comm_mgn") == nullptr ||
        m_PaintManager.FindControl(L"menu_remove") == nullptr ||
        !host->GetDiscGroupCreator(m_nGroupId, &creator)) {
        return;
    }
    if (creator != host->GetOwnMemberId()) {
        EnableItem(L"menu_remove", false);
    }
}

void CGroupManageMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    Close(1);
    CMenuHost* host = CMenuHost::Get();
    // The host is tested inside the branches that use it, not up front, because removal goes
    // through m_pOwner alone and works without a host.
    if (menu_items::Is(item, L"menu_im_msg")) {
        if (host != nullptr) {
            host->OpenChatDialog(m_nMemberId);
        }
    } else if (menu_items::Is(item, L"menu_see_record")) {
        if (host != nullptr) {
            host->ShowPellithFor(m_nMemberId, 0);
        }
    } else if (menu_items::Is(item, L"menu_remove")) {
        m_pOwner->PostMessage(ProgramMessage::kRemoveGroupMember, static_cast<WPARAM>(m_nGroupId),
                              static_cast<LPARAM>(m_nMemberId));
    }
}
