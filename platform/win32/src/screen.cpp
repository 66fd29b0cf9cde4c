// The virtual screen: one primary monitor with a task bar along its bottom edge.
#include "window_model.h"

#include <algorithm>
#include <cwchar>

using namespace win32::detail;

namespace {

// Answers questions about metrics, work area and monitors for a single screen whose top left
// corner is at 0,0. The sizes, the work area override and the double-click time live in the shared
// model M() and are read and written under M().lock. Helpers ending in Locked expect the caller to
// hold that lock, which is a plain mutex, so a function holding it must not call another one here
// that takes it. This handle is a fixed marker that is compared and never dereferenced here.
const HMONITOR kPrimaryMonitor = reinterpret_cast<HMONITOR>(uintptr_t(0x10001));

constexpr int kCaptionCy = 23;
constexpr int kScrollBarCx = 17;
constexpr int kBorderCx = 1;
constexpr int kFixedFrameCx = 3;
constexpr int kSizeFrameCx = 4;
constexpr int kIconCx = 32;
constexpr int kSmallIconCx = 16;
constexpr int kMenuCy = 20;
constexpr int kMinTrackCx = 136;
constexpr int kMinTrackCy = 39;
constexpr int kMaxTrackExtra = 12;
constexpr int kDragCx = 4;
constexpr int kWheelScrollLines = 3;
constexpr UINT kHoverSizePx = 4;

RECT ScreenRectLocked() {
    return RECT{0, 0, M().screenCx, M().screenCy};
}

// Right and bottom edges are exclusive: a rectangle that starts at x = 1920 does not touch a
// screen 1920 wide.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// With a single monitor, the nearest and the primary one are the same, so any flag but
// MONITOR_DEFAULTTONULL gets it.
HMONITOR Fallback(DWORD flags) {
    return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimaryMonitor;
}

}  // namespace

namespace win32 {
namespace detail {

// An area set through SPI_SETWORKAREA is returned as stored and does not follow later changes of
// the screen size. Otherwise the task bar is taken off the bottom: a screen 1080 high with a bar
// of 40 leaves 1040. A bar taller than the screen gives height 0, not a negative one.
RECT WorkAreaLocked() {
    if (M().workAreaSet)
        return M().workArea;
    return RECT{0, 0, M().screenCx, std::max(0, M().screenCy - M().taskbarCy)};
}

}  // namespace detail
}  // namespace win32

// Sizes that depend on the screen are worked out at each call, so they follow the model; the
// others are constants. An index with no case gives 0, which a caller cannot tell from a real 0.
WIN32_API int GetSystemMetrics(int nIndex) {
    std::lock_guard<std::mutex> guard(M().lock);
    const int cx = M().screenCx, cy = M().screenCy;
    const RECT work = WorkAreaLocked();
    switch (nIndex) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN:
            return cx;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return cy;
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
            return 0;
        case SM_CXFULLSCREEN:
            return work.right - work.left;
        // The height left for a client area under a caption: a work area 1040 high gives 1017.
        case SM_CYFULLSCREEN:
            return work.bottom - work.top - kCaptionCy;
        // A maximised window's sizing frame hangs over both edges, hence twice 4: a work area 1920
        // wide gives 1928.
        case SM_CXMAXIMIZED:
            return work.right - work.left + 2 * kSizeFrameCx;
        case SM_CYMAXIMIZED:
            return work.bottom - work.top + 2 * kSizeFrameCx;
        case SM_CXMAXTRACK:
            return cx + kMaxTrackExtra;
        case SM_CYMAXTRACK:
            return cy + kMaxTrackExtra;
        case SM_CYCAPTION:
            return kCaptionCy;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return kScrollBarCx;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return kBorderCx;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return kFixedFrameCx;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return kSizeFrameCx;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return kIconCx;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return kSmallIconCx;
        case SM_CYMENU:
            return kMenuCy;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return kCaptionCy;
        case SM_CXMIN:
        case SM_CXMINTRACK:
            return kMinTrackCx;
        case SM_CYMIN:
        case SM_CYMINTRACK:
            return kMinTrackCy;
        case SM_CXDOUBLECLK:
            return kDoubleClickCx;
        case SM_CYDOUBLECLK:
            return kDoubleClickCy;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return kDragCx;
        case SM_MOUSEPRESENT:
        case SM_CMONITORS:
            return 1;
        case SM_SWAPBUTTON:
        case SM_REMOTESESSION:
            return 0;
        default:
            return 0;
    }
}

// A case that succeeds returns directly. An unknown action, or a query with a null pvParam, breaks
// out to the shared end, which sets ERROR_INVALID_PARAMETER. The last argument is ignored.
WIN32_API BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
    (void)uiParam;
    std::lock_guard<std::mutex> guard(M().lock);
    switch (uiAction) {
        case SPI_GETWORKAREA:
            if (!pvParam)
                break;
            *static_cast<RECT*>(pvParam) = WorkAreaLocked();
            return TRUE;
        // A null pointer drops the override, and WorkAreaLocked goes back to the screen less its
        // task bar.
        case SPI_SETWORKAREA:
            if (pvParam) {
                M().workArea = *static_cast<const RECT*>(pvParam);
                M().workAreaSet = true;
            } else {
                M().workAreaSet = false;
            }
            return TRUE;
        case SPI_GETMOUSEHOVERTIME:
            if (!pvParam)
                break;
            *static_cast<UINT*>(pvParam) = kHoverTimeMs;
            return TRUE;
        case SPI_GETMOUSEHOVERWIDTH:
        case SPI_GETMOUSEHOVERHEIGHT:
            if (!pvParam)
                break;
            *static_cast<UINT*>(pvParam) = kHoverSizePx;
            return TRUE;
        case SPI_GETWHEELSCROLLLINES:
            if (!pvParam)
                break;
            *static_cast<UINT*>(pvParam) = kWheelScrollLines;
            return TRUE;
        case SPI_GETDRAGFULLWINDOWS:
            if (!pvParam)
                break;
            *static_cast<BOOL*>(pvParam) = TRUE;
            return TRUE;
        default:
            break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

WIN32_API HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) {
    std::lock_guard<std::mutex> guard(M().lock);
    RECT screen = ScreenRectLocked();
    // Left and top are inside, right and bottom are outside: on a screen 1920 wide, x = 1919 is on
    // the monitor and x = 1920 is not.
    if (pt.x >= screen.left && pt.x < screen.right && pt.y >= screen.top && pt.y < screen.bottom) {
        return kPrimaryMonitor;
    }
    return Fallback(dwFlags);
}

WIN32_API HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
    if (!lprc)
        return Fallback(dwFlags);
    std::lock_guard<std::mutex> guard(M().lock);
    return Intersects(*lprc, ScreenRectLocked()) ? kPrimaryMonitor : Fallback(dwFlags);
}

// Takes no lock of its own, because MonitorFromRect takes M().lock and locking it twice on one
// thread would hang.
WIN32_API HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
    RECT rc;
    if (!GetWindowRect(hwnd, &rc))
        return Fallback(dwFlags);
    // A window of no size still lies on the monitor it is placed on.
    if (rc.right == rc.left)
        rc.right = rc.left + 1;
    // An empty window at 0,0 would fail the strict test 0 < 0 in Intersects; one pixel more makes
    // it 0 < 1.
    if (rc.bottom == rc.top)
        rc.bottom = rc.top + 1;
    return MonitorFromRect(&rc, dwFlags);
}

WIN32_API BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
    // The caller must set cbSize first: it tells which of the two structures lpmi points to, and
    // so whether there is room for the device name.
    if (hMonitor != kPrimaryMonitor || !lpmi ||
        (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(M().lock);
    lpmi->rcMonitor = ScreenRectLocked();
    lpmi->rcWork = WorkAreaLocked();
    lpmi->dwFlags = MONITORINFOF_PRIMARY;
    if (lpmi->cbSize == sizeof(MONITORINFOEXW)) {
        // wcsncpy fills the rest of the array with zeros, so the short name ends up terminated.
        wcsncpy(reinterpret_cast<LPMONITORINFOEXW>(lpmi)->szDevice, L"\\\\.\\DISPLAY1", CCHDEVICENAME);
    }
    return TRUE;
}

WIN32_API UINT GetDoubleClickTime(void) {
    std::lock_guard<std::mutex> guard(M().lock);
    return M().doubleClickTimeMs;
}

WIN32_API BOOL SetDoubleClickTime(UINT uInterval) {
    std::lock_guard<std::mutex> guard(M().lock);
    // An interval of 0 restores the default time.
    M().doubleClickTimeMs = uInterval ? uInterval : kDoubleClickTimeMs;
    return TRUE;
}
