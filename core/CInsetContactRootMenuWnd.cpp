/*
 * Turns contact root menu items into posted messages or CommonItem calls; a bulletin goes out with
 * target kind 6 when m_kind is 1, else 3.
 */
#include "core/CInsetContactRootMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CInsetContactRootMenuWnd::OnItem(const std::wstring& item) {
    if (item == L"menu_create_group") {
        PostToMain(ProgramMessage::kCreateContactGroup, m_id, m_kind);
    } else if (item == L"menu_send_notify") {
        PostToMain(ProgramMessage::kOpenBulletin, m_id, m_kind == 1 ? 6 : 3);
    } else if (item == L"menu_add_contact" || item == L"menu_send_email") {
        CommonItem(item, 0);
    }
}
