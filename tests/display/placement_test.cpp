// Windows stay on the screen: the rule that keeps a window on a monitor's work area (two monitors of
// different sizes among its cases; the virtual X server has one), the real windows and the model moved
// onto it, and a click raising an inactive window where no window manager does.
#include "display_fixture.h"

#include "display/WorkAreaPlacement.h"

#include <gdk/gdkx.h>

namespace {

using display::WorkAreaPlacement;

// Two monitors side by side, the right one smaller and with a panel along its top.
const std::vector<WorkAreaPlacement::Monitor> kTwo = {
    {RECT{0, 0, 800, 800}, RECT{0, 0, 800, 800}},
    {RECT{800, 0, 1280, 600}, RECT{800, 30, 1280, 600}},
};

TEST(WorkAreaPlacement, WindowsAreKeptOnTheWorkAreaOfTheirMonitor) {
    struct Case {
        const char* what;
        RECT window;
        RECT expected;
    };
    const Case cases[] = {
        {"inside: left alone", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"grown past the right edge", {600, 100, 1000, 300}, {400, 100, 800, 300}},
        {"mostly on the small monitor, under its panel", {900, 0, 1200, 200}, {900, 30, 1200, 230}},
        {"past the small monitor's bottom", {900, 500, 1200, 700}, {900, 400, 1200, 600}},
        {"taller than the small monitor", {900, 100, 1100, 900}, {900, 30, 1100, 600}},
        {"larger than any monitor", {-50, -50, 2000, 2000}, {0, 0, 800, 800}},
        {"on no monitor: the nearest", {2000, 100, 2200, 200}, {1080, 100, 1280, 200}},
        {"above the screen", {100, -500, 300, -400}, {100, 0, 300, 100}},
    };
    for (const Case& c : cases) {
        RECT r = WorkAreaPlacement::Clamp(c.window, kTwo);
        EXPECT_TRUE(EqualRect(&r, &c.expected))
            << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    RECT any{-10, -10, 5, 5};
    RECT same = WorkAreaPlacement::Clamp(any, {});
    EXPECT_TRUE(EqualRect(&same, &any)) << "without monitors there is nothing to keep it on";
}

COLORREF ColourOf(HWND hwnd) {
    return COLORREF(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK ColouredProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(ColourOf(hwnd));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class PlacementOnScreen : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Register(L"ColouredWindow", ColouredProc);
        ParkPointer();
    }

    HWND Open(const wchar_t* title, const RECT& r, COLORREF colour) {
        HWND hwnd = CreateWindowExW(0, L"ColouredWindow", title, WS_POPUP, r.left, r.top, r.right - r.left,
                                    r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(colour));
        ShowWindow(hwnd, SW_SHOWNA);
        return hwnd;
    }

    // The model's rectangle and the real window's, once they agree and match `expected`.
    bool BothAt(HWND hwnd, Window real, const RECT& expected) {
        return PumpUntil([&] {
            RECT model, shown = XWindowRect(real);
            GetWindowRect(hwnd, &model);
            return EqualRect(&model, &expected) && EqualRect(&shown, &expected);
        });
    }
};

TEST_F(PlacementOnScreen, AWindowPastTheEdgeOrLargerThanTheScreenIsKeptOnIt) {
    const int width = DisplayWidth(x, DefaultScreen(x)), height = DisplayHeight(x, DefaultScreen(x));
    HWND wide = Open(L"PastTheEdge", RECT{width - 100, 50, width + 200, 250}, RGB(0, 0, 200));
    HWND tall = Open(L"TooTall", RECT{40, 40, 240, height + 400}, RGB(0, 200, 0));
    Window realWide = 0, realTall = 0;
    ASSERT_TRUE(PumpUntil(
        [&] { return (realWide = FindXWindow("PastTheEdge")) && (realTall = FindXWindow("TooTall")); }));
    EXPECT_TRUE(BothAt(wide, realWide, RECT{width - 300, 50, width, 250}));
    EXPECT_TRUE(BothAt(tall, realTall, RECT{40, 0, 240, height}));
    // Grown again past the edge later, as opening a side panel does.
    SetWindowPos(wide, nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(BothAt(wide, realWide, RECT{width - 500, 50, width, 250}));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(width - 1, 100) == Rgb(RGB(0, 0, 200)); }));
    // Another client (a window manager with its own idea of the place) puts it mostly off the screen:
    // the model hears of it, and it comes back onto the screen.
    XMoveResizeWindow(x, realWide, width - 50, height - 40, 300, 200);
    XSync(x, False);
    EXPECT_TRUE(BothAt(wide, realWide, RECT{width - 300, height - 200, width, height}));
    DestroyWindow(wide);
    DestroyWindow(tall);
}

TEST_F(PlacementOnScreen, AClickRaisesTheWindowOfTheProgramClicked) {
    HWND back = Open(L"Behind", RECT{50, 50, 350, 250}, RGB(220, 0, 0));
    HWND front = Open(L"InFront", RECT{200, 100, 500, 300}, RGB(0, 0, 220));
    auto frontShows = [&] {
        return ScreenPixel(300, 200) == Rgb(RGB(0, 0, 220)) && ScreenPixel(100, 100) == Rgb(RGB(220, 0, 0));
    };
    ASSERT_TRUE(PumpUntil(frontShows));
    ClickAt(100, 100);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(300, 200) == Rgb(RGB(220, 0, 0)); }))
        << "the inactive window clicked stays behind";
    EXPECT_EQ(win32::testing::TopLevelZOrder().front(), back);
    // Another client raises the other one over the active window; a click puts it back on top.
    XRaiseWindow(x, FindXWindow("InFront"));
    XSync(x, False);
    ASSERT_TRUE(PumpUntil(frontShows));
    ClickAt(100, 100);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(300, 200) == Rgb(RGB(220, 0, 0)); }))
        << "the active window clicked stays behind";
    DestroyWindow(back);
    DestroyWindow(front);
}

TEST_F(PlacementOnScreen, MinimisingTakesTheWindowOffTheScreenAndRestoringBringsItBack) {
    HWND hwnd = Open(L"Minimised", RECT{100, 100, 400, 300}, RGB(0, 150, 150));
    SetActiveWindow(hwnd);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(200, 200) == Rgb(RGB(0, 150, 150)); }));
    // From the program, as the panel's minimise button and the tray do.
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("Minimised") == 0; })) << "still on the screen";
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    Window real = 0;
    ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("Minimised")) != 0; }));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(200, 200) == Rgb(RGB(0, 150, 150)); }));
    // From the desktop, where a window manager runs: the model hears of it.
    if (gdk_x11_screen_get_window_manager_name(gdk_screen_get_default()) != std::string("unknown")) {
        XIconifyWindow(x, real, DefaultScreen(x));
        XSync(x, False);
        EXPECT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; }));
    }
    DestroyWindow(hwnd);
}

LRESULT CALLBACK SizableProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The skin's frame: the bottom right corner sizes the window, the rest is client area.
    if (msg == WM_NCHITTEST) {
        RECT r;
        GetWindowRect(hwnd, &r);
        const int px = short(LOWORD(lParam)), py = short(HIWORD(lParam));
        return px >= r.right - 8 && py >= r.bottom - 8 ? HTBOTTOMRIGHT : HTCLIENT;
    }
    if (msg == WM_NCCALCSIZE)
        return 0;
    return ColouredProc(hwnd, msg, wParam, lParam);
}

TEST_F(PlacementOnScreen, ThePersonSizesAWindowByItsFrameWhereTheSkinAllows) {
    Register(L"SizableWindow", SizableProc);
    HWND hwnd = CreateWindowExW(0, L"SizableWindow", L"Sizable", WS_POPUP | WS_THICKFRAME, 100, 100, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(RGB(150, 100, 0)));
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(390, 290) == Rgb(RGB(150, 100, 0)); }));
    XTestFakeMotionEvent(x, -1, 396, 296, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XSync(x, False);
    PumpUntil([] { return false; }, 100);
    for (int step = 1; step <= 5; ++step) {
        XTestFakeMotionEvent(x, -1, 396 + step * 16, 296 + step * 12, CurrentTime);
        XSync(x, False);
        PumpUntil([] { return false; }, 30);
    }
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] {
        RECT now;
        GetWindowRect(hwnd, &now);
        return now.left == 100 && now.top == 100 && now.right - now.left == 380 &&
               now.bottom - now.top == 260;
    })) << "the window did not follow the frame";
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(470, 350) == Rgb(RGB(150, 100, 0)); }))
        << "the grown part is not painted";
    DestroyWindow(hwnd);
}

}  // namespace
