// Window-level skin settings at their limits: sizes past the screen's, size bounds answered to the
// window model.
#include <UIlib.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include "fixtures.h"

using namespace DuiLib;

namespace {

class LimitsWindow : public WindowImplBase {
protected:
    CDuiString GetSkinFolder() override { return DuiFixturesDir(); }
    CDuiString GetSkinFile() override { return L"limits.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"LimitsWindow"; }
};

class WindowLimits : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::Reset(); }
    void TearDown() override { win32::testing::Reset(); }
};

TEST_F(WindowLimits, HugeSkinSizeIsClampedBeforeTheWindowIsShaped) {
    LimitsWindow w;
    ASSERT_NE(w.Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
    DuiLib::testing::Pump();
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_GT(rc.right - rc.left, 0);
    EXPECT_LE(rc.right - rc.left, GetSystemMetrics(SM_CXMAXTRACK));
    EXPECT_LE(rc.bottom - rc.top, GetSystemMetrics(SM_CYMAXTRACK));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_GE(GetWindowRgn(w, rgn), SIMPLEREGION);  // shaped, with corners no larger than the window
    DeleteObject(rgn);
    DestroyWindow(w);
}

TEST_F(WindowLimits, MinAndMaxInfoAnswerTheSizeBoundsQuery) {
    LimitsWindow w;
    ASSERT_NE(w.Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0), nullptr);
    MINMAXINFO mmi{};
    mmi.ptMaxSize = POINT{5000, 5000};
    mmi.ptMinTrackSize = POINT{1, 1};
    mmi.ptMaxTrackSize = POINT{5000, 5000};
    SendMessageW(w, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 200);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 150);
    EXPECT_EQ(mmi.ptMaxTrackSize.x, 800);
    EXPECT_EQ(mmi.ptMaxTrackSize.y, 600);
    EXPECT_EQ(mmi.ptMaxSize.x, 800);  // a maximised window keeps to the maximum too
    EXPECT_EQ(mmi.ptMaxSize.y, 600);
    // Maximising goes through the same answer.
    ShowWindow(w, SW_MAXIMIZE);
    RECT rc{};
    GetWindowRect(w, &rc);
    EXPECT_LE(rc.right - rc.left, 800);
    EXPECT_LE(rc.bottom - rc.top, 600);
    DestroyWindow(w);
}

}  // namespace
