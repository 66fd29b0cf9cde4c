/*
 * Checks that screen metrics, monitor lookups and idle time agree with a screen and clock that the
 * tests set themselves. The screen starts at 1920 by 1080 with 40 rows kept for the task bar, and
 * a resize must show up in the metrics, the work area and the monitor data alike. The idle test
 * swaps in a manual clock and injects a mouse move. Both the screen and the clock are shared
 * state, so the fixture restores them around the tests.
 */
#include <windows.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::Reset(); }
    void TearDown() override {
        win32::testing::Reset();
        win32::clock::ResetToReal();
    }
};

// RECT is a plain C struct with no equality operator, so the edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ScreenTest, WorkAreaIsTheScreenLessTheTaskBar) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // The task bar takes the bottom 40 rows: 1080 - 40 = 1040.
    EXPECT_TRUE(SameRect(work, RECT{0, 0, 1920, 1040}));

    win32::testing::SetScreenSize(1366, 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1366);
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 768 - 40 - GetSystemMetrics(SM_CYCAPTION));
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(SameRect(work, RECT{0, 0, 1366, 728}));

    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(GetMonitorInfoW(primary, &mi));
    EXPECT_TRUE(SameRect(mi.rcMonitor, RECT{0, 0, 1366, 768}));
    EXPECT_TRUE(SameRect(mi.rcWork, work));
    EXPECT_EQ(mi.dwFlags, DWORD(MONITORINFOF_PRIMARY));
    MONITORINFOEXW ex{};
    ex.cbSize = sizeof(ex);
    ASSERT_TRUE(GetMonitorInfoW(primary, reinterpret_cast<LPMONITORINFO>(&ex)));
    EXPECT_STREQ(ex.szDevice, L"\\\\.\\DISPLAY1");
    // 12 matches neither MONITORINFO nor MONITORINFOEXW, the two sizes accepted above.
    mi.cbSize = 12;
    EXPECT_FALSE(GetMonitorInfoW(primary, &mi)) << "the size field is checked";
}

TEST_F(ScreenTest, MonitorLookupsFollowTheirDefaultFlags) {
    struct Case {
        POINT pt;
        DWORD flags;
        bool found;
    };
    // The right edge is exclusive: columns run from 0 to 1919, so x = 1920 already misses the
    // monitor.
    const Case cases[] = {
        {{10, 10}, MONITOR_DEFAULTTONULL, true},    {{-5, 10}, MONITOR_DEFAULTTONULL, false},
        {{-5, 10}, MONITOR_DEFAULTTOPRIMARY, true}, {{5000, 5000}, MONITOR_DEFAULTTONEAREST, true},
        {{1920, 0}, MONITOR_DEFAULTTONULL, false},
    };
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    for (const Case& c : cases) {
        HMONITOR m = MonitorFromPoint(c.pt, c.flags);
        EXPECT_EQ(m, c.found ? primary : nullptr) << c.pt.x << "," << c.pt.y;
    }
    // The rectangle ends at -100, so no part of it touches the screen.
    RECT off{-300, -300, -100, -100};
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), primary);
}

TEST_F(ScreenTest, IdleTimeRunsOnTheInjectedClockUntilInput) {
    win32::clock::SetManual(1700000000);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"Idle";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, L"Idle", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    // cbSize has to be filled in before the call; the last lines show a wrong size being refused.
    LASTINPUTINFO lii{sizeof(lii), 0};
    ASSERT_TRUE(GetLastInputInfo(&lii));
    const DWORD start = lii.dwTime;
    win32::clock::Advance(10 * 60 * 1000);
    GetLastInputInfo(&lii);
    EXPECT_EQ(GetTickCount() - lii.dwTime, 600000u);
    win32::testing::MouseMove(w, 5, 5);
    GetLastInputInfo(&lii);
    // Input moves the last input time up to the current clock, 600000 ms after the start, so the
    // idle time drops back to 0.
    EXPECT_EQ(lii.dwTime - start, 600000u);
    EXPECT_EQ(GetTickCount() - lii.dwTime, 0u);
    lii.cbSize = 4;
    EXPECT_FALSE(GetLastInputInfo(&lii));
}

}  // namespace
