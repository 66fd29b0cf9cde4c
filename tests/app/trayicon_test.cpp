// The tray icon: state icons, the blink's alternation and stop, the tip's limit.
#include <gtest/gtest.h>

#include <shellapi.h>
#include <win32/testing.h>

#include "AppTestSupport.h"
#include "core/mainwindow/CTrayIcon.h"

namespace {

using win32::testing::IconResourceId;

// Each test starts with an empty notification area, a fresh owner window and its own icon object,
// and steps time by hand, so every blink phase is reached exactly.
class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::testing::ResetTray();
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"TrayOwner";
        // The result is not checked: if an earlier test in this process left the class registered,
        // that registration serves.
        RegisterClassExW(&wc);
        m_owner = CreateWindowExW(0, L"TrayOwner", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        m_tray.LoadIcons();
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // The resource id the notification area shows now (0: hidden), -1 without an icon.
    int Shown() const {
        const auto icons = win32::testing::TrayIcons();
        return icons.empty() ? -1 : IconResourceId(icons.front().icon);
    }
    // One blink step: advancing the clock makes the timer due, and pumping the messages lets its
    // handler run.
    void Tick() {
        win32::clock::Advance(CTrayIcon::kBlinkPeriodMs);
        win32::testing::PumpMessages();
    }

    // Declared before the tray icon, so the manual clock is in place before that is constructed
    // and until it is destroyed.
    apptest::ManualClock m_clock;
    HWND m_owner = nullptr;
    CTrayIcon m_tray;
};

}  // namespace

TEST_F(TrayIconTest, AddsWithTheOfflineIconAndFollowsTheState) {
    for (int resource = 102; resource <= 108; ++resource) {
        EXPECT_EQ(IconResourceId(m_tray.Icon(resource)), resource);
    }
    // The callback message, 102 + 1024 (WM_USER) = 1126, comes back even when nothing was added,
    // so only IsAdded tells the two apart.
    EXPECT_EQ(m_tray.Add(nullptr, 102, nullptr, 0), 1126);  // nothing added without a window
    EXPECT_FALSE(m_tray.IsAdded());
    EXPECT_TRUE(m_tray.Add(m_owner, 102, nullptr, 0));
    EXPECT_TRUE(m_tray.SetTip(L"ZIzEDE - 未登录"));
    const auto icons = win32::testing::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].callbackMessage, 1126u);
    EXPECT_EQ(icons[0].tip, L"ZIzEDE - 未登录");
    EXPECT_EQ(Shown(), 105);
    // Indexed by state; the ids do not rise with it: state 1 gives 104, state 2 gives 103.
    const int expected[] = {102, 104, 103, 105};
    for (int state = 0; state < 4; ++state) {
        m_tray.SetStateIcon(state);
        EXPECT_EQ(Shown(), expected[state]) << state;
    }
    m_tray.SetStateIcon(7);  // not a state: unchanged
    EXPECT_EQ(Shown(), 105);
    m_tray.Delete();
    EXPECT_TRUE(win32::testing::TrayIcons().empty());
}

TEST_F(TrayIconTest, BlinkAlternatesAndTheLaterKindDecides) {
    m_tray.StartPersonalBlink();  // before the icon is added: no timer
    EXPECT_FALSE(m_tray.IsBlinking());
    EXPECT_TRUE(win32::testing::Timers(nullptr).empty());
    m_tray.Add(m_owner, 102, nullptr, 0);
    m_tray.SetStateIcon(0);
    m_tray.StartPersonalBlink();
    ASSERT_TRUE(m_tray.IsBlinking());
    Tick();
    EXPECT_EQ(Shown(), 0);  // the first tick hides
    Tick();
    EXPECT_EQ(Shown(), 107);
    m_tray.StartGroupBlink();  // switches the icon without a second timer
    EXPECT_EQ(win32::testing::Timers(nullptr).size(), 1u);
    Tick();
    EXPECT_EQ(Shown(), 0);
    Tick();
    EXPECT_EQ(Shown(), 106);
    // The state is remembered during the blink and appears once it stops, as 103.
    m_tray.SetStateIcon(2);  // while blinking nothing visible changes
    EXPECT_EQ(Shown(), 106);
    m_tray.StopBlink();
    EXPECT_EQ(Shown(), 103);
    EXPECT_TRUE(win32::testing::Timers(nullptr).empty());
    // A further period shows that no leftover tick hides the icon again.
    Tick();
    EXPECT_EQ(Shown(), 103);
}

TEST_F(TrayIconTest, ALongTipIsCutToTheField) {
    // The tip field holds 128 characters including the terminator, which leaves 127.
    m_tray.Add(m_owner, 102, std::wstring(300, L'x').c_str(), 0);
    EXPECT_EQ(win32::testing::TrayIcons()[0].tip.size(), 127u);
    const std::wstring name(200, L'名');
    // 9 + 200 + 4 = 213 characters: the cut keeps the prefix and 118 of the name, and drops the
    // state at the end.
    m_tray.SetTip(L"ZIzEDE - " + name + L"<在线>");
    const std::wstring tip = win32::testing::TrayIcons()[0].tip;
    EXPECT_EQ(tip.size(), 127u);
    EXPECT_EQ(tip.substr(0, 9), L"ZIzEDE - ");
}
