// Knowing whether a window manager runs: learnt once, followed by what the screen announces, and no
// question to the server on the message loop's way round.
#include "display_fixture.h"

#include "display/WindowManagerWatch.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace {

void SetCheck(Display* x, Window on, Window check) {
    const Atom atom = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, on, atom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
}

// Hands the watch what the server sent its connection, after the other connection's requests.
void Deliver(Display* watched, Display* other, display::WindowManagerWatch& watch) {
    XSync(other, False);
    XSync(watched, False);
    while (XPending(watched) > 0) {
        XEvent event;
        XNextEvent(watched, &event);
        watch.Take(event);
    }
}

class WindowManagerOnScreen : public DisplayTest {};

// The first run of the loop shows the window; after that, a loop with nothing to do asks nothing.
TEST_F(WindowManagerOnScreen, AnIdleLoopSendsTheServerNothing) {
    Register(L"WmIdle", [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        return msg == WM_PAINT ? PaintNothing(hwnd) : DefWindowProcW(hwnd, msg, wp, lp);
    });
    HWND hwnd = CreateWindowExW(0, L"WmIdle", L"wm idle", WS_POPUP | WS_VISIBLE, 50, 50, 120, 80, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindXWindow("wm idle") != 0; }));
    PumpUntil([] { return false; }, 300);
    Display* ours = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    const unsigned long before = NextRequest(ours);
    for (int i = 0; i < 50; ++i)
        win32::CurrentPresenter().DispatchPending();
    // A stray request of GTK's own may come; one per pass is a question per keystroke.
    EXPECT_LT(NextRequest(ours) - before, 10u);
    DestroyWindow(hwnd);
}

TEST_F(WindowManagerOnScreen, AWindowManagerComingAndGoingIsFollowed) {
    Display* watched = XOpenDisplay(nullptr);
    ASSERT_NE(watched, nullptr);
    const Window root = DefaultRootWindow(watched);
    XSelectInput(watched, root, PropertyChangeMask);
    display::WindowManagerWatch watch(watched);
    if (watch.Runs()) {
        // Under a real window manager the screen is its own: nothing is played.
        const unsigned long before = NextRequest(watched);
        EXPECT_TRUE(watch.Runs());
        EXPECT_EQ(NextRequest(watched), before);
        XCloseDisplay(watched);
        return;
    }
    const unsigned long idle = NextRequest(watched);
    EXPECT_FALSE(watch.Runs());
    EXPECT_EQ(NextRequest(watched), idle);

    // A window manager starts: its check window names itself, then the root names it.
    Window check = XCreateSimpleWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, 0);
    SetCheck(x, check, check);
    SetCheck(x, DefaultRootWindow(x), check);
    Deliver(watched, x, watch);
    EXPECT_TRUE(watch.Runs());

    // It ends without tidying the root's property: its check window is gone all the same.
    XDestroyWindow(x, check);
    Deliver(watched, x, watch);
    EXPECT_FALSE(watch.Runs());

    // A stale name on the root of a window that does not name itself is no window manager.
    Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, 0);
    SetCheck(x, DefaultRootWindow(x), other);
    Deliver(watched, x, watch);
    EXPECT_FALSE(watch.Runs());

    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
    XDestroyWindow(x, other);
    Deliver(watched, x, watch);
    EXPECT_FALSE(watch.Runs());
    XCloseDisplay(watched);
}

// The presenter hears of a window manager starting and ending while it runs: with one, a minimised
// window is the window manager's to take off the screen (this one leaves it); without, the
// presenter hides it itself.
TEST_F(WindowManagerOnScreen, ThePresenterFollowsAWindowManagerStartingAndEnding) {
    display::WindowManagerWatch watch(x);
    if (watch.Runs())
        GTEST_SKIP() << "a real window manager has the screen";
    Register(L"WmFollow", [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        return msg == WM_PAINT ? PaintNothing(hwnd) : DefWindowProcW(hwnd, msg, wp, lp);
    });
    Window check = XCreateSimpleWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, 0);
    SetCheck(x, check, check);
    SetCheck(x, DefaultRootWindow(x), check);
    XSync(x, False);
    HWND hwnd = CreateWindowExW(0, L"WmFollow", L"wm follow", WS_POPUP | WS_VISIBLE, 60, 60, 120, 80, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return FindXWindow("wm follow") != 0; }));
    ShowWindow(hwnd, SW_MINIMIZE);
    PumpUntil([] { return false; }, 500);
    EXPECT_NE(FindXWindow("wm follow"), 0u) << "hidden as if no window manager ran";

    XDestroyWindow(x, check);
    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
    XSync(x, False);
    PumpUntil([] { return false; }, 200);
    ShowWindow(hwnd, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return FindXWindow("wm follow") != 0; }));
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("wm follow") == 0; })) << "left on the screen";
    DestroyWindow(hwnd);
}

}  // namespace
