// Input on a real X server, injected through XTest as a person would give it: keys and typed text
// reach the focused window, Chinese text arrives as characters, and the skinned message box is
// clicked and closed for real.

// The toolkit first: X11's headers define names (None, Bool) that its own enums use.
#include <UIlib.h>
#include <duilib/UITesting.h>

#include "foundation/CMessageBoxEx.h"
#include "foundation/CWndShadow.h"

#include "display_fixture.h"

#include "win32/gdi.h"

#include <X11/keysym.h>

#include <vector>

namespace {

// Injects keys, pointer moves and clicks into the X server and checks what the toolkit's windows
// make of them. For typing, EditProc appends the key messages it gets to the shared g_keys, and
// Chars filters the characters out of that list. For the message box, a callback handed to
// OnNextModal must be in place before ShowMessageBox, because it drives the box while that call is
// still waiting for its result. Input and drawing cross to another process and back, so results
// are polled with PumpUntil instead of being read at once.
std::vector<MSG> g_keys;

// Returning 0 for the three key messages keeps them from DefWindowProcW. Their order in g_keys is
// the order of arrival, which the tests compare; lParam is not recorded and stays zero.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CHAR || msg == WM_KEYDOWN || msg == WM_KEYUP) {
        MSG m{};
        m.message = msg;
        m.wParam = wParam;
        g_keys.push_back(m);
        return 0;
    }
    if (msg == WM_PAINT)
        return PaintNothing(hwnd);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::wstring Chars() {
    std::wstring text;
    for (const MSG& m : g_keys) {
        if (m.message == WM_CHAR)
            text += wchar_t(m.wParam);
    }
    return text;
}

class InputOnScreen : public DisplayTest {
protected:
    HWND OpenEdit() {
        // The list is global, so keys left by an earlier test would otherwise count in this one.
        g_keys.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = EditProc;
        wc.lpszClassName = L"TypingWindow";
        // The result is ignored: a second test in the same process finds the class already
        // registered and can still create its window.
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowExW(0, L"TypingWindow", L"Typing", WS_POPUP | WS_VISIBLE, 100, 100, 200, 80,
                                    nullptr, nullptr, nullptr, nullptr);
        SetFocus(hwnd);
        Window real = 0;
        // X refuses input focus to a window that is not yet viewable, so the real window has to be
        // found first. A failure here is recorded, but the handle is still returned.
        EXPECT_TRUE(PumpUntil([&] { return (real = FindXWindow("Typing")) != 0; }));
        if (real) {
            XSetInputFocus(x, real, RevertToParent, CurrentTime);
            // The point lies inside the window, which spans 100 to 300 across and 100 to 180 down.
            XTestFakeMotionEvent(x, -1, 150, 130, CurrentTime);
            XSync(x, False);
        }
        return hwnd;
    }

    // A key code with no symbol on it, given `sym`: how a person's keyboard layout makes a character
    // that no virtual key stands for.
    KeyCode MapSpareKey(KeySym sym) {
        int minCode, maxCode;
        XDisplayKeycodes(x, &minCode, &maxCode);
        // Searches downwards and takes the first code whose symbols are all NoSymbol. The code it
        // returns is no longer empty, so a second call picks a different one. The changed mapping
        // stays on the server after the call.
        for (int code = maxCode; code >= minCode; --code) {
            int perCode = 0;
            KeySym* syms = XGetKeyboardMapping(x, KeyCode(code), 1, &perCode);
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && syms[i] == NoSymbol;
            XFree(syms);
            if (empty) {
                XChangeKeyboardMapping(x, code, 1, &sym, 1);
                XSync(x, False);
                return KeyCode(code);
            }
        }
        // X key codes start at 8, so 0 can stand for "no spare key".
        return 0;
    }
};

TEST_F(InputOnScreen, TypedKeysReachTheFocusedWindowAsKeysAndCharacters) {
    OpenEdit();
    PressKeySym(XK_h, true);
    PressKeySym(XK_i);
    PressKeySym(XK_2, true);
    PressKeySym(XK_Return);
    // Waiting for the fourth character is enough for the key-downs too, since Return's key-down
    // precedes its character.
    ASSERT_TRUE(PumpUntil([] { return Chars().size() >= 4; })) << "typed: " << Chars().size();
    EXPECT_EQ(Chars(), L"Hi@\r");
    // The keys themselves come first, with their virtual-key codes.
    std::vector<WPARAM> downs;
    for (const MSG& m : g_keys) {
        if (m.message == WM_KEYDOWN)
            downs.push_back(m.wParam);
    }
    // Virtual-key codes name the key, not the character: the shifted 2 is recorded as VK_SHIFT and
    // '2', while its character is '@'.
    EXPECT_EQ(downs, (std::vector<WPARAM>{VK_SHIFT, 'H', 'I', VK_SHIFT, '2', VK_RETURN}));
}

TEST_F(InputOnScreen, CharactersWithoutAKeyArriveAsCharacters) {
    OpenEdit();
    // Keysyms for Unicode characters are 0x1000000 plus the code point, here U+4E2D.
    KeyCode zhong = MapSpareKey(0x1004e2d);  // 中
    ASSERT_NE(zhong, 0);
    XTestFakeKeyEvent(x, zhong, True, CurrentTime);
    XTestFakeKeyEvent(x, zhong, False, CurrentTime);
    KeyCode wen = MapSpareKey(0x1006587);  // 文
    ASSERT_NE(wen, 0);
    XTestFakeKeyEvent(x, wen, True, CurrentTime);
    XTestFakeKeyEvent(x, wen, False, CurrentTime);
    // Xlib buffers requests, so this sends the last key events before the wait begins.
    XFlush(x);
    EXPECT_TRUE(PumpUntil([] { return Chars().size() >= 2; }));
    EXPECT_EQ(Chars(), L"中文");
}

class SkinnedBoxOnScreen : public InputOnScreen {
protected:
    void SetUp() override {
        InputOnScreen::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure())
            return;
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CWndShadow::Initialize(GetModuleHandleW(nullptr));
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = CWndShadow::ShadowClassName();
        RegisterClassW(&wc);
    }
};

TEST_F(SkinnedBoxOnScreen, TheMessageBoxIsARealWindowItsOkButtonEndsWithOne) {
    // Declared outside the callback so that the handle can still be tested once the box has ended.
    HWND opened = nullptr;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        opened = box->GetHWND();
        Window real = 0;
        ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("MessageBox")) != 0; }));
        RECT model;
        GetWindowRect(opened, &model);
        // The sample points below are computed from the model's rectangle, so the real window must
        // have reached it first.
        EXPECT_TRUE(PumpUntil([&] {
            RECT r = XWindowRect(real);
            return EqualRect(&r, &model);
        }));
        // What the box painted is on the screen, at its centre and near its corners.
        win32::gdi::PixelView surface;
        ASSERT_TRUE(win32::gdi::GetWindowSurface(opened, &surface));
        const int w = model.right - model.left, h = model.bottom - model.top;
        const POINT points[] = {{w / 2, h / 2}, {10, 10}, {w - 10, h - 10}, {w / 2, 12}};
        for (const POINT& p : points) {
            // The mask drops the top byte, leaving the 24 colour bits to compare with the screen.
            const uint32_t painted = *surface.At(p.x, p.y) & 0xFFFFFF;
            EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(model.left + p.x, model.top + p.y) == painted; }))
                << "at " << p.x << "," << p.y << std::hex << ": screen "
                << ScreenPixel(model.left + p.x, model.top + p.y) << " model " << painted;
        }
        SaveScreenshot(RECT{model.left - 20, model.top - 20, model.right + 20, model.bottom + 20},
                       "skinned-message-box");
        DuiLib::CControlUI* ok = DuiLib::testing::FindControl(opened, L"ButtonOK");
        ASSERT_NE(ok, nullptr);
        POINT centre = DuiLib::testing::CenterOf(ok);
        // XTest clicks in screen coordinates, while the control's centre is relative to the box.
        ClientToScreen(opened, &centre);
        ClickAt(centre.x, centre.y);
    });
    EXPECT_EQ(ShowMessageBox(nullptr, 1, L"确定要删除吗？", L"提示"), 1u);
    EXPECT_FALSE(IsWindow(opened));
    EXPECT_TRUE(PumpUntil([&] { return FindXWindow("MessageBox") == 0; }));
}

TEST_F(SkinnedBoxOnScreen, ThePersonDragsTheBoxByItsCaption) {
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        HWND opened = box->GetHWND();
        Window real = 0;
        ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("MessageBox")) != 0; }));
        RECT before;
        GetWindowRect(opened, &before);
        // A point the skin calls caption.
        POINT grip{-1, -1};
        // Walks down a column 60 pixels left of the centre in steps of 2 and stops at the first
        // caption hit; a box from 100 to 500 is probed at x = 240.
        for (int y = before.top + 2; y < before.top + 40 && grip.x < 0; y += 2) {
            const int x0 = (before.left + before.right) / 2 - 60;
            if (SendMessageW(opened, WM_NCHITTEST, 0, MAKELPARAM(x0, y)) == HTCAPTION)
                grip = POINT{x0, y};
        }
        ASSERT_GE(grip.x, 0) << "no caption in the skin's top rows";
        XTestFakeMotionEvent(x, -1, grip.x, grip.y, CurrentTime);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XSync(x, False);
        // A condition that never holds makes this a pause that keeps messages running, so the
        // press is handled before the pointer moves.
        PumpUntil([] { return false; }, 100);
        // Five steps of 10 and 8 pixels add up to the 50 and 40 expected below.
        for (int step = 1; step <= 5; ++step) {
            XTestFakeMotionEvent(x, -1, grip.x + step * 10, grip.y + step * 8, CurrentTime);
            XSync(x, False);
            PumpUntil([] { return false; }, 30);
        }
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
        EXPECT_TRUE(PumpUntil([&] {
            RECT now;
            GetWindowRect(opened, &now);
            return now.left == before.left + 50 && now.top == before.top + 40;
        })) << "the box did not follow the drag";
        RECT after = XWindowRect(real);
        EXPECT_EQ(after.left, before.left + 50);
        // Dragging does not close the box, so the callback ends it, and the 1 given here is what
        // ShowMessageBox returns.
        DuiLib::testing::EndModal(box, 1);
    });
    EXPECT_EQ(ShowMessageBox(nullptr, 1, L"确定要删除吗？", L"提示"), 1u);
}

TEST_F(SkinnedBoxOnScreen, EscapeIsKeptByTheBoxAndItsCloseButtonEndsItWithTwo) {
    HWND opened = nullptr;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        opened = box->GetHWND();
        Window real = 0;
        ASSERT_TRUE(PumpUntil([&] { return (real = FindXWindow("MessageBox")) != 0; }));
        // The box's own key handling keeps Escape: a real key reaches it and the box stays up.
        XSetInputFocus(x, real, RevertToParent, CurrentTime);
        XSync(x, False);
        // The low bit of the key state flips with each press, so a change proves that Escape
        // arrived even if it was released before the first poll.
        const SHORT toggleBefore = GetKeyState(VK_ESCAPE) & 1;
        PressKeySym(XK_Escape);
        // The key state the box's messages reached: Escape went down (its toggle turned) and up again.
        EXPECT_TRUE(PumpUntil([&] {
            const SHORT now = GetKeyState(VK_ESCAPE);
            return (now & 1) != toggleBefore && !(now & 0x8000);
        }));
        // Checked after the key state has changed; earlier, the box would be up simply because the
        // key had not arrived.
        EXPECT_TRUE(IsWindow(opened));
        DuiLib::CControlUI* close = DuiLib::testing::FindControl(opened, L"closebtn");
        ASSERT_NE(close, nullptr);
        POINT centre = DuiLib::testing::CenterOf(close);
        ClientToScreen(opened, &centre);
        ClickAt(centre.x, centre.y);
    });
    // The 2 tells the close button from OK, which gives 1.
    EXPECT_EQ(ShowMessageBox(nullptr, 1, L"确定要删除吗？", L"提示"), 2u);
    EXPECT_FALSE(IsWindow(opened));
}

}  // namespace
