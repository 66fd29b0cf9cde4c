// The community and discussion-group windows over the real skins, with the main window signed in as
// 张三 (1001, the demo community's creator) against the test server: roles and silence, member order
// and marks, the notifications of other groups, the group's 200-member rule, and the server's refusals.
#include <gtest/gtest.h>

#include <set>

#include "ChatMsg.pb.h"
#include "CommunityMsg.pb.h"
#include "chat/CommChatDialog.h"
#include "chat/GroupChatDialog.h"
#include "chat/GroupChatRules.h"
#include "contacts/CMemberList.h"
#include "core/interfaces/IPeoplePicker.h"
#include "tests/chat_dialog/ChatDialogFixture.h"

namespace {

using namespace chatdialogtest;
// Each test puts the session into a known state, opens a window through CChatWindows and finds it
// again in CWindowRegistry by its id. It then reads the skin's controls by name to see what the
// window made of that state. Posted messages are handled only when the loop runs, so a pump stands
// between an action and its check. The windows and the test share the session data, so roles and
// members are set before the window opens. The last test adds a second signed-in client to show
// that the server refuses on its own, without help from any window.
constexpr int kCommunity = 5001;
constexpr int kDiscGroup = 6001;
// Looked up through FindUserBrief, where 1002 and 1003 go through FindMember; the member list is
// still expected to show a row for it.
constexpr int kOutsider = 2001;

// Chooses the people the test names, as a person would in the picker.
class ScriptedPicker : public IPeoplePicker {
public:
    // Replaces the caller's set instead of adding to it, and returns 1 whatever was chosen, so the
    // outcome depends on the chosen ids alone.
    UINT ChoosePeople(HWND, ObserverImpl<int, SkinChangedParam>&, const std::wstring&, std::set<int>& members,
                      std::set<int>& outsiders) override {
        members = chosen;
        outsiders.clear();
        return 1;
    }
    std::set<int> chosen;
};

class GroupWindowsTest : public ChatDialogTest {
protected:
    // A test's picker is a local of its body and is already destroyed when this runs, so it is
    // uninstalled first. The pump lets the closed windows finish before the base fixture takes
    // down what they stand on.
    void TearDown() override {
        IPeoplePicker::Install(nullptr);
        CWindowRegistry::Instance().CloseAllCommChatDialogs();
        CWindowRegistry::Instance().CloseAllGroupChatDialogs();
        DuiLib::testing::Pump();
        ChatDialogTest::TearDown();
    }
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. The
    // result may therefore be null, and callers assert on it before use.
    CommChatDialog* OpenCommunity() {
        EXPECT_NE(CChatWindows::Instance().OpenChatWindow(kCommunity, IChatWindows::kCommunity), nullptr);
        DuiLib::testing::Pump();
        return CWindowRegistry::Instance().FindCommChatDialog(kCommunity);
    }
    GroupChatDialog* OpenGroup() {
        EXPECT_NE(CChatWindows::Instance().OpenChatWindow(kDiscGroup, IChatWindows::kDiscGroup), nullptr);
        DuiLib::testing::Pump();
        return CWindowRegistry::Instance().FindGroupChatDialog(kDiscGroup);
    }
    static DuiLib::CControlUI* Part(DuiLib::WindowImplBase* w, const wchar_t* name) {
        return DuiLib::testing::FindControl(w->GetHWND(), name);
    }
    // Reads the ids from the row tags in display order, so a comparison checks both who is listed
    // and where. A missing list gives an empty vector.
    static std::vector<int> RowIds(DuiLib::WindowImplBase* w, const wchar_t* list) {
        std::vector<int> ids;
        auto* l = static_cast<DuiLib::CListUI*>(Part(w, list));
        for (int i = 0; l != nullptr && i < l->GetCount(); ++i)
            ids.push_back(static_cast<int>(l->GetItemAt(i)->GetTag()));
        return ids;
    }
    // Hands out a reference into the session, so a test's edits reach the data the windows read.
    // The community must already be there, since the pointer is not checked.
    static CCommunityData& Community() { return *CSessionData::Instance().FindCommunity(kCommunity); }
};

TEST_F(GroupWindowsTest, RolesDecideTheSilenceOptionTheInviteButtonAndTheInput) {
    struct Case {
        const char* role;
        int creator;
        std::set<int> admins;
        int silenced;
        const wchar_t* leaveTip;
        bool optionShown;
        bool inviteEnabled;
        bool inputShown;
    };
    // Silence takes the input only from a plain member. The second row separates the two
    // privileged roles: an administrator gets the silence option and the invite button like the
    // creator, but the tip for leaving, not for dissolving.
    const Case cases[] = {
        {"creator, silenced", kSelf, {}, 1, L"解散群", true, true, true},
        {"administrator, silenced", kLisi, {kSelf}, 1, L"离开群", true, true, true},
        {"plain member", kLisi, {}, 0, L"离开群", false, false, true},
        {"plain member, silenced", kLisi, {}, 1, L"离开群", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        CCommunityData& community = Community();
        // All three fields are set in every round, so nothing is carried over from the case
        // before.
        community.CreateId = c.creator;
        community.AdminIds = c.admins;
        community.IsSilenced = c.silenced;
        CommChatDialog* window = OpenCommunity();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Part(window, L"btn_leavecomm")->GetToolTip().str(), c.leaveTip);
        EXPECT_EQ(Part(window, L"opsilenced")->IsVisible(), c.optionShown);
        EXPECT_EQ(Part(window, L"btn_invitecomm")->IsEnabled(), c.inviteEnabled);
        EXPECT_EQ(Part(window, L"input_richedit")->IsVisible(), c.inputShown);
        // The tip takes the place of the input box: exactly one of the two may be visible.
        EXPECT_EQ(Part(window, L"silencedtip")->IsVisible(), !c.inputShown);
        for (const wchar_t* button :
             {L"fontbtn", L"emotionbtn", L"imagebtn", L"screenshotsbtn", L"sercontactbtn", L"sendbtn"})
            EXPECT_EQ(Part(window, button)->IsEnabled(), c.inputShown) << button;
        // The window must be gone before the next round, so that the next case is read from a
        // window opened under its own role.
        CWindowRegistry::Instance().CloseAllCommChatDialogs();
        DuiLib::testing::Pump();
    }
}

TEST_F(GroupWindowsTest, MembersAreListedOnLineFirstWithTheirMarks) {
    CCommunityData& community = Community();
    // With both roles on 1001, the check of row 0 shows that the creator's mark wins.
    community.AdminIds = {kSelf, kLisi};  // the creator is also an administrator
    community.MemberIds.insert(777);      // nobody knows this id: no row
    for (int id : {kLisi, kWangwu})
        CSessionData::Instance().FindMember(id)->UpdateState(0, kStateOffline);
    // The outside person's state is set on the brief record, not through UpdateState as for the
    // members, and must count as on line just the same.
    CSessionData::Instance().FindUserBrief(kOutsider)->SetLoginState(0, kStateOnline);
    CommChatDialog* window = OpenCommunity();
    ASSERT_NE(window, nullptr);
    // A change of administrators fills the list again and sorts it.
    ::PostMessageW(window->GetHWND(), ProgramMessage::kCommunityAdminsChanged, kCommunity, 0);
    DuiLib::testing::Pump();
    // On line: 1001 and the outside person 2001; off line by id: 1002, 1003.
    EXPECT_EQ(RowIds(window, L"commember"), (std::vector<int>{kSelf, kOutsider, kLisi, kWangwu}));
    auto* list = static_cast<DuiLib::CListUI*>(Part(window, L"commember"));
    // Rows are reached through their Container interface because FindSubControl searches inside
    // one row; a search by name from the window could not tell the rows apart.
    auto flagOf = [&](int index) {
        auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(index)->GetInterface(L"Container"));
        return std::wstring(row->FindSubControl(L"memflag")->GetBkImage());
    };
    EXPECT_EQ(flagOf(0), L"creater_icon.png");
    EXPECT_EQ(flagOf(2), L"admin_icon.png");
    EXPECT_EQ(flagOf(3), L"");
    EXPECT_EQ(CMemberList::GetSelectedMemberId(list), 0);
    const std::wstring line = Part(window, L"memberline")->GetText().str();
    // Two on line, 1001 and 2001, out of four rows. The unknown id 777 is left out of the total
    // too, otherwise this would read 2/5.
    EXPECT_EQ(line, L"成员列表(2/4)");
    EXPECT_EQ(Part(window, L"commname")->GetText().str(), L"现货交流群【5001】");
}

TEST_F(GroupWindowsTest, OnlyTheirOwnGroupsNotificationsCloseTheWindows) {
    CommChatDialog* community = OpenCommunity();
    GroupChatDialog* group = OpenGroup();
    ASSERT_NE(community, nullptr);
    ASSERT_NE(group, nullptr);
    // The handles are kept because the dialogs are expected to close below; IsWindow can be asked
    // about a closed window, while the dialog pointers could no longer be used.
    const HWND c = community->GetHWND();
    const HWND g = group->GetHWND();
    // The initiator's row carries the mark.
    bool marked = false;
    auto* list = static_cast<DuiLib::CListUI*>(Part(group, L"groupmember"));
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(i)->GetInterface(L"Container"));
        marked = marked || row->FindSubControl(L"memname")->GetText().str() == L"<x 1>李四【发起人】";
    }
    EXPECT_TRUE(marked);
    // Escape closes neither.
    ::SendMessageW(c, WM_KEYDOWN, VK_ESCAPE, 0);
    ::SendMessageW(g, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageW(c, ProgramMessage::kCommunityGone, kCommunity + 1, 0);
    ::PostMessageW(g, ProgramMessage::kDiscGroupGone, kDiscGroup + 1, 0);
    ::PostMessageW(g, ProgramMessage::kCommunityGone, kDiscGroup, 0);
    // Handles the wrong notifications before the checks, which would otherwise pass without
    // testing anything. The third one carries the group's own number in a community message, so
    // the group window must look at the kind of message as well as the id.
    DuiLib::testing::Pump();
    EXPECT_TRUE(IsWindow(c));
    EXPECT_TRUE(IsWindow(g));
    ::PostMessageW(c, ProgramMessage::kCommunityGone, kCommunity, 0);
    ::PostMessageW(g, ProgramMessage::kDiscGroupGone, kDiscGroup, 0);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(g));
}

TEST_F(GroupWindowsTest, ADiscussionGroupKeepsToTwoHundredMembers) {
    ScriptedPicker picker;
    IPeoplePicker::Install(&picker);
    CDiscGroupData& group = *CSessionData::Instance().FindDiscGroup(kDiscGroup);
    // Fills up from whatever members the group already has, so the size is exactly 198 however
    // many it started with.
    for (int id = 50000; group.MemberIds.size() < 198; ++id)
        group.MemberIds.insert(id);
    GroupChatDialog* window = OpenGroup();
    ASSERT_NE(window, nullptr);
    struct Case {
        std::set<int> chosen;
        bool refused;
        bool sent;
    };
    // The limit is inclusive: 198 + 3 = 201 is refused and 198 + 2 = 200 goes through. The case
    // that sends comes last, so the others are judged against 198.
    const Case cases[] = {
        {{1003, 60001, 60002}, true, false},  // 198 + 3
        {{1001, 1002}, false, false},         // members already: nothing at all
        {{1003, 60001}, false, true},         // 198 + 2
    };
    for (const Case& c : cases) {
        // Drops what earlier rounds left, so an old invitation cannot satisfy this round's wait.
        server->ClearReceived();
        picker.chosen = c.chosen;
        // Only the refusal asks anything.
        std::wstring asked;
        // The answer has to be registered before InviteMembers, because the modal box holds up
        // that call until it is ended. Without a box, asked stays empty and matches the
        // expectation.
        if (c.refused) {
            DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
                asked = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg")->GetText().str();
                DuiLib::testing::EndModal(box, CMessageBoxEx::kResultOk);
            });
        }
        window->InviteMembers();
        EXPECT_EQ(asked, c.refused ? GroupChatRules::kDiscGroupFullText : L"");
        // That nothing was sent can only be shown by letting the time run out, hence the short
        // wait there and the generous one where a packet is due.
        EXPECT_EQ(server->WaitForPacket(Msg::Invite_Join_Disc_Group, kSelf, c.sent ? 5s : 300ms).has_value(),
                  c.sent);
    }
}

TEST_F(GroupWindowsTest, TheServerRefusesSilencedMembersAndStrangers) {
    CommChatDialog* window = OpenCommunity();
    ASSERT_NE(window, nullptr);
    PeerClient wangwu(server->LoginPort(), "wangwu", "demo123");
    ASSERT_TRUE(wangwu.SignedIn());
    // Registered before ToggleSilenced, which asks for confirmation in a modal box and would
    // otherwise wait for an answer.
    DuiLib::testing::OnNextModal(
        [](DuiLib::CWindowWnd* box) { DuiLib::testing::EndModal(box, CMessageBoxEx::kResultOk); });
    window->ToggleSilenced();
    ASSERT_TRUE(PumpUntil([] { return Community().IsSilenced == 1; }));
    EXPECT_TRUE(static_cast<DuiLib::COptionUI*>(Part(window, L"opsilenced"))->IsSelected());
    // 王五 has been told of the silence before he writes, so the refusal below cannot depend on
    // which packet reached the server first.
    ASSERT_TRUE(wangwu.Next(Msg::Set_Community_Silenced_s2dest).has_value());

    ChatMsgPack::ChatMessageInfo chat;
    chat.set_msgtype(Msg::Chat_Community);
    chat.set_sendid(kWangwu);
    chat.set_recvid(kCommunity);
    chat.set_msgtime(1);
    chat.set_mode(Msg::login_pc);
    chat.set_msgiscomp(0);
    chat.set_msgctn("我能说话吗");
    wangwu.Send(Msg::Chat_Message_c2s, chat);
    // The count runs on through the test: 1 for the silenced community, then 2 for the group he
    // does not belong to.
    EXPECT_TRUE(server->WaitRefusedChatCount(1, 5s));
    chat.set_msgtype(Msg::Chat_Disc_Group);  // 王五 is not in the group
    chat.set_recvid(kDiscGroup);
    wangwu.Send(Msg::Chat_Message_c2s, chat);
    EXPECT_TRUE(server->WaitRefusedChatCount(2, 5s));
    // A plain member may not silence either.
    CommunityPack::Set_Community_Silenced_c2s lift;
    lift.set_memid(kWangwu);
    lift.set_communityno(kCommunity);
    lift.set_silstate(Msg::Silenced_No);
    wangwu.Send(Msg::Set_Community_Silenced_c2s, lift);
    const std::optional<std::string> answer = wangwu.Next(Msg::Set_Community_Silenced_s2src);
    // The answer must arrive and parse first, so that the false result is the server's word and
    // not that of an unfilled message.
    ASSERT_TRUE(answer.has_value());
    CommunityPack::Set_Community_Silenced_s2src refused;
    ASSERT_TRUE(refused.ParseFromString(*answer));
    EXPECT_FALSE(refused.result());
}

}  // namespace
