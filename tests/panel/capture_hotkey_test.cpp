// The main panel's capture hot key, signed in against the test server: one capture at a time, and the
// accepted picture kept as a PNG in the user's picture folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/CClientConfig.h"
#include "gdiplus.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Pictures(const std::wstring& folder) {
    std::vector<fs::path> out;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::path(folder), ignored))
        if (entry.path().extension() == ".png")
            out.push_back(entry.path());
    return out;
}

size_t OpenCaptures() {
    return win32::testing::FindWindows(L"ScreenShotWnd", L"").size();
}

class CaptureHotKeyTest : public SignedInPanelTest {};

TEST_F(CaptureHotKeyTest, TheKeyOpensOneCaptureAndItsPictureIsKeptInThePictureFolder) {
    SignInAsZhangsan();
    const std::wstring folder = CClientConfig::Instance().picturesFolder;
    ASSERT_FALSE(folder.empty());
    // The keys are registered once the sign-in has loaded the user's settings.
    ASSERT_TRUE(PumpUntil([] { return win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'A'); }));
    DuiLib::testing::Pump();
    ASSERT_EQ(OpenCaptures(), 1u);
    const HWND capture = win32::testing::FindWindows(L"ScreenShotWnd", L"").front().hwnd;
    EXPECT_TRUE(win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'A'));
    DuiLib::testing::Pump();
    EXPECT_EQ(OpenCaptures(), 1u) << "a second capture opened while one was open";

    // Cancelled: nothing is kept, and the key opens the next one.
    win32::testing::PressKey(capture, VK_ESCAPE);
    DuiLib::testing::Pump();
    EXPECT_EQ(OpenCaptures(), 0u);
    EXPECT_TRUE(Pictures(folder).empty());

    ASSERT_TRUE(win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'A'));
    DuiLib::testing::Pump();
    ASSERT_EQ(OpenCaptures(), 1u);
    const HWND next = win32::testing::FindWindows(L"ScreenShotWnd", L"").front().hwnd;
    win32::testing::MouseDown(next, 20, 30);
    win32::testing::MouseMove(next, 80, 60);
    win32::testing::MouseMove(next, 140, 90);
    win32::testing::MouseUp(next, 140, 90);
    win32::testing::PressKey(next, VK_RETURN);
    DuiLib::testing::Pump();
    EXPECT_EQ(OpenCaptures(), 0u);
    const std::vector<fs::path> kept = Pictures(folder);
    ASSERT_EQ(kept.size(), 1u);
    Gdiplus::Bitmap picture(kept[0].wstring().c_str());
    EXPECT_EQ(picture.GetWidth(), 120u);
    EXPECT_EQ(picture.GetHeight(), 60u);

    // Another within the same second (the clock stands still here) gets a file of its own.
    ASSERT_TRUE(win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'A'));
    DuiLib::testing::Pump();
    ASSERT_EQ(OpenCaptures(), 1u);
    const HWND third = win32::testing::FindWindows(L"ScreenShotWnd", L"").front().hwnd;
    win32::testing::MouseDown(third, 10, 10);
    win32::testing::MouseMove(third, 30, 40);
    win32::testing::MouseUp(third, 30, 40);
    win32::testing::PressKey(third, VK_RETURN);
    DuiLib::testing::Pump();
    ASSERT_EQ(Pictures(folder).size(), 2u);
    Gdiplus::Bitmap first(kept[0].wstring().c_str());
    EXPECT_EQ(first.GetWidth(), 120u) << "the first capture's file was overwritten";
}

}  // namespace
