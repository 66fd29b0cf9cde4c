// Activation between the model and the X server: the model's activation reaches the server once, the
// server's answers and stale focus events do not bounce back into the model, and a focus change made
// outside the program (the window manager, the person) is followed.
#include "display_fixture.h"

#include "display/FocusRequests.h"

#include <gdk/gdkx.h>

#include <vector>

namespace {

std::vector<HWND> g_activated;

LRESULT CALLBACK ActivatedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
        g_activated.push_back(hwnd);
    if (msg == WM_PAINT) {
        // Windows given a colour show it; the others show nothing of their own.
        const COLORREF colour = COLORREF(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!colour)
            return PaintNothing(hwnd);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(FocusRequests, OnlyNewsAfterTheRequestMovesTheModel) {
    HWND a = reinterpret_cast<HWND>(0x10), b = reinterpret_cast<HWND>(0x20);
    const int64_t late = display::FocusRequests::kAnswerMs;
    struct Case {
        const char* what;
        unsigned long asked;  // 0: nothing asked
        HWND focused;
        unsigned long serial;
        int64_t afterMs;
        bool follow;
    };
    const Case cases[] = {
        {"nothing asked: the person moved it", 0, b, 5, 0, true},
        {"the answer to our request", 100, a, 100, 0, false},
        {"stale focus of another window", 100, b, 99, 0, false},
        {"stale focus of the asked window", 100, a, 40, late, false},
        {"the window manager still answering older requests", 100, b, 150, late - 1, false},
        {"refused: focus elsewhere long after the request", 100, b, 101, late, true},
        {"serials wrapped round", ~0ul - 2, b, 3, late, true},
        {"stale across the wrap", 3, b, ~0ul - 2, late, false},
    };
    for (const Case& c : cases) {
        display::FocusRequests requests;
        if (c.asked)
            requests.Asked(a, c.asked, 1000);
        EXPECT_EQ(requests.ShouldFollow(c.focused, c.serial, 1000 + c.afterMs), c.follow) << c.what;
    }
    // Once answered, what follows is news again; so it is after the person's own input, and when the
    // window asked for went away.
    display::FocusRequests requests;
    requests.Asked(a, 10, 0);
    EXPECT_FALSE(requests.ShouldFollow(a, 11, 1));
    EXPECT_TRUE(requests.ShouldFollow(b, 12, 2));
    requests.Asked(a, 20, 0);
    requests.PersonActed();
    EXPECT_TRUE(requests.ShouldFollow(b, 21, 1));
    requests.Asked(a, 30, 0);
    requests.Forget(a);
    EXPECT_TRUE(requests.ShouldFollow(b, 31, 1));
    // One request at a time, until it is answered or lapses.
    EXPECT_TRUE(requests.MayAsk(0));
    requests.Asked(a, 40, 0);
    EXPECT_FALSE(requests.MayAsk(late - 1));
    EXPECT_TRUE(requests.MayAsk(late));
    EXPECT_FALSE(requests.ShouldFollow(a, 41, 1));
    EXPECT_TRUE(requests.MayAsk(1));
}

class FocusOnScreen : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_activated.clear();
        Register(L"ActivatedWindow", ActivatedProc);
        ParkPointer();
    }

    HWND Open(const wchar_t* title, int left, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, L"ActivatedWindow", title, WS_POPUP | WS_VISIBLE, left, 10, 200, 150,
                               nullptr, nullptr, nullptr, nullptr);
    }

    // The top-level window holding the X focus: GDK may put the focus on a child of its window, and a
    // window manager puts the window in a frame.
    Window XFocus() {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        for (Window w = focus; w && w != DefaultRootWindow(x);) {
            if (w == realMain || w == realChat)
                return w;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(x, w, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            w = parent;
        }
        return focus;
    }

    Window realMain = 0, realChat = 0;
};

TEST_F(FocusOnScreen, QuickActivationsSettleOnTheLastWithoutAFight) {
    HWND main = Open(L"FocusMain", 10), chat = Open(L"FocusChat", 300);
    ASSERT_TRUE(PumpUntil(
        [&] { return (realMain = FindXWindow("FocusMain")) && (realChat = FindXWindow("FocusChat")); }));
    SetActiveWindow(main);
    ASSERT_TRUE(PumpUntil([&] { return XFocus() == realMain; }));
    // The picker closes and the chat window takes over while the server still answers older requests.
    for (int i = 0; i < 3; ++i) {
        SetActiveWindow(chat);
        win32::CurrentPresenter().DispatchPending();
        SetActiveWindow(main);
        win32::CurrentPresenter().DispatchPending();
    }
    SetActiveWindow(chat);
    ASSERT_TRUE(PumpUntil([&] { return XFocus() == realChat; }));
    g_activated.clear();
    PumpUntil([] { return false; }, 500);
    EXPECT_TRUE(g_activated.empty()) << g_activated.size() << " activations after the model settled";
    EXPECT_EQ(win32::testing::ActiveWindow(), chat);
    EXPECT_EQ(XFocus(), realChat);
    DestroyWindow(main);
    DestroyWindow(chat);
}

TEST_F(FocusOnScreen, FocusGivenFromOutsideActivatesTheModelOnce) {
    HWND main = Open(L"OutsideMain", 10), chat = Open(L"OutsideChat", 300);
    ASSERT_TRUE(PumpUntil(
        [&] { return (realMain = FindXWindow("OutsideMain")) && (realChat = FindXWindow("OutsideChat")); }));
    SetActiveWindow(main);
    ASSERT_TRUE(PumpUntil([&] { return XFocus() == realMain; }));
    PumpUntil([] { return false; }, 100);
    g_activated.clear();
    // The window manager's part, played by this connection.
    XSetInputFocus(x, realChat, RevertToParent, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(PumpUntil([&] { return win32::testing::ActiveWindow() == chat; }));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(g_activated, std::vector<HWND>{chat});
    EXPECT_EQ(XFocus(), realChat);
    DestroyWindow(main);
    DestroyWindow(chat);
}

// The main panel is a tool window (off the task bar); a chat window opened from it comes in front of it
// with the keyboard, under a window manager too.
TEST_F(FocusOnScreen, AWindowOpenedFromTheToolPanelComesInFrontOfIt) {
    HWND panel = CreateWindowExW(WS_EX_TOOLWINDOW, L"ActivatedWindow", L"ToolPanel", WS_POPUP | WS_VISIBLE,
                                 10, 10, 300, 300, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtrW(panel, GWLP_USERDATA, LONG_PTR(RGB(0, 120, 0)));
    ASSERT_TRUE(PumpUntil([&] { return (realMain = FindXWindow("ToolPanel")) != 0; }));
    ASSERT_TRUE(PumpUntil([&] { return XFocus() == realMain; }));
    HWND chat = CreateWindowExW(0, L"ActivatedWindow", L"OpenedChat", WS_POPUP, 150, 150, 300, 300, nullptr,
                                nullptr, nullptr, nullptr);
    SetWindowLongPtrW(chat, GWLP_USERDATA, LONG_PTR(RGB(0, 0, 160)));
    ShowWindow(chat, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return (realChat = FindXWindow("OpenedChat")) != 0; }));
    EXPECT_TRUE(PumpUntil([&] { return XFocus() == realChat; }));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(200, 200) == Rgb(RGB(0, 0, 160)); }))
        << "the chat window is behind the panel: " << std::hex << ScreenPixel(200, 200);
    DestroyWindow(chat);
    DestroyWindow(panel);
}

int g_menuPresses = 0;

LRESULT CALLBACK MenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN)
        ++g_menuPresses;
    // A menu closes when it loses activation.
    if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (msg == WM_PAINT)
        return PaintNothing(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(FocusOnScreen, AnOpenMenuClosesWhenAnotherProgramTakesTheKeyboard) {
    if (gdk_x11_screen_get_window_manager_name(gdk_screen_get_default()) == std::string("unknown"))
        GTEST_SKIP() << "without a window manager the keyboard follows the pointer";
    HWND main = Open(L"MenuOwner", 10);
    ASSERT_TRUE(PumpUntil([&] { return (realMain = FindXWindow("MenuOwner")) != 0; }));
    SetActiveWindow(main);
    ASSERT_TRUE(PumpUntil([&] { return XFocus() == realMain; }));
    Register(L"ClosingMenu", MenuProc);
    HWND menu = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"ClosingMenu", L"Menu",
                                WS_POPUP | WS_VISIBLE, 40, 40, 120, 160, main, nullptr, nullptr, nullptr);
    ASSERT_TRUE(
        PumpUntil([&] { return FindXWindow("Menu") != 0 && win32::testing::ActiveWindow() == menu; }));
    // Another program's window takes the keyboard, as a click on it would give.
    Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 600, 400, 200, 150, 0, 0, 0x808080);
    XStoreName(x, other, "OtherProgram");
    XMapRaised(x, other);
    XSync(x, False);
    ASSERT_TRUE(PumpUntil([&] { return FindXWindow("OtherProgram") != 0; }));
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menu); })) << "the menu stays open";
    XDestroyWindow(x, other);
    DestroyWindow(main);
}

TEST_F(FocusOnScreen, WithoutAWindowManagerAClickOnTheBareDesktopClosesAnOpenMenu) {
    if (gdk_x11_screen_get_window_manager_name(gdk_screen_get_default()) != std::string("unknown"))
        GTEST_SKIP() << "a window manager decides what a click on the desktop does";
    HWND main = Open(L"MenuOwner", 10);
    ASSERT_TRUE(PumpUntil([&] { return (realMain = FindXWindow("MenuOwner")) != 0; }));
    Register(L"ClosingMenu", MenuProc);
    auto openMenu = [&] {
        HWND menu = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"ClosingMenu", L"Menu",
                                    WS_POPUP | WS_VISIBLE, 40, 40, 120, 160, main, nullptr, nullptr, nullptr);
        SetActiveWindow(menu);
        return menu;
    };
    HWND menu = openMenu();
    ASSERT_TRUE(
        PumpUntil([&] { return FindXWindow("Menu") != 0 && win32::testing::ActiveWindow() == menu; }));
    // A click inside the menu is the menu's own.
    g_menuPresses = 0;
    ClickAt(60, 60);
    ASSERT_TRUE(PumpUntil([] { return g_menuPresses == 1; })) << "the menu did not get its click";
    ASSERT_TRUE(IsWindow(menu)) << "a click on the menu closed it";
    // Far from every window of the program: only the desktop is there.
    ClickAt(900, 600);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menu); })) << "the menu stays open";
    // The pointer is the person's again: a second menu closes the same way.
    menu = openMenu();
    ASSERT_TRUE(
        PumpUntil([&] { return FindXWindow("Menu") != 0 && win32::testing::ActiveWindow() == menu; }));
    ClickAt(1000, 700);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menu); })) << "the second menu stays open";
    DestroyWindow(main);
}

}  // namespace
