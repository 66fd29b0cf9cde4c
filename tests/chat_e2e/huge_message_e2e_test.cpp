// A colleague's hostile messages of the largest size the protocol carries (2 MiB of text in one line
// without a blank, and 200,000 face codes) reach a real program through the test server: it keeps
// answering its automation channel while the messages arrive and while its chat window shows them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kLisi;
using chate2e::kZhangsan;
using chate2e::Member;

// The largest frame less room for the packet's own header and fields.
constexpr size_t kLargestContentBytes = 0x200000 - 256;
// Generous: the answer that waits for the window to open and show both messages takes a few hundred
// milliseconds in a Release build and a few seconds in a sanitized one on a busy machine; a program
// that froze took minutes (and an answer never comes later than the channel's own 10 s wait).
// Under ThreadSanitizer, beside other tests on a loaded machine, the program runs many times slower:
// there only an answer the channel gave up on counts as frozen.
#if defined(__SANITIZE_THREAD__)
constexpr auto kAnswerBound = 11s;
#else
constexpr auto kAnswerBound = 8s;
#endif

// The slowest round trip of a UI-thread request over the window (each must come back).
std::chrono::milliseconds SlowestAnswer(Member& m, std::chrono::milliseconds window, bool* allAnswered) {
    std::chrono::milliseconds slowest{0};
    *allAnswered = true;
    const auto end = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        const bool answered = IsOk(m.program->Ask("windows"));
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        *allAnswered = *allAnswered && answered;
        slowest = std::max(slowest, took);
        apptest::WaitFor([] { return false; }, 20ms);
    }
    return slowest;
}

TEST(HugeMessageEndToEnd, TheProgramAnswersWhileItReceivesAndShowsTheLargestMessages) {
    auto server = StartDemoServer();
    Member b("huge", server->AccessPort());
    ASSERT_TRUE(b.StartAsLisi(*server));

    std::string line;
    line.reserve(kLargestContentBytes);
    while (line.size() + 20 <= kLargestContentBytes) {
        line += "STM32F103C8T6xAD8302";
    }
    line += "END-OF-LINE";
    std::string faces;
    for (int i = 0; faces.size() + 8 <= kLargestContentBytes && i < 200000; ++i) {
        faces += "[!" + std::to_string(1 + i % 20) + "]";
    }
    faces += "END-OF-FACES";

    ASSERT_TRUE(server->ColleagueSays({kZhangsan, kLisi, line}));
    ASSERT_TRUE(server->ColleagueSays({kZhangsan, kLisi, faces}));
    bool answered = false;
    EXPECT_LT(SlowestAnswer(b, 1500ms, &answered), kAnswerBound);
    EXPECT_TRUE(answered);

    // The window opens from the blinking tray and shows both; the program answers all along.
    const std::string chat = b.OpenFromTray();
    ASSERT_FALSE(chat.empty());
    EXPECT_LT(SlowestAnswer(b, 1500ms, &answered), kAnswerBound);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(b.ViewShows(chat, "END-OF-LINE"));
    EXPECT_TRUE(b.ViewShows(chat, "END-OF-FACES"));
    // Its picture is painted, scrolled to the end, and it still answers at once.
    const char* keep = std::getenv("KORVANE_CHAT_PNG_DIR");
    const std::string png = (keep != nullptr ? std::string(keep) : std::string("/tmp")) + "/chat-huge-" +
                            std::to_string(getpid()) + ".png";
    EXPECT_TRUE(IsOk(b.program->Ask("png\t" + chat + "\t" + png)));
    if (keep == nullptr) {
        std::remove(png.c_str());
    }
    EXPECT_LT(SlowestAnswer(b, 500ms, &answered), kAnswerBound);
    EXPECT_TRUE(answered);
    server->Stop();
}

}  // namespace
