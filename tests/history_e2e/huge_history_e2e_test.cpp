// The message manager of the real program over a long, partly damaged history: 100,000 messages
// with one peer, one of 100,000 characters and rows whose mark-up does not parse. The window shows
// the newest page, pages to the oldest and searches, and keeps answering.
#include <gtest/gtest.h>

#include <string>

#include "tests/history_e2e/HistoryDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using namespace historye2e;
using chate2e::kLisi;
using chate2e::kZhangsan;

constexpr int kMessages = 100000;

TEST(HugeHistoryE2E, AHundredThousandMessagesAHugeOneAndBrokenRowsStayUsable) {
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("hh", server->AccessPort());
    ASSERT_TRUE(SeedHugeHistory(a, kZhangsan, kLisi, kMessages));
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chat = a.WaitWindow("ChatDialog");
    ASSERT_FALSE(chat.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + chat + "\trecordbtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + chat + "\tbtnChatMgn")));
    // The newest page holds the huge message and the damaged rows, shown as far as they go.
    EXPECT_TRUE(a.program->AskUntil(
        std::string("text\t") + kManager + "\trechat",
        [](const Fields& f) { return f.size() == 2 && f[1].find("最后一条#") != std::string::npos; }, 20s));
    EXPECT_NE(Text(a, kManager, "rechat").find("大量文字大量文字"), std::string::npos);
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\tbtnPageTail")));
    EXPECT_TRUE(a.program->AskUntil(
        std::string("text\t") + kManager + "\trechat",
        [](const Fields& f) { return f.size() == 2 && f[1].find("长历史0#") != std::string::npos; }, 20s));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("select\t") + kManager + "\tcombodate\t3")));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("type\t") + kManager + "\tsearchctn\t长历史99999#")));
    ASSERT_TRUE(IsOk(a.program->Ask(std::string("click\t") + kManager + "\toksearch")));
    EXPECT_TRUE(a.program->AskUntil(
        std::string("text\t") + kManager + "\trechat",
        [](const Fields& f) {
            return f.size() == 2 && f[1].find("长历史99999#") != std::string::npos &&
                   f[1].find("长历史0#") == std::string::npos;
        },
        20s));
    // Still answering at once.
    EXPECT_TRUE(IsOk(a.program->Ask(std::string("find\t") + kManager + "\tbtnPageFirst")));
    server->Stop();
}

}  // namespace
