// The drop shadow: its pixels for the dialog settings on square and rounded regions, the setters'
// limits, and the shadow following its parent through showing, resizing and minimising.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <windows.h>
#include <win32/gdi.h>
#include <win32/testing.h>

#include "foundation/CWndShadow.h"

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;
constexpr int kSize = 5;  // the dialog shadow's size, sharpness 5, darkness 56, no offset
constexpr int kShadowWidth = kWidth + 2 * kSize;
constexpr int kShadowHeight = kHeight + 2 * kSize;

class ShadowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWndShadow::Initialize(GetModuleHandleW(nullptr)); }

    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"ShadowTestParent";
        RegisterClassW(&wc);
        // Each test's reset of the window model unregisters the shadow class, which the program
        // registers once at start.
        wc.lpszClassName = CWndShadow::ShadowClassName();
        RegisterClassW(&wc);
    }
    void TearDown() override { win32::testing::Reset(); }

    HWND MakeParent(DWORD style, HRGN region) {
        HWND hwnd = CreateWindowExW(0, L"ShadowTestParent", L"", WS_POPUP | style, 100, 80, kWidth, kHeight,
                                    nullptr, nullptr, nullptr, nullptr);
        if (region != nullptr) {
            SetWindowRgn(hwnd, region, FALSE);
        }
        return hwnd;
    }

    static void DialogSettings(CWndShadow& shadow) {
        ASSERT_TRUE(shadow.SetSize(kSize));
        ASSERT_TRUE(shadow.SetPosition(0, 0));
        ASSERT_TRUE(shadow.SetDarkness(56));
    }

    // The shadow of a parent as a top-down picture of alphas.
    struct Picture {
        std::vector<uint32_t> bits;
        int alpha(int x, int y) const { return bits[(kShadowHeight - 1 - y) * kShadowWidth + x] >> 24; }
        uint32_t at(int x, int y) const { return bits[(kShadowHeight - 1 - y) * kShadowWidth + x]; }
    };
    static Picture Draw(CWndShadow& shadow, HWND parent) {
        Picture picture{std::vector<uint32_t>(kShadowWidth * kShadowHeight, 0)};
        RECT rc;
        GetWindowRect(parent, &rc);
        shadow.MakeShadow(picture.bits.data(), parent, &rc);
        return picture;
    }
};

TEST_F(ShadowTest, DialogShadowFadesFromTheOutlineOnASquareRegion) {
    HWND parent = MakeParent(0, CreateRectRgn(0, 0, kWidth, kHeight));
    CWndShadow shadow;
    DialogSettings(shadow);
    const Picture picture = Draw(shadow, parent);

    // Moving away from the window's edge: 46 at distance 1, 37, 28, 18 and 9 at distance 5.
    const int fade[] = {9, 18, 28, 37, 46};
    for (int step = 0; step < kSize; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(picture.alpha(kShadowWidth / 2, step), fade[step]);                      // above
        EXPECT_EQ(picture.alpha(kShadowWidth / 2, kShadowHeight - 1 - step), fade[step]);  // below
        EXPECT_EQ(picture.alpha(step, kShadowHeight / 2), fade[step]);                     // left
        EXPECT_EQ(picture.alpha(kShadowWidth - 1 - step, kShadowHeight / 2), fade[step]);  // right
    }
    // Diagonally off a corner: 42 at the square root of two, nothing beyond the radius of five.
    EXPECT_EQ(picture.alpha(kSize - 1, kSize - 1), 42);
    EXPECT_EQ(picture.alpha(0, 0), 0);
    EXPECT_EQ(picture.alpha(1, 1), 0);
    // Black premultiplied: only the alpha byte is set.
    EXPECT_EQ(picture.at(kShadowWidth / 2, 4), 46u << 24);
    // The window's own area is fully transparent.
    for (int y = kSize; y < kSize + kHeight; ++y) {
        for (int x = kSize; x < kSize + kWidth; ++x) {
            ASSERT_EQ(picture.at(x, y), 0u) << x << "," << y;
        }
    }
}

TEST_F(ShadowTest, RoundedRegionGivesARoundedShadow) {
    HRGN rounded = CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 12, 12);
    HWND parent = MakeParent(0, rounded);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(parent, shape), 0);  // not ERROR
    CWndShadow shadow;
    DialogSettings(shadow);
    const Picture picture = Draw(shadow, parent);

    int maxAlpha = 0;
    for (int y = 0; y < kShadowHeight; ++y) {
        for (int x = 0; x < kShadowWidth; ++x) {
            maxAlpha = std::max(maxAlpha, picture.alpha(x, y));
            const int px = x - kSize;
            const int py = y - kSize;
            const bool inParentRect = px >= 0 && py >= 0 && px < kWidth && py < kHeight;
            if (inParentRect && PtInRegion(shape, px, py)) {
                ASSERT_EQ(picture.at(x, y), 0u) << "inside the region at " << px << "," << py;
            }
        }
    }
    // The darkest pixel sits on the outline, which the window covers: one step out is the darkest seen.
    EXPECT_EQ(maxAlpha, 46);
    // The cut-off corner of the window's rectangle lies outside the region and is shaded, where a square
    // window's corner stays clear.
    ASSERT_FALSE(PtInRegion(shape, 0, 0));
    EXPECT_GT(picture.alpha(kSize, kSize), 0);
    // The straight edges still fade as on a square window.
    EXPECT_EQ(picture.alpha(kShadowWidth / 2, 4), 46);
    EXPECT_EQ(picture.alpha(kShadowWidth / 2, 0), 9);
    DeleteObject(shape);
}

TEST_F(ShadowTest, ParentWithoutRegionOrWithNarrowRowsIsHandled) {
    CWndShadow shadow;
    DialogSettings(shadow);
    const Picture none = Draw(shadow, MakeParent(0, nullptr));
    for (uint32_t value : none.bits) {
        ASSERT_EQ(value, 0u);
    }

    // A region one pixel wide: every row still gets an end point and a shadow around it.
    const Picture thin = Draw(shadow, MakeParent(0, CreateRectRgn(30, 0, 31, kHeight)));
    EXPECT_EQ(thin.at(kSize + 30, kShadowHeight / 2), 0u);
    EXPECT_EQ(thin.alpha(kSize + 29, kShadowHeight / 2), 46);
    EXPECT_EQ(thin.alpha(kSize + 31, kShadowHeight / 2), 46);
}

TEST_F(ShadowTest, SettersRejectOutOfRangeValuesAndChangeNothing) {
    CWndShadow shadow;
    EXPECT_FALSE(shadow.SetSize(21));
    EXPECT_FALSE(shadow.SetSize(-21));
    EXPECT_FALSE(shadow.SetDarkness(256));
    EXPECT_FALSE(shadow.SetPosition(0, 21));
    EXPECT_FALSE(shadow.SetPosition(5, 25));  // the valid x is not stored either
    EXPECT_FALSE(shadow.SetPosition(-21, 0));
    EXPECT_EQ(shadow.GetSize(), 0);
    EXPECT_EQ(shadow.GetDarkness(), 150);
    EXPECT_EQ(shadow.GetXOffset(), 5);
    EXPECT_EQ(shadow.GetYOffset(), 5);

    EXPECT_TRUE(shadow.SetSize(-20));
    EXPECT_TRUE(shadow.SetPosition(20, -20));
    EXPECT_TRUE(shadow.SetDarkness(255));
    EXPECT_EQ(shadow.GetStatus(), 0);  // never created: no window, nothing drawn
}

TEST_F(ShadowTest, FollowsItsParentThroughShowResizeAndMinimise) {
    HWND parent = MakeParent(0, CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 8, 8));
    CWndShadow shadow;
    shadow.Create(parent);
    DialogSettings(shadow);
    HWND shadowWnd = shadow.GetShadowWnd();
    ASSERT_TRUE(IsWindow(shadowWnd));
    // Created hidden: enabled only, and nothing shown yet.
    EXPECT_EQ(shadow.GetStatus(), CWndShadow::kEnabled);
    EXPECT_FALSE(IsWindowVisible(shadowWnd));
    win32::testing::WindowInfo info{};
    ASSERT_TRUE(win32::testing::GetWindowInfo(shadowWnd, &info));
    EXPECT_EQ(info.owner, parent);
    EXPECT_TRUE(info.exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(info.exStyle & WS_EX_TRANSPARENT);

    // Shown: the shadow appears at once and is drawn at the following paint.
    ShowWindow(parent, SW_SHOW);
    EXPECT_EQ(shadow.GetStatus(), CWndShadow::kEnabled | CWndShadow::kShadowShown | CWndShadow::kParentShown);
    EXPECT_TRUE(IsWindowVisible(shadowWnd));
    EXPECT_TRUE(shadow.IsUpdatePending());
    win32::testing::PumpMessages();
    EXPECT_FALSE(shadow.IsUpdatePending());
    win32::gdi::LayeredState layered;
    ASSERT_TRUE(win32::gdi::GetLayeredState(shadowWnd, &layered));
    EXPECT_TRUE(layered.updated);
    EXPECT_EQ(layered.width, kShadowWidth);
    EXPECT_EQ(layered.height, kShadowHeight);
    RECT rc;
    GetWindowRect(shadowWnd, &rc);
    EXPECT_EQ(rc.left, 100 - kSize);
    EXPECT_EQ(rc.top, 80 - kSize);

    // Moving carries the shadow along.
    SetWindowPos(parent, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(shadowWnd, &rc);
    EXPECT_EQ(rc.left, 200 - kSize);
    EXPECT_EQ(rc.top, 150 - kSize);

    // Growing waits for the parent's next paint; shrinking redraws at once.
    SetWindowPos(parent, nullptr, 0, 0, kWidth + 20, kHeight + 10, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(shadow.IsUpdatePending());
    ASSERT_TRUE(win32::gdi::GetLayeredState(shadowWnd, &layered));
    EXPECT_EQ(layered.width, kShadowWidth);
    InvalidateRect(parent, nullptr, FALSE);
    win32::testing::PumpMessages();
    ASSERT_TRUE(win32::gdi::GetLayeredState(shadowWnd, &layered));
    EXPECT_EQ(layered.width, kShadowWidth + 20);
    EXPECT_EQ(layered.height, kShadowHeight + 10);

    SetWindowPos(parent, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(shadow.IsUpdatePending());
    ASSERT_TRUE(win32::gdi::GetLayeredState(shadowWnd, &layered));
    EXPECT_EQ(layered.width, kShadowWidth);
    MSG exitSizeMove;
    EXPECT_TRUE(PeekMessageW(&exitSizeMove, parent, WM_EXITSIZEMOVE, WM_EXITSIZEMOVE, PM_NOREMOVE));

    // Minimised or maximised: no shadow; restored: back on the next normal size.
    for (int show : {SW_MINIMIZE, SW_MAXIMIZE}) {
        SCOPED_TRACE(show);
        ShowWindow(parent, show);
        EXPECT_FALSE(IsWindowVisible(shadowWnd));
        EXPECT_FALSE(shadow.GetStatus() & CWndShadow::kShadowShown);
        ShowWindow(parent, SW_RESTORE);
        win32::testing::PumpMessages();
        EXPECT_TRUE(IsWindowVisible(shadowWnd));
        EXPECT_TRUE(shadow.GetStatus() & CWndShadow::kShadowShown);
    }

    // The parent's end takes the shadow window with it.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(shadowWnd));
}

TEST_F(ShadowTest, ShownParentGetsItsShadowAtOnceAndKeepsItsMessages) {
    HWND parent = MakeParent(WS_VISIBLE, CreateRectRgn(0, 0, kWidth, kHeight));
    SetWindowTextW(parent, L"before");
    CWndShadow shadow;
    shadow.Create(parent);
    EXPECT_EQ(shadow.GetStatus(), CWndShadow::kEnabled | CWndShadow::kShadowShown | CWndShadow::kParentShown);
    EXPECT_TRUE(IsWindowVisible(shadow.GetShadowWnd()));
    // Every message still reaches the parent's own procedure.
    SetWindowTextW(parent, L"after");
    wchar_t text[16] = {};
    GetWindowTextW(parent, text, 16);
    EXPECT_STREQ(text, L"after");
    EXPECT_FALSE(CWndShadow::Initialize(GetModuleHandleW(nullptr)));  // once per process
}

}  // namespace
