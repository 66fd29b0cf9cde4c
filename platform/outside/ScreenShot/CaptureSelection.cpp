/*
 * Turns mouse points into one rectangle, through a press, drags and a release in that order. The
 * press fixes the action, the handle, the anchor and a copy of the rectangle; each drag then
 * computes the result afresh from these, so rounding at the screen's edge never builds up. The
 * release applies the last point and ends the action.
 */
#include "CaptureSelection.h"

#include <algorithm>
#include <cstdlib>

CaptureSelection::CaptureSelection(int screenWidth, int screenHeight)
    : m_width(std::max(1, screenWidth)), m_height(std::max(1, screenHeight)) {}

// The width and height themselves are allowed, since right and bottom are exclusive: a selection
// must reach 1920 to include column 1919.
POINT CaptureSelection::Clamped(POINT at) const {
    return POINT{std::clamp<LONG>(at.x, 0, m_width), std::clamp<LONG>(at.y, 0, m_height)};
}

void CaptureSelection::SetFromCorners(POINT a, POINT b) {
    m_rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    m_has = true;
}

CaptureSelection::Part CaptureSelection::HitTest(POINT at) const {
    if (!m_has) {
        return kOutside;
    }
    const RECT& r = m_rect;
    auto near = [](LONG a, LONG b) { return std::labs(a - b) <= kHandleReachPx; };
    // Bounds both axes first, because the edge tests below compare one coordinate only and would
    // match far along an edge's line.
    const bool inX = at.x >= r.left - kHandleReachPx && at.x <= r.right + kHandleReachPx;
    const bool inY = at.y >= r.top - kHandleReachPx && at.y <= r.bottom + kHandleReachPx;
    if (!inX || !inY) {
        return kOutside;
    }
    const bool left = near(at.x, r.left), right = near(at.x, r.right);
    const bool top = near(at.y, r.top), bottom = near(at.y, r.bottom);
    // Corners go before edges, as a point near a corner is near both its edges. In a very narrow
    // rectangle left and top win.
    if (top && left)
        return kTopLeft;
    if (top && right)
        return kTopRight;
    if (bottom && left)
        return kBottomLeft;
    if (bottom && right)
        return kBottomRight;
    if (left)
        return kLeft;
    if (right)
        return kRight;
    if (top)
        return kTop;
    if (bottom)
        return kBottom;
    return at.x > r.left && at.x < r.right && at.y > r.top && at.y < r.bottom ? kInside : kOutside;
}

void CaptureSelection::Press(POINT at) {
    at = Clamped(at);
    m_part = HitTest(at);
    m_anchor = at;
    m_start = m_rect;
    if (m_part == kInside) {
        m_action = kMove;
    } else if (m_part != kOutside) {
        m_action = kResize;
    } else {
        m_action = kNew;
        m_has = false;
    }
}

void CaptureSelection::Drag(POINT at) {
    at = Clamped(at);
    switch (m_action) {
        case kNew:
            SetFromCorners(m_anchor, at);
            break;
        case kMove: {
            const LONG w = m_start.right - m_start.left, h = m_start.bottom - m_start.top;
            // Limits the position, not the size: on a width of 100, moving 10..40 by 75 gives
            // 70..100.
            const LONG left = std::clamp<LONG>(m_start.left + at.x - m_anchor.x, 0, m_width - w);
            const LONG top = std::clamp<LONG>(m_start.top + at.y - m_anchor.y, 0, m_height - h);
            m_rect = RECT{left, top, left + w, top + h};
            break;
        }
        case kResize: {
            // The corner or edges opposite the handle stay; the others follow the mouse.
            POINT fixed{m_start.left, m_start.top}, moving{m_start.right, m_start.bottom};
            const bool movesLeft = m_part == kLeft || m_part == kTopLeft || m_part == kBottomLeft;
            const bool movesTop = m_part == kTop || m_part == kTopLeft || m_part == kTopRight;
            const bool movesRight = m_part == kRight || m_part == kTopRight || m_part == kBottomRight;
            const bool movesBottom = m_part == kBottom || m_part == kBottomLeft || m_part == kBottomRight;
            if (movesLeft) {
                fixed.x = m_start.right;
                moving.x = at.x;
            } else if (movesRight) {
                moving.x = at.x;
            }
            if (movesTop) {
                fixed.y = m_start.bottom;
                moving.y = at.y;
            } else if (movesBottom) {
                moving.y = at.y;
            }
            // Sorting the corners lets a handle cross the opposite side: the left edge of 10..40
            // dragged to 60 gives 40..60.
            SetFromCorners(fixed, moving);
            break;
        }
        case kNoAction:
            break;
    }
}

void CaptureSelection::Release(POINT at) {
    Drag(at);
    // Cleared only after the last drag, which needs the action.
    m_action = kNoAction;
    // A click without a drag chooses nothing.
    if (m_has && (m_rect.right <= m_rect.left || m_rect.bottom <= m_rect.top)) {
        m_has = false;
    }
}
