// The pop-up tip in a headless window on a stopped clock: where it stands, how texts queue and page,
// and how it fades and closes when nobody looks at it.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <win32/clock.h>
#include <win32/testing.h>

#include "office/CPopupTipDialog.h"

namespace {

// A fixed screen makes the expected corner computable: the tip's right edge is at 1280 - 10 = 1270
// and its bottom at 800 - 50 = 750.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

class PopupTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::SetScreenSize(kScreenWidth, kScreenHeight);
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        // Stops the clock before any tip exists, so its timers are measured from a known moment
        // and move only through Pass.
        win32::clock::SetManual(1700000000);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
    }
    void TearDown() override {
        // A test may leave its tip open. It is destroyed and its messages pumped while GDI+ is
        // still running, and the shared clock and window state are reset last.
        if (CPopupTipDialog* tip = CPopupTipDialog::Current())
            DestroyWindow(tip->GetHWND());
        DuiLib::testing::Pump();
        Gdiplus::GdiplusShutdown(m_gdiplus);
        win32::clock::ResetToReal();
        win32::testing::Reset();
    }
    // Moves the clock and then pumps, so that timers which have come due are handled before the
    // test looks at the result.
    static void Pass(uint64_t ms) {
        win32::clock::Advance(ms);
        DuiLib::testing::Pump();
    }
    // Needs an open tip, as Current() is used unchecked. A missing control gives a marker text, so
    // the comparison fails readably instead of crashing.
    static std::wstring TextOf(const wchar_t* name) {
        DuiLib::CControlUI* c = CPopupTipDialog::Current()->GetPaintManager()->FindControl(name);
        return c != nullptr ? std::wstring(c->GetText().GetData()) : L"<none>";
    }
    static DuiLib::CControlUI* Control(const wchar_t* name) {
        return CPopupTipDialog::Current()->GetPaintManager()->FindControl(name);
    }
    static int Opacity() { return CPopupTipDialog::Current()->GetPaintManager()->GetTransparent(); }

    // Passed to ShowFor by each test. As a fixture member it outlives the tip, which TearDown
    // closes first.
    ObserverImpl<int, SkinChangedParam> observer;
    ULONG_PTR m_gdiplus = 0;
};

TEST_F(PopupTipTest, OneTipStandsAtTheLowerRightThenFadesAndCloses) {
    CPopupTipDialog* tip = CPopupTipDialog::ShowFor(L"【张三】上线了", observer);
    DuiLib::testing::Pump();
    ASSERT_NE(tip, nullptr);
    const HWND hwnd = tip->GetHWND();
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rc.right, kScreenWidth - 10);
    EXPECT_EQ(rc.bottom, kScreenHeight - 50);
    win32::testing::WindowInfo info{};
    ASSERT_TRUE(win32::testing::GetWindowInfo(hwnd, &info));
    EXPECT_EQ(info.className, L"SysTipDialog");
    EXPECT_TRUE(info.topmost);
    EXPECT_TRUE(info.exStyle & WS_EX_TOOLWINDOW);
    EXPECT_EQ(TextOf(L"retipinfo"), L"【张三】上线了");
    EXPECT_EQ(TextOf(L"lbTitle"), L"提示");
    // A single text has nothing to page to.
    EXPECT_FALSE(Control(L"btnpagedown")->IsVisible());

    // Opaque for the first eight seconds, then 42 steps of 80 ms down to nothing.
    Pass(CPopupTipDialog::kFirstWaitMs - 1);
    // One millisecond short of the wait, so a fade that starts early is caught.
    EXPECT_EQ(Opacity(), CPopupTipDialog::kOpaque);
    Pass(1);
    Pass(CPopupTipDialog::kFadeStepMs);
    // The first of the 42 steps. The loop below makes 40 more and leaves the window alive, and the
    // last one closes it.
    EXPECT_EQ(Opacity(), CPopupTipDialog::kFadeStart);
    for (int step = 1; step < 41; ++step)
        Pass(CPopupTipDialog::kFadeStepMs);
    EXPECT_TRUE(IsWindow(hwnd));
    Pass(CPopupTipDialog::kFadeStepMs);
    EXPECT_FALSE(IsWindow(hwnd));
    // The current tip must be forgotten on closing, or the next ShowFor would find a dead window.
    EXPECT_EQ(CPopupTipDialog::Current(), nullptr);
}

TEST_F(PopupTipTest, LaterTextsQueueRestoreOpacityAndPage) {
    CPopupTipDialog* tip = CPopupTipDialog::ShowFor(L"第一条", observer);
    DuiLib::testing::Pump();
    Pass(CPopupTipDialog::kFirstWaitMs);
    // Three steps into the fade, so the restored opacity below is a real change.
    Pass(CPopupTipDialog::kFadeStepMs * 3);
    ASSERT_LT(Opacity(), CPopupTipDialog::kOpaque);
    // The same pointer: a second text joins the open tip instead of opening another window.
    EXPECT_EQ(CPopupTipDialog::ShowFor(L"第二条", observer), tip);
    EXPECT_EQ(Opacity(), CPopupTipDialog::kOpaque);
    // The new text does not push aside the one being read; only the counter in the title changes.
    EXPECT_EQ(TextOf(L"retipinfo"), L"第一条");
    EXPECT_EQ(TextOf(L"lbTitle"), L"提示(1/2)");
    EXPECT_FALSE(Control(L"btnpageup")->IsEnabled());
    EXPECT_TRUE(Control(L"btnpagedown")->IsEnabled());
    tip->NextTip();
    EXPECT_EQ(TextOf(L"retipinfo"), L"第二条");
    EXPECT_EQ(TextOf(L"lbTitle"), L"提示(2/2)");
    EXPECT_FALSE(Control(L"btnpagedown")->IsEnabled());
    tip->NextTip();  // at the last: stays
    EXPECT_EQ(tip->CurrentIndex(), 1);
    tip->PrevTip();
    EXPECT_EQ(TextOf(L"retipinfo"), L"第一条");
    // The new text restarted the ten-second wait.
    Pass(CPopupTipDialog::kTipWaitMs - 1);
    // Paging took no clock time, so this is still one millisecond before the wait that began with
    // the second text runs out.
    EXPECT_EQ(Opacity(), CPopupTipDialog::kOpaque);
}

}  // namespace
