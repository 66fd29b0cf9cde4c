/*
 * Tests window and thread timers on a manual clock, so due times are exact and need no sleeping.
 * Advancing the clock makes timers due, pumping messages delivers the ticks, and two callbacks
 * record them in a shared list. The main helper does these steps in that order and returns the
 * count, while the list stays available for checks on window and id. The last test instead runs
 * its own message loop on a second thread and must be woken by the clock alone.
 */
#include <windows.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kEpoch = 1700000000;

// Window and timer id of the ticks since the last clear, filled by TickProc and OnThreadTimer.
std::vector<std::pair<HWND, UINT_PTR>> g_ticks;

LRESULT CALLBACK TickProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        g_ticks.push_back({hwnd, UINT_PTR(wParam)});
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Records in the same list as TickProc; for a thread timer the window is null.
void CALLBACK OnThreadTimer(HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER)
        g_ticks.push_back({hwnd, id});
}

void CALLBACK NeverCalled(HWND, UINT, UINT_PTR, DWORD) {
    ADD_FAILURE() << "a forged timer procedure ran";
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::clock::SetManual(kEpoch);
        WNDCLASSW wc{};
        wc.lpfnWndProc = TickProc;
        wc.lpszClassName = L"Ticker";
        ASSERT_NE(RegisterClassW(&wc), 0);
        hwnd_ =
            CreateWindowExW(0, L"Ticker", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Messages left over from creating the window are drained, and the list is cleared after
        // that, so a test starts with nothing recorded.
        win32::testing::PumpMessages();
        g_ticks.clear();
    }
    void TearDown() override {
        win32::testing::Reset();
        win32::clock::ResetToReal();
    }
    // Moves the clock on and counts the WM_TIMER messages that result.
    static size_t TicksAfter(uint64_t ms) {
        // Cleared first, so the count covers this step and not earlier ones.
        g_ticks.clear();
        win32::clock::Advance(ms);
        win32::testing::PumpMessages();
        return g_ticks.size();
    }
    HWND hwnd_ = nullptr;
};

TEST_F(TimerTest, DueTimersCoalesceAndNeverCatchUp) {
    ASSERT_EQ(SetTimer(hwnd_, 1006, 100, nullptr), 1006u);
    struct Step {
        uint64_t advanceMs;
        size_t ticks;
    };
    // With a period of 100 the clock runs 99, 100, 1100, 1150, 1200, 1300. The jump of 1000 spans
    // ten periods but gives one tick, and the next comes a full period after it, at 1200.
    const Step steps[] = {{99, 0}, {1, 1}, {1000, 1}, {50, 0}, {50, 1}, {100, 1}};
    for (const Step& s : steps)
        EXPECT_EQ(TicksAfter(s.advanceMs), s.ticks) << "after " << s.advanceMs << " ms";

    // Setting the same id again replaces the timer and starts its period over.
    SetTimer(hwnd_, 1006, 500, nullptr);
    EXPECT_EQ(TicksAfter(100), 0u);
    // 100 + 400 = 500: the new period counts from the second SetTimer call.
    EXPECT_EQ(TicksAfter(400), 1u);
    EXPECT_EQ(win32::testing::Timers(hwnd_).size(), 1u);
    EXPECT_TRUE(KillTimer(hwnd_, 1006));
    EXPECT_FALSE(KillTimer(hwnd_, 1006));
    EXPECT_EQ(TicksAfter(1000), 0u);

    // Periods below the minimum are raised to it.
    SetTimer(hwnd_, 7, 1, nullptr);
    EXPECT_EQ(win32::testing::Timers(hwnd_).at(0).elapseMs, UINT(USER_TIMER_MINIMUM));
}

TEST_F(TimerTest, SeveralTimersOfOneWindowEachFireOnce) {
    SetTimer(hwnd_, 1, 100, nullptr);
    SetTimer(hwnd_, 2, 300, nullptr);
    // Timer 1 has been due since 100 and timer 2 since 300. Timer 1 missed two further periods and
    // still ticks once, which makes two in all.
    EXPECT_EQ(TicksAfter(300), 2u);
    EXPECT_EQ(g_ticks[0].second, 1u) << "the one due longest first";
    EXPECT_EQ(TicksAfter(100), 1u);
    EXPECT_EQ(g_ticks[0].second, 1u);
}

TEST_F(TimerTest, ThreadTimersCallTheirProcedureWithTheirOwnId) {
    // With no window and an id not in use, the requested 9999 is not kept; the returned id is the
    // one to use from here on.
    UINT_PTR id = SetTimer(nullptr, 9999, 100, OnThreadTimer);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(TicksAfter(100), 1u);
    EXPECT_EQ(g_ticks[0], std::make_pair(HWND(nullptr), id));
    EXPECT_EQ(SetTimer(nullptr, id, 400, OnThreadTimer), id) << "its own id replaces it";
    EXPECT_EQ(TicksAfter(100), 0u);
    EXPECT_EQ(TicksAfter(300), 1u);

    // A WM_TIMER posted with some address in lParam does not get that address called.
    PostMessageW(hwnd_, WM_TIMER, 1, reinterpret_cast<LPARAM>(&NeverCalled));
    win32::testing::PumpMessages();
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, TimersGoWithTheirWindow) {
    SetTimer(hwnd_, 1, 100, nullptr);
    DestroyWindow(hwnd_);
    EXPECT_TRUE(win32::testing::Timers(hwnd_).empty());
    EXPECT_EQ(TicksAfter(500), 0u);
    // The handle is stale now, so a new timer on it is refused with 0.
    EXPECT_EQ(SetTimer(hwnd_, 1, 100, nullptr), 0u);
}

TEST_F(TimerTest, AdvanceWakesAThreadWaitingInGetMessage) {
    std::promise<void> armed;
    std::promise<UINT_PTR> fired;
    std::thread ui([&] {
        HWND w = CreateWindowExW(0, L"Ticker", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetTimer(w, 1007, 5000, nullptr);
        // Signalled after SetTimer, so the test thread does not move the clock before the timer
        // has its due time.
        armed.set_value();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_TIMER) {
                fired.set_value(msg.wParam);
                break;
            }
        }
        // Done on this thread, because a window may be destroyed only by the thread that created
        // it.
        DestroyWindow(w);
    });
    armed.get_future().wait();
    auto result = fired.get_future();
    // 4999 falls one short of the period and the next step completes the 5000, so the wake-up has
    // to come from the second advance.
    win32::clock::Advance(4999);
    win32::clock::Advance(1);
    // The ten seconds are real time, not time on the manual clock.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), 1007u);
    ui.join();
}

}  // namespace
