// The authorities and hidden-departments pages in the real program against the test server: the
// administrator's change reaches the signed-in member it concerns without a new sign-in.
#include <gtest/gtest.h>

#include <chrono>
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

// These are std::string objects because the requests are built with +, and two plain character
// pointers cannot be added.
const std::string kMain = "ZEGuiMainFrame";
const std::string kCentre = "ManageDialog";

// The reply holds one leading field and then two fields for each row, the label being the second.
// A label found in field 4 has i = 3 and so gives row (3 - 1) / 2 = 1. The label need only be
// contained in the text and the first match wins; -1 means no row matched, which is also the
// result when the reply holds no rows.
int RowOf(Member& m, const std::string& window, const std::string& list, const std::string& label) {
    const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        if (rows[i + 1].find(label) != std::string::npos)
            return static_cast<int>((i - 1) / 2);
    return -1;
}

// Whether the search popup lists the person (its last rows offer the query to a web search instead).
bool SearchFinds(Member& m, const std::string& name) {
    const Fields rows = m.program->Ask("rows\tSearchDialog\tsearchlst");
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        if (rows[i + 1].find(name) != std::string::npos && rows[i + 1].find("搜索") == std::string::npos)
            return true;
    return false;
}

// With shown false this waits for the row to go. A list that cannot be read also counts as gone,
// so a check for absence means more beside one for a row that must remain.
bool Shows(Member& m, const std::string& window, const std::string& list, const std::string& label,
           bool shown = true) {
    return apptest::WaitFor([&] { return (RowOf(m, window, list, label) >= 0) == shown; }, 10s);
}

// One field of "state": 1 visible, 2 enabled, 4 selected.
std::string State(Member& m, const std::string& window, const std::string& control, size_t field) {
    // A failed or short reply becomes an empty string, which equals neither "0" nor "1", so a
    // missing control fails the comparison instead of reading past the fields.
    const Fields state = m.program->Ask("state\t" + window + "\t" + control);
    return IsOk(state) && state.size() > field ? state[field] : std::string();
}

bool StateBecomes(Member& m, const std::string& window, const std::string& control, size_t field,
                  const std::string& value) {
    return apptest::WaitFor([&] { return State(m, window, control, field) == value; }, 10s);
}

// This looks once and does not wait, so callers first use Shows when the row may still be on its
// way.
bool Select(Member& m, const std::string& list, const std::string& label) {
    const int row = RowOf(m, kCentre, list, label);
    return row >= 0 && IsOk(m.program->Ask("select\t" + kCentre + "\t" + list + "\t" + std::to_string(row)));
}

// The one-button message box that shows now, closed with its button; its text is returned.
std::string AnswerNotice(Member& m) {
    std::string text;
    apptest::WaitFor(
        [&] {
            const Fields f = m.program->Ask("text\tMessageBoxDialog\tTipMsg");
            if (!IsOk(f) || f.size() < 2)
                return false;
            // The text is kept before the click, since the box is gone afterwards. If the click is
            // not accepted the whole step is tried again, and if no box appears in time the caller
            // gets an empty text.
            text = f[1];
            return IsOk(m.program->Ask("click\tMessageBoxDialog\tButtonMiddleOK"));
        },
        10s);
    return text;
}

// The page's button must read as selected (field 4) before the caller goes on, so later requests
// do not meet the page that was open before.
bool OpenCentrePage(Member& admin, const std::string& page) {
    return IsOk(admin.program->Ask("click\t" + kMain + "\tmgnlayout")) &&
           !admin.WaitWindow(kCentre).empty() &&
           IsOk(admin.program->Ask("click\t" + kCentre + "\t" + page)) &&
           StateBecomes(admin, kCentre, page, 4, "1");
}

// Zhang San's authority "销售经理" lacks the department right (5): granted on the authorities page, his
// main panel shows the department management button at once.
TEST(ManageAuthorities, AGrantedRightShowsInTheHoldersClientAtOnce) {
    auto server = StartDemoServer();
    Member admin("auth-admin", server->AccessPort());
    Member zhang("auth-zhang", server->AccessPort());
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(zhang.Start() && zhang.SignIn("zhangsan", "demo123", "张三"));
    // The button must be hidden at the start, or its appearance later would prove nothing.
    ASSERT_EQ(State(zhang, kMain, "btnDepartMgn", 1), "0");

    ASSERT_TRUE(OpenCentrePage(admin, "authoset"));
    ASSERT_TRUE(Shows(admin, kCentre, "authlist", "销售经理"));
    // The built-in staff authority is neither changed nor deleted here.
    ASSERT_TRUE(Select(admin, "authlist", "普通员工"));
    // Only the first check after selecting a row waits. Once the button has changed state the page
    // is taken to show the new authority, and the others are read directly.
    EXPECT_TRUE(StateBecomes(admin, kCentre, "modifyauth", 2, "0"));
    EXPECT_EQ(State(admin, kCentre, "btndelauth", 2), "0");
    EXPECT_EQ(State(admin, kCentre, "lbAllowOutsite", 1), "1");
    EXPECT_EQ(State(admin, kCentre, "lbAllowEnterMgn", 1), "0");

    ASSERT_TRUE(Select(admin, "authlist", "销售经理"));
    ASSERT_TRUE(StateBecomes(admin, kCentre, "modifyauth", 2, "1"));
    EXPECT_EQ(admin.program->Ask("text\t" + kCentre + "\tlbMmSet").at(1), "{x 10}买卖专区权限 (6/6)");
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tmodifyauth")));
    ASSERT_TRUE(StateBecomes(admin, kCentre, "btnauthOk", 1, "1"));
    EXPECT_EQ(State(admin, kCentre, "ckAllowXunjia", 4), "1");
    ASSERT_EQ(State(admin, kCentre, "ckMdyDepart", 4), "0");
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tckMdyDepart")));
    ASSERT_TRUE(StateBecomes(admin, kCentre, "ckMdyDepart", 4, "1"));
    // Packets received so far are dropped, so the one awaited below can only come from this click.
    // 1004 is the administrator's member id.
    server->ClearReceived();
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tbtnauthOk")));
    const auto sent = server->WaitForPacket(Msg::Modify_Organize_Auth_Info, 1004, 5s);
    ASSERT_TRUE(sent.has_value());
    OrganizePack::ModifyOrganizeAuthInfo request;
    ASSERT_TRUE(request.ParseFromString(sent->body));
    // Right 5 is the only one added: 110000011111111 becomes 110001011111111. The last six
    // characters are the trade group, which the heading above counted as 6/6.
    EXPECT_EQ(request.authinfo().authstr(), "110001011111111");
    EXPECT_EQ(AnswerNotice(admin), "修改身份权限完成!");
    EXPECT_TRUE(StateBecomes(admin, kCentre, "verLoading", 1, "0"));

    EXPECT_TRUE(StateBecomes(zhang, kMain, "btnDepartMgn", 1, "1"));
    // And the server lets him manage his department now.
    ASSERT_TRUE(IsOk(zhang.program->Ask("click\t" + kMain + "\tbtnDepartMgn")));
    EXPECT_FALSE(zhang.WaitWindow(kCentre).empty());

    // A new authority from the staff authority's rights, then deleted after the question.
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tbtnauthcancel")));
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\t" + kCentre + "\tbtnaddauth")));
    ASSERT_FALSE(admin.WaitWindow("AddAuthDialog").empty());
    // OK without a name is refused and the dialog stays open, so the name is then typed into the
    // same dialog.
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddAuthDialog\tokbtn")));
    EXPECT_EQ(AnswerNotice(admin), "请输入身份权限名称");
    ASSERT_TRUE(IsOk(admin.program->Ask("type\tAddAuthDialog\teditName\t仓库管理员")));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddAuthDialog\tckAllowStock")));
    server->ClearReceived();
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddAuthDialog\tokbtn")));
    const auto added = server->WaitForPacket(Msg::Add_Organize_Auth_Info, 1004, 5s);
    ASSERT_TRUE(added.has_value());
    OrganizePack::AddOrganizeAuthInfo addition;
    ASSERT_TRUE(addition.ParseFromString(added->body));
    // Only one box was clicked, yet three rights are sent: 0 and 1 come ticked from the staff
    // authority, and the click adds 14, the last character.
    EXPECT_EQ(addition.authstr(), "110000000000001");
    ASSERT_TRUE(apptest::WaitFor([&] { return admin.program->VisibleWindow("AddAuthDialog").empty(); }, 10s));
    ASSERT_TRUE(Shows(admin, kCentre, "authlist", "仓库管理员"));
    ASSERT_TRUE(Select(admin, "authlist", "仓库管理员"));
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\t" + kCentre + "\tbtndelauth")));
    // The question may not be up yet, so the click is repeated until it is accepted. This box is
    // confirmed with ButtonOK, not with the ButtonMiddleOK that AnswerNotice presses.
    ASSERT_TRUE(
        apptest::WaitFor([&] { return IsOk(admin.program->Ask("click\tMessageBoxDialog\tButtonOK")); }, 5s));
    EXPECT_TRUE(Shows(admin, kCentre, "authlist", "仓库管理员", false));
}

// Li Si is not to see the buying department: once saved, her organisation tree and her searches go
// without it and its member, and with the mark taken off they come back.
TEST(ManageHiddenDepartments, AHiddenDepartmentLeavesTheMembersTreeAndSearches) {
    auto server = StartDemoServer();
    Member admin("hide-admin", server->AccessPort());
    Member lisi("hide-lisi", server->AccessPort());
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(lisi.StartAsLisi(*server));
    // Before anything is hidden her tree does reach Wang Wu under his department, so his absence
    // later is the work of the hiding.
    ASSERT_TRUE(lisi.ActivateRow("organize", "王五", "采购部"));

    ASSERT_TRUE(OpenCentrePage(admin, "departhide"));
    ASSERT_TRUE(Shows(admin, kCentre, "orghidesrclist", "销售部"));
    const int sales = RowOf(admin, kCentre, "orghidesrclist", "销售部");
    // Li Si's row is reached by activating her department's row first.
    ASSERT_TRUE(
        IsOk(admin.program->Ask("activate\t" + kCentre + "\torghidesrclist\t" + std::to_string(sales))));
    ASSERT_TRUE(Shows(admin, kCentre, "orghidesrclist", "李四"));
    ASSERT_TRUE(Select(admin, "orghidesrclist", "李四"));
    // The save button carries the chosen member's name. Waiting for it makes sure the page has
    // turned to Li Si before any department is marked.
    ASSERT_TRUE(admin.program->AskUntil(
        "text\t" + kCentre + "\tbtnSaveHideSet",
        [](const Fields& f) { return f.size() == 2 && f[1] == "保存\"李四\"的设置"; }, 5s));

    // Her own department is refused; the buying department is marked.
    const int own = RowOf(admin, kCentre, "orghidedestlist", "销售部");
    // The row number is also the suffix of the controls in that row, as in departname#N and
    // logo#N. It is used again at the end of the test, so the rows of this list must keep their
    // places until then.
    const int buying = RowOf(admin, kCentre, "orghidedestlist", "采购部");
    ASSERT_GE(own, 0);
    ASSERT_GE(buying, 0);
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\t" + kCentre + "\tdepartname#" + std::to_string(own))));
    EXPECT_EQ(AnswerNotice(admin), "不能将成员\"李四\"的所属(上级)分支设为对其隐藏");
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tdepartname#" + std::to_string(buying))));
    EXPECT_TRUE(admin.program->AskUntil(
        "look\t" + kCentre + "\tlogo#" + std::to_string(buying),
        [](const Fields& f) { return f.size() == 3 && f[2] == "DepartHide.png"; }, 5s));
    server->ClearReceived();
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tbtnSaveHideSet")));
    const auto sent = server->WaitForPacket(Msg::Modify_Department_Hide_Info, 1004, 5s);
    ASSERT_TRUE(sent.has_value());
    OrganizePack::ModifyDepartmentHideInfo request;
    ASSERT_TRUE(request.ParseFromString(sent->body));
    // The counts are asserted before the elements are read, because index 0 of an empty repeated
    // field is out of range. One hidden department, 3, also shows that the refused one was not
    // sent along.
    ASSERT_EQ(request.modifyid_size(), 1);
    EXPECT_EQ(request.modifyid(0), 1002);
    ASSERT_EQ(request.hidedep_size(), 1);
    EXPECT_EQ(request.hidedep(0), 3);
    EXPECT_EQ(AnswerNotice(admin), "保存部门隐藏信息完成!");

    EXPECT_TRUE(Shows(lisi, kMain, "organize", "采购部", false));
    EXPECT_TRUE(Shows(lisi, kMain, "organize", "王五", false));
    // Her own department must still be listed; an empty tree would satisfy the two checks for
    // absence above.
    EXPECT_TRUE(Shows(lisi, kMain, "organize", "销售部"));
    // The search finds a colleague she still sees, and not the hidden one.
    ASSERT_TRUE(IsOk(lisi.program->Ask("click\t" + kMain + "\tsearch_tip")));
    ASSERT_TRUE(IsOk(lisi.program->Ask("type\t" + kMain + "\tsearch_edit\t张三")));
    ASSERT_TRUE(apptest::WaitFor([&] { return SearchFinds(lisi, "张三"); }, 5s));
    // Typing adds to what the box holds, so the two characters of the first name are removed with
    // two backspaces.
    lisi.program->Ask("key\t" + kMain + "\tBACK");
    lisi.program->Ask("key\t" + kMain + "\tBACK");
    ASSERT_TRUE(IsOk(lisi.program->Ask("type\t" + kMain + "\tsearch_edit\t王五")));
    // The first query's results must go before the next check, which would otherwise be reading
    // the old list.
    ASSERT_TRUE(apptest::WaitFor([&] { return !SearchFinds(lisi, "张三"); }, 5s));
    // The full second is waited out and the name must not turn up in it; a single look could pass
    // just before a late result.
    EXPECT_FALSE(apptest::WaitFor([&] { return SearchFinds(lisi, "王五"); }, 1s));

    // Choosing her again shows the mark she holds now; taken off and saved, the department comes back.
    ASSERT_TRUE(Select(admin, "orghidesrclist", "销售部"));
    ASSERT_TRUE(Select(admin, "orghidesrclist", "李四"));
    EXPECT_TRUE(admin.program->AskUntil(
        "look\t" + kCentre + "\tlogo#" + std::to_string(buying),
        [](const Fields& f) { return f.size() == 3 && f[2] == "DepartHide.png"; }, 5s));
    // The same click that set the mark takes it off again.
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tdepartname#" + std::to_string(buying))));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + kCentre + "\tbtnSaveHideSet")));
    EXPECT_EQ(AnswerNotice(admin), "保存部门隐藏信息完成!");
    // The department returns to her tree while she stays signed in, as it left it.
    EXPECT_TRUE(Shows(lisi, kMain, "organize", "采购部"));
}

}  // namespace
