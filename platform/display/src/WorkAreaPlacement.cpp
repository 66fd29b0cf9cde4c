/*
 * Moves a window's rectangle into one monitor's work area, shrinking it where it is too large. The
 * monitor is chosen by its full geometry: the largest overlap wins, or the nearest centre when
 * none overlaps. With no monitors the rectangle comes back unchanged.
 */
#include "display/WorkAreaPlacement.h"

#include <algorithm>
#include <cstdint>

namespace display {

namespace {

int64_t Overlap(const RECT& a, const RECT& b) {
    const int64_t w = int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const int64_t h = int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    // Both sides are tested because two negative ones, say -10 and -20, would multiply to a
    // positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between the centres, for a window on no monitor at all.
int64_t Distance(const RECT& a, const RECT& b) {
    const int64_t dx = (int64_t(a.left) + a.right) / 2 - (int64_t(b.left) + b.right) / 2;
    const int64_t dy = (int64_t(a.top) + a.bottom) / 2 - (int64_t(b.top) + b.bottom) / 2;
    return dx * dx + dy * dy;
}

// With start 1800, size 400 and a range of 0 to 1920, the result is 1520.
LONG Fit(LONG start, LONG size, LONG low, LONG high) {
    return std::max(low, std::min(start, high - size));
}

}  // namespace

RECT WorkAreaPlacement::Clamp(const RECT& window, const std::vector<Monitor>& monitors) {
    if (monitors.empty())
        return window;
    const Monitor* best = &monitors.front();
    // Starting at -1 lets the first monitor win even with no overlap, which gives bestDistance a
    // real value.
    int64_t bestOverlap = -1, bestDistance = 0;
    for (const Monitor& m : monitors) {
        const int64_t overlap = Overlap(window, m.geometry);
        const int64_t distance = Distance(window, m.geometry);
        // Equal overlaps above zero keep the earlier monitor.
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &m;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    const RECT& work = best->work;
    const LONG width = std::min(window.right - window.left, work.right - work.left);
    const LONG height = std::min(window.bottom - window.top, work.bottom - work.top);
    const LONG left = Fit(window.left, width, work.left, work.right);
    const LONG top = Fit(window.top, height, work.top, work.bottom);
    return RECT{left, top, left + width, top + height};
}

}  // namespace display
