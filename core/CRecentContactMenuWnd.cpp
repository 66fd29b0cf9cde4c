/*
 * Serves the menu of a recent-contacts row, where m_kind says which sort of record m_id names.
 * OnItem uses it to choose the chat window, the message manager code and the code for removing the
 * row.
 */
#include "core/CRecentContactMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CRecentContactMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    if (m_kind != kPersonRow) {
        for (LPCTSTR item : {L"menu_file", L"menu_copy_account", L"menu_card", L"menu_email"})
            EnableItem(item, false);
    }
}

void CRecentContactMenuWnd::OnItem(const std::wstring& item) {
    MainFrame* main = Main();
    // Handled here rather than by CommonItem, which would open a person's chat whatever the kind
    // of row.
    if (item == L"menu_msg") {
        if (main == nullptr)
            return;
        switch (m_kind) {
            case kPersonRow:
                main->OpenChatDialog(m_id);
                break;
            case kVisitorRow:
                main->OpenTempChatDialog(m_id);
                break;
            case kDiscGroupRow:
                main->OpenGroupChatDialog(m_id);
                break;
            default:
                main->OpenCommChatDialog(m_id);
                break;
        }
    } else if (item == L"menu_see_pellith") {
        ShowPellithAndSelect(m_kind == kPersonRow      ? 0
                             : m_kind == kVisitorRow   ? 12
                             : m_kind == kDiscGroupRow ? 5
                                                       : 4);
    } else if (item == L"menu_card") {
        PostToMain(ProgramMessage::kShowCard, 0, m_id);
    } else if (item == L"menu_clear_all") {
        PostToMain(ProgramMessage::kRemoveRecent, 0, 0);
    } else if (item == L"menu_delete_this") {
        // The removal codes are numbered apart from the message manager codes above: a visitor row
        // is 12 there but 4 here, and a discussion group row is 5 there but 2 here.
        PostToMain(ProgramMessage::kRemoveRecent, m_id,
                   m_kind == kPersonRow      ? 1
                   : m_kind == kVisitorRow   ? 4
                   : m_kind == kDiscGroupRow ? 2
                                             : 3);
    } else if (item == L"menu_file" || item == L"menu_email" || item == L"menu_copy_account") {
        CommonItem(item, 0);
    }
}
