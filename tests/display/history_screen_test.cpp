// The message manager of the real program in a real window, showing a page of a conversation: the
// picture has the tree and the peer's header lines in blue. It is kept in $KORVANE_SCREENSHOTS for a
// person to look at.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/history_e2e/HistoryDriver.h"
#include "tests/login/DemoServer.h"
#include "tests/display/WindowPicture.h"

namespace {

using namespace std::chrono_literals;
using namespace historye2e;

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 40);
}

TEST(HistoryOnTheScreen, TheManagerShowsTheTreeAndAPageOfTheConversation) {
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
        GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
    auto server = StartDemoServer();
    Member m("historyscreen", server->AccessPort(), "gtk");
    ASSERT_TRUE(SeedHistory(m, chate2e::kZhangsan, chate2e::kLisi, 12));
    ASSERT_TRUE(SeedReceivedInquiries(m, chate2e::kZhangsan, 8));
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(m.ActivateRow("organize", "李四", "销售部"));
    const std::string chat = m.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    ASSERT_TRUE(IsOk(m.program->Ask("click\t" + chat + "\trecordbtn")));
    ASSERT_TRUE(IsOk(m.program->Ask("click\t" + chat + "\tbtnChatMgn")));
    ASSERT_TRUE(ViewHolds(m, "旧消息11#"));

    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    const std::string picture = (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) +
                                "/history_manager_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("png\t") + kManager + "\t" + picture)));
    // The peer's header lines are blue; the page bar and tree are there to read.
    EXPECT_GT(PixelsNear(picture, 0x0000FF), 50);
    // The tree counts the eight unread received inquiries in red.
    EXPECT_GT(PixelsNear(picture, 0xF12C20), 20);

    // The received inquiries' page: rows with their unread marks in red.
    const int entry = RowIndex(m, kManager, "allinfolist", "终端询价");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(IsOk(
        m.program->Ask(std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(entry))));
    ASSERT_TRUE(m.program->AskUntil(std::string("rows\t") + kManager + "\tlstbaojiaroot",
                                    [](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * 8; }));
    const std::string inquiries = picture.substr(0, picture.size() - 4) + "_inquiries.png";
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("png\t") + kManager + "\t" + inquiries)));
    EXPECT_GT(PixelsNear(inquiries, 0xF12C20), 8 * 30);
    if (folder == nullptr) {
        std::remove(picture.c_str());
        std::remove(inquiries.c_str());
    }
    server->Stop();
}

TEST(HistoryOnTheScreen, QuotationsShowTheQuotingCompaniesGrades) {
    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0')
        GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
    auto server = StartDemoServer();
    Member m("historygrades", server->AccessPort(), "gtk");
    ASSERT_TRUE(SeedQuotedInquiry(m, chate2e::kZhangsan));
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("click\t") + chate2e::kMain + "\tpellith")));
    ASSERT_FALSE(m.WaitWindow(kManager).empty());
    const int entry = RowIndex(m, kManager, "allinfolist", "我的询价");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(IsOk(
        m.program->Ask(std::string("activate\t") + kManager + "\tallinfolist\t" + std::to_string(entry))));
    ASSERT_TRUE(m.program->AskUntil(std::string("rows\t") + kManager + "\tlstxunjiaroot",
                                    [](const Fields& f) { return IsOk(f) && f.size() == 1 + 2 * 1; }));
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    const std::string picture = (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) +
                                "/history_grades_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(IsOk(m.program->Ask(std::string("png\t") + kManager + "\t" + picture)));
    // Each quoting company's grade badge is drawn in its colour: bronze, silver, gold and ruby.
    for (uint32_t colour : {0xC2783Du, 0x7D94B3u, 0xE8A314u, 0xD4294Au})
        EXPECT_GT(windowpicture::PixelsNear(picture, colour, 24), 40) << std::hex << colour;
    if (folder == nullptr)
        std::remove(picture.c_str());
    server->Stop();
}

}  // namespace
