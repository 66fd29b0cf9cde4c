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
    EXPECT_GE(RowIndex(a, kManager, "allinfolist", "终端询价<c #F12C20><b>(25)</b></c>"), 0);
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
            if (text.find("终端询价<c #F12C20><b>(24)</b></c>") != std::string::npos)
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

// The outside-chat purchases page in thirties: the unread filter, one row's read mark, all read at once.
TEST(InquiryTabsE2E, OutsidePurchasesFilterUnreadAndMarkRead) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("ib", server->AccessPort());
    ASSERT_TRUE(SeedOutsidePurchases(a, kZhangsan, 35));  // 7 read, 28 unread
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kMain + "\tpellith")));
    ASSERT_FALSE(a.WaitWindow(kManager).empty());
    auto treeShows = [&](const std::string& title) {
        return a.program->AskUntil(std::string("rows\t") + kManager + "\tallinfolist", [&](const Fields& f) {
            // A tree row's text ends with its title, after the row's indent and pictures.
            for (size_t i = 2; i < f.size(); i += 2)
                if (f[i].size() >= title.size() &&
                    f[i].compare(f[i].size() - title.size(), title.size(), title) == 0 &&
                    f[i][f[i].size() - title.size() - 1] == '>')
                    return true;
            return false;
        });
    };
    auto rowsAre = [&](size_t n) {
        return a.program->AskUntil(std::string("rows\t") + kManager + "\tlstravelto",
                                   [&](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * n; });
    };
    ASSERT_TRUE(treeShows("Ravelto<c #F12C20><b>(28)</b></c>"));
    const int entry = RowIndex(a, kManager, "allinfolist", "Ravelto");
    ASSERT_TRUE(IsOk(
        a.program->Ask(std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(entry))));
    ASSERT_TRUE(rowsAre(30));
    // Outside text shows as written.
    EXPECT_EQ(Text(a, kManager, "rvtxunjiamodel"), "<<b>QQ34");
    EXPECT_GE(RowIndex(a, kManager, "lstravelto", "QQ5"), 0);
    EXPECT_NE(Text(a, kManager, "lbNewRvt").find("> 28 <"), std::string::npos)
        << Text(a, kManager, "lbNewRvt");

    // Unchecked, the box lists only the unread ones.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\tchkunread")));
    ASSERT_TRUE(rowsAre(28));
    EXPECT_LT(RowIndex(a, kManager, "lstravelto", "QQ5"), 0);

    // A row's model is copied and the row marked read; a second click counts nothing.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\trvtxunjiamodel")));
    ASSERT_TRUE(treeShows("Ravelto<c #F12C20><b>(27)</b></c>"));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\trvtxunjiamodel")));
    EXPECT_NE(Text(a, kManager, "lbNewRvt").find("> 27 <"), std::string::npos)
        << Text(a, kManager, "lbNewRvt");

    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\trvt_setreader")));
    ASSERT_TRUE(treeShows("Ravelto"));
    EXPECT_NE(Text(a, kManager, "lbNewRvt").find("> 0 <"), std::string::npos)
        << Text(a, kManager, "lbNewRvt");
    const Fields mark = a.program->Ask(std::string("state\t") + kManager + "\tbtn_unread");
    ASSERT_EQ(mark.size(), 5u);
    EXPECT_EQ(mark[1], "0");  // hidden

    // Checked again, every row is back.
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\tchkunread")));
    EXPECT_TRUE(rowsAre(30));
    server->Stop();
}

}  // namespace
