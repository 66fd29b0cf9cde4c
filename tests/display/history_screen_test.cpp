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

}  // namespace
