/*
 * Shows a community's menu and carries out the chosen item, mostly by posting a message to the
 * main window. Whether the user created the community decides both the caption of the disband item
 * and the value sent with it. The community is looked up by id each time and no pointer to it is
 * kept between showing and choosing.
 */
#include "core/menus/CCommunityMenuWnd.h"

#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

void CCommunityMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    const CCommunityData* community = CSessionData::Instance().FindCommunity(m_id);
    // An unknown community counts as not created by the user, so the item then reads as leaving.
    const bool creator = community != nullptr && community->CreateId == MyMemberId();
    if (DuiLib::CControlUI* text = FirstChildOf(L"menu_disband")) {
        text->SetText(creator ? L"解散该群" : L"离开该群");
    }
}

void CCommunityMenuWnd::OnItem(const std::wstring& item) {
    using Menu = CCommunityMenuWnd;
    static const NamedRow<void(Menu&)> kItems[] = {
        {L"menu_community_msg",
         [](Menu& m) {
             // The chat is opened by a direct call, not a message, so the main window must exist.
             if (MainFrame* main = Main())
                 main->OpenCommChatDialog(m.m_id);
         }},
        {L"menu_see_record", [](Menu& m) { m.ShowPellithAndSelect(4); }},
        {L"menu_disband",
         [](Menu& m) {
             // The creator dismisses the community; anyone else leaves it.
             if (const CCommunityData* community = CSessionData::Instance().FindCommunity(m.m_id))
                 m.PostToMain(ProgramMessage::kLeaveCommunity, m.m_id, community->CreateId == MyMemberId() ? 1 : 0);
         }},
        {L"menu_create_comm", [](Menu& m) { m.PostToMain(ProgramMessage::kOpenCreateCommunity, 0, 0); }},
        {L"menu_see_info", [](Menu& m) { m.PostToMain(ProgramMessage::kCommunitySettings, m.m_id, 0); }},
    };
    if (auto* handle = NamedRow<void(Menu&)>::Find(kItems, item.c_str()))
        handle(*this);
}
