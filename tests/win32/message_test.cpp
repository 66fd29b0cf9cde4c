/*
 * Checks the message system: sends between threads, posting order, filtered peeks, quitting, key
 * translation, painting, registered names and calls made while a thread is ending. The window
 * procedures note what they receive in file-level variables, and the tests pump the queue and then
 * compare those notes. The fixture empties the two vectors before its tests; they have no lock, so
 * they are filled and read on the test's own thread, while values that cross threads are atomic.
 * UiThread supplies a second thread with a window and a loop.
 */
#include <windows.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr UINT kAdd = WM_USER + 1;       // answers wParam + lParam
constexpr UINT kAskBack = WM_USER + 2;   // sends kAnswer to the window in lParam, answers its result + 1
constexpr UINT kAnswer = WM_USER + 3;    // answers 41
constexpr UINT kSequence = WM_USER + 4;  // records (wParam = sender, lParam = number)

// Atomic because the procedure writes them on whichever thread owns the window, while the test
// reads them on its own.
std::atomic<DWORD> g_handledOn{0};
std::atomic<bool> g_inSend{false};
// Holds sender and number for the posting test, but message and key for the keyboard test.
std::vector<std::pair<WPARAM, LPARAM>> g_sequence;
// Holds message numbers from EchoProc and PaintProc; KeyProc stores 1 or 0 instead, for Ctrl down
// or up.
std::vector<UINT> g_seen;

LRESULT CALLBACK EchoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kAdd:
            g_handledOn = GetCurrentThreadId();
            g_inSend = InSendMessage() != FALSE;
            return LRESULT(wParam) + lParam;
        case kAskBack:
            // A send nested inside a send: this thread waits for the other window's 41 and then
            // answers 42 to the original sender.
            return SendMessageW(reinterpret_cast<HWND>(lParam), kAnswer, 0, 0) + 1;
        case kAnswer:
            return 41;
        case kSequence:
            g_sequence.push_back({wParam, lParam});
            return 0;
        case WM_DESTROY:
            // Ends the loop of the thread that owns the window. The code 3 travels in WM_QUIT and
            // is what UiThread::Stop returns.
            PostQuitMessage(3);
            return 0;
        default:
            // Private messages without a case of their own are noted before the default handling.
            if (msg >= WM_USER)
                g_seen.push_back(msg);
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The class must be registered already, which the fixture's SetUp does. The window belongs to the
// calling thread, so that thread has to read its messages.
HWND MakeEcho() {
    return CreateWindowExW(0, L"Echo", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// A shown 100x100 popup of a class of its own.
HWND MakeShown(const wchar_t* className, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return CreateWindowExW(0, className, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
}

// A thread with its own window and message loop, like the engine's hidden window.
class UiThread {
public:
    // Returns only once the new thread has delivered its window, so the handle is ready for use
    // right after construction.
    UiThread() {
        std::promise<HWND> made;
        auto ready = made.get_future();
        thread_ = std::thread([this, &made] {
            // Created inside the thread because messages go to the queue of the thread that made
            // the window.
            HWND w = MakeEcho();
            made.set_value(w);
            MSG msg;
            // GetMessageW gives 0 for WM_QUIT and -1 for an error, so comparing with 0 ends the
            // loop on both.
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            exitCode_ = int(msg.wParam);
        });
        hwnd_ = ready.get();
    }
    ~UiThread() {
        // After an explicit Stop the thread is no longer joinable and nothing is left to do.
        // Otherwise it must be stopped here, since destroying a joinable std::thread terminates
        // the program.
        if (thread_.joinable())
            Stop();
    }
    // WM_CLOSE falls through to the default handling, which destroys the window; WM_DESTROY then
    // posts the quit code and the loop ends. The join makes exitCode_ readable without a lock.
    // Call it once: a second join would throw.
    int Stop() {
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        thread_.join();
        return exitCode_;
    }
    HWND hwnd() const { return hwnd_; }
    // Asks the window for its thread, so it is useful only while the window exists.
    DWORD id() const { return GetWindowThreadProcessId(hwnd_, nullptr); }

private:
    // Started in the constructor body, after the members below have their initial values, so the
    // new thread cannot have its exit code overwritten.
    std::thread thread_;
    HWND hwnd_ = nullptr;
    int exitCode_ = -1;
};

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the registration, because registering a class name that still exists would
        // fail the assertion below.
        win32::testing::Reset();
        WNDCLASSW wc{};
        wc.lpfnWndProc = EchoProc;
        wc.lpszClassName = L"Echo";
        ASSERT_NE(RegisterClassW(&wc), 0);
        g_sequence.clear();
        g_seen.clear();
    }
    void TearDown() override {
        win32::testing::Reset();
        win32::clock::ResetToReal();
    }
};

TEST_F(MessageTest, SendToAnotherThreadBlocksUntilItsLoopAnswers) {
    UiThread ui;
    EXPECT_EQ(SendMessageW(ui.hwnd(), kAdd, 20, 22), 42);
    EXPECT_EQ(g_handledOn.load(), ui.id());
    EXPECT_NE(ui.id(), GetCurrentThreadId());
    EXPECT_TRUE(g_inSend.load());
    // The same message sent on one's own thread is a plain call.
    HWND own = MakeEcho();
    EXPECT_EQ(SendMessageW(own, kAdd, 1, 2), 3);
    EXPECT_FALSE(g_inSend.load());

    DWORD_PTR result = 0;
    // The return value says whether an answer came within 1000 ms; the answer itself, 5 + 6 = 11,
    // arrives through the last argument.
    EXPECT_TRUE(SendMessageTimeoutW(ui.hwnd(), kAdd, 5, 6, SMTO_NORMAL, 1000, &result));
    EXPECT_EQ(result, 11u);
    EXPECT_EQ(ui.Stop(), 3) << "WM_QUIT carries the PostQuitMessage code";
    // The object still holds the old handle. A send to it must return 0 at once instead of waiting
    // for a loop that has ended.
    EXPECT_EQ(SendMessageW(ui.hwnd(), kAdd, 1, 1), 0) << "the window went with its thread";
    EXPECT_FALSE(IsWindow(ui.hwnd()));

    // A thread that ends without destroying its window still takes it along.
    HWND left = nullptr;
    std::thread([&] { left = MakeEcho(); }).join();
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(IsWindow(left));
    EXPECT_FALSE(PostMessageW(left, kAdd, 0, 0));
}

// This thread sends kAskBack and blocks; the other sends kAnswer back to a window owned here. The
// blocked send must therefore serve incoming sends while it waits. The answer is 41 + 1 = 42.
TEST_F(MessageTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND own = MakeEcho();
    UiThread ui;
    // The other thread answers by sending back to this one while this one waits for it.
    EXPECT_EQ(SendMessageW(ui.hwnd(), kAskBack, 0, LPARAM(own)), 42);
}

TEST_F(MessageTest, PostsFromEachThreadArriveInOrder) {
    HWND own = MakeEcho();
    constexpr int kThreads = 3, kEach = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([own, t] {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(PostMessageW(own, kSequence, WPARAM(t), LPARAM(i)));
        });
    }
    for (auto& p : posters)
        p.join();
    // Runs after the joins, so all 1500 posts are queued. EchoProc is called on this thread, which
    // keeps g_sequence to a single thread.
    win32::testing::PumpMessages();
    ASSERT_EQ(g_sequence.size(), size_t(kThreads * kEach));
    // Starts at -1 so that the first number expected from a sender is 0. Messages of different
    // senders may interleave, but those of one sender must count up without gaps.
    std::vector<LPARAM> last(kThreads, -1);
    for (auto& [sender, number] : g_sequence) {
        EXPECT_EQ(number, last[sender] + 1);
        last[sender] = number;
    }
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), kSequence, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(PostThreadMessageW(0xFFFFFF, kSequence, 0, 0));
}

TEST_F(MessageTest, PeekFiltersByWindowRangeAndRemoval) {
    HWND parent = MakeEcho();
    HWND child = CreateWindowExW(0, L"Echo", L"", WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr);
    HWND other = MakeEcho();
    // The queue order is the key to the expected values: other, child, the thread itself, then
    // parent.
    PostMessageW(other, WM_USER + 10, 0, 0);
    PostMessageW(child, WM_USER + 11, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 12, 0, 0);
    PostMessageW(parent, WM_USER + 13, 0, 0);

    struct Case {
        const char* name;
        HWND filter;
        UINT min, max;
        UINT expected;  // 0: none
    };
    // A filter of -1 selects messages that belong to no window; a null filter accepts those and
    // window messages alike.
    const HWND threadOnly = reinterpret_cast<HWND>(LONG_PTR(-1));
    const Case cases[] = {
        {"any", nullptr, 0, 0, WM_USER + 10},
        {"a window and its children", parent, 0, 0, WM_USER + 11},
        {"thread messages only", threadOnly, 0, 0, WM_USER + 12},
        {"a range", nullptr, WM_USER + 13, WM_USER + 20, WM_USER + 13},
        {"nothing in range", nullptr, WM_USER + 14, WM_USER + 20, 0},
        {"a window of its own", other, 0, 0, WM_USER + 10},
    };
    MSG msg;
    for (const Case& c : cases) {
        // Peeking without removal leaves the queue as it was, so the cases do not depend on one
        // another. A range of 0 to 0 means no range filter.
        BOOL got = PeekMessageW(&msg, c.filter, c.min, c.max, PM_NOREMOVE);
        EXPECT_EQ(got != FALSE, c.expected != 0) << c.name;
        if (got) {
            EXPECT_EQ(msg.message, c.expected) << c.name;
        }
    }
    // Filtering by the parent takes the child's message first, then the parent's own, then finds
    // nothing. The older message for the other window stays queued throughout.
    ASSERT_TRUE(PeekMessageW(&msg, parent, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    ASSERT_TRUE(PeekMessageW(&msg, parent, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 13u);
    EXPECT_FALSE(PeekMessageW(&msg, parent, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 10u);
}

TEST_F(MessageTest, QuitEndsGetMessageAfterThePostedMessages) {
    HWND own = MakeEcho();
    PostMessageW(own, WM_USER + 20, 0, 0);
    // Quit is not queued in line with the posts: the message posted after it is still delivered
    // before WM_QUIT.
    PostQuitMessage(9);
    PostMessageW(own, WM_USER + 21, 0, 0);
    MSG msg;
    std::vector<UINT> got;
    BOOL r;
    while ((r = GetMessageW(&msg, nullptr, 0, 0)) > 0)
        got.push_back(msg.message);
    EXPECT_EQ(r, FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 9u);
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 20, WM_USER + 21}));
    // An invalid window gives -1, which a loop that only tests for non-zero would take for a
    // message.
    EXPECT_EQ(GetMessageW(&msg, reinterpret_cast<HWND>(0x4321), 0, 0), -1);
}

LRESULT CALLBACK KeyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_KEYUP || msg == WM_SYSKEYDOWN) {
        g_sequence.push_back({msg, LPARAM(wParam)});
        if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
            // A negative key state means the key is down. It reflects the moment of the message
            // being handled, so Ctrl reads as down here although its release is already queued.
            g_seen.push_back(GetKeyState(VK_CONTROL) < 0 ? 1 : 0);
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(MessageTest, KeysTranslateToCharactersWithTheStateOfTheirMoment) {
    HWND w = MakeShown(L"Keys", KeyProc);
    // The key calls below name no window, so the window under test must have the focus to receive
    // them.
    ASSERT_EQ(GetFocus(), w);
    win32::testing::PressKey(nullptr, 'A');
    win32::testing::PressKey(nullptr, 'A', {VK_SHIFT});
    win32::testing::PressKey(nullptr, '2', {VK_SHIFT});
    // With Ctrl held, Enter is expected to produce a line feed instead of a carriage return.
    win32::testing::PressKey(nullptr, VK_RETURN, {VK_CONTROL});
    win32::testing::TypeText(nullptr, L"中");
    win32::testing::PumpMessages();
    using P = std::pair<WPARAM, LPARAM>;
    std::vector<P> chars, keyDowns;
    for (auto& [msg, key] : g_sequence) {
        if (msg == WM_CHAR)
            chars.push_back({msg, key});
    }
    EXPECT_EQ(chars, (std::vector<P>{
                         {WM_CHAR, 'a'}, {WM_CHAR, 'A'}, {WM_CHAR, '@'}, {WM_CHAR, '\n'}, {WM_CHAR, L'中'}}));
    // Each character comes between its key's down and up.
    ASSERT_GE(g_sequence.size(), 3u);
    // The key messages carry the virtual key, 'A' in both cases, while the character message
    // carries the lower-case letter.
    EXPECT_EQ(g_sequence[0], P(WM_KEYDOWN, 'A'));
    EXPECT_EQ(g_sequence[1], P(WM_CHAR, 'a'));
    EXPECT_EQ(g_sequence[2], P(WM_KEYUP, 'A'));
    EXPECT_EQ(g_seen, std::vector<UINT>{1}) << "Ctrl was down when Enter went down";
    EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "and up once all was read";
}

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT || msg >= WM_USER)
        g_seen.push_back(msg);
    // Answers WM_PAINT without validating, as a careless window might.
    if (msg == WM_PAINT)
        return 0;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(MessageTest, PaintComesWhenTheQueueIsOtherwiseEmptyAndOnlyOnce) {
    HWND w = MakeShown(L"Paint", PaintProc);
    // Uses up the paint caused by showing the window, so that the list checked later starts from
    // nothing.
    win32::testing::PumpMessages();
    g_seen.clear();
    RECT part{10, 10, 20, 20};
    InvalidateRect(w, &part, FALSE);
    RECT pending;
    ASSERT_TRUE(win32::testing::PendingPaint(w, &pending));
    EXPECT_EQ(pending.right, 20);
    // Posted after the invalidation yet expected first, because a paint is handed out when no
    // posted message is left.
    PostMessageW(w, WM_USER + 30, 0, 0);
    win32::testing::PumpMessages();
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 30, WM_PAINT}));
    EXPECT_FALSE(win32::testing::PendingPaint(w));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
        << "a window that did not validate is not asked again";
    // Hiding comes before the new invalidation, so a paint found afterwards could only be for a
    // hidden window.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE))
        << "hidden windows are not painted";
}

// Registered numbers lie from 0xC000 to 0xFFFF. Names match without regard to case, and an empty
// name gets 0.
TEST_F(MessageTest, RegisteredMessagesAreSharedByName) {
    UINT a = RegisterWindowMessageW(L"KorvaneBroadcast");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageW(L"korvanebroadcast"), a);
    EXPECT_NE(RegisterWindowMessageW(L"Other"), a);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
}

}  // namespace

namespace {

// A destructor that runs after the thread's queue has gone, as a static's or another thread-local's does at
// exit, may still call the message functions.
struct LateMessageUser {
    // Points to a flag in the test function, which outlives the thread, so the destructor can
    // still write to it.
    bool* peeked;
    ~LateMessageUser() {
        MSG msg;
        *peeked = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
        // Posting to the ending thread must not crash; whether it succeeds is not checked.
        PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    }
};

}  // namespace

TEST(MessageQueueLifetime, MessageCallsAfterTheQueueIsGoneAreHarmless) {
    // Starts as true so that false at the end proves both that the destructor ran and that its
    // peek found nothing.
    bool peeked = true;
    std::thread([&] {
        // Thread-locals are destroyed in reverse order of construction, so this one has to be
        // constructed before the first message call.
        thread_local LateMessageUser late{nullptr};
        late.peeked = &peeked;
        // The queue is made after `late`, so it is destroyed before `late` at thread exit.
        PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
        MSG msg;
        // Proves that the queue exists and leaves the message in it, so the late peek would find
        // one if the queue were still there.
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }).join();
    EXPECT_FALSE(peeked);
}
