// Programs signed in as members of the demo company make, join and configure communities and
// discussion groups through the test server: a community created with two colleagues picked in the
// people picker, an application found by number and granted by the creator, a notice changed in the
// settings and seen by the others, a name the server refuses, and a discussion group started from a
// one-to-one chat window with the chat partner chosen at opening.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

constexpr int kZhangsan = 1001;
constexpr int kLisi = 1002;
constexpr int kWangwu = 1003;
constexpr int kAdmin = 1004;
constexpr int kNewCommunity = 5002;  // the server numbers new communities after the demo's 5001
constexpr int kNewDiscGroup = 6002;  // and new discussion groups after its 6001
constexpr const char* kNoParent = "\x01";

// One request that must succeed; its answer is shown when it does not.
::testing::AssertionResult Do(Member& m, const std::string& line) {
    const Fields answer = m.program->Ask(line);
    if (IsOk(answer))
        return ::testing::AssertionSuccess();
    std::string text;
    for (const std::string& field : answer)
        text += field + " ";
    return ::testing::AssertionFailure() << line << " -> " << text;
}

// A message box answered through clickmodal has gone once no box shows any more.
bool BoxGone(Member& m) {
    return apptest::WaitFor(
        [&] {
            const Fields fields = m.program->Ask("windows");
            for (size_t i = 1; i + 3 < fields.size(); i += 4)
                if (fields[i + 1] == "MessageBoxDialog" && fields[i + 3] == "1")
                    return false;
            return true;
        },
        5s);
}

bool WindowGoneOf(Member& m, const std::string& handle) {
    return apptest::WaitFor(
        [&] {
            const Fields fields = m.program->Ask("windows");
            for (size_t i = 1; i + 3 < fields.size(); i += 4)
                if (fields[i] == handle && fields[i + 3] == "1")
                    return false;
            return true;
        },
        5s);
}

bool ListHolds(Member& m, const std::string& window, const std::string& list, const std::string& text,
               bool want) {
    return m.program->AskUntil("rows\t" + window + "\t" + list, [&](const Fields& f) {
        bool found = false;
        for (size_t i = 2; i < f.size(); i += 2)
            found = found || f[i].find(text) != std::string::npos;
        return IsOk(f) && found == want;
    });
}

bool TextIs(Member& m, const std::string& window, const std::string& control, const std::string& want) {
    return m.program->AskUntil("text\t" + window + "\t" + control,
                               [&](const Fields& f) { return f.size() == 2 && f[1] == want; });
}

bool Visible(Member& m, const std::string& window, const std::string& control) {
    return m.program->AskUntil("state\t" + window + "\t" + control,
                               [](const Fields& f) { return f.size() == 5 && f[1] == "1"; });
}

// The groups page's create button: its menu where the button is wide enough for one, else the window.
std::string OpenCreateCommunity(Member& m) {
    const std::string main = kMain;
    m.program->Ask("click\t" + main + "\tgrouporcommbtn");
    m.program->Ask("click\t" + main + "\tcommunitybtn");
    m.program->Ask("click\t" + main + "\tcreategroupbtn");
    m.program->Ask("menu\tmenu_create_comm");
    return m.WaitWindow("CreateCommDialog");
}

bool OpenCommunityWindow(Member& m, const std::string& name) {
    const std::string main = kMain;
    return IsOk(m.program->Ask("click\t" + main + "\tgrouporcommbtn")) &&
           IsOk(m.program->Ask("click\t" + main + "\tcommunitybtn")) &&
           m.ActivateRow("community", name, kNoParent);
}

TEST(CommunitiesE2E, CreatedWithPickedColleaguesJoinedByApplicationAndConfigured) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ca", server->AccessPort());
    Member b("cb", server->AccessPort());
    Member c("cc", server->AccessPort());
    Member d("cd", server->AccessPort());
    ASSERT_TRUE(a.Start() && b.Start() && c.Start() && d.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(c.SignIn("wangwu", "demo123", "王五"));
    ASSERT_TRUE(d.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(server->WaitOnline(kWangwu, true, 5s));
    ASSERT_TRUE(server->WaitOnline(kAdmin, true, 5s));

    // A names the community; the second page is not reached without a name.
    const std::string create = OpenCreateCommunity(a);
    ASSERT_FALSE(create.empty());
    ASSERT_TRUE(Do(a, "clickmodal\tButtonMiddleOK"));
    ASSERT_TRUE(Do(a, "click\t" + create + "\tdownbtn"));
    ASSERT_TRUE(BoxGone(a));
    EXPECT_TRUE(Visible(a, create, "commname"));
    ASSERT_TRUE(Do(a, "type\t" + create + "\tcommname\t新品交流群"));
    ASSERT_TRUE(Do(a, "click\t" + create + "\tdownbtn"));
    // A click on the company's box chooses the whole company as one entry; a second click takes it back.
    ASSERT_TRUE(Do(a, "click\t" + create + "\tckselect"));
    EXPECT_TRUE(ListHolds(a, create, "selectMemList", "华芯", true));
    ASSERT_TRUE(Do(a, "click\t" + create + "\tckselect"));
    EXPECT_TRUE(ListHolds(a, create, "selectMemList", "华芯", false));
    // B and C picked in the organisation tree: the chosen list shows each.
    ASSERT_TRUE(a.CheckInTree(create, "listfindOrg", {"销售部", "李四"}));
    ASSERT_TRUE(a.CheckInTree(create, "listfindOrg", {"采购部", "王五"}));
    EXPECT_TRUE(ListHolds(a, create, "selectMemList", "李四", true));
    // 王五 is the whole of 采购部: the department is chosen as one.
    EXPECT_TRUE(ListHolds(a, create, "selectMemList", "采购部", true));
    ASSERT_TRUE(Do(a, "click\t" + create + "\tcompetent"));

    // The creator's window opens; B and C find the community in their lists.
    const std::string commA = a.WaitWindow("CommChatDialog", 10s);
    ASSERT_FALSE(commA.empty());
    EXPECT_TRUE(TextIs(a, commA, "commname", "新品交流群【5002】"));
    EXPECT_TRUE(ListHolds(b, kMain, "community", "新品交流群", true));
    EXPECT_TRUE(ListHolds(c, kMain, "community", "新品交流群", true));
    const std::optional<std::vector<int>> members = server->GroupMembers(true, kNewCommunity);
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->size(), 3u);

    // D looks the community up by number: a wrong number is refused, the right one is found.
    const std::string main = kMain;
    ASSERT_TRUE(Do(d, "click\t" + main + "\taddcontact"));
    ASSERT_TRUE(Do(d, "menu\tmenu_add_community"));
    const std::string apply = d.WaitWindow("ApplyToCommunity");
    ASSERT_FALSE(apply.empty());
    ASSERT_TRUE(Do(d, "type\t" + apply + "\tcommunityno\t50x2"));
    ASSERT_TRUE(Do(d, "clickmodal\tButtonMiddleOK"));
    ASSERT_TRUE(Do(d, "click\t" + apply + "\tdownbtn"));
    ASSERT_TRUE(BoxGone(d));
    ASSERT_TRUE(Do(d, "click\t" + apply + "\tcommunityno"));
    ASSERT_TRUE(Do(d, "key\t" + apply + "\tEND"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Do(d, "key\t" + apply + "\tBACK"));
    ASSERT_TRUE(Do(d, "type\t" + apply + "\tcommunityno\t" + std::to_string(kNewCommunity)));
    ASSERT_TRUE(Do(d, "click\t" + apply + "\tdownbtn"));
    EXPECT_TRUE(Visible(d, apply, "btnapply"));
    ASSERT_TRUE(Do(d, "clickmodal\tButtonMiddleOK"));
    ASSERT_TRUE(Do(d, "click\t" + apply + "\tbtnapply"));
    ASSERT_TRUE(BoxGone(d));

    // The application reaches the creator, who agrees: D is a member and D's list shows it.
    const std::string request = a.WaitWindow("requestcomm", 10s);
    ASSERT_FALSE(request.empty());
    EXPECT_TRUE(TextIs(a, request, "lbCommunity", "申请加入群新品交流群【5002】"));
    EXPECT_TRUE(TextIs(a, request, "lbrequest_info", "本组织内成员【赵六 admin】"));
    ASSERT_TRUE(Do(d, "clickmodal\tButtonMiddleOK"));  // "管理员已同意你加入群【5002】"
    ASSERT_TRUE(Do(a, "click\t" + request + "\tagreebtn"));
    EXPECT_TRUE(ListHolds(d, kMain, "community", "新品交流群", true));
    EXPECT_TRUE(ListHolds(a, commA, "commember", "赵六", true));

    // The creator changes the notice in the settings; B's window shows it.
    ASSERT_TRUE(Do(a, "clicklater\t" + commA + "\tbtn_commset"));
    const std::string settings = a.WaitWindow("CommunitySetDialog");
    ASSERT_FALSE(settings.empty());
    EXPECT_TRUE(TextIs(a, settings, "edit_comm_no", "5002"));
    ASSERT_TRUE(Do(a, "type\t" + settings + "\tedit_comm_notify\t周五前报样品"));
    ASSERT_TRUE(Do(a, "click\t" + settings + "\tapplybtn"));
    ASSERT_TRUE(Do(a, "click\t" + settings + "\tclosebtn"));
    ASSERT_TRUE(OpenCommunityWindow(b, "新品交流群"));
    const std::string commB = b.WaitWindow("CommChatDialog");
    ASSERT_FALSE(commB.empty());
    EXPECT_TRUE(TextIs(b, commB, "renotify", "周五前报样品"));

    // A plain member's settings are read-only: B cannot apply anything.
    ASSERT_TRUE(Do(b, "clicklater\t" + commB + "\tbtn_commset"));
    const std::string settingsB = b.WaitWindow("CommunitySetDialog");
    ASSERT_FALSE(settingsB.empty());
    EXPECT_TRUE(b.program->AskUntil("state\t" + settingsB + "\tattrAllPrivate",
                                    [](const Fields& f) { return f.size() == 5 && f[2] == "0"; }));
    ASSERT_TRUE(Do(b, "click\t" + settingsB + "\tclosebtn"));

    // A second community of the same name is refused by the server: no window, no new community.
    const std::string again = OpenCreateCommunity(a);
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(Do(a, "type\t" + again + "\tcommname\t新品交流群"));
    ASSERT_TRUE(Do(a, "click\t" + again + "\tdownbtn"));
    ASSERT_TRUE(Do(a, "click\t" + again + "\tcompetent"));
    EXPECT_TRUE(WindowGoneOf(a, again));
    EXPECT_FALSE(server->GroupMembers(true, kNewCommunity + 1).has_value());
    server->Stop();
}

TEST(CommunitiesE2E, ADiscussionGroupStartedFromAOneToOneChat) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("da", server->AccessPort());
    Member c("dc", server->AccessPort());
    ASSERT_TRUE(a.Start() && c.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(c.SignIn("wangwu", "demo123", "王五"));
    ASSERT_TRUE(server->WaitOnline(kWangwu, true, 5s));

    const std::string main = kMain;
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chat = a.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    ASSERT_TRUE(Do(a, "click\t" + chat + "\tbtn_creategroup"));
    const std::string create = a.WaitWindow("MulSelectDialog");
    ASSERT_FALSE(create.empty());
    // The chat partner is chosen already; without a subject nothing is sent and the window stays.
    EXPECT_TRUE(ListHolds(a, create, "selectMemList", "李四", true));
    ASSERT_TRUE(Do(a, "clickmodal\tButtonMiddleOK"));
    ASSERT_TRUE(Do(a, "click\t" + create + "\tokbtn"));
    ASSERT_TRUE(BoxGone(a));
    EXPECT_FALSE(a.WaitWindow("MulSelectDialog").empty());
    ASSERT_TRUE(Do(a, "type\t" + create + "\tdiscontent\t样品报价"));
    // The colleague found with the organisation search box: Return takes the first hit, and the tree
    // opens the department to show the colleague.
    ASSERT_TRUE(Do(a, "click\t" + create + "\tser_org_tip"));
    ASSERT_TRUE(Do(a, "type\t" + create + "\tser_org_edit\t王五"));
    ASSERT_FALSE(a.WaitWindow("SearchDialog").empty());
    ASSERT_TRUE(Do(a, "key\t" + create + "\tRETURN"));
    EXPECT_TRUE(ListHolds(a, create, "listfindOrg", "王五", true));
    ASSERT_TRUE(a.CheckInTree(create, "listfindOrg", {"王五"}));
    ASSERT_TRUE(Do(a, "click\t" + create + "\tokbtn"));

    // The group's window opens for its maker; the colleague finds it in the group list.
    const std::string group = a.WaitWindow("GroupChatDialog", 10s);
    ASSERT_FALSE(group.empty());
    EXPECT_TRUE(ListHolds(c, kMain, "groups", "样品报价", true));
    const std::optional<std::vector<int>> members = server->GroupMembers(false, kNewDiscGroup);
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(std::set<int>(members->begin(), members->end()), (std::set<int>{kZhangsan, kLisi, kWangwu}));
    server->Stop();
}

// The invitee answers an invitation: a refusal reaches the inviter in its own window, an agreement
// makes the invitee a member.
TEST(CommunitiesE2E, AnInvitationRefusedAndThenAccepted) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ia", server->AccessPort());
    Member d("id", server->AccessPort());
    ASSERT_TRUE(a.Start() && d.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(d.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(server->WaitOnline(kAdmin, true, 5s));
    ASSERT_TRUE(OpenCommunityWindow(a, "现货交流群"));
    const std::string comm = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(comm.empty());
    auto invite = [&] {
        return Do(a, "click\t" + comm + "\tbtn_invitecomm") && !a.WaitWindow("MulSelectDialog").empty() &&
               a.CheckInTree("MulSelectDialog", "listfindOrg", {"赵六"}) &&
               Do(a, "click\tMulSelectDialog\tokbtn");
    };

    ASSERT_TRUE(invite());
    const std::string invitation = d.WaitWindow("requestcomm", 10s);
    ASSERT_FALSE(invitation.empty());
    EXPECT_TRUE(TextIs(d, invitation, "lbrequest_info", "【张三】邀请你加入群【现货交流群】"));
    ASSERT_TRUE(Do(d, "click\t" + invitation + "\trefusbtn"));
    const std::string refusal = a.WaitWindow("requestcomm", 10s);
    ASSERT_FALSE(refusal.empty());
    EXPECT_TRUE(TextIs(a, refusal, "lbrequest_info", "【赵六(admin)】拒绝加入群【现货交流群】"));
    ASSERT_TRUE(Do(a, "click\t" + refusal + "\tBtnBottomClose"));
    EXPECT_TRUE(ListHolds(d, kMain, "community", "现货交流群", false));

    ASSERT_TRUE(invite());
    const std::string again = d.WaitWindow("requestcomm", 10s);
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(Do(d, "click\t" + again + "\tagreebtn"));
    EXPECT_TRUE(ListHolds(d, kMain, "community", "现货交流群", true));
    EXPECT_TRUE(ListHolds(a, comm, "commember", "赵六", true));
    server->Stop();
}

}  // namespace
