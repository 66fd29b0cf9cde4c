// The shadow keeps the picture it drew: moving the parent reuses it, and a new region of the same size
// or a changed setting draws it again.
#include <gtest/gtest.h>

#include <windows.h>
#include <win32/gdi.h>
#include <win32/testing.h>

#include "foundation/CWndShadow.h"

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;

class ShadowPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CWndShadow::Initialize(GetModuleHandleW(nullptr)); }
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"ShadowPictureParent";
        RegisterClassW(&wc);
        wc.lpszClassName = CWndShadow::ShadowClassName();
        RegisterClassW(&wc);
    }
    void TearDown() override { win32::testing::Reset(); }
    static std::vector<uint32_t> Shown(HWND shadowWnd) {
        win32::gdi::LayeredState layered;
        EXPECT_TRUE(win32::gdi::GetLayeredState(shadowWnd, &layered));
        return layered.pixels;
    }
};

TEST_F(ShadowPictureTest, TheKeptPictureFollowsTheRegionAndTheSettings) {
    HWND parent = CreateWindowExW(0, L"ShadowPictureParent", L"", WS_POPUP, 100, 80, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    SetWindowRgn(parent, CreateRectRgn(0, 0, kWidth, kHeight), FALSE);
    CWndShadow shadow;
    shadow.Create(parent);
    ASSERT_TRUE(shadow.SetSize(5));
    ShowWindow(parent, SW_SHOW);
    win32::testing::PumpMessages();
    const HWND shadowWnd = shadow.GetShadowWnd();
    const std::vector<uint32_t> square = Shown(shadowWnd);
    ASSERT_FALSE(square.empty());

    // Moved: the same picture at the new place.
    SetWindowPos(parent, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    shadow.Update(parent);
    EXPECT_EQ(Shown(shadowWnd), square);
    RECT at{};
    GetWindowRect(shadowWnd, &at);
    EXPECT_EQ(at.left, 300 + shadow.GetXOffset() - 5);

    // A rounded region of the same size shades the cut-off corners.
    SetWindowRgn(parent, CreateRoundRectRgn(0, 0, kWidth + 1, kHeight + 1, 16, 16), FALSE);
    shadow.Update(parent);
    const std::vector<uint32_t> rounded = Shown(shadowWnd);
    EXPECT_NE(rounded, square);

    // A darker setting draws it again.
    ASSERT_TRUE(shadow.SetDarkness(250));
    EXPECT_NE(Shown(shadowWnd), rounded);
    DestroyWindow(parent);
}

}  // namespace
