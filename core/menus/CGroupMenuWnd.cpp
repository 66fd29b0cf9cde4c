/*
 * Finds the released item in a static table and runs its handler: the chat opens by a direct call
 * on the main window, the record goes through the menu host, and leaving or creating a group is
 * posted. Creating alone ignores m_id.
 */
#include "core/menus/CGroupMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CGroupMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CGroupMenuWnd;
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_group_msg",
         [](Menu& m) {
             if (MainFrame* main = Main())
                 main->OpenGroupChatDialog(m.m_id);
         }},
        {L"menu_see_record", [](Menu& m) { m.ShowPellithAndSelect(5); }},
        {L"menu_exit_group", [](Menu& m) { m.PostToMain(ProgramMessage::kLeaveDiscGroup, m.m_id, 0); }},
        {L"menu_create_group", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenCreateDiscGroup, 0, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
