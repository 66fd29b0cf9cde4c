// The member lists of the community and discussion-group windows: a right click on a member opens the
// member menu, whose items act, and the pointer resting on a member's picture shows the card.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit_e2e/ToolkitDriver.h"

namespace {

using namespace toolkite2e;

bool OpenFromGroupsTab(Member& m, const char* kindButton, const char* list, const std::string& name) {
    const std::string main = kMain;
    return IsOk(m.program->Ask("click\t" + main + "\tgrouporcommbtn")) &&
           IsOk(m.program->Ask("click\t" + main + "\t" + kindButton)) && m.ActivateRow(list, name, kNoParent);
}

TEST(MemberListE2E, RightClickOpensTheMemberMenuAndRestingOnAPictureShowsTheCard) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ma", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));

    // The creator's community window: the menu of 李四's row, opened by a right click on the row.
    ASSERT_TRUE(OpenFromGroupsTab(a, "communitybtn", "community", "现货交流群"));
    const std::string comm = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(comm.empty());
    const int lisi = RowOf(a, comm, "commember", "李四");
    ASSERT_GE(lisi, 0);
    ASSERT_TRUE(IsOk(a.program->Ask("rowmenu\t" + comm + "\tcommember\t" + std::to_string(lisi))));
    ASSERT_TRUE(Shows(a, "MenuWnd"));
    EXPECT_TRUE(ControlVisible(a, "MenuWnd", "menu_set_admin", true));
    // "发送即时消息" opens the one-to-one chat with that member.
    ASSERT_TRUE(IsOk(a.program->Ask("menu\tmenu_im_msg")));
    const std::string chat = a.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    EXPECT_TRUE(a.program->AskUntil("text\t" + chat + "\tmemname", [](const Fields& f) {
        return f.size() == 2 && f[1].find("李四") != std::string::npos;
    }));

    // The own row opens no menu.
    const int own = RowOf(a, comm, "commember", "张三");
    ASSERT_GE(own, 0);
    ASSERT_TRUE(IsOk(a.program->Ask("rowmenu\t" + comm + "\tcommember\t" + std::to_string(own))));
    EXPECT_FALSE(Shows(a, "MenuWnd", 1s));

    // Resting on 李四's picture shows the card beside the window.
    ASSERT_TRUE(IsOk(a.program->Ask("hover\t" + comm + "\tmemhead#" + std::to_string(lisi))));
    ASSERT_TRUE(Shows(a, "VCard"));
    EXPECT_TRUE(a.program->AskUntil("text\tVCard\tlbMemname",
                                    [](const Fields& f) { return f.size() == 2 && f[1] == "李四"; }));

    // The creator makes 李四 an administrator from the menu: the server's answer marks the row.
    ASSERT_TRUE(IsOk(a.program->Ask("rowmenu\t" + comm + "\tcommember\t" + std::to_string(lisi))));
    ASSERT_TRUE(Shows(a, "MenuWnd"));
    ASSERT_TRUE(IsOk(a.program->Ask("menu\tmenu_set_admin")));
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            const int row = RowOf(a, comm, "commember", "李四");
            const Fields look = a.program->Ask("look\t" + comm + "\tmemflag#" + std::to_string(row));
            return look.size() == 3 && look[1] == "管理员";
        },
        5s));

    // The discussion group's list has the same menu.
    ASSERT_TRUE(OpenFromGroupsTab(a, "groupsbtn", "groups", "报价讨论"));
    const std::string group = a.WaitWindow("GroupChatDialog");
    ASSERT_FALSE(group.empty());
    const int zhaoliu = RowOf(a, group, "groupmember", "赵六");
    ASSERT_GE(zhaoliu, 0);
    ASSERT_TRUE(IsOk(a.program->Ask("rowmenu\t" + group + "\tgroupmember\t" + std::to_string(zhaoliu))));
    EXPECT_TRUE(Shows(a, "MenuWnd"));
}

TEST(MemberListE2E, RestingOnTheCalendarButtonOpensTheMonthCalendar) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("mc", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    const std::string main = kMain;
    ASSERT_TRUE(IsOk(a.program->Ask("hover\t" + main + "\tbtnDailay")));
    EXPECT_TRUE(Shows(a, "CalendarDialog"));
}

}  // namespace
