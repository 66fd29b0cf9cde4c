/*
 * Serves the popup menu of one community. Show words the leave item according to whether the
 * signed-in user created the community, and OnItem turns the chosen name into a chat window, a
 * message manager selection or a message posted to the main window.
 */
#include "core/CCommunityMenuWnd.h"

#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "foundation/ProgramMessages.h"

void CCommunityMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    const CCommunityData* community = CSessionData::Instance().FindCommunity(m_id);
    const bool creator = community != nullptr && community->CreateId == MyMemberId();
    if (DuiLib::CControlUI* text = FirstChildOf(L"menu_disband")) {
        text->SetText(creator ? L"解散该群" : L"离开该群");
    }
}

void CCommunityMenuWnd::OnItem(const std::wstring& item) {
    MainFrame* main = Main();
    if (item == L"menu_community_msg") {
        if (main != nullptr)
            main->OpenCommChatDialog(m_id);
    } else if (item == L"menu_see_record") {
        ShowPellithAndSelect(4);
    } else if (item == L"menu_disband") {
        // The creator test is made again at click time, and nothing is posted if the community is
        // no longer in the session data; lParam is 1 for its creator, else 0.
        const CCommunityData* community = CSessionData::Instance().FindCommunity(m_id);
        if (community != nullptr) {
            PostToMain(ProgramMessage::kLeaveCommunity, m_id, community->CreateId == MyMemberId() ? 1 : 0);
        }
    } else if (item == L"menu_create_comm") {
        PostToMain(ProgramMessage::kOpenCreateCommunity, 0, 0);
    } else if (item == L"menu_see_info") {
        PostToMain(ProgramMessage::kCommunitySettings, m_id, 0);
    }
}
