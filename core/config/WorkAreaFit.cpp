/*
 * Moves and, if needed, shrinks a window rectangle so that it lies inside a work area, and finds
 * the work area of a given rectangle's monitor. The two are independent: a caller can pass the
 * result of WorkAreaNear to Fit, or an area of its own.
 */
#include "core/config/WorkAreaFit.h"

#include <algorithm>
#include <cstdint>

RECT WorkAreaFit::Fit(const RECT& window, const RECT& workArea) {
    // 64-bit, so that a rectangle near the limits of LONG cannot overflow on the way.
    const int64_t areaWidth = std::max<int64_t>(0, int64_t(workArea.right) - workArea.left);
    const int64_t areaHeight = std::max<int64_t>(0, int64_t(workArea.bottom) - workArea.top);
    const int64_t width =
        std::min<int64_t>(std::max<int64_t>(0, int64_t(window.right) - window.left), areaWidth);
    const int64_t height =
        std::min<int64_t>(std::max<int64_t>(0, int64_t(window.bottom) - window.top), areaHeight);
    // The width was capped at the area's first, so right - width does not fall below left in a
    // regular area. With an area from 0 to 1920, a window 300 wide at 1800 moves to 1620.
    const int64_t x = std::clamp<int64_t>(window.left, workArea.left, workArea.right - width);
    const int64_t y = std::clamp<int64_t>(window.top, workArea.top, workArea.bottom - height);
    RECT fitted;
    fitted.left = static_cast<LONG>(x);
    fitted.top = static_cast<LONG>(y);
    fitted.right = static_cast<LONG>(x + width);
    fitted.bottom = static_cast<LONG>(y + height);
    return fitted;
}

RECT WorkAreaFit::WorkAreaNear(const RECT& window) {
    MONITORINFO info = {};
    // GetMonitorInfoW needs the size filled in beforehand and fails without it.
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &info)) {
        return info.rcWork;
    }
    // The full primary screen is put in first, so that a usable area remains if the work area
    // query fails too.
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}
