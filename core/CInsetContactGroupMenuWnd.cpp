/*
 * Serves the menu of one contact group: rename, delete, create and bulletin go to the main window
 * as messages, adding a contact and sending mail to CommonItem.
 */
#include "core/CInsetContactGroupMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CInsetContactGroupMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    // The two fixed groups cannot be renamed or deleted from this menu.
    if (m_id == kFixedGroupId || m_id == kFixedOutsideGroupId) {
        EnableItem(L"menu_group_rename", false);
        EnableItem(L"menu_group_del", false);
    }
}

void CInsetContactGroupMenuWnd::OnItem(const std::wstring& item) {
    if (item == L"menu_group_rename") {
        PostToMain(ProgramMessage::kRenameContactGroup, m_id, 0);
    } else if (item == L"menu_group_del") {
        PostToMain(ProgramMessage::kDeleteContactGroup, m_id, 0);
    } else if (item == L"menu_create_group") {
        PostToMain(ProgramMessage::kCreateContactGroup, m_id, m_kind);
    } else if (item == L"menu_send_notify") {
        // The bulletin's target kind is 7 when m_kind is 1, else 4.
        PostToMain(ProgramMessage::kOpenBulletin, m_id, m_kind == 1 ? 7 : 4);
    } else if (item == L"menu_add_contact" || item == L"menu_send_email") {
        CommonItem(item, 0);
    }
}
