/*
 * Exercises window behaviour end to end: creation, destruction, placement, stacking, focus,
 * subclassing, properties, mouse input and hot keys. The windows of the fixture's class share one
 * procedure, which logs a message before acting on it and then mostly falls back to the default
 * handling. A test makes windows, clears the log, performs an action and compares both the
 * resulting state and the logged messages. Sent messages are in the log as soon as the call
 * returns, while posted ones appear only after the queue is pumped. The log and the handler
 * settings are globals, so the fixture clears them before a test.
 */
#include <windows.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A message exactly as it arrived. A pointer carried in lParam may be stale once the message is
// over, so the entries serve for comparing values and not for following pointers.
struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Logged> g_log;
// Per window: what WM_CREATE answers, and a width limit applied in WM_WINDOWPOSCHANGING.
std::map<HWND, int> g_maxWidth;
// 0 lets creation go on; -1 makes it fail.
LRESULT g_createResult = 0;
// The last argument of CreateWindowExW as WM_CREATE delivered it.
void* g_createParams = nullptr;

// Logs first, so a message is recorded even when a branch below answers it without the default
// procedure.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_log.push_back({hwnd, msg, wParam, lParam});
    if (msg == WM_CREATE) {
        g_createParams = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        return g_createResult;
    }
    if (msg == WM_WINDOWPOSCHANGING) {
        auto it = g_maxWidth.find(hwnd);
        // The structure is changed in place and the default procedure then sees the reduced width.
        // A request for 900 with a limit of 500 ends up as 500.
        auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
        if (it != g_maxWidth.end() && wp->cx > it->second)
            wp->cx = it->second;
    }
    if (msg == WM_NCHITTEST) {
        // The top 20 pixels act as a caption, as skinned windows answer.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Hit-test positions come in screen coordinates, so the point is made relative to this
        // window before its height is checked.
        ScreenToClient(hwnd, &pt);
        // Row 19 still counts as caption and row 20 does not. Children are left out, so clicks
        // near their top remain ordinary client clicks.
        if (pt.y < 20 && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
            return HTCAPTION;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        WNDCLASSW wc{};
        // Without this style a window gets a second plain button-down instead of a double-click
        // message.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"Probe";
        ASSERT_NE(RegisterClassW(&wc), 0);
        g_log.clear();
        g_maxWidth.clear();
        g_createResult = 0;
    }
    void TearDown() override {
        win32::testing::Reset();
        win32::clock::ResetToReal();
    }

    // Takes edges and converts them to a position and a size: the default {100, 100, 400, 300}
    // becomes 300 by 200 at (100, 100). For a child the rectangle is relative to its parent. Many
    // numbers in the tests below follow from this default.
    static HWND Make(DWORD style, HWND parent = nullptr, const wchar_t* name = L"",
                     RECT rc = {100, 100, 400, 300}, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, L"Probe", name, style, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, parent, nullptr, nullptr, nullptr);
    }

    // The messages a window got, of the kinds asked for, in order.
    static std::vector<UINT> Got(HWND hwnd, std::vector<UINT> kinds) {
        std::vector<UINT> out;
        for (const Logged& l : g_log) {
            if (l.hwnd == hwnd && std::find(kinds.begin(), kinds.end(), l.msg) != kinds.end())
                out.push_back(l.msg);
        }
        return out;
    }
    // Searches from the newest entry back and gives null when there is none. The pointer refers
    // into g_log, so it must be used before the log grows or is cleared.
    static const Logged* Last(HWND hwnd, UINT msg) {
        for (auto it = g_log.rbegin(); it != g_log.rend(); ++it) {
            if (it->hwnd == hwnd && it->msg == msg)
                return &*it;
        }
        return nullptr;
    }
};

TEST_F(WindowTest, CreationSendsCreateMessagesWithParamsThenShows) {
    // Its address is what travels through creation; the value is not read.
    int cookie = 7;
    // The class was registered as "Probe", so this also checks that class names ignore case.
    HWND w = CreateWindowExW(0, L"probe", L"Main", WS_POPUP | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr,
                             nullptr, &cookie);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(g_createParams, &cookie);
    EXPECT_EQ(Got(w, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE,
                                 WM_SETFOCUS}));
    // A popup without a border has a client area as large as the window, so the size sent is the
    // full 300 by 200.
    EXPECT_EQ(Last(w, WM_SIZE)->lParam, MAKELPARAM(300, 200));
    wchar_t text[16];
    // The length returned leaves out the terminator.
    EXPECT_EQ(GetWindowTextW(w, text, 16), 4);
    EXPECT_STREQ(text, L"Main");
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    RECT rc;
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 10);
    // Top 20 plus height 200.
    EXPECT_EQ(rc.bottom, 220);
    GetClientRect(w, &rc);
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(FindWindowW(L"PROBE", L"main"), w);
    EXPECT_EQ(FindWindowW(nullptr, L"Main"), w);
    EXPECT_EQ(FindWindowW(L"Other", nullptr), nullptr);
}

TEST_F(WindowTest, CreateAnsweringMinusOneFailsAndCleansUp) {
    g_createResult = -1;
    EXPECT_EQ(Make(WS_POPUP | WS_VISIBLE), nullptr);
    ASSERT_FALSE(g_log.empty());
    // Creation returned null, so the handle has to be taken from the first logged message.
    HWND gone = g_log.front().hwnd;
    // WM_SHOWWINDOW is asked for but not expected: despite WS_VISIBLE, a window whose creation
    // fails is not shown.
    EXPECT_EQ(Got(gone, {WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_TRUE(win32::testing::Windows().empty());
    EXPECT_TRUE(UnregisterClassW(L"Probe", nullptr)) << "no window of the class is left";
}

// The owned popup goes completely before its owner starts. After that WM_DESTROY runs from the
// parent down to the grandchild, and WM_NCDESTROY comes back up, so a window still exists while
// its children finish.
TEST_F(WindowTest, DestroyGoesOwnedFirstThenDestroyDownAndNcDestroyUp) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE);
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent);
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, child);
    HWND owned = Make(WS_POPUP | WS_VISIBLE, parent);
    // The timer and the posted message are left waiting on purpose, to check that neither outlives
    // the window.
    SetTimer(child, 5, 100, nullptr);
    ASSERT_TRUE(PostMessageW(child, WM_USER, 0, 0));
    // Drops the creation messages, so that the log holds the destruction alone.
    g_log.clear();

    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : g_log) {
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY)
            order.push_back({l.hwnd, l.msg});
    }
    std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},      {owned, WM_NCDESTROY},      {parent, WM_DESTROY},  {child, WM_DESTROY},
        {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    // Destroying the parent took the other three along, though only its own handle was passed.
    for (HWND h : {parent, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessageW(child, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 0);
    g_log.clear();
    EXPECT_EQ(win32::testing::PumpMessages(), 0u) << "nothing queued for a destroyed window is delivered";
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

HWND g_subclassed;
// The procedures that the two subclasses pass on to: FirstSubclass calls g_original and
// SecondSubclass calls g_first. Both have to be set before messages travel through the whole
// chain.
WNDPROC g_original, g_first;
std::vector<std::string> g_chain;

// Adds 10 to the result of WM_USER and passes other results through unchanged, so the sum shows
// which procedures took part.
LRESULT CALLBACK FirstSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER)
        g_chain.push_back("first");
    return CallWindowProcW(g_original, h, m, w, l) + (m == WM_USER ? 10 : 0);
}

// Outer link of the chain; its 100 is a different decimal digit from the inner 10, so neither can
// hide the other.
LRESULT CALLBACK SecondSubclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER)
        g_chain.push_back("second");
    return CallWindowProcW(g_first, h, m, w, l) + (m == WM_USER ? 100 : 0);
}

TEST_F(WindowTest, SubclassingChainsThroughCallWindowProc) {
    g_subclassed = Make(WS_POPUP);
    // Read before FirstSubclass is installed, because that procedure calls through g_original as
    // soon as a message reaches it.
    g_original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(g_subclassed, GWLP_WNDPROC));
    EXPECT_EQ(g_original, &RecordingProc);
    // SetWindowLongPtrW returns the procedure it replaces. After this call that is RecordingProc;
    // the second call puts FirstSubclass into g_first, which is what links the chain.
    g_first = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_subclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FirstSubclass)));
    EXPECT_EQ(g_first, &RecordingProc);
    g_first = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_subclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SecondSubclass)));
    EXPECT_EQ(g_first, &FirstSubclass);
    g_chain.clear();
    g_log.clear();
    // The default handling gives 0 for WM_USER, FirstSubclass adds 10 and SecondSubclass 100,
    // making 110.
    EXPECT_EQ(SendMessageW(g_subclassed, WM_USER, 0, 0), 110);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(Got(g_subclassed, {WM_USER}).size(), 1u) << "the original procedure ran last";

    // The 32-bit form cannot carry a procedure on this machine and refuses rather than truncating.
    EXPECT_EQ(SetWindowLongW(g_subclassed, GWL_WNDPROC, 1234), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtrW(g_subclassed, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SecondSubclass));

    int data = 0;
    SetWindowLongPtrW(g_subclassed, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&data));
    EXPECT_EQ(GetWindowLongPtrW(g_subclassed, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&data));
    LONG style = GetWindowLongW(g_subclassed, GWL_STYLE);
    // The mask drops two style bits and the two clipping styles are added; the value read back
    // must match that exactly, with no other bit changed.
    SetWindowLongW(g_subclassed, GWL_STYLE,
                   LONG(style & 0xFF3FFFFF) | LONG(WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    EXPECT_EQ(DWORD(GetWindowLongW(g_subclassed, GWL_STYLE)),
              (DWORD(style) & 0xFF3FFFFFu) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // A style change is announced before and after, once in each direction.
    EXPECT_EQ(Got(g_subclassed, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
}

// The cases run on one window in order, so a row starts from where the row before left it. The
// first starts at (100, 100) with a size of 300 by 200.
TEST_F(WindowTest, SetWindowPosFlagsDecideWhatChangesAndWhatIsSent) {
    HWND w = Make(WS_POPUP | WS_VISIBLE);
    struct Case {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        RECT expected;
        bool moveSent, sizeSent;
    };
    // Ignored arguments hold values that would show if they were used. "move only" passes a size
    // of 1 by 1 but keeps 300 by 200, so the right edge is 50 + 300 = 350. "size only" passes
    // position 0, 0 but stays at 50, giving 50 + 200 = 250. In the last row 900 is cut to 500,
    // giving 5 + 500 = 505.
    const Case cases[] = {
        {"move only", 50, 60, 1, 1, SWP_NOSIZE | SWP_NOZORDER, {50, 60, 350, 260}, true, false},
        {"size only", 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER, {50, 60, 250, 160}, false, true},
        {"both", 5, 6, 70, 80, SWP_NOZORDER | SWP_NOACTIVATE, {5, 6, 75, 86}, true, true},
        {"nothing changes", 5, 6, 70, 80, SWP_NOZORDER, {5, 6, 75, 86}, false, false},
        {"limited by the window", 5, 6, 900, 80, SWP_NOZORDER, {5, 6, 505, 86}, false, true},
    };
    // Wider than what the first four rows ask for, so the limit takes effect in the last row
    // alone.
    g_maxWidth[w] = 500;
    for (const Case& c : cases) {
        g_log.clear();
        ASSERT_TRUE(SetWindowPos(w, nullptr, c.x, c.y, c.cx, c.cy, c.flags)) << c.name;
        RECT rc;
        GetWindowRect(w, &rc);
        EXPECT_EQ(rc.left, c.expected.left) << c.name;
        EXPECT_EQ(rc.top, c.expected.top) << c.name;
        EXPECT_EQ(rc.right, c.expected.right) << c.name;
        EXPECT_EQ(rc.bottom, c.expected.bottom) << c.name;
        EXPECT_EQ(!Got(w, {WM_MOVE}).empty(), c.moveSent) << c.name;
        EXPECT_EQ(!Got(w, {WM_SIZE}).empty(), c.sizeSent) << c.name;
        // The pair is sent even when nothing changes; WM_MOVE and WM_SIZE are the ones that depend
        // on a real change.
        EXPECT_EQ(Got(w, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
                  (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}))
            << c.name;
    }
    // Clears paints still pending from the cases, which would otherwise make the next check fail.
    win32::testing::PumpMessages();
    ASSERT_TRUE(MoveWindow(w, 1, 2, 30, 40, FALSE));
    EXPECT_FALSE(win32::testing::PendingPaint(w)) << "no repaint asked";
    // One pixel wider than before, so there is a real change to repaint.
    ASSERT_TRUE(MoveWindow(w, 1, 2, 31, 40, TRUE));
    EXPECT_TRUE(win32::testing::PendingPaint(w));

    // The zero position and size are ignored because of the flags; only visibility changes.
    ASSERT_TRUE(
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(w));
    ASSERT_TRUE(
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(WindowTest, ZOrderKeepsTopmostBandAndOwnedWindowsAboveOwners) {
    using V = std::vector<HWND>;
    HWND a = Make(WS_POPUP | WS_VISIBLE);
    HWND b = Make(WS_POPUP | WS_VISIBLE);
    HWND c = Make(WS_POPUP | WS_VISIBLE);
    // A new window goes on top of the earlier ones, so the order is the reverse of creation.
    EXPECT_EQ(win32::testing::TopLevelZOrder(), (V{c, b, a}));
    // SWP_NOACTIVATE keeps activation from restacking windows, so the result comes from the
    // requested place alone.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(win32::testing::TopLevelZOrder(), (V{b, c, a}));
    EXPECT_TRUE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(win32::testing::TopLevelZOrder(), (V{b, a, c})) << "HWND_TOP stays below topmost windows";
    HWND d = Make(WS_POPUP | WS_VISIBLE);
    // d was created last, yet it enters below b, which is still topmost.
    EXPECT_EQ(win32::testing::TopLevelZOrder(), (V{b, d, a, c}));
    // Leaving the topmost band comes first; the move to the bottom then places b below the
    // ordinary windows.
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(win32::testing::TopLevelZOrder(), (V{d, a, c, b}));

    // Topmost does not change through the extended style: only SetWindowPos places a window.
    SetWindowLongW(c, GWL_EXSTYLE, GetWindowLongW(c, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(DWORD(GetWindowLongW(c, GWL_EXSTYLE)) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
              DWORD(WS_EX_TOOLWINDOW));

    HWND owned = Make(WS_POPUP | WS_VISIBLE, b);
    // The owned window is sent to the bottom and SWP_NOOWNERZORDER leaves its owner where it is.
    // Its place above b further down must therefore come from bringing b to the front.
    SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    SetForegroundWindow(b);
    // b moves to the front and takes its owned window along, above itself; the rest keep their
    // order.
    EXPECT_EQ(win32::testing::TopLevelZOrder(), (V{owned, b, d, a, c}));
    EXPECT_EQ(GetForegroundWindow(), b);
    // GW_HWNDPREV gives the next window up in the stacking order.
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), b);
}

TEST_F(WindowTest, FocusAndActivationSendTheirMessages) {
    HWND main = Make(WS_POPUP | WS_VISIBLE);
    HWND edit1 = Make(WS_CHILD | WS_VISIBLE, main, L"", {0, 0, 50, 20});
    HWND edit2 = Make(WS_CHILD | WS_VISIBLE, main, L"", {0, 30, 50, 50});
    // Creating visible children does not take the focus from the window that was activated.
    ASSERT_EQ(GetFocus(), main);
    g_log.clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(edit1), main);
    EXPECT_EQ(SetFocus(edit2), edit1);
    ASSERT_EQ(Got(edit1, {WM_SETFOCUS, WM_KILLFOCUS}), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
    // wParam names the other side of the change: the window gaining the focus in WM_KILLFOCUS, the
    // one losing it in WM_SETFOCUS.
    EXPECT_EQ(HWND(Last(edit1, WM_KILLFOCUS)->wParam), edit2);
    EXPECT_EQ(HWND(Last(edit2, WM_SETFOCUS)->wParam), edit1);

    // Another top-level window takes activation and focus; the old one hears of both.
    g_log.clear();
    HWND other = Make(WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_EQ(Got(main, {WM_NCACTIVATE, WM_ACTIVATE}), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE}));
    EXPECT_EQ(LOWORD(Last(main, WM_ACTIVATE)->wParam), WA_INACTIVE);
    EXPECT_EQ(Got(edit2, {WM_KILLFOCUS}).size(), 1u);

    // Disabling or hiding the focus window takes the focus away; hiding the active window activates another.
    SetFocus(edit1);
    EXPECT_EQ(GetActiveWindow(), main);
    EnableWindow(edit1, FALSE);
    // The focus goes to no window at all, not to the parent or to edit2.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(edit1));
    ShowWindow(main, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), other);

    // Focus belongs to the thread of its window.
    HWND seen = main;
    std::thread([&] { seen = GetFocus(); }).join();
    EXPECT_EQ(seen, nullptr);

    SetCapture(edit2);
    EXPECT_EQ(GetCapture(), edit2);
    g_log.clear();
    // Giving up the capture tells the window that had it.
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Got(edit2, {WM_CAPTURECHANGED}).size(), 1u);
}

TEST_F(WindowTest, MinimizeMaximizeRestoreReportSizeKinds) {
    HWND w = Make(WS_POPUP | WS_VISIBLE | WS_MAXIMIZEBOX);
    RECT rc;
    g_log.clear();
    // The procedure passes WM_SYSCOMMAND on, so this tests the default handling and not a direct
    // ShowWindow call.
    SendMessageW(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(Last(w, WM_SIZE)->wParam, WPARAM(SIZE_MAXIMIZED));
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.right - rc.left, 1920);
    EXPECT_EQ(rc.bottom - rc.top, 1040) << "a maximized window fills the work area";

    SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(w));
    // A minimized window does not count as zoomed, but the earlier state is remembered for the
    // restore below.
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(Last(w, WM_SIZE)->wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(GetActiveWindow(), nullptr);

    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w)) << "restoring goes back to maximized when it was";
    // SW_RESTORE went back one step, to maximized; SW_SHOWNORMAL goes on to the ordinary
    // rectangle, whose edges 100 and 400 have been kept throughout.
    ShowWindow(w, SW_SHOWNORMAL);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(Last(w, WM_SIZE)->wParam, WPARAM(SIZE_RESTORED));
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.right, 400);

    // A double click on the caption maximizes only windows that have the box.
    SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_TRUE(IsZoomed(w));
    // A second double click undoes the maximizing.
    SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(IsZoomed(w));
    HWND noBox = Make(WS_POPUP | WS_VISIBLE);
    SendMessageW(noBox, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    EXPECT_FALSE(IsZoomed(noBox));

    // The fixture's procedure handles neither SC_CLOSE nor WM_CLOSE, so the whole chain runs in
    // the default procedure.
    SendMessageW(noBox, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(noBox)) << "SC_CLOSE -> WM_CLOSE -> DestroyWindow";
}

// The owner sits at (100, 100). The child at (10, 20) inside it therefore starts at screen (110,
// 120), and inner at (5, 5) inside the child starts at (115, 125). The sums below build on these
// origins.
TEST_F(WindowTest, RelationsAndCoordinates) {
    HWND owner = Make(WS_POPUP | WS_VISIBLE);
    HWND popup = Make(WS_POPUP, owner, L"", {500, 500, 600, 600});
    HWND overlapped = Make(WS_OVERLAPPED, owner);
    HWND child = Make(WS_CHILD | WS_VISIBLE, owner, L"", {10, 20, 60, 70});
    HWND inner = Make(WS_CHILD | WS_VISIBLE, child, L"", {5, 5, 15, 15});
    EXPECT_EQ(GetParent(popup), owner) << "a popup's parent is its owner";
    // For an overlapped window GetParent reveals no owner; GW_OWNER has to be asked.
    EXPECT_EQ(GetParent(overlapped), nullptr);
    EXPECT_EQ(GetWindow(overlapped, GW_OWNER), owner);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), owner);
    EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsChild(owner, inner));
    // IsChild follows the parent chain through inner's parent, but ownership does not count.
    EXPECT_FALSE(IsChild(owner, popup));
    EXPECT_EQ(GetWindow(owner, GW_CHILD), child);

    POINT pt{1, 2};
    ClientToScreen(inner, &pt);
    EXPECT_EQ(pt.x, 100 + 10 + 5 + 1);
    EXPECT_EQ(pt.y, 100 + 20 + 5 + 2);
    // pt holds screen coordinates by now, so x becomes 116 - 110 = 6.
    ScreenToClient(child, &pt);
    EXPECT_EQ(pt.x, 6);
    POINT pts[2] = {{0, 0}, {1, 1}};
    // Both points shift by the difference between the two origins, 115 - 500 = -385, so the x of 1
    // becomes -384. The return value packs the shift, and its low word must be read as signed to
    // stay negative.
    int offset = MapWindowPoints(inner, popup, pts, 2);
    EXPECT_EQ(pts[1].x, 115 - 500 + 1);
    EXPECT_EQ(SHORT(LOWORD(offset)), 115 - 500);
    RECT rc;
    GetWindowRect(inner, &rc);
    EXPECT_EQ(rc.left, 115);
    // The innermost window at the point wins. At (101, 101) no child is reached yet, and
    // overlapped, which covers the same area, is passed over because it is not visible.
    EXPECT_EQ(WindowFromPoint(POINT{117, 127}), inner);
    EXPECT_EQ(WindowFromPoint(POINT{101, 101}), owner);
    EXPECT_FALSE(IsWindowVisible(popup));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(inner)) << "hidden with its parent";

    // The return value is the former parent.
    EXPECT_EQ(SetParent(inner, owner), child);
    EXPECT_EQ(GetParent(inner), owner);
    EXPECT_EQ(SetParent(owner, inner), nullptr) << "a window cannot go under its own child";
}

TEST_F(WindowTest, TextPropertiesAndClassInfo) {
    HWND w = Make(WS_POPUP, nullptr, L"abc");
    // Three characters outside ASCII, so a length of 3 shows that characters are counted and not
    // bytes.
    ASSERT_TRUE(SetWindowTextW(w, L"另存为"));
    EXPECT_EQ(GetWindowTextLengthW(w), 3);
    // Room for two characters and the terminator.
    wchar_t small[3];
    EXPECT_EQ(GetWindowTextW(w, small, 3), 2) << "truncated to fit with its terminator";
    EXPECT_STREQ(small, L"另存");
    EXPECT_EQ(FindWindowW(nullptr, L"另存为"), w);
    std::wstring fromOtherThread;
    std::thread([&] {
        wchar_t buf[8];
        GetWindowTextW(w, buf, 8);
        fromOtherThread = buf;
    }).join();
    EXPECT_EQ(fromOtherThread, L"另存为");

    // Only its address is used, as a value to recognise.
    int token;
    EXPECT_TRUE(SetPropW(w, L"Tag", &token));
    // Property names ignore case on reading and on removal, and removing returns the stored value.
    EXPECT_EQ(GetPropW(w, L"TAG"), &token);
    EXPECT_EQ(RemovePropW(w, L"tag"), &token);
    EXPECT_EQ(GetPropW(w, L"Tag"), nullptr);

    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetClassInfoExW(nullptr, L"Probe", &info));
    EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
    EXPECT_STREQ(info.lpszClassName, L"Probe");
    wchar_t cls[16];
    EXPECT_EQ(GetClassNameW(w, cls, 16), 5);
    // "PROBE" differs from the registered name in case alone, so it counts as the same class.
    WNDCLASSW again{};
    again.lpfnWndProc = DefWindowProcW;
    again.lpszClassName = L"PROBE";
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_FALSE(UnregisterClassW(L"Probe", nullptr)) << "a window of the class still exists";
    EXPECT_EQ(CreateWindowExW(0, L"Missing", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));

    // The structure size 20 is accepted and 3 is refused below, so exactly one flash is recorded.
    FLASHWINFO fi{20, w, FLASHW_ALL | FLASHW_TIMERNOFG, 5, 500};
    FlashWindowEx(&fi);
    fi.cbSize = 3;
    EXPECT_FALSE(FlashWindowEx(&fi));
    auto flashes = win32::testing::Flashes();
    ASSERT_EQ(flashes.size(), 1u);
    // FLASHW_ALL is 3 and FLASHW_TIMERNOFG is 12, together 15.
    EXPECT_EQ(flashes[0].flags, DWORD(15));
    EXPECT_EQ(flashes[0].count, 5u);
    EXPECT_EQ(flashes[0].timeoutMs, 500u);
}

TEST_F(WindowTest, InjectedMouseGoesThroughHitTestActivationAndDoubleClicks) {
    // The two windows do not overlap, so a click on back reaches it although front is active.
    HWND back = Make(WS_POPUP | WS_VISIBLE, nullptr, L"", {0, 0, 50, 50});
    HWND front = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetActiveWindow(), front);
    g_log.clear();
    // Row 30 lies below the 20 rows that answer as caption, so this is a client click.
    ASSERT_TRUE(win32::testing::Click(back, 10, 30));
    EXPECT_EQ(GetActiveWindow(), back) << "a click activates";
    EXPECT_EQ(Got(back, {WM_MOUSEACTIVATE}).size(), 1u);
    // Activation has happened before this point, while the button messages arrive only once the
    // queue is pumped.
    win32::testing::PumpMessages();
    EXPECT_EQ(Got(back, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(Last(back, WM_LBUTTONDOWN)->lParam, MAKELPARAM(10, 30));
    EXPECT_EQ(Last(back, WM_LBUTTONDOWN)->wParam, WPARAM(MK_LBUTTON));
    POINT cursor;
    GetCursorPos(&cursor);
    // back starts at the screen origin, so client and screen x are the same.
    EXPECT_EQ(cursor.x, 10);

    g_log.clear();
    win32::testing::DoubleClick(front, 40, 50);
    win32::testing::PumpMessages();
    // In the second press the double-click message takes the place of the button-down; its
    // button-up still follows.
    EXPECT_EQ(Got(front, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

    // The top of the window answers HTCAPTION: non-client messages with screen coordinates.
    g_log.clear();
    win32::clock::SetManual(1700000000);
    // Double clicks are told by time, so a second passes to keep this pair apart from the one
    // before.
    win32::clock::Advance(1000);
    win32::testing::DoubleClick(front, 40, 5);
    win32::testing::PumpMessages();
    // WM_LBUTTONDOWN is asked for but not expected: a caption press must not arrive as a client
    // click as well.
    EXPECT_EQ(Got(front, {WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_LBUTTONDOWN}),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}));
    EXPECT_EQ(Last(front, WM_NCLBUTTONDOWN)->wParam, WPARAM(HTCAPTION));
    // front starts at (100, 100), so client (40, 5) is screen (140, 105).
    EXPECT_EQ(Last(front, WM_NCLBUTTONDOWN)->lParam, MAKELPARAM(140, 105));

    // Mouse tracking: leaving the window posts WM_MOUSELEAVE, staying still posts WM_MOUSEHOVER.
    win32::testing::MouseMove(front, 60, 60);
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_HOVER, front, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    g_log.clear();
    // 400 ms with no movement is long enough for the default hover time.
    win32::clock::Advance(400);
    win32::testing::PumpMessages();
    EXPECT_EQ(Got(front, {WM_MOUSEHOVER}).size(), 1u);
    win32::testing::MouseMove(back, 5, 30);
    win32::testing::PumpMessages();
    EXPECT_EQ(Got(front, {WM_MOUSELEAVE}).size(), 1u);

    EnableWindow(back, FALSE);
    EXPECT_FALSE(win32::testing::Click(back, 10, 30)) << "a disabled window takes no input";
}

}  // namespace

namespace {

TEST_F(WindowTest, HotKeysTakeTheirKeysBeforeAnyWindow) {
    HWND main = Make(WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(RegisterHotKey(main, 598, MOD_CONTROL | MOD_ALT, 'Z'));
    // The same keys with the modifiers in another order. The new id makes no difference: the
    // combination is what must be unique.
    EXPECT_FALSE(RegisterHotKey(main, 599, MOD_ALT | MOD_CONTROL, 'Z'));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_HOTKEY_ALREADY_REGISTERED));
    win32::testing::ReserveHotKey(MOD_CONTROL | MOD_SHIFT, 'X');
    EXPECT_FALSE(RegisterHotKey(main, 600, MOD_CONTROL | MOD_SHIFT, 'X')) << "taken by another program";

    g_log.clear();
    // Presses Z while Control and Alt are held, VK_MENU being the Alt key.
    win32::testing::PressKey(nullptr, 'Z', {VK_CONTROL, VK_MENU});
    win32::testing::PumpMessages();
    const Logged* hot = Last(main, WM_HOTKEY);
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(hot->wParam, 598u);
    // The low word carries the modifiers and the high word the key.
    EXPECT_EQ(hot->lParam, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'Z'));
    // The modifier keys may leave messages of their own; only the Z itself must not reach a
    // window.
    for (const Logged& l : g_log) {
        EXPECT_FALSE((l.msg == WM_KEYDOWN || l.msg == WM_SYSKEYDOWN) && l.wParam == 'Z')
            << "the key went to the window";
    }
    // The combination is reserved elsewhere, so pressing it triggers no hot key here.
    EXPECT_FALSE(win32::testing::PressHotKey(MOD_CONTROL | MOD_SHIFT, 'X'));

    ASSERT_TRUE(UnregisterHotKey(main, 598));
    EXPECT_FALSE(UnregisterHotKey(main, 598));
    EXPECT_FALSE(win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'Z'));
    // Registered again, which also shows that unregistering freed the combination, so that
    // destroying the window has something to remove.
    ASSERT_TRUE(RegisterHotKey(main, 598, MOD_CONTROL | MOD_ALT, 'Z'));
    DestroyWindow(main);
    EXPECT_FALSE(win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'Z')) << "hot keys go with their window";
}

}  // namespace
