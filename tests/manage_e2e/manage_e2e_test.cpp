// The management centre in the real program against the test server: the administrator adds a
// department and a member, moves the member, gives it a new password and removes the department, and
// the colleague's signed-in program shows every change as it happens.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "OrganizeMsg.pb.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

constexpr const char* kMain = "ZEGuiMainFrame";
constexpr const char* kCentre = "ManageDialog";
constexpr const char* kSmallDialog = "AddDepartDialog";

// The index of the first row of the list whose texts hold the label, -1 when none.
int RowOf(Member& m, const std::string& window, const std::string& list, const std::string& label) {
    const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        if (rows[i + 1].find(label) != std::string::npos)
            return static_cast<int>((i - 1) / 2);
    return -1;
}

bool ListShows(Member& m, const std::string& window, const std::string& list, const std::string& label,
               bool shown = true) {
    return apptest::WaitFor([&] { return (RowOf(m, window, list, label) >= 0) == shown; }, 10s);
}

bool SelectRow(Member& m, const std::string& label) {
    const int row = RowOf(m, kCentre, "allinfolist", label);
    return row >= 0 &&
           IsOk(m.program->Ask("select\t" + std::string(kCentre) + "\tallinfolist\t" + std::to_string(row)));
}

// Opens a modal dialog of the centre with a click made from its message loop and waits for it.
bool OpenSmall(Member& m, const std::string& button) {
    return IsOk(m.program->Ask("clicklater\t" + std::string(kCentre) + "\t" + button)) &&
           !m.WaitWindow(kSmallDialog).empty();
}

// The program's message box that shows now, answered with its OK button (a box with one button has it
// in the middle).
bool AnswerBox(Member& m, const char* button = "ButtonOK") {
    return apptest::WaitFor(
        [&] { return IsOk(m.program->Ask("click\tMessageBoxDialog\t" + std::string(button))); }, 5s);
}

bool SmallGone(Member& m) {
    return apptest::WaitFor([&] { return m.program->VisibleWindow(kSmallDialog).empty(); }, 10s);
}

// The demo company with the members' rights strings replaced (account to rights), on a started server.
std::unique_ptr<testserver::TestServer> StartServerWithRights(
    const std::map<std::string, std::string>& rights) {
    testserver::Fixture company;
    std::string error;
    EXPECT_TRUE(testserver::LoadFixture(
        std::string(KORVANE_SOURCE_DIR) + "/tools/testserver/demo-company.xml", &company, &error))
        << error;
    for (testserver::FixtureMember& m : company.members)
        if (rights.count(m.account) != 0)
            m.authString = rights.at(m.account);
    auto server = std::make_unique<testserver::TestServer>(company);
    if (!server->Start(&error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return server;
}

TEST(ManageCentre, AdministratorChangesTheOrganisationAndTheColleagueFollows) {
    auto server = StartDemoServer();
    Member admin("manage-admin", server->AccessPort());
    Member lisi("manage-lisi", server->AccessPort());
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(lisi.StartAsLisi(*server));

    // Lisi holds no management right: the button stays hidden for her.
    const Fields lisiButton = lisi.program->Ask("state\t" + std::string(kMain) + "\tmgnlayout");
    ASSERT_TRUE(IsOk(lisiButton));
    EXPECT_EQ(lisiButton[1], "0");

    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(kMain) + "\tmgnlayout")));
    ASSERT_FALSE(admin.WaitWindow(kCentre).empty());
    ASSERT_TRUE(ListShows(admin, kCentre, "allinfolist", "销售部"));
    // A second click only brings the one centre forward.
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(kMain) + "\tmgnlayout")));

    // A department under the company.
    ASSERT_TRUE(SelectRow(admin, "华芯电子"));
    ASSERT_TRUE(OpenSmall(admin, "btnadddepart"));
    ASSERT_TRUE(IsOk(admin.program->Ask("type\t" + std::string(kSmallDialog) + "\tnewDepName\t  测试部  ")));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(kSmallDialog) + "\tokbtn")));
    ASSERT_TRUE(SmallGone(admin));
    ASSERT_TRUE(ListShows(admin, kCentre, "allinfolist", "测试部"));
    ASSERT_TRUE(ListShows(lisi, kMain, "organize", "测试部"));

    // A member in it.
    ASSERT_TRUE(SelectRow(admin, "测试部"));
    ASSERT_TRUE(OpenSmall(admin, "btnaddmember"));
    const std::string dialog = kSmallDialog;
    ASSERT_TRUE(IsOk(admin.program->Ask("type\t" + dialog + "\tedtRealName\t钱七")));
    ASSERT_TRUE(IsOk(admin.program->Ask("type\t" + dialog + "\tedtMemPwd\tpass1234")));
    server->ClearReceived();
    ASSERT_TRUE(IsOk(admin.program->Ask("type\t" + dialog + "\tedtMemAccount\tqianqi")));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + dialog + "\tokbtn")));
    ASSERT_TRUE(SmallGone(admin));
    const auto added = server->WaitForPacket(Msg::Add_Organize_Member, 1004, 5s);
    ASSERT_TRUE(added.has_value());
    OrganizePack::AddOrganizeMember request;
    ASSERT_TRUE(request.ParseFromString(added->body));
    EXPECT_EQ(request.memaccount(), "qianqi@1");
    // Only the digest travels.
    EXPECT_EQ(request.mempwd(), testserver::PasswordDigest("pass1234"));
    ASSERT_TRUE(ListShows(admin, kCentre, "allinfolist", "钱七"));
    // The centre shows what its own window added.
    EXPECT_TRUE(admin.program->AskUntil(
        "text\t" + std::string(kCentre) + "\tedtMemAccount",
        [](const Fields& f) { return f.size() == 2 && f[1] == "qianqi@1"; }, 5s));
    ASSERT_TRUE(lisi.ActivateRow("organize", "钱七", "测试部"));

    // Moved to the sales department with the picker.
    ASSERT_TRUE(SelectRow(admin, "钱七"));
    ASSERT_TRUE(OpenSmall(admin, "btnmovedep"));
    const int sales = RowOf(admin, kSmallDialog, "depsellist", "销售部");
    ASSERT_GE(sales, 0);
    ASSERT_TRUE(IsOk(admin.program->Ask("select\t" + dialog + "\tdepsellist\t" + std::to_string(sales))));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + dialog + "\tokbtn")));
    ASSERT_TRUE(SmallGone(admin));
    ASSERT_TRUE(server->WaitForPacket(Msg::Move_Member_Department_To_Other, 1004, 5s).has_value());
    ASSERT_TRUE(lisi.ActivateRow("organize", "钱七", "销售部"));

    // A new password: the server keeps its digest, so the old one no longer signs in.
    ASSERT_TRUE(SelectRow(admin, "钱七"));
    ASSERT_TRUE(OpenSmall(admin, "btnresetpwd"));
    ASSERT_TRUE(IsOk(admin.program->Ask("type\t" + dialog + "\tedtMemPwd\tnewpass99")));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + dialog + "\tokbtn")));
    ASSERT_TRUE(SmallGone(admin));
    const auto reset = server->WaitForPacket(Msg::Modify_Member_Password, 1004, 5s);
    ASSERT_TRUE(reset.has_value());
    OrganizePack::ModifyMemberPassword password;
    ASSERT_TRUE(password.ParseFromString(reset->body));
    EXPECT_EQ(password.password(), testserver::PasswordDigest("newpass99"));
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            const Fields state = admin.program->Ask("state\t" + std::string(kCentre) + "\tverLoading");
            return IsOk(state) && state[1] == "0";
        },
        5s));

    // The department goes with everything in it, once confirmed.
    ASSERT_TRUE(SelectRow(admin, "测试部"));
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\t" + std::string(kCentre) + "\tbtndel")));
    ASSERT_TRUE(AnswerBox(admin));
    ASSERT_TRUE(ListShows(admin, kCentre, "allinfolist", "测试部", false));
    ASSERT_TRUE(ListShows(lisi, kMain, "organize", "测试部", false));
    // The moved member stays.
    EXPECT_TRUE(lisi.ActivateRow("organize", "钱七", "销售部"));

    // Removing the department that holds the administrator is refused before anything is sent.
    server->ClearReceived();
    ASSERT_TRUE(SelectRow(admin, "赵六"));
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\t" + std::string(kCentre) + "\tbtndel")));
    ASSERT_TRUE(AnswerBox(admin, "ButtonMiddleOK"));
    EXPECT_FALSE(server->WaitForPacket(Msg::Remove_Member_Department, 1004, 500ms).has_value());

    // The search box finds a colleague through the search popup and shows the colleague's form.
    const std::string centre = kCentre;
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + centre + "\tsearch_tip")));
    ASSERT_TRUE(IsOk(admin.program->Ask("type\t" + centre + "\tsearch_edit\t王五")));
    ASSERT_FALSE(admin.WaitWindow("SearchDialog").empty());
    ASSERT_TRUE(IsOk(admin.program->Ask("key\t" + centre + "\tRETURN")));
    EXPECT_TRUE(admin.program->AskUntil(
        "text\t" + centre + "\tedtMemAccount",
        [](const Fields& f) { return f.size() == 2 && f[1] == "wangwu@1"; }, 5s));

    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(kCentre) + "\tclosebtn")));
    EXPECT_TRUE(apptest::WaitFor([&] { return admin.program->VisibleWindow(kCentre).empty(); }, 5s));
}

// Lisi manages her sales department only (right 5): the centre opens from the department button on the
// organisation page alone, and the server refuses what lies outside her department.
TEST(ManageCentre, ADepartmentManagerWorksInHerOwnDepartmentOnly) {
    auto started = StartServerWithRights({{"lisi", "000001000000000"}});
    ASSERT_TRUE(started);
    testserver::TestServer& server = *started;
    Member lisi("manage-depart", server.AccessPort());
    ASSERT_TRUE(lisi.StartAsLisi(server));
    const std::string main = kMain;
    const std::string centre = kCentre;
    EXPECT_EQ(lisi.program->Ask("state\t" + main + "\tmgnlayout").at(1), "0");
    ASSERT_TRUE(IsOk(lisi.program->Ask("click\t" + main + "\tbtnDepartMgn")));
    ASSERT_FALSE(lisi.WaitWindow(kCentre).empty());
    ASSERT_TRUE(ListShows(lisi, kCentre, "allinfolist", "采购部"));
    EXPECT_EQ(lisi.program->Ask("state\t" + centre + "\tpageleft").at(1), "0");
    EXPECT_EQ(lisi.program->Ask("state\t" + centre + "\tsearch_area").at(1), "0");

    // A colleague of another department is shown greyed and cannot be chosen.
    EXPECT_GE(RowOf(lisi, kCentre, "allinfolist", "王五"), 0);
    EXPECT_FALSE(SelectRow(lisi, "王五"));

    // Inside her department a change goes through.
    ASSERT_TRUE(SelectRow(lisi, "张三"));
    ASSERT_TRUE(lisi.program->AskUntil(
        "text\t" + centre + "\tedtRealName", [](const Fields& f) { return f.size() == 2 && f[1] == "张三"; },
        5s));
    // She is offered only the authorities she may hand out: none granting the whole company.
    const Fields offered = lisi.program->Ask("rows\t" + centre + "\tedtAuth");
    ASSERT_TRUE(IsOk(offered));
    std::string authorities;
    for (size_t i = 2; i < offered.size(); i += 2)
        authorities += offered[i] + ";";
    EXPECT_NE(authorities.find("普通员工;"), std::string::npos) << authorities;
    EXPECT_EQ(authorities.find("系统管理员"), std::string::npos) << authorities;
    ASSERT_TRUE(IsOk(lisi.program->Ask("type\t" + centre + "\tedtJob\t主管")));
    server.ClearReceived();
    ASSERT_TRUE(IsOk(lisi.program->Ask("click\t" + centre + "\tbtnsavemem")));
    ASSERT_TRUE(server.WaitForPacket(Msg::Modify_Member_Info, 1002, 5s).has_value());
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            const Fields state = lisi.program->Ask("state\t" + centre + "\tverLoading");
            return IsOk(state) && state[1] == "0";
        },
        5s));
    EXPECT_TRUE(lisi.program->VisibleWindow("MessageBoxDialog").empty());

    // Her right taken away while she is signed in: her centre still offers the form, the server refuses.
    server.SetMemberRights(1002, "000000000000000");
    ASSERT_TRUE(IsOk(lisi.program->Ask("type\t" + centre + "\tedtJob\t经理")));
    ASSERT_TRUE(IsOk(lisi.program->Ask("click\t" + centre + "\tbtnsavemem")));
    ASSERT_TRUE(
        apptest::WaitFor([&] { return !lisi.program->VisibleWindow("MessageBoxDialog").empty(); }, 5s));
    EXPECT_EQ(lisi.program->Ask("text\tMessageBoxDialog\tTipMsg").at(1), "修改成员失败!");
    ASSERT_TRUE(AnswerBox(lisi, "ButtonMiddleOK"));

    // Logout closes the centre with the other windows of the signed-in period.
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            if (!IsOk(lisi.program->Ask("click\t" + main + "\tmainmemstate")))
                return false;
            if (IsOk(lisi.program->Ask("menu\tmenu_log_out")))
                return true;
            lisi.program->Ask("key\tMenuWnd\tESCAPE");
            return false;
        },
        10s));
    EXPECT_TRUE(apptest::WaitFor([&] { return lisi.program->VisibleWindow(kCentre).empty(); }, 5s));
    server.Stop();
}

// A colleague of her department holds an authority she may not hand out: the form offers none for him
// rather than the one shown before, so a save cannot hand that one to him instead.
TEST(ManageCentre, ADepartmentManagerSavingAnAdministratorsFormSendsNoOtherAuthority) {
    auto started = StartServerWithRights({{"lisi", "000001000000000"}, {"zhangsan", "111111111111111"}});
    ASSERT_TRUE(started);
    testserver::TestServer& server = *started;
    Member lisi("manage-depart-admin", server.AccessPort());
    ASSERT_TRUE(lisi.StartAsLisi(server));
    const std::string centre = kCentre;
    ASSERT_TRUE(IsOk(lisi.program->Ask("click\t" + std::string(kMain) + "\tbtnDepartMgn")));
    ASSERT_FALSE(lisi.WaitWindow(kCentre).empty());
    // The centre opens on her own form, which shows her authority.
    ASSERT_TRUE(lisi.program->AskUntil(
        "text\t" + centre + "\tedtRealName", [](const Fields& f) { return f.size() == 2 && f[1] == "李四"; },
        10s));
    ASSERT_NE(lisi.program->Ask("text\t" + centre + "\tedtAuth").at(1), "");
    ASSERT_TRUE(SelectRow(lisi, "张三"));
    ASSERT_TRUE(lisi.program->AskUntil(
        "text\t" + centre + "\tedtRealName", [](const Fields& f) { return f.size() == 2 && f[1] == "张三"; },
        5s));
    EXPECT_EQ(lisi.program->Ask("text\t" + centre + "\tedtAuth").at(1), "");
    ASSERT_TRUE(IsOk(lisi.program->Ask("type\t" + centre + "\tedtJob\t主管")));
    server.ClearReceived();
    ASSERT_TRUE(IsOk(lisi.program->Ask("click\t" + centre + "\tbtnsavemem")));
    ASSERT_TRUE(
        apptest::WaitFor([&] { return !lisi.program->VisibleWindow("MessageBoxDialog").empty(); }, 5s));
    EXPECT_EQ(lisi.program->Ask("text\tMessageBoxDialog\tTipMsg").at(1), "请选择身份权限!");
    ASSERT_TRUE(AnswerBox(lisi, "ButtonMiddleOK"));
    EXPECT_FALSE(server.WaitForPacket(Msg::Modify_Member_Info, 1002, 1s).has_value());
    server.Stop();
}

// Another administrator removes the department the form shows: the form empties and its row buttons
// go off, since nothing is left to save, move or remove.
TEST(ManageCentre, ADepartmentRemovedElsewhereLeavesNothingInTheForm) {
    auto started = StartServerWithRights({{"zhangsan", "111111111111111"}});
    ASSERT_TRUE(started);
    testserver::TestServer& server = *started;
    Member admin("manage-removed-admin", server.AccessPort());
    Member other("manage-removed-other", server.AccessPort());
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(other.Start() && other.SignIn("zhangsan", "demo123", "张三"));
    const std::string centre = kCentre;
    for (Member* m : {&admin, &other}) {
        ASSERT_TRUE(IsOk(m->program->Ask("click\t" + std::string(kMain) + "\tmgnlayout")));
        ASSERT_FALSE(m->WaitWindow(kCentre).empty());
        ASSERT_TRUE(ListShows(*m, kCentre, "allinfolist", "采购部"));
        ASSERT_TRUE(SelectRow(*m, "采购部"));
    }
    ASSERT_TRUE(admin.program->AskUntil(
        "text\t" + centre + "\tedtDepName", [](const Fields& f) { return f.size() == 2 && f[1] == "采购部"; },
        5s));
    ASSERT_EQ(admin.program->Ask("state\t" + centre + "\tbtndel").at(2), "1");

    ASSERT_TRUE(IsOk(other.program->Ask("clicklater\t" + centre + "\tbtndel")));
    ASSERT_TRUE(AnswerBox(other));
    ASSERT_TRUE(ListShows(admin, kCentre, "allinfolist", "采购部", false));
    EXPECT_EQ(admin.program->Ask("text\t" + centre + "\tedtDepName").at(1), "");
    for (const char* button : {"btndel", "btnmovedep"})
        EXPECT_EQ(admin.program->Ask("state\t" + centre + "\t" + button).at(2), "0") << button;
    server.Stop();
}

}  // namespace
