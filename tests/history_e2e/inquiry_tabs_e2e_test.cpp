// The inquiry record tabs of the real program's message manager: the received inquiries page in
// twenties from the tree entry that counts them unread, a row's click marks it read, and quoting
// one's own inquiry is refused.
#include <gtest/gtest.h>

#include <string>

#include "tests/history_e2e/HistoryDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using namespace historye2e;
using chate2e::kMain;
using chate2e::kZhangsan;

TEST(InquiryTabsE2E, ReceivedInquiriesPageCountUnreadAndRefuseQuotingOnesOwn) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ia", server->AccessPort());
    ASSERT_TRUE(SeedReceivedInquiries(a, kZhangsan, 25));
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kMain + "\tpellith")));
    ASSERT_FALSE(a.WaitWindow(kManager).empty());

    // The tree entry counts what is unread.
    const int entry = RowIndex(a, kManager, "allinfolist", "终端询价");
    ASSERT_GE(entry, 0);
    EXPECT_GE(RowIndex(a, kManager, "allinfolist", "终端询价(25)"), 0);
    ASSERT_TRUE(IsOk(
        a.program->Ask(std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(entry))));
    ASSERT_TRUE(a.program->AskUntil(std::string("rows\t") + kManager + "\tlstbaojiaroot",
                                    [](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * 20; }));
    EXPECT_NE(Text(a, kManager, "lbNewbaojia").find("25"), std::string::npos);
    EXPECT_GE(RowIndex(a, kManager, "lstbaojiaroot", "IC24"), 0);
    EXPECT_FALSE(Enabled(a, "delAllBtn"));
    EXPECT_FALSE(Enabled(a, "exportbtn"));
    ASSERT_TRUE(Enabled(a, "btnPageDown"));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\tbtnPageDown")));
    EXPECT_TRUE(a.program->AskUntil(std::string("rows\t") + kManager + "\tlstbaojiaroot",
                                    [](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * 5; }));
    EXPECT_FALSE(Enabled(a, "btnPageTail"));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\tbtnPageFirst")));
    ASSERT_EQ(RowCount(a, kManager, "lstbaojiaroot"), 20);

    // Clicking a row's model copies it and marks the row read: the entry counts one fewer.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\txunjiamodel")));
    EXPECT_TRUE(a.program->AskUntil(std::string("rows\t") + kManager + "\tallinfolist", [](const Fields& f) {
        for (const std::string& text : f)
            if (text.find("终端询价(24)") != std::string::npos)
                return true;
        return false;
    }));

    // The newest was asked by the user: its quotation is refused with a notice, and nothing opens.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\tbtnbaojia")));
    EXPECT_TRUE(a.program->AskUntil("text\tMessageBoxDialog\tTipMsg", [](const Fields& f) {
        return f.size() == 2 && f[1] == "不能对自已的询价进行报价";
    }));
    a.program->Ask("click\tMessageBoxDialog\tButtonMiddleOK");
    server->Stop();
}

}  // namespace
