// The approvals page's people picker in the real program without a display: the page's calls come
// through its recording stand-in, the picker is driven like any window, and the page's answer
// functions are read back from what the page was called with. Signing out with the picker open
// closes the page's window under the picker's loop.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

constexpr const char* kApprovals = "ErpCumtomerDialog";
constexpr const char* kPicker = "MulSelectDialog";

std::string LastAnswer(Member& m, const std::string& function) {
    const Fields f = m.program->Ask(std::string("page\t") + kApprovals + "\twebcontact\trecording:lastcall\t" +
                                    function);
    return f.size() == 2 && IsOk(f) ? f[1] : "(" + (f.size() > 1 ? f[1] : std::string()) + ")";
}

TEST(ApprovalsPickerE2E, ThePagesPickerCallsAnswerWithTheChosenColleagues) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("approvepick", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(apptest::WaitFor(
        [&] { return IsOk(a.program->Ask(std::string("click\t") + kMain + "\tbtnapprove")); }, 10s));
    ASSERT_FALSE(a.WaitWindow(kApprovals).empty());

    const struct {
        const char* call;
        const char* argument;
        std::vector<std::string> person;
        const char* function;
        const char* answer;
    } kCases[] = {
        {"ze_app_recv", "1003{|}王五", {"销售部", "李四"}, "setMainRevc", "1002{|}李四"},
        {"ze_app_copy", "1003{|}王五", {"赵六"}, "setCopyRevc", "1004{|}赵六"},
        {"ze_app_faw", "1003|1004", {"销售部", "李四"}, "setFawRevc", "1002{|}李四"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(IsOk(a.program->Ask(std::string("page\t") + kApprovals + "\twebcontact\trecording:external\t" +
                                        c.call + "\t" + c.argument)));
        ASSERT_FALSE(a.WaitWindow(kPicker, 10s).empty());
        ASSERT_TRUE(a.CheckInTree(kPicker, "listfindOrg", c.person));
        ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kPicker + "\tokbtn")));
        EXPECT_TRUE(apptest::WaitFor([&] { return LastAnswer(a, c.function) == c.answer; }, 5s))
            << LastAnswer(a, c.function);
    }

    // An excluded colleague is refused by the picker, which stays open; the page hears nothing.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("page\t") + kApprovals +
                                    "\twebcontact\trecording:external\tze_app_recv\t1003{|}王五")));
    ASSERT_FALSE(a.WaitWindow(kPicker, 10s).empty());
    ASSERT_TRUE(a.CheckInTree(kPicker, "listfindOrg", {"采购部", "王五"}));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kPicker + "\tokbtn")));
    EXPECT_TRUE(a.program->AskUntil("text\tMessageBoxDialog\tTipMsg", [](const Fields& f) {
        return f.size() == 2 && f[1] == "王五 已经为抄送人或已经审批过，不可以设为审批人。";
    }));
    a.program->Ask("click\tMessageBoxDialog\tButtonMiddleOK");
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kPicker + "\tcancelbtn")));
    EXPECT_TRUE(apptest::WaitFor([&] { return a.WaitWindow(kPicker, 100ms).empty(); }, 5s));
    EXPECT_EQ(LastAnswer(a, "setMainRevc"), "1002{|}李四");

    // Signing out while the picker is open closes the page's window under it; the program carries on
    // at its login page.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("page\t") + kApprovals +
                                    "\twebcontact\trecording:external\tze_app_copy\t1003{|}王五")));
    ASSERT_FALSE(a.WaitWindow(kPicker, 10s).empty());
    ASSERT_TRUE(a.FromSystemMenu("menu_reboot"));
    EXPECT_TRUE(a.program->AskUntil(
        std::string("state\t") + kMain + "\tbtnlogin",
        [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }, 10s));
    EXPECT_TRUE(a.WaitWindow(kPicker, 300ms).empty());
    EXPECT_TRUE(a.WaitWindow(kApprovals, 300ms).empty());
    server->Stop();
}

}  // namespace
