// Three programs signed in as members of the demo company, chatting in its community and its
// discussion group through the test server: a message reaches an open window and a pending list,
// answers go back, the creator silences everybody, a member leaves, and the community is dismissed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kLisi;
using chate2e::kMain;
using chate2e::kZhangsan;
using chate2e::Member;
using programtest::Fields;

constexpr int kWangwu = 1003;
constexpr int kAdmin = 1004;
constexpr int kCommunity = 5001;
constexpr int kGroupBlinkIcon = 106;
using chate2e::kNoParent;

// The community and group tab of the main panel, then the row of the list.
bool OpenFromGroupsTab(Member& m, const char* kindButton, const char* list, const std::string& name) {
    const std::string main = kMain;
    return IsOk(m.program->Ask("click\t" + main + "\tgrouporcommbtn")) &&
           IsOk(m.program->Ask("click\t" + main + "\t" + kindButton)) && m.ActivateRow(list, name, kNoParent);
}

bool ControlState(Member& m, const std::string& window, const std::string& control, int field, bool want) {
    return m.program->AskUntil("state\t" + window + "\t" + control, [&](const Fields& f) {
        return f.size() == 5 && f[static_cast<size_t>(field)] == (want ? "1" : "0");
    });
}

// A button that asks first: the question is answered with OK.
bool ClickAndConfirm(Member& m, const std::string& window, const std::string& button) {
    return IsOk(m.program->Ask("clickmodal\tButtonOK")) &&
           IsOk(m.program->Ask("click\t" + window + "\t" + button));
}

bool WindowGone(Member& m, const std::string& handle) {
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

TEST(GroupChatE2E, ACommunityConversationSilenceAndDismissal) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ga", server->AccessPort());
    Member b("gb", server->AccessPort());
    Member c("gc", server->AccessPort());
    Member d("gd", server->AccessPort());
    ASSERT_TRUE(a.Start() && b.Start() && c.Start() && d.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(c.SignIn("wangwu", "demo123", "王五"));
    ASSERT_TRUE(d.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(server->WaitOnline(kWangwu, true, 5s));
    ASSERT_TRUE(server->WaitOnline(kAdmin, true, 5s));

    // A and B open the community; its window names it with its number and lists its members.
    ASSERT_TRUE(OpenFromGroupsTab(a, "communitybtn", "community", "现货交流群"));
    const std::string commA = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(commA.empty());
    ASSERT_TRUE(OpenFromGroupsTab(b, "communitybtn", "community", "现货交流群"));
    const std::string commB = b.WaitWindow("CommChatDialog");
    ASSERT_FALSE(commB.empty());
    const Fields title = b.program->Ask("text\t" + commB + "\tcommname");
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[1], "现货交流群【5001】");
    EXPECT_TRUE(ListHolds(b, commB, "commember", "张三", true));
    EXPECT_TRUE(ListHolds(b, commB, "commember", "陈七", true));  // a person of another company
    // The creator may silence; a plain member sees no silence option and may not invite.
    EXPECT_TRUE(ControlState(a, commA, "opsilenced", 1, true));
    EXPECT_TRUE(ControlState(b, commB, "opsilenced", 1, false));
    EXPECT_TRUE(ControlState(b, commB, "btn_invitecomm", 2, false));

    // A writes: B's open window shows it, C's tray blinks with the group icon.
    ASSERT_TRUE(a.Send(commA, "大家好，今天到货"));
    EXPECT_TRUE(b.ViewShows(commB, "大家好，今天到货"));
    EXPECT_TRUE(apptest::WaitFor([&] { return c.TrayIcon() == kGroupBlinkIcon; }, 5s));
    // C opens the community from the list and finds the message waiting.
    ASSERT_TRUE(OpenFromGroupsTab(c, "communitybtn", "community", "现货交流群"));
    const std::string commC = c.WaitWindow("CommChatDialog");
    ASSERT_FALSE(commC.empty());
    EXPECT_TRUE(c.ViewShows(commC, "大家好，今天到货"));
    // B answers; both others see it.
    ASSERT_TRUE(b.Send(commB, "收到"));
    EXPECT_TRUE(a.ViewShows(commA, "收到"));
    EXPECT_TRUE(c.ViewShows(commC, "收到"));

    // The creator silences everybody: C's input gives way to the notice, the creator keeps his.
    ASSERT_TRUE(ClickAndConfirm(a, commA, "opsilenced"));
    EXPECT_TRUE(ControlState(c, commC, "silencedtip", 1, true));
    EXPECT_TRUE(ControlState(c, commC, "input_richedit", 1, false));
    EXPECT_TRUE(ControlState(c, commC, "sendbtn", 2, false));
    EXPECT_TRUE(c.ViewShows(commC, "管理员已开启全员禁言"));
    EXPECT_TRUE(ControlState(a, commA, "opsilenced", 4, true));
    EXPECT_TRUE(ControlState(a, commA, "input_richedit", 1, true));

    // C leaves: the others' lists lose C, C's window closes.
    ASSERT_TRUE(ClickAndConfirm(c, commC, "btn_leavecomm"));
    EXPECT_TRUE(WindowGone(c, commC));
    EXPECT_TRUE(ListHolds(b, commB, "commember", "王五", false));
    EXPECT_TRUE(ListHolds(c, kMain, "community", "现货交流群", false));

    // The creator invites a fourth colleague, who agrees, finds the community in the list and joins
    // the talk.
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + commA + "\tbtn_invitecomm")));
    ASSERT_FALSE(a.WaitWindow("MulSelectDialog").empty());
    ASSERT_TRUE(a.CheckInTree("MulSelectDialog", "listfindOrg", {"赵六"}));
    ASSERT_TRUE(IsOk(a.program->Ask("click\tMulSelectDialog\tokbtn")));
    const std::string invitation = d.WaitWindow("requestcomm", 10s);
    ASSERT_FALSE(invitation.empty());
    ASSERT_TRUE(IsOk(d.program->Ask("click\t" + invitation + "\tagreebtn")));
    EXPECT_TRUE(ListHolds(d, kMain, "community", "现货交流群", true));
    EXPECT_TRUE(ListHolds(a, commA, "commember", "赵六", true));
    EXPECT_TRUE(a.ViewShows(commA, "赵六 加入该群"));

    // The creator lifts the silence: B may write again.
    ASSERT_TRUE(ClickAndConfirm(a, commA, "opsilenced"));
    EXPECT_TRUE(ControlState(b, commB, "input_richedit", 1, true));
    EXPECT_TRUE(b.ViewShows(commB, "管理员已取消全员禁言"));

    // B has unsent text when the creator dismisses the community: every window closes.
    ASSERT_TRUE(IsOk(b.program->Ask("type\t" + commB + "\tinput_richedit\t还没发出去")));
    ASSERT_TRUE(ClickAndConfirm(a, commA, "btn_leavecomm"));
    EXPECT_TRUE(WindowGone(a, commA));
    EXPECT_TRUE(WindowGone(b, commB));
    EXPECT_TRUE(ListHolds(b, kMain, "community", "现货交流群", false));
    EXPECT_TRUE(ListHolds(d, kMain, "community", "现货交流群", false));
    EXPECT_FALSE(server->GroupMembers(true, kCommunity).has_value());
    server->Stop();
}

TEST(GroupChatE2E, ADiscussionGroupConversationAndLeaving) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("da", server->AccessPort());
    Member b("db", server->AccessPort());
    Member d("dd", server->AccessPort());
    ASSERT_TRUE(a.Start() && b.Start() && d.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(d.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(server->WaitOnline(1004, true, 5s));

    ASSERT_TRUE(OpenFromGroupsTab(b, "groupsbtn", "groups", "报价讨论"));
    const std::string groupB = b.WaitWindow("GroupChatDialog");
    ASSERT_FALSE(groupB.empty());
    const Fields title = b.program->Ask("text\t" + groupB + "\tgroupname");
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[1], "报价讨论");
    // The initiator is marked; all three members are on line.
    EXPECT_TRUE(ListHolds(b, groupB, "groupmember", "李四【发起人】", true));
    EXPECT_TRUE(b.program->AskUntil("text\t" + groupB + "\tmemberline", [](const Fields& f) {
        return f.size() == 2 && f[1] == "成员列表(3/3)";
    }));

    ASSERT_TRUE(b.Send(groupB, "报价明天给"));
    // The tray blinks with the group icon, and its click opens the group's window.
    ASSERT_TRUE(apptest::WaitFor([&] { return a.TrayIcon() == kGroupBlinkIcon; }, 5s));
    ASSERT_TRUE(IsOk(a.program->Ask("trayclick\t" + std::to_string(a.TrayIconId()))));
    const std::string groupA = a.WaitWindow("GroupChatDialog");
    ASSERT_FALSE(groupA.empty());
    EXPECT_TRUE(a.ViewShows(groupA, "报价明天给"));
    ASSERT_TRUE(a.Send(groupA, "好的"));
    EXPECT_TRUE(b.ViewShows(groupB, "好的"));

    // B invites a colleague who is off line: the group takes the colleague at once.
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + groupB + "\tbtn_invitegroup")));
    ASSERT_FALSE(b.WaitWindow("MulSelectDialog").empty());
    ASSERT_TRUE(b.CheckInTree("MulSelectDialog", "listfindOrg", {"采购部", "王五"}));
    ASSERT_TRUE(IsOk(b.program->Ask("click\tMulSelectDialog\tokbtn")));
    EXPECT_TRUE(ListHolds(b, groupB, "groupmember", "王五", true));
    EXPECT_TRUE(b.ViewShows(groupB, "王五 加入该讨论组"));

    // A leaves: A's window closes and the group leaves A's list; B's list and count follow.
    ASSERT_TRUE(ClickAndConfirm(a, groupA, "btn_leavegroup"));
    EXPECT_TRUE(WindowGone(a, groupA));
    EXPECT_TRUE(ListHolds(a, kMain, "groups", "报价讨论", false));
    EXPECT_TRUE(ListHolds(b, groupB, "groupmember", "张三", false));
    EXPECT_TRUE(b.program->AskUntil("text\t" + groupB + "\tmemberline", [](const Fields& f) {
        return f.size() == 2 && f[1] == "成员列表(2/3)";
    }));
    server->Stop();
}

}  // namespace
