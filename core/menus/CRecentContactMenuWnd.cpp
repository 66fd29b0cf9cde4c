/*
 * Serves recent rows of four sorts with one menu. The row's kind decides which items are enabled,
 * which window a conversation opens in, and which code goes with the id to the message manager or
 * to the removal message.
 */
#include "core/menus/CRecentContactMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CRecentContactMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    // Copying the account, for one, looks m_id up as a person's id, which the id of a group,
    // community or visitor row is not.
    if (m_kind != kPersonRow) {
        for (LPCTSTR item : {L"menu_file", L"menu_copy_account", L"menu_card", L"menu_email"})
            EnableItem(item, false);
    }
}

void CRecentContactMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CRecentContactMenuWnd;
    // "menu_clear_all" posts the same message as "menu_delete_this", but with 0 for both id and
    // kind. The last three rows need no peer kind, so they pass 0.
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_msg", [](Menu& m) { m.OpenConversation(); }},
        {L"menu_see_pellith",
         [](Menu& m) {
             m.ShowPellithAndSelect(m.m_kind == kPersonRow      ? 0
                                    : m.m_kind == kVisitorRow   ? 12
                                    : m.m_kind == kDiscGroupRow ? 5
                                                                : 4);
         }},
        {L"menu_card", [](Menu& m) { m.PostToMain(ProgramMessage::kShowCard, 0, m.m_id); }},
        {L"menu_clear_all", [](Menu& m) { m.PostToMain(ProgramMessage::kRemoveRecent, 0, 0); }},
        {L"menu_delete_this",
         [](Menu& m) {
             // The removal codes are not the row kinds, and two of them are crossed: a person row
             // of kind 2 posts 1, and a discussion group row of kind 1 posts 2. A visitor row of
             // kind 11 posts 4 and any other row 3.
             m.PostToMain(ProgramMessage::kRemoveRecent, m.m_id,
                          m.m_kind == kPersonRow      ? 1
                          : m.m_kind == kVisitorRow   ? 4
                          : m.m_kind == kDiscGroupRow ? 2
                                                      : 3);
         }},
        {L"menu_file", [](Menu& m) { m.CommonItem(L"menu_file", 0); }},
        {L"menu_email", [](Menu& m) { m.CommonItem(L"menu_email", 0); }},
        {L"menu_copy_account", [](Menu& m) { m.CommonItem(L"menu_copy_account", 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}

void CRecentContactMenuWnd::OpenConversation() {
    MainFrame* main = Main();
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
        // Every kind without a case of its own counts as a community, as in the code choices
        // above; a new row kind must be added in all three places.
        default:
            main->OpenCommChatDialog(m_id);
            break;
    }
}
