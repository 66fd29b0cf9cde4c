// The community and discussion-group messages on their own, over a session of the test's own: what
// each one changes in the records, the lists rebuilt, the tips, and the notifications the windows get.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "CommunityMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "Msg.pb.h"
#include "ChatMsg.pb.h"
#include "chat/CTwinklingMsgList.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "core/session/CUserBriefData.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/ReceiveHandlers.h"
#include "foundation/ProgramMessages.h"

namespace {

// The numbers also appear as plain literals below, for example in the member text "10,11,2001", so
// changing kMe means changing those too.
constexpr int kMe = 10;
constexpr int kCid = 300;
constexpr int kDid = 400;

// Stands in for the main window and records only what the tests compare: both rebuild counters and
// the tips in order. The remaining overrides are empty because the interface demands them, not
// because a handler must avoid calling them.
class RecordingWindow : public MainWindowCalls {
public:
    void EnterMainPanel() override {}
    void RebuildOrganizeList() override {}
    void RebuildContactList() override {}
    void RebuildCommunityList() override { ++communityRebuilds; }
    void RebuildDiscGroupList() override { ++groupRebuilds; }
    void StartOfflineRequestTimer() override {}
    void ShowWorkSign() override {}
    void ShowTip(const std::wstring& text) override { tips.push_back(text); }
    void OnLoadingFailed() override {}
    void OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse&) override {}
    void OnShakeReceived(int) override {}
    void AddRecentConversation(int, int) override {}
    bool ShowRequestAddContactDialog(const PendingContactRequest&) override { return true; }

    int communityRebuilds = 0;
    int groupRebuilds = 0;
    std::vector<std::wstring> tips;
};

using Post = std::tuple<UINT, WPARAM, LPARAM>;

// Builds a person as the server describes one, with a single login entry that carries the state.
// The joining test relies on state 0 being read back as online.
Msg::UserBriefAndState Person(int id, const std::string& name, int state) {
    Msg::UserBriefAndState p;
    p.mutable_userbrf()->set_memid(id);
    p.mutable_userbrf()->set_realname(name);
    p.mutable_userbrf()->set_sex(Msg::SexAttr(0));
    p.mutable_userbrf()->set_username("acc" + std::to_string(id));
    Msg::LoginInfo* login = p.add_loginarr();
    login->set_loginmode(0);
    login->set_userstate(state);
    return p;
}

// Each test gets its own session, recording window and real message window. The handlers are
// called directly with serialized messages, and a test then looks at three results: the records in
// the session, the calls on RecordingWindow, and the messages posted to main.
class GroupMessagesTest : public ::testing::Test {
public:
    void SetUp() override {
        Msg::UserInfo me;
        me.set_memid(kMe);
        // The user's own id has to be known before any handler runs, since the expected results
        // differ depending on whether a message concerns kMe or somebody else.
        session.SetMyUserInfo(me);
        // Only 10, 11 and 12 are colleagues. Tests use other ids, such as 77 and 2001, precisely
        // because no colleague record exists for them.
        AddColleague(kMe, L"我", L"me");
        AddColleague(11, L"李四", L"lisi");
        AddColleague(12, L"王五", L"wangwu");
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"GroupMessagesMain";
        // The result is ignored on purpose: when several tests run in one process, the class
        // already exists from the second one on and the window can still be created from it.
        RegisterClassW(&wc);
        // The window is never shown. It exists so that posted notifications have a queue in which
        // Posted can find them.
        main = CreateWindowExW(0, L"GroupMessagesMain", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(main);
    }
    void AddColleague(int id, const std::wstring& name, const std::wstring& account) {
        auto* m = new COrgMemData();
        m->MemId = id;
        m->RealName = name;
        m->UserName = account;
        session.AddMember(m);
    }
    // Community kCid: creator, administrators and members as given.
    CCommunityData* Community(int creator, std::vector<int> admins, std::vector<int> members) {
        auto* c = new CCommunityData();
        c->CId = kCid;
        c->CreateId = creator;
        c->Name = L"现货群";
        c->AdminIds.insert(admins.begin(), admins.end());
        c->MemberIds.insert(members.begin(), members.end());
        session.AddCommunity(c);
        return c;
    }
    CDiscGroupData* Group(std::vector<int> members) {
        auto* g = new CDiscGroupData();
        g->DId = kDid;
        g->CreateId = 11;
        g->MemberIds.insert(members.begin(), members.end());
        session.AddDiscGroup(g);
        return g;
    }
    template <typename M>
    void Feed(void (*handler)(ReceiveContext&, const std::string&), const M& message) {
        // The message goes through its wire form, so the handler's own parsing is tested as well.
        // The partial variant is used because tests fill in only the fields they care about, and
        // the full one insists on required fields being set.
        ReceiveContext context{sender, session, main, &window};
        handler(context, message.SerializePartialAsString());
    }
    // Reading removes the messages, so each call returns only what was posted since the previous
    // one, in posting order. Calling it and dropping the result empties the queue. The filter on
    // main keeps messages for other windows out.
    std::vector<Post> Posted() {
        std::vector<Post> posts;
        MSG msg;
        while (PeekMessageW(&msg, main, 0, 0, PM_REMOVE))
            posts.emplace_back(msg.message, msg.wParam, msg.lParam);
        return posts;
    }

    COperatorApp sender;  // never started: what the handlers send is dropped
    CSessionData session;
    RecordingWindow window;
    HWND main = nullptr;
};

TEST_F(GroupMessagesTest, RemovalsLeavesAndDismissalKeepTheRecordsAndTellTheWindows) {
    using namespace ProgramMessage;
    // One row describes a starting community, one message and everything expected afterwards. When
    // communityStays is false the members list is not looked at, so it is left empty.
    struct Case {
        const char* what;
        int creator;
        std::function<void(GroupMessagesTest&)> feed;
        bool communityStays;
        std::vector<int> members;
        std::vector<Post> posts;
        std::vector<std::wstring> tips;
        int stranger = 0;  // a member whom neither list knows
    };
    // The helpers return a function instead of feeding at once, because the community a row needs
    // is only set up in the loop. The captures are by value, as the helper's arguments are gone by
    // then.
    auto kick = [](int by, int kicked) {
        return [=](GroupMessagesTest& t) {
            CommunityPack::KickCommunityNotify_s2all m;
            m.set_memid(by);
            m.set_kickmemid(kicked);
            m.set_kickrealname("x");
            m.set_communityno(kCid);
            t.Feed(OnKickCommunityNotifyS2all, m);
        };
    };
    auto leave = [](int who, const std::string& name) {
        return [=](GroupMessagesTest& t) {
            CommunityPack::LeaveCommunityNotify_s2all m;
            m.set_memid(who);
            m.set_realname(name);
            m.set_communityno(kCid);
            t.Feed(OnLeaveCommunityNotifyS2all, m);
        };
    };
    auto dismiss = [](int by) {
        return [=](GroupMessagesTest& t) {
            CommunityPack::DismissCommunityNotify_s2c m;
            m.set_memid(by);
            m.set_communityno(kCid);
            t.Feed(OnDismissCommunityNotifyS2c, m);
        };
    };
    const WPARAM c = kCid;
    // The rows contrast who acts and who watches. Being removed posts a member change followed by
    // the community's end, whereas leaving or dismissal posts only the end. Tips about others go
    // to the creator and not to a plain member, and nobody gets a tip about his own action.
    const std::vector<Case> cases = {
        {"the user removed",
         11,
         kick(11, kMe),
         false,
         {},
         {{kCommunityMembersChanged, c, 0}, {kCommunityGone, c, 0}},
         {L"您已被请出群【现货群】"}},
        {"another removed, seen by the creator",
         kMe,
         kick(11, 12),
         true,
         {kMe, 11},
         {{kCommunityMembersChanged, c, 0}},
         {L"【李四(lisi)】将用户【王五(wangwu)】踢出群【现货群】"}},
        {"the creator removed somebody himself: no tip",
         kMe,
         kick(kMe, 12),
         true,
         {kMe, 11},
         {{kCommunityMembersChanged, c, 0}},
         {}},
        {"a plain member sees a leave without a tip",
         11,
         leave(12, "王五"),
         true,
         {kMe, 11},
         {{kCommunityMembersChanged, c, 0}},
         {}},
        {"the creator sees the leaver's name and account",
         kMe,
         leave(12, "王五"),
         true,
         {kMe, 11},
         {{kCommunityMembersChanged, c, 0}},
         {L"【王五(wangwu)】离开群【现货群】"}},
        {"an unknown leaver is named as the message names him",
         kMe,
         leave(77, "陌生"),
         true,
         {kMe, 11, 12},
         {{kCommunityMembersChanged, c, 0}},
         {L"【陌生】离开群【现货群】"},
         77},
        {"the user left", 11, leave(kMe, ""), false, {}, {{kCommunityGone, c, 0}}, {}},
        {"dismissed by the user: no tip", kMe, dismiss(kMe), false, {}, {{kCommunityGone, c, 0}}, {}},
        {"dismissed by the creator",
         11,
         dismiss(11),
         false,
         {},
         {{kCommunityGone, c, 0}},
         {L"群【现货群】已解散"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // All rows share one session and one window, so the community, the queue and the tips are
        // reset first. Otherwise a row would also be compared with what the one before it left
        // behind.
        session.ClearCommunities();
        Posted();
        window.tips.clear();
        std::vector<int> members = {kMe, 11, 12};
        // The stranger must really be a member, so that his leaving removes somebody. As 77 has no
        // colleague record, there is no account to show and the tip has just the name from the
        // message.
        if (k.stranger != 0)
            members.push_back(k.stranger);
        Community(k.creator, {}, members);
        k.feed(*this);
        const CCommunityData* community = session.FindCommunity(kCid);
        ASSERT_EQ(community != nullptr, k.communityStays);
        if (community != nullptr) {
            // MemberIds is an ordered set, so the expected ids in each row have to be written in
            // ascending order.
            EXPECT_EQ(std::vector<int>(community->MemberIds.begin(), community->MemberIds.end()), k.members);
        }
        EXPECT_EQ(Posted(), k.posts);
        EXPECT_EQ(window.tips, k.tips);
    }
}

TEST_F(GroupMessagesTest, AdministratorsSilenceAndInfoChanges) {
    using namespace ProgramMessage;
    CCommunityData* community = Community(11, {11}, {kMe, 11, 12});
    CommunityPack::SetCommunityAuthority_s2all auth;
    auth.set_authid(kMe);
    auth.set_communityno(kCid);
    auth.set_auth(Msg::Auth_Admin);
    // The same message is sent twice with different rights, first granting and then withdrawing
    // them. Both concern the user himself, which is why both produce a tip.
    Feed(OnSetCommunityAuthorityS2all, auth);
    EXPECT_EQ(community->AdminIds, (std::set<int>{kMe, 11}));
    auth.set_auth(Msg::Auth_Normal);
    Feed(OnSetCommunityAuthorityS2all, auth);
    EXPECT_EQ(community->AdminIds, (std::set<int>{11}));
    EXPECT_EQ(window.tips, (std::vector<std::wstring>{L"您已被设置为群【现货群】的管理员",
                                                      L"您已被取消群【现货群】的管理员权限"}));
    // The user's own request: a refusal changes nothing and says nothing.
    CommunityPack::SetCommunityAuthority_s2src own;
    // The first answer differs from the second only in its result flag. Member 12 must become an
    // administrator from the second alone, and the list of posts at the end has just one entry for
    // the pair.
    own.set_result(false);
    own.set_authid(12);
    own.set_communityno(kCid);
    own.set_auth(Msg::Auth_Admin);
    Feed(OnSetCommunityAuthorityS2src, own);
    own.set_result(true);
    Feed(OnSetCommunityAuthorityS2src, own);
    EXPECT_EQ(community->AdminIds, (std::set<int>{11, 12}));

    CommunityPack::Set_Community_Silenced_s2dest silence;
    silence.set_memid(11);
    silence.set_communityno(kCid);
    silence.set_silstate(Msg::Silenced_Yes);
    Feed(OnSetCommunitySilencedS2dest, silence);
    EXPECT_EQ(community->IsSilenced, 1);
    CommunityPack::Set_Community_Silenced_s2src refused;
    // The refusal carries the opposite state, so a handler that stored it without looking at the
    // result would turn IsSilenced back to 0. Unlike a refused change of rights, this one does
    // give a tip.
    refused.set_result(false);
    refused.set_communityno(kCid);
    refused.set_silstate(Msg::Silenced_No);
    Feed(OnSetCommunitySilencedS2src, refused);
    EXPECT_EQ(community->IsSilenced, 1);
    EXPECT_EQ(window.tips.back(), L"群禁言设置失败。");

    CommunityPack::ModifyCommunityInfo_s2all info;
    info.set_commid(kCid);
    // The name contains markup to show that it is stored as plain characters, neither interpreted
    // nor stripped.
    info.set_communityname("<b>新名</b>");
    info.set_attr(Msg::CommunityAttr(1));
    // A notice is set first, since its removal could not be seen on a record that never had one.
    community->Notice = L"旧公告";
    Feed(OnModifyCommunityInfoS2all, info);
    EXPECT_EQ(community->Name, L"<b>新名</b>");
    EXPECT_FALSE(community->Notice.has_value());  // an absent notice clears it
    EXPECT_EQ(community->Attribute, 1);
    EXPECT_EQ(window.communityRebuilds, 1);

    const WPARAM c = kCid;
    // Seven messages were fed but five notifications are expected: the two refusals post nothing.
    // For the silence change the last value is the new state, not a member id.
    EXPECT_EQ(Posted(), (std::vector<Post>{{kCommunityAdminsChanged, c, 0},
                                           {kCommunityAdminsChanged, c, 0},
                                           {kCommunityAdminsChanged, c, 0},
                                           {kCommunitySilenced, c, 1},
                                           {kCommunityInfoChanged, c, 0}}));
}

TEST_F(GroupMessagesTest, NewMembersJoinOnceAndStrangersBecomeOutsidePersons) {
    using namespace ProgramMessage;
    CCommunityData* community = Community(11, {}, {kMe, 11});
    CommunityPack::Add_Community_Notify_s2c one;
    one.set_communityno(kCid);
    *one.mutable_user() = Person(2001, "陈七", 0);
    Feed(OnAddCommunityNotifyS2c, one);
    Feed(OnAddCommunityNotifyS2c, one);  // told twice
    const CUserBriefData* outsider = session.FindUserBrief(2001);
    ASSERT_NE(outsider, nullptr);
    EXPECT_EQ(outsider->RealName.value_or(L""), L"陈七");
    // Person gave this user state 0, which has to survive into the outside record as online.
    EXPECT_TRUE(outsider->IsOnline());

    CommunityPack::InviteJoinCommunityResponse_s2all many;
    many.set_communityno(kCid);
    *many.add_userinfo() = Person(12, "王五", 3);  // a colleague: no outside record
    *many.add_userinfo() = Person(2002, "刘八", 3);
    Feed(OnInviteJoinCommunityResponseS2all, many);
    EXPECT_EQ(community->MemberIds, (std::set<int>{kMe, 11, 12, 2001, 2002}));
    EXPECT_EQ(session.FindUserBrief(12), nullptr);
    const WPARAM c = kCid;
    // Each new member is announced with his own id as the last value. The repeated message about
    // 2001 adds no second entry, so the three posts match the three who really joined.
    EXPECT_EQ(Posted(), (std::vector<Post>{{kCommunityMembersChanged, c, 2001},
                                           {kCommunityMembersChanged, c, 12},
                                           {kCommunityMembersChanged, c, 2002}}));

    // A flood of new members: every id is kept, the windows get a bounded number of notifications.
    CommunityPack::InviteJoinCommunityResponse_s2all flood;
    flood.set_communityno(kCid);
    // The 5000 ids start far above those already used, so none of them is a duplicate and the
    // expected size is simply 5 + 5000.
    for (int id = 100000; id < 105000; ++id)
        *flood.add_userinfo() = Person(id, "p", 3);
    Feed(OnInviteJoinCommunityResponseS2all, flood);
    EXPECT_EQ(community->MemberIds.size(), 5u + 5000u);
    const std::vector<Post> posts = Posted();
    // The 5000 joins are cut down to 101 posts. The final one carries 0 in place of a member id,
    // the same form a removal uses, so a window cannot count on getting an id for everybody who
    // joined.
    ASSERT_EQ(posts.size(), 101u);
    EXPECT_EQ(posts.back(), (Post{kCommunityMembersChanged, c, 0}));

    // Messages about a community the user does not have change nothing.
    one.set_communityno(999);
    Feed(OnAddCommunityNotifyS2c, one);
    CommunityPack::DismissCommunityNotify_s2c gone;
    gone.set_memid(11);
    gone.set_communityno(999);
    Feed(OnDismissCommunityNotifyS2c, gone);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(window.tips.empty());
}

TEST_F(GroupMessagesTest, JoiningACommunityAddsItOnce) {
    CommunityPack::InviteJoinCommunityResponse_s2dest joined;
    Msg::CommunityInfo* info = joined.mutable_cominfos();
    info->set_cid(kCid);
    info->set_createid(11);
    // Members arrive here as text separated by commas, not as a repeated field, and must end up as
    // separate numbers in the set.
    info->set_member("10,11,2001");
    info->set_attribute(Msg::comm_public);
    info->set_communityname(std::string(10000, 'n'));  // too long for a record's name: empty
    info->set_issilenced(0);
    Feed(OnInviteJoinCommunityResponseS2dest, joined);
    const CCommunityData* community = session.FindCommunity(kCid);
    ASSERT_NE(community, nullptr);
    EXPECT_EQ(community->MemberIds, (std::set<int>{10, 11, 2001}));
    EXPECT_TRUE(community->Name.empty());
    // The second message lists a single member on purpose. If it replaced the record the count
    // would fall to 1, so the 3 below proves that the first record was kept.
    info->set_member("10");
    Feed(OnInviteJoinCommunityResponseS2dest, joined);  // already there: the record stays
    EXPECT_EQ(session.FindCommunity(kCid)->MemberIds.size(), 3u);
    EXPECT_EQ(session.GetCommunities().size(), 1u);
    EXPECT_EQ(window.communityRebuilds, 1);
}

TEST_F(GroupMessagesTest, DiscussionGroupsComeGrowShrinkAndGo) {
    using namespace ProgramMessage;
    DiscGroupPack::AddDiscGroupNotify added;
    added.set_did(kDid);
    added.set_createid(11);
    added.add_member(kMe);
    added.add_member(11);
    added.set_distname("报价");
    Feed(OnAddDiscGroupNotify, added);
    // The repeated notice must neither add a second group nor rebuild the list again, hence a
    // single rebuild after both.
    Feed(OnAddDiscGroupNotify, added);
    ASSERT_NE(session.FindDiscGroup(kDid), nullptr);
    EXPECT_EQ(window.groupRebuilds, 1);

    DiscGroupPack::InviteJoinDiscGroupNotify invited;
    invited.set_discgroupno(kDid);
    *invited.add_newusers() = Person(12, "王五", 0);
    // Person 12 is invited and then removed again, so the member set must return to the two it
    // started with.
    Feed(OnInviteJoinDiscGroupNotify, invited);
    DiscGroupPack::KickGroupNotify_s2all kicked;
    kicked.set_memid(11);
    kicked.set_kickmemid(12);
    kicked.set_discgroupno(kDid);
    Feed(OnKickGroupNotifyS2all, kicked);
    EXPECT_EQ(session.FindDiscGroup(kDid)->MemberIds, (std::set<int>{kMe, 11}));
    DiscGroupPack::LeaveDiscGroupNotify left;
    left.set_memid(kMe);
    left.set_discgroupno(kDid);
    Feed(OnLeaveDiscGroupNotify, left);
    EXPECT_EQ(session.FindDiscGroup(kDid), nullptr);
    // The second rebuild comes from the user's own leaving. Inviting and removing others changes
    // the group but not the list of groups, so neither is counted.
    EXPECT_EQ(window.groupRebuilds, 2);
    const WPARAM d = kDid;
    // An invitation names the new member in the last value, while a removal passes 0. The user's
    // own leaving is reported only as the end of the group, without a member change before it.
    EXPECT_EQ(Posted(), (std::vector<Post>{{kDiscGroupMembersChanged, d, 12},
                                           {kDiscGroupMembersChanged, d, 0},
                                           {kDiscGroupGone, d, 0}}));
    EXPECT_TRUE(window.tips.empty());
}

TEST_F(GroupMessagesTest, AGoneCommunityTakesItsPendingMessagesWithIt) {
    Community(11, {}, {kMe, 11});
    // The list is a singleton shared by the whole process, not part of the fixture. It is cleared
    // here and again at the end so that messages from one test cannot show up in another.
    CTwinklingMsgList& pending = CTwinklingMsgList::Instance();
    pending.Clear();
    ChatMsgPack::ChatMessageInfo chat;
    chat.set_msgtype(Msg::Chat_Community);
    chat.set_sendid(11);
    chat.set_recvid(kCid);
    chat.set_msgctn("还在吗");
    pending.AddChatMessage(chat);  // kept in memory; no store is open here
    int id = 0;
    int type = 0;
    // This makes sure the message really is waiting before the dismissal; without it the final
    // check would also pass if nothing had ever been stored.
    ASSERT_TRUE(pending.PeekLatest(id, type));
    CommunityPack::DismissCommunityNotify_s2c gone;
    gone.set_memid(11);
    gone.set_communityno(kCid);
    Feed(OnDismissCommunityNotifyS2c, gone);
    // Nothing waits any more for a community no window can open.
    EXPECT_FALSE(pending.PeekLatest(id, type));
    pending.Clear();
}

TEST_F(GroupMessagesTest, FailedOwnRequestsSayWhy) {
    CommunityPack::CreateCommunityResponse created;
    created.set_result(true);
    Feed(OnCreateCommunityResponse, created);
    created.set_result(false);
    // Code -2 has a wording of its own about the size limit, while -1 falls back to the general
    // text. The object is reused, so its result stays false for the second code.
    created.set_errcode(-2);
    Feed(OnCreateCommunityResponse, created);
    created.set_errcode(-1);
    Feed(OnCreateCommunityResponse, created);
    DiscGroupPack::CreateDiscGroupResponse group;
    group.set_result(true);
    Feed(OnCreateDiscGroupResponse, group);  // success says nothing: the group arrives by 1303
    group.set_result(false);
    group.set_errcode(-2);
    Feed(OnCreateDiscGroupResponse, group);
    CommunityPack::InviteJoinCommunity_c2s_resp invite;
    invite.set_result(false);
    Feed(OnInviteJoinCommunityC2sResp, invite);
    // Six answers were fed but only five tips are expected, because the successful discussion
    // group is silent while a successful community is not. The comparison also fixes their order.
    EXPECT_EQ(window.tips, (std::vector<std::wstring>{
                               L"创建群成功。", L"创建群失败，群成员数超过群容量。", L"创建群失败。",
                               L"创建讨论组失败。讨论组成员超过最大容量。", L"邀请加群信息发送失败。"}));
}

}  // namespace
