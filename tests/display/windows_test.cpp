// Model windows on a real X server: where they appear, what they show, and the real window's moves
// coming back into the model.
#include "display_fixture.h"

#include "win32/gdi.h"

#include <future>
#include <thread>
#include <vector>

namespace {

constexpr COLORREF kBackground = RGB(200, 30, 30);
COLORREF g_background = kBackground;
constexpr COLORREF kSquare = RGB(20, 160, 40);
const RECT kSquareRect{20, 20, 60, 60};

std::vector<UINT> g_messages;
std::vector<LPARAM> g_moves;

LRESULT CALLBACK PaintedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_messages.push_back(msg);
    if (msg == WM_MOVE)
        g_moves.push_back(lParam);
    // The skinned windows draw their own frame: all of the window is client area.
    if (msg == WM_NCCALCSIZE && GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION)
        return 0;
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH back = CreateSolidBrush(g_background);
        HBRUSH square = CreateSolidBrush(kSquare);
        FillRect(dc, &client, back);
        FillRect(dc, &kSquareRect, square);
        DeleteObject(back);
        DeleteObject(square);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WindowsOnScreen : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_messages.clear();
        g_moves.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = PaintedProc;
        wc.lpszClassName = L"PaintedWindow";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }

    // Behind the painting's back: the screen shows the change only where the window is drawn again.
    static bool TurnSurfaceBlue(HWND hwnd) {
        win32::gdi::PixelView surface;
        if (!win32::gdi::GetWindowSurface(hwnd, &surface))
            return false;
        for (int y = 0; y < surface.height; ++y) {
            for (int px = 0; px < surface.width; ++px)
                *surface.At(px, y) = 0xFF0000FFu;
        }
        return true;
    }

    HWND Open(const wchar_t* title, int left, int top, int cx, int cy) {
        return CreateWindowExW(0, L"PaintedWindow", title, WS_POPUP | WS_VISIBLE, left, top, cx, cy, nullptr,
                               nullptr, nullptr, nullptr);
    }
};

TEST_F(WindowsOnScreen, AWindowAppearsWithTheModelsRectangleAndShowsItsSurface) {
    HWND hwnd = Open(L"Painted", 40, 50, 240, 160);
    ASSERT_TRUE(hwnd);
    Window real = 0;
    ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("Painted")) != 0; }));
    RECT model;
    GetWindowRect(hwnd, &model);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r = XWindowRect(real);
        return EqualRect(&r, &model);
    })) << "the real window is not where the model has it";
    // What the model painted is what the screen shows.
    win32::gdi::PixelView surface;
    ASSERT_TRUE(win32::gdi::GetWindowSurface(hwnd, &surface));
    const POINT points[] = {{5, 5}, {30, 30}, {59, 59}, {60, 60}, {239, 159}, {120, 10}};
    for (const POINT& p : points) {
        const uint32_t painted = *surface.At(p.x, p.y) & 0xFFFFFF;
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(model.left + p.x, model.top + p.y) == painted; }))
            << "at " << p.x << "," << p.y << ": screen " << std::hex
            << ScreenPixel(model.left + p.x, model.top + p.y) << " model " << painted;
    }
    EXPECT_EQ(ScreenPixel(model.left + 30, model.top + 30), Rgb(kSquare));
    EXPECT_EQ(ScreenPixel(model.left + 100, model.top + 100), Rgb(kBackground));
    SaveScreenshot(RECT{0, 0, 320, 240}, "painted-window");

    // Hiding and destroying take the real window away.
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("Painted") == 0; }));
    ShowWindow(hwnd, SW_SHOWNA);
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("Painted") != 0; }));
    DestroyWindow(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("Painted") == 0; }));
}

TEST_F(WindowsOnScreen, PopupsShowTheirFirstPaint) {
    // The search results (a tool window that never takes the keyboard, placed without a repaint and
    // shown without activation), a tip and a menu: what the model painted first is on the screen.
    struct Case {
        const wchar_t* title;
        DWORD style;
        DWORD exStyle;
        int show;
    };
    const Case cases[] = {
        {L"SearchResults", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME,
         SW_SHOWNOACTIVATE},
        {L"Tip", WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, SW_SHOWNOACTIVATE},
        {L"Menu", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, SW_SHOW},
    };
    HWND owner = CreateWindowExW(0, L"PaintedWindow", L"PopupOwner", WS_POPUP | WS_VISIBLE, 20, 450, 100, 60,
                                 nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(owner);
    int left = 20;
    for (const Case& c : cases) {
        const std::string title(c.title, c.title + wcslen(c.title));
        HWND hwnd = CreateWindowExW(c.exStyle, L"PaintedWindow", c.title, c.style, 0, 0, 10, 10, nullptr,
                                    nullptr, nullptr, nullptr);
        ASSERT_TRUE(hwnd);
        MoveWindow(hwnd, left, 300, 150, 120, FALSE);
        ShowWindow(hwnd, c.show);
        EXPECT_TRUE(PumpUntil([&] {
            return ScreenPixel(left + 30, 300 + 30) == Rgb(kSquare) &&
                   ScreenPixel(left + 100, 300 + 100) == Rgb(kBackground);
        })) << title
            << ": screen " << std::hex << ScreenPixel(left + 100, 300 + 100);
        SaveScreenshot(RECT{left, 300, left + 150, 420}, "first-paint-" + title);
        // Shown without activation, on the screen too it leaves the keyboard where it was.
        if (c.exStyle & WS_EX_NOACTIVATE) {
            EXPECT_EQ(win32::testing::ActiveWindow(), owner) << title;
        }
        // Tips, menus and the drop-down that never takes the keyboard stand above everything, out of the
        // window manager's hands.
        if (c.exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE)) {
            Window real = FindXWindow(title);
            XWindowAttributes attributes{};
            ASSERT_TRUE(real && XGetWindowAttributes(x, real, &attributes)) << title;
            EXPECT_TRUE(attributes.override_redirect) << title;
        }
        left += 200;
    }
    for (const Case& c : cases)
        DestroyWindow(FindWindowW(L"PaintedWindow", c.title));
    DestroyWindow(owner);
}

TEST_F(WindowsOnScreen, InvalidatingRedrawsOnlyTheDamagedPart) {
    HWND hwnd = Open(L"Damaged", 40, 50, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 150, 50 + 50) == Rgb(kBackground); }));
    // A window manager may still be exposing the new window whole.
    PumpUntil([] { return false; }, 200);
    // The surface turns blue behind the painting's back; then a part is invalidated and painted yellow.
    ASSERT_TRUE(TurnSurfaceBlue(hwnd));
    g_background = RGB(250, 200, 0);
    const RECT part{100, 0, 200, 100};
    InvalidateRect(hwnd, &part, TRUE);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 150, 50 + 50) == Rgb(g_background); }));
    // Outside the part the screen keeps what it showed: the blue surface there was never shown.
    EXPECT_EQ(ScreenPixel(40 + 50, 50 + 80), Rgb(kBackground));
    g_background = kBackground;
    DestroyWindow(hwnd);
}

// Enabling and disabling a window change what it takes, not how it looks: the screen is not drawn again
// (a modal dialog closing gives its owner back the keyboard, and the whole owner would be drawn anew).
TEST_F(WindowsOnScreen, EnablingAWindowDrawsNothingAgain) {
    HWND hwnd = Open(L"Enabled", 40, 50, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 150, 50 + 50) == Rgb(kBackground); }));
    PumpUntil([] { return false; }, 200);
    ASSERT_TRUE(TurnSurfaceBlue(hwnd));
    EnableWindow(hwnd, FALSE);
    PumpUntil([] { return false; }, 200);
    EnableWindow(hwnd, TRUE);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ScreenPixel(40 + 150, 50 + 50), Rgb(kBackground));
    // What does change its looks still shows it whole.
    SetWindowPos(hwnd, nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(60 + 150, 50 + 50) == Rgb(RGB(0, 0, 255)); }));
    DestroyWindow(hwnd);
}

// The picture on its way to the server is kept between draws: what a later draw uncovers, and a window
// that changed size, must still show the model's surface as it is now.
TEST_F(WindowsOnScreen, UncoveredAndResizedWindowsShowTheirSurfaceAsItIsNow) {
    HWND hwnd = Open(L"Kept", 40, 50, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 150, 50 + 50) == Rgb(kBackground); }));
    PumpUntil([] { return false; }, 200);
    // A small part drawn first, then the surface changes behind the painting's back.
    const RECT part{150, 0, 200, 100};
    g_background = RGB(250, 200, 0);
    InvalidateRect(hwnd, &part, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 175, 50 + 50) == Rgb(g_background); }));
    ASSERT_TRUE(TurnSurfaceBlue(hwnd));
    // Another window over its left half goes away: the uncovered part shows the surface now.
    HWND cover = Open(L"Cover", 30, 40, 120, 130);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 80, 50 + 50) == Rgb(g_background); }));
    // Should the model paint the uncovered part again, it paints what the surface holds.
    g_background = RGB(0, 0, 255);
    DestroyWindow(cover);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 80, 50 + 50) == Rgb(RGB(0, 0, 255)); }))
        << std::hex << ScreenPixel(40 + 80, 50 + 50);
    // Grown, it shows its new painting to its new edge.
    g_background = RGB(90, 40, 160);
    SetWindowPos(hwnd, nullptr, 0, 0, 320, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] {
        return ScreenPixel(40 + 300, 50 + 150) == Rgb(g_background) &&
               ScreenPixel(40 + 80, 50 + 50) == Rgb(g_background) &&
               ScreenPixel(40 + 30, 50 + 30) == Rgb(kSquare);
    })) << std::hex
        << ScreenPixel(40 + 300, 50 + 150);
    g_background = kBackground;
    DestroyWindow(hwnd);
}

// Without a window manager the presenter stacks the real windows in the model's order itself. A new
// window on top leaves the others where they are: moved up and back, they would be uncovered and drawn
// again for nothing.
TEST_F(WindowsOnScreen, AWindowShownOnTopMovesNoneOfTheOthers) {
    HWND below = Open(L"Below", 40, 50, 200, 100);
    HWND over = Open(L"Over", 120, 80, 200, 100);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(120 + 150, 80 + 50) == Rgb(kBackground); }));
    PumpUntil([] { return false; }, 200);
    const Window xBelow = FindXWindow("Below");
    ASSERT_NE(xBelow, 0u);
    XSelectInput(x, xBelow, ExposureMask);
    XSync(x, False);
    HWND third = Open(L"Third", 700, 500, 100, 100);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(700 + 80, 500 + 80) == Rgb(kBackground); }));
    PumpUntil([] { return false; }, 200);
    XSync(x, False);
    int exposed = 0;
    while (XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        exposed += event.type == Expose && event.xexpose.window == xBelow;
    }
    EXPECT_EQ(exposed, 0);
    // The later window stays over the earlier one.
    EXPECT_EQ(ScreenPixel(120 + 30, 80 + 30), Rgb(kSquare));
    DestroyWindow(third);
    DestroyWindow(over);
    DestroyWindow(below);
}

TEST_F(WindowsOnScreen, ModelMovesMoveTheRealWindowAndRealMovesComeBack) {
    HWND hwnd = Open(L"Moving", 10, 10, 120, 90);
    Window real = 0;
    ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("Moving")) != 0; }));

    SetWindowPos(hwnd, nullptr, 200, 150, 160, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] {
        RECT r = XWindowRect(real);
        return r.left == 200 && r.top == 150 && r.right == 360 && r.bottom == 250;
    }));

    // Another client (the window manager, the person) moves and sizes it.
    g_moves.clear();
    XMoveResizeWindow(x, real, 300, 220, 180, 110);
    XFlush(x);
    EXPECT_TRUE(PumpUntil([&] {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r.left == 300 && r.top == 220 && r.right == 480 && r.bottom == 330;
    }));
    ASSERT_FALSE(g_moves.empty());
    EXPECT_EQ(g_moves.back(), MAKELPARAM(300, 220));
    EXPECT_NE(std::find(g_messages.begin(), g_messages.end(), UINT(WM_WINDOWPOSCHANGED)), g_messages.end());
    EXPECT_NE(std::find(g_messages.begin(), g_messages.end(), UINT(WM_SIZE)), g_messages.end());
    DestroyWindow(hwnd);
}

TEST_F(WindowsOnScreen, EmptyAndHugeWindowsAreClamped) {
    HWND empty = Open(L"Empty", 5, 5, 0, 0);
    HWND huge = Open(L"Huge", 0, 0, 100000, 100000);
    Window realEmpty = 0, realHuge = 0;
    ASSERT_TRUE(PumpUntil([&] {
        realEmpty = FindXWindow("Empty");
        realHuge = FindXWindow("Huge");
        return realEmpty && realHuge;
    }));
    RECT e = XWindowRect(realEmpty), h = XWindowRect(realHuge);
    EXPECT_GE(e.right - e.left, 1);
    EXPECT_LE(h.right - h.left, 16384);
    EXPECT_LE(h.bottom - h.top, 16384);
    DestroyWindow(empty);
    DestroyWindow(huge);
    EXPECT_TRUE(PumpUntil([&] { return !FindXWindow("Empty") && !FindXWindow("Huge"); }));
}

TEST_F(WindowsOnScreen, AWorkersPostWakesTheLoopWaitingOnTheDisplay) {
    HWND hwnd = Open(L"Waiting", 10, 10, 100, 60);
    ASSERT_TRUE(PumpUntil([&] { return FindXWindow("Waiting") != 0; }));
    PumpUntil([] { return false; }, 50);  // nothing left for the loop but to wait
    std::promise<void> waiting;
    std::thread worker([&] {
        waiting.get_future().wait();
        PostMessageW(hwnd, WM_APP + 7, 42, 0);
    });
    // Should the wake-up be lost, an X event ends the wait late, and the time shows it.
    std::promise<void> received;
    std::thread watchdog([done = received.get_future()] {
        if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
            return;
        if (Display* d = XOpenDisplay(nullptr)) {
            XTestFakeMotionEvent(d, -1, 5, 5, CurrentTime);
            XCloseDisplay(d);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    waiting.set_value();
    MSG msg;
    do {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            ADD_FAILURE() << "the loop ended";
            break;
        }
        DispatchMessageW(&msg);
    } while (msg.message != WM_APP + 7);
    received.set_value();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(msg.wParam, WPARAM(42));
    worker.join();
    watchdog.join();
    DestroyWindow(hwnd);
}

TEST_F(WindowsOnScreen, FlashingSetsTheUrgencyHintUntilStopped) {
    // Flashing asks for attention of a window in the background; the active one has it already. The
    // pointer stays away, as without a window manager the window under it would get the keyboard.
    XTestFakeMotionEvent(x, -1, 1000, 700, CurrentTime);
    XSync(x, False);
    HWND hwnd = Open(L"Flashing", 10, 10, 100, 60);
    HWND front = Open(L"Front", 200, 10, 100, 60);
    SetActiveWindow(front);
    ASSERT_NE(win32::testing::ActiveWindow(), hwnd);
    Window real = 0;
    ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("Flashing")) != 0; }));
    auto urgent = [&] {
        XWMHints* hints = XGetWMHints(x, real);
        bool set = hints && (hints->flags & XUrgencyHint);
        if (hints)
            XFree(hints);
        return set;
    };
    EXPECT_FALSE(urgent());
    FLASHWINFO flash{sizeof(FLASHWINFO), hwnd, FLASHW_TRAY | FLASHW_TIMERNOFG, 3, 0};
    FlashWindowEx(&flash);
    EXPECT_TRUE(PumpUntil(urgent));
    flash.dwFlags = FLASHW_STOP;
    FlashWindowEx(&flash);
    EXPECT_TRUE(PumpUntil([&] { return !urgent(); }));
    DestroyWindow(front);
    DestroyWindow(hwnd);
}

}  // namespace
