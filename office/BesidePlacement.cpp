/*
 * Place does the arithmetic on plain rectangles and sizes, while Move gathers the real ones from
 * Windows, asks Place for a corner and applies it without resizing, restacking or activating the
 * window.
 */
#include "office/BesidePlacement.h"

#include <algorithm>

POINT BesidePlacement::Place(const RECT& mainWindow, bool mainVisible, SIZE size, SIZE screen) {
    const POINT centred{(screen.cx - size.cx) / 2, (screen.cy - size.cy) / 2};
    if (!mainVisible) {
        return centred;
    }
    // The top follows the main window's, kept on the screen.
    const int top = std::max(0, std::min<int>(mainWindow.top, screen.cy - size.cy));
    // With the main window's left edge at 400 and a pop-up 300 wide, x is 400 - 8 - 300 = 92, so
    // it fits.
    if (mainWindow.left - kGapPx - size.cx >= 0) {
        return POINT{mainWindow.left - kGapPx - size.cx, top};
    }
    if (mainWindow.right + kGapPx + size.cx <= screen.cx) {
        return POINT{mainWindow.right + kGapPx, top};
    }
    return centred;
}

void BesidePlacement::Move(HWND hwnd, HWND mainWindow) {
    RECT own{};
    ::GetWindowRect(hwnd, &own);
    RECT main{};
    // A minimised window still counts as visible to Windows but its rectangle lies off the screen,
    // so it is treated as hidden.
    const bool visible = mainWindow != nullptr && ::IsWindowVisible(mainWindow) && !::IsIconic(mainWindow);
    if (visible) {
        ::GetWindowRect(mainWindow, &main);
    }
    const SIZE size{own.right - own.left, own.bottom - own.top};
    const POINT at =
        Place(main, visible, size, SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    ::SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
