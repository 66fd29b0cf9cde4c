// The default window procedure and window procedure calls.
#include "window_model.h"

#include <algorithm>

using namespace win32::detail;

namespace {

// The low four bits of a WM_SYSCOMMAND wParam can carry extra information, so they are cleared
// before comparing: 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
constexpr WPARAM kSysCommandMask = 0xFFF0;
// Bit 29 of a key message's lParam is set while Alt is held.
constexpr LPARAM kAltDownBit = LPARAM(1) << 29;

// Takes the model lock itself, so it must not be called with the lock held: the mutex is not
// recursive. Null means either no parent or an unknown window.
HWND ParentOf(HWND hWnd) {
    std::lock_guard<std::mutex> guard(M().lock);
    Window* w = FindLocked(hWnd);
    return w ? w->parent : nullptr;
}

// The capacity counts the terminator, and the result does not: "Hello" with capacity 4 stores
// "Hel" plus a null and returns 3. Rejecting capacity 0 first keeps the subtraction from wrapping
// around.
LRESULT CopyTextOut(const std::wstring& text, WPARAM capacity, LPARAM buffer) {
    if (!buffer || capacity == 0)
        return 0;
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    size_t n = std::min(text.size(), size_t(capacity) - 1);
    std::copy(text.begin(), text.begin() + long(n), out);
    out[n] = L'\0';
    return LRESULT(n);
}

LRESULT SysCommand(HWND hWnd, WPARAM wParam) {
    switch (wParam & kSysCommandMask) {
        case SC_CLOSE: {
            bool noClose;
            {
                // The block ends the lock before WM_CLOSE is sent, since the window procedure may
                // call back into functions that take it.
                std::lock_guard<std::mutex> guard(M().lock);
                Window* w = FindLocked(hWnd);
                // An unknown window counts as not closable, so nothing is sent to a stale handle.
                noClose = !w || (w->cls->style & CS_NOCLOSE);
            }
            if (!noClose)
                SendMessageW(hWnd, WM_CLOSE, 0, 0);
            return 0;
        }
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

WIN32_API LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

// Cases that send messages or call other window functions do so with the lock released. Those that
// hold it until they return only look up and touch the window's own fields.
WIN32_API LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            // A resource number is not a readable string pointer, so it must not reach the text
            // assignment.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
                std::lock_guard<std::mutex> guard(M().lock);
                if (Window* w = FindLocked(hWnd))
                    w->text = cs->lpszName;
            }
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindow(hWnd);
            return 0;
        case WM_SETTEXT: {
            {
                std::lock_guard<std::mutex> guard(M().lock);
                Window* w = FindLocked(hWnd);
                if (!w)
                    return FALSE;
                // The text is copied, so the caller may free its buffer afterwards; a null pointer
                // clears the text.
                w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
            }
            NotifyObservers(win32::model::WindowEvent::Text, hWnd);
            return TRUE;
        }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            std::wstring text;
            {
                std::lock_guard<std::mutex> guard(M().lock);
                Window* w = FindLocked(hWnd);
                if (!w)
                    return 0;
                // Copying the text lets the caller's buffer be filled after the lock is released.
                text = w->text;
            }
            return Msg == WM_GETTEXTLENGTH ? LRESULT(text.size()) : CopyTextOut(text, wParam, lParam);
        }
        case WM_NCACTIVATE:
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ACTIVATE:
            // The high word is nonzero when the window is minimized, and such a window does not
            // get the focus.
            if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
                SetFocus(hWnd);
            return 0;
        case WM_SYSCOMMAND:
            return SysCommand(hWnd, wParam);
        case WM_PAINT:
            win32::model::TakeUpdate(hWnd, nullptr, nullptr);
            return 0;
        case WM_ERASEBKGND: {
            std::lock_guard<std::mutex> guard(M().lock);
            Window* w = FindLocked(hWnd);
            return w && w->cls->hbrBackground ? 1 : 0;
        }
        case WM_NCHITTEST: {
            RECT rc{};
            GetWindowRect(hWnd, &rc);
            // These macros keep the sign, which screen positions left of or above the origin need:
            // -5 stays -5 rather than 65535 - 4.
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // The right and bottom edges are exclusive: with left 0 and right 100, x = 99 can hit
            // and x = 100 cannot.
            return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom ? HTCLIENT : HTNOWHERE;
        }
        case WM_SETCURSOR: {
            // The parent is asked first, and a nonzero answer stops the child from changing the
            // cursor. Parents that also use this default repeat the step, so the request climbs to
            // the outermost window before any class cursor is set.
            if (HWND parent = ParentOf(hWnd)) {
                if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
                    return TRUE;
            }
            if (LOWORD(lParam) == HTCLIENT) {
                HCURSOR cursor = nullptr;
                {
                    std::lock_guard<std::mutex> guard(M().lock);
                    if (Window* w = FindLocked(hWnd))
                        cursor = w->cls->hCursor;
                }
                // Without a class cursor, whatever a parent has just set stays in place.
                if (cursor)
                    SetCursor(cursor);
            }
            return FALSE;
        }
        case WM_MOUSEACTIVATE:
            if (HWND parent = ParentOf(hWnd)) {
                // A nonzero answer from the parent is final; zero falls through to MA_ACTIVATE.
                if (LRESULT r = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam))
                    return r;
            }
            return MA_ACTIVATE;
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            // Passes the message up one level; it keeps climbing while each parent leaves it to
            // this default, and ends with 0 at a window without a parent.
            if (HWND parent = ParentOf(hWnd))
                return SendMessageW(parent, Msg, wParam, lParam);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!wp)
                return 0;
            RECT rc{};
            bool iconic = false, zoomed = false;
            {
                std::lock_guard<std::mutex> guard(M().lock);
                Window* w = FindLocked(hWnd);
                if (!w)
                    return 0;
                // The rectangle and state are copied before sending, so WM_SIZE below reports
                // these values even if the WM_MOVE handler changes the window.
                rc = w->rect;
                iconic = w->style & WS_MINIMIZE;
                zoomed = w->style & WS_MAXIMIZE;
            }
            if (!(wp->flags & SWP_NOMOVE))
                SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
            if (!(wp->flags & SWP_NOSIZE)) {
                // Minimized wins when both style bits are set.
                WPARAM kind = iconic ? SIZE_MINIMIZED : (zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED);
                SendMessageW(hWnd, WM_SIZE, kind, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
            }
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            if (wParam == HTCAPTION) {
                LONG style = GetWindowLongW(hWnd, GWL_STYLE);
                if (style & WS_MAXIMIZEBOX) {
                    // Going through WM_SYSCOMMAND lets the window's own procedure intercept the
                    // change before the default acts on it.
                    SendMessageW(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
                }
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+F4 takes the system command route, so the CS_NOCLOSE check in SysCommand applies
            // to it too.
            if (wParam == VK_F4 && (lParam & kAltDownBit))
                SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        case WM_SETICON:
        case WM_GETICON: {
            std::lock_guard<std::mutex> guard(M().lock);
            Window* w = FindLocked(hWnd);
            if (!w)
                return 0;
            // Any wParam other than ICON_BIG selects the small icon. The reference makes the
            // assignment below write to the window itself.
            HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
            // Read before the slot is overwritten, because WM_SETICON returns the previous icon.
            // The old icon is not destroyed here.
            HICON old = slot;
            if (Msg == WM_SETICON)
                slot = reinterpret_cast<HICON>(lParam);
            return LRESULT(old);
        }
        default:
            return 0;
    }
}
