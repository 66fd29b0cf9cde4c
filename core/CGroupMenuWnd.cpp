/*
 * Turns the items of a discussion group menu into a chat window, a message manager selection or a
 * posted message. PostToMain tests for a missing main window itself, so only the direct chat call
 * does so here.
 */
#include "core/CGroupMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CGroupMenuWnd::OnItem(const std::wstring& item) {
    MainFrame* main = Main();
    if (item == L"menu_group_msg") {
        if (main != nullptr)
            main->OpenGroupChatDialog(m_id);
    } else if (item == L"menu_see_record") {
        ShowPellithAndSelect(5);
    } else if (item == L"menu_exit_group") {
        PostToMain(ProgramMessage::kLeaveDiscGroup, m_id, 0);
    } else if (item == L"menu_create_group") {
        PostToMain(ProgramMessage::kOpenCreateDiscGroup, 0, 0);
    }
}
