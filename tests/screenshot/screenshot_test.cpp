// The capture library: how the mouse shapes the rectangle, and the capture window end to end over
// the model's screen: what reaches the clipboard and the owner.
#include <gtest/gtest.h>

#include <windows.h>

#include <ScreenShot.h>

#include "CaptureSelection.h"
#include "win32/clock.h"
#include "win32/gdi.h"
#include "win32/screen_capture.h"
#include "win32/testing.h"

#include <vector>

namespace {

using win32::testing::Button;

// RECT is a plain C structure with no equality of its own, so the four sides are compared one by
// one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(CaptureSelection, TheMouseShapesTheRectangle) {
    // One press, drag and release. The steps of a case act on the same selection, so a second step
    // starts from the rectangle the first one left.
    struct Step {
        POINT press, drag;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // When this is false the rectangle must read as all zeros, not as the last one tried.
        bool has;
        RECT rect;
    } cases[] = {
        {"drag down-right", {{{100, 100}, {300, 200}}}, true, {100, 100, 300, 200}},
        {"drag up-left", {{{300, 200}, {100, 100}}}, true, {100, 100, 300, 200}},
        {"past the screen's edge", {{{700, 500}, {900, 700}}}, true, {700, 500, 800, 600}},
        {"a click chooses nothing", {{{50, 50}, {50, 50}}}, false, {0, 0, 0, 0}},
        {"a line chooses nothing", {{{50, 50}, {250, 50}}}, false, {0, 0, 0, 0}},
        {"moved from inside",
         {{{100, 100}, {300, 200}}, {{200, 150}, {250, 170}}},
         true,
         {150, 120, 350, 220}},
        {"moved no further than the edge",
         {{{100, 100}, {300, 200}}, {{200, 150}, {-500, -500}}},
         true,
         {0, 0, 200, 100}},
        {"bottom-right handle",
         {{{100, 100}, {300, 200}}, {{300, 200}, {400, 260}}},
         true,
         {100, 100, 400, 260}},
        {"top-left handle past the other corner",
         {{{100, 100}, {300, 200}}, {{100, 100}, {350, 250}}},
         true,
         {300, 200, 350, 250}},
        {"left edge keeps the height",
         {{{100, 100}, {300, 200}}, {{102, 150}, {40, 10}}},
         true,
         {40, 100, 300, 200}},
        {"a press outside starts anew",
         {{{100, 100}, {300, 200}}, {{500, 400}, {520, 430}}},
         true,
         {500, 400, 520, 430}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a screen of 800 by 600, a drag to 900, 700 is cut to 800, 600. A move keeps the size
        // instead: pushed far past the top left, the 200 by 100 rectangle stops at 0, 0.
        CaptureSelection selection(800, 600);
        for (const Step& step : c.steps) {
            selection.Press(step.press);
            // A move shifts by the distance dragged: 200, 150 to 250, 170 adds 50 and 20 to the
            // sides. An edge goes to the pointer itself: pressed at 102 beside the left edge at
            // 100 and dragged to 40, it ends at 40, not 38.
            selection.Drag(step.drag);
            selection.Release(step.drag);
        }
        EXPECT_EQ(selection.HasRect(), c.has);
        // A corner dragged past the opposite one still gives an ordered rectangle: top left taken
        // to 350, 250 with 300, 200 fixed becomes 300, 200, 350, 250.
        EXPECT_TRUE(SameRect(selection.Rect(), c.rect));
        EXPECT_FALSE(selection.Pressed());
    }
}

struct Ended {
    WPARAM result;
};
// Global because a window procedure has no way to the fixture. Its size tells how many times the
// owner was told, so it is cleared before each test and each way of cancelling.
std::vector<Ended> g_ends;

LRESULT CALLBACK OwnerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kScreenShotDoneMessage) {
        g_ends.push_back({wParam});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A pattern no two pixels share within a row: where a capture came from shows in its pixels.
uint32_t Pattern(int x, int y) {
    // Red is x, green is y and blue their sum, each cut to a byte: Pattern(10, 20) is 0xFF0A141E.
    // The top byte is always set, so pixels read back get it set too before they are compared.
    return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) | uint32_t((x + y) & 0xFF);
}

class CaptureWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first: the class, the owner and the clipboard are all set up on a model that has
        // just been reset.
        win32::testing::Reset();
        g_ends.clear();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = OwnerProcedure;
        wc.lpszClassName = L"CaptureOwner";
        RegisterClassExW(&wc);
        // The owner shows the pattern over part of the screen.
        m_owner = CreateWindowExW(0, L"CaptureOwner", L"owner", WS_POPUP | WS_VISIBLE, kOwnerLeft, kOwnerTop,
                                  400, 300, nullptr, nullptr, nullptr, nullptr);
        win32::gdi::PixelView view;
        // The pattern is written straight into the owner's surface, so its pixel 0, 0 is the
        // screen's 200, 100.
        ASSERT_TRUE(win32::gdi::GetWindowSurface(m_owner, &view));
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x)
                *view.At(x, y) = Pattern(x, y);
        EmptyTheClipboard();
    }
    void TearDown() override {
        win32::testing::Reset();
        // One test stops the clock; the next must not inherit that.
        win32::clock::ResetToReal();
    }

    void EmptyTheClipboard() {
        ASSERT_TRUE(OpenClipboard(m_owner));
        EmptyClipboard();
        CloseClipboard();
    }

    HWND Capture() {
        const std::vector<win32::testing::WindowInfo> found =
            win32::testing::FindWindows(L"ScreenShotWnd", L"");
        // Null means that no capture window is open, which the tests use to see that it has
        // closed.
        return found.empty() ? nullptr : found.front().hwnd;
    }

    void Drag(HWND capture, POINT from, POINT to) {
        win32::testing::MouseDown(capture, from.x, from.y);
        // A stop halfway makes the drag several moves, as a hand would. Points are in the window's
        // coordinates, which equal the screen's because the capture window starts at 0, 0.
        win32::testing::MouseMove(capture, (from.x + to.x) / 2, (from.y + to.y) / 2);
        win32::testing::MouseMove(capture, to.x, to.y);
        win32::testing::MouseUp(capture, to.x, to.y);
        win32::testing::PumpMessages();
    }

    // The clipboard's bitmap as top-down words, or empty.
    std::vector<uint32_t> ClipboardPixels(int* width, int* height) {
        std::vector<uint32_t> pixels;
        if (!OpenClipboard(m_owner))
            return pixels;
        // The bitmap stays the clipboard's: it is not deleted here, and its pixels are copied
        // before the clipboard closes. With no bitmap, the width and height keep the caller's
        // values, so callers start them at 0.
        HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        win32::gdi::PixelView view;
        if (bitmap != nullptr && win32::gdi::GetBitmapPixels(bitmap, &view)) {
            *width = view.width;
            *height = view.height;
            for (int y = 0; y < view.height; ++y)
                for (int x = 0; x < view.width; ++x)
                    pixels.push_back(*view.At(x, y) | 0xFF000000u);
        }
        CloseClipboard();
        return pixels;
    }

    static constexpr int kOwnerLeft = 200;
    static constexpr int kOwnerTop = 100;
    HWND m_owner = nullptr;
};

TEST_F(CaptureWindow, AcceptedRectangleGoesToTheClipboardAndTheOwnerHears) {
    HWND capture = CreateScreenShotDlg(m_owner);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(Capture(), capture);
    EXPECT_EQ(CreateScreenShotDlg(m_owner), nullptr) << "a second capture while one is open";
    RECT rc{};
    GetWindowRect(capture, &rc);
    EXPECT_TRUE(SameRect(rc, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    // In screen terms the drag runs from 210, 120 to 310, 170, which makes a picture of 100 by 50.
    Drag(capture, {kOwnerLeft + 10, kOwnerTop + 20}, {kOwnerLeft + 110, kOwnerTop + 70});
    // The window shows the chosen part as it was and dims the rest.
    win32::gdi::PixelView shown;
    ASSERT_TRUE(win32::gdi::GetWindowSurface(capture, &shown));
    EXPECT_EQ(*shown.At(kOwnerLeft + 50, kOwnerTop + 40) | 0xFF000000u, Pattern(50, 40));
    // This point is outside the rectangle but still over the owner, so the pattern lies under it
    // and only the dimming can make it differ.
    EXPECT_NE(*shown.At(kOwnerLeft + 300, kOwnerTop + 200) | 0xFF000000u, Pattern(300, 200));
    win32::testing::PressKey(capture, VK_RETURN);
    win32::testing::PumpMessages();

    EXPECT_EQ(Capture(), nullptr);
    // Exactly one message, with 1 for an accepted capture; a cancelled one sends 0.
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_EQ(g_ends[0].result, 1u);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = ClipboardPixels(&width, &height);
    ASSERT_EQ(width, 100);
    ASSERT_EQ(height, 50);
    // Samples the picture on a coarse grid. The rectangle began 10, 20 into the owner, so picture
    // pixel x, y is the owner's 10 + x, 20 + y.
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 9)
            ASSERT_EQ(pixels[size_t(y * width + x)], Pattern(10 + x, 20 + y)) << x << "," << y;
    // The next capture may open.
    capture = CreateScreenShotDlg(m_owner);
    ASSERT_NE(capture, nullptr);
    win32::testing::PressKey(capture, VK_ESCAPE);
    win32::testing::PumpMessages();
}

TEST_F(CaptureWindow, CancelledCapturesLeaveNothing) {
    struct Way {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*end)(HWND);
    } ways[] = {
        {"escape at once", [](HWND c) { win32::testing::PressKey(c, VK_ESCAPE); }},
        {"right button", [](HWND c) { win32::testing::Click(c, 300, 300, Button::Right); }},
        {"enter with no rectangle",
         [](HWND c) {
             // With nothing chosen, Enter has no picture to hand over. Escape then ends the
             // capture, and the two keys together may tell the owner only once.
             win32::testing::PressKey(c, VK_RETURN);
             win32::testing::PumpMessages();
             win32::testing::PressKey(c, VK_ESCAPE);
         }},
        {"double click outside the rectangle",
         [](HWND c) {
             // No rectangle has been dragged, so a double click anywhere is outside one.
             win32::testing::DoubleClick(c, 5, 5);
             win32::testing::PumpMessages();
             win32::testing::PressKey(c, VK_ESCAPE);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        g_ends.clear();
        HWND capture = CreateScreenShotDlg(m_owner);
        ASSERT_NE(capture, nullptr);
        way.end(capture);
        win32::testing::PumpMessages();
        EXPECT_EQ(Capture(), nullptr);
        ASSERT_EQ(g_ends.size(), 1u);
        EXPECT_EQ(g_ends[0].result, 0u);
        int width = 0, height = 0;
        // The clipboard was emptied once, in SetUp, so a picture left by any earlier way would
        // show here as well.
        EXPECT_TRUE(ClipboardPixels(&width, &height).empty());
    }
}

TEST_F(CaptureWindow, AnOwnerThatHidItselfIsNotInThePicture) {
    // The capture waits before it shows itself. A clock that moves only when told makes both sides
    // of that wait visible: pumping messages alone must not end it, and advancing the clock must.
    win32::clock::SetManual(1767225600);
    ShowWindow(m_owner, SW_HIDE);
    HWND capture = CreateScreenShotDlg(m_owner);
    ASSERT_NE(capture, nullptr);
    win32::testing::PumpMessages();
    EXPECT_FALSE(IsWindowVisible(capture)) << "shown before the hidden owner is off the screen";
    win32::clock::Advance(1000);
    win32::testing::PumpMessages();
    ASSERT_TRUE(IsWindowVisible(capture));
    // Covers the top left of the place where the owner stood, so the pattern would be in the
    // picture if the owner were still on the screen.
    Drag(capture, {kOwnerLeft, kOwnerTop}, {kOwnerLeft + 40, kOwnerTop + 30});
    win32::testing::PressKey(capture, VK_RETURN);
    win32::testing::PumpMessages();
    ASSERT_EQ(g_ends.size(), 1u);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = ClipboardPixels(&width, &height);
    ASSERT_EQ(pixels.size(), 40u * 30u);
    EXPECT_EQ(pixels[0], win32::kModelDesktopColour);
    EXPECT_EQ(pixels.back(), win32::kModelDesktopColour);
}

TEST_F(CaptureWindow, DoubleClickInsideAcceptsOnAHugeScreen) {
    // Set before the capture is created, so that the window and its picture are made for the large
    // screen.
    win32::testing::SetScreenSize(7680, 4320);
    HWND capture = CreateScreenShotDlg(m_owner);
    ASSERT_NE(capture, nullptr);
    // The pointer stops on the screen's last pixel.
    Drag(capture, {0, 0}, {7679, 4319});
    win32::testing::DoubleClick(capture, 4000, 2000);
    win32::testing::PumpMessages();
    ASSERT_EQ(g_ends.size(), 1u);
    EXPECT_EQ(g_ends[0].result, 1u);
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = ClipboardPixels(&width, &height);
    // The right and bottom sides are not part of the rectangle: from 0 to 7679 is 7679 columns,
    // one fewer than the screen has.
    EXPECT_EQ(width, 7679);
    EXPECT_EQ(height, 4319);
    ASSERT_EQ(pixels.size(), size_t(7679) * 4319);
    EXPECT_EQ(pixels[0], win32::kModelDesktopColour);
    // Row 105, column 206 of the picture is the owner's pixel 6, 5. A wrong row length would shift
    // this far more than it would shift the first pixel.
    EXPECT_EQ(pixels[size_t(kOwnerTop + 5) * 7679 + kOwnerLeft + 6], Pattern(6, 5));
}

}  // namespace
