/*
 * Computes the crop rectangle and its handles from plain numbers and mouse points. Calls follow
 * the mouse: Hover picks the cursor, Press uses that cursor to decide between a move and the held
 * edges, Drag changes m_rect, and Release reports whether there is something to save. A move works
 * on m_rect directly, while a resize works on m_pressed, a raw copy whose edges may cross. A
 * resize is not limited to the window until Clamp is called.
 */
#include "core/dialogs/CropGeometry.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kLabelMarginPx = 6;

bool Inside(const RECT& r, POINT p) {
    // The right and bottom edges are outside, so areas that touch share no pixel.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT Square(int x, int y) {
    return RECT{x - CropGeometry::kHandleHalfPx, y - CropGeometry::kHandleHalfPx,
                x + CropGeometry::kHandleHalfPx, y + CropGeometry::kHandleHalfPx};
}

}  // namespace

CropRect CropGeometry::InitialSquare(int width, int height) {
    // A 400 x 200 window gives min(300, 150) = 150, placed at left 125 and top 25. A 20 x 10
    // window gives the minimum of 20, so top is -5 until Clamp cuts it.
    const int side = std::max(
        kMinSidePx, std::min(static_cast<int>(kStartShare * width), static_cast<int>(kStartShare * height)));
    CropRect r;
    r.left = (width - side) / 2;
    r.top = (height - side) / 2;
    r.right = r.left + side;
    r.bottom = r.top + side;
    return r;
}

CropRect CropGeometry::FitInto(int width, int height, int areaWidth, int areaHeight) {
    int w = width;
    int h = height;
    if (width > areaWidth || height > areaHeight) {
        // The side that overshoots more sets the scale. 800 x 400 in 200 x 200 compares 2 with 4,
        // so the width becomes 200, the height 100 and the top 50. Equal ratios take the height
        // branch.
        if (static_cast<double>(height) / areaHeight < static_cast<double>(width) / areaWidth) {
            w = areaWidth;
            h = static_cast<int>(static_cast<double>(areaWidth) * height / width);
        } else {
            h = areaHeight;
            w = static_cast<int>(static_cast<double>(areaHeight) * width / height);
        }
    }
    CropRect r;
    r.left = (areaWidth - w) / 2;
    r.top = (areaHeight - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

void CropGeometry::HandleSquares(const CropRect& r, RECT squares[kAreaCount]) {
    const int cx = r.left + (r.right - r.left) / 2;
    const int cy = r.top + (r.bottom - r.top) / 2;
    squares[kTopLeft] = Square(r.left, r.top);
    squares[kTopMiddle] = Square(cx, r.top);
    squares[kTopRight] = Square(r.right, r.top);
    squares[kMiddleLeft] = Square(r.left, cy);
    squares[kMiddleRight] = Square(r.right, cy);
    squares[kBottomLeft] = Square(r.left, r.bottom);
    squares[kBottomMiddle] = Square(cx, r.bottom);
    squares[kBottomRight] = Square(r.right, r.bottom);
}

CropRect CropGeometry::LabelBox(const CropRect& rect, double textWidth, double textHeight, int windowWidth) {
    const int boxWidth = static_cast<int>(textWidth + kLabelMarginPx);
    const int boxHeight = static_cast<int>(textHeight + kLabelMarginPx);
    CropRect box;
    // Needs strictly more room than the box: a box 20 high goes above a rectangle at top 30,
    // starting at 10, but stays inside one at top 20.
    box.top = boxHeight < rect.top ? rect.top - boxHeight : rect.top;
    box.left = rect.left + boxWidth > windowWidth ? rect.left - boxWidth : rect.left;
    box.right = box.left + boxWidth;
    box.bottom = box.top + boxHeight;
    return box;
}

CropGeometry::CropGeometry(int width, int height)
    : m_width(width), m_height(height), m_rect(InitialSquare(width, height)) {}

// The corners keep their squares; the edges are the strips between them, so a corner wins at its end.
void CropGeometry::Areas(RECT areas[kAreaCount]) const {
    // Fills all eight entries; the four edge entries are then replaced by strips. With a rectangle
    // from 10 to 110 across, the top strip runs from 12 to 108, clear of both corner squares.
    HandleSquares(m_rect, areas);
    const CropRect& r = m_rect;
    const int h = kHandleHalfPx;
    areas[kTopMiddle] = RECT{r.left + h, r.top - h, r.right - h, r.top + h};
    areas[kBottomMiddle] = RECT{r.left + h, r.bottom - h, r.right - h, r.bottom + h};
    areas[kMiddleLeft] = RECT{r.left - h, r.top + h, r.left + h, r.bottom - h};
    areas[kMiddleRight] = RECT{r.right - h, r.top + h, r.right + h, r.bottom - h};
}

// Also sets m_cursor, which Press and Drag rely on, so it has to run before a press.
CropGeometry::Cursor CropGeometry::Hover(POINT p) {
    RECT a[kAreaCount];
    Areas(a);
    const RECT inside{m_rect.left, m_rect.top, m_rect.right, m_rect.bottom};
    if (Inside(a[kTopLeft], p) || Inside(a[kBottomRight], p)) {
        m_cursor = kSizeNWSE;
    } else if (Inside(a[kTopRight], p) || Inside(a[kBottomLeft], p)) {
        m_cursor = kSizeNESW;
    } else if (Inside(a[kMiddleLeft], p) || Inside(a[kMiddleRight], p)) {
        m_cursor = kSizeWE;
    } else if (Inside(a[kTopMiddle], p) || Inside(a[kBottomMiddle], p)) {
        m_cursor = kSizeNS;
    } else if (Inside(inside, p)) {
        m_cursor = kSizeAll;
    } else {
        m_cursor = kArrow;
    }
    return m_cursor;
}

// Cuts each edge by itself, so the rectangle can shrink: -10 to 50 becomes 0 to 50. A move in Drag
// keeps the size instead.
void CropGeometry::Clamp() {
    m_rect.left = std::max(m_rect.left, 0);
    m_rect.top = std::max(m_rect.top, 0);
    m_rect.right = std::min(m_rect.right, m_width);
    m_rect.bottom = std::min(m_rect.bottom, m_height);
}

void CropGeometry::Press(POINT p) {
    if (m_cursor == kSizeAll) {
        // A move needs only the starting point; no edge is held.
        m_last = p;
        return;
    }
    m_pressed = m_rect;
    RECT a[kAreaCount];
    Areas(a);
    // kArrow, the value before the first Hover, still lets a corner be taken; an edge needs its
    // own cursor.
    const bool diagonalDown = m_cursor == kSizeNWSE || m_cursor == kArrow;
    const bool diagonalUp = m_cursor == kSizeNESW || m_cursor == kArrow;
    if (Inside(a[kTopLeft], p) && diagonalDown) {
        m_top = m_left = true;
    } else if (Inside(a[kBottomRight], p) && diagonalDown) {
        m_bottom = m_right = true;
    } else if (Inside(a[kTopRight], p) && diagonalUp) {
        m_top = m_right = true;
    } else if (Inside(a[kBottomLeft], p) && diagonalUp) {
        m_bottom = m_left = true;
    } else if (Inside(a[kTopMiddle], p) && m_cursor == kSizeNS) {
        m_top = true;
    } else if (Inside(a[kBottomMiddle], p) && m_cursor == kSizeNS) {
        m_bottom = true;
    } else if (Inside(a[kMiddleLeft], p) && m_cursor == kSizeWE) {
        m_left = true;
    } else if (Inside(a[kMiddleRight], p) && m_cursor == kSizeWE) {
        m_right = true;
    }
}

void CropGeometry::Drag(POINT p) {
    m_changed = true;
    if (m_cursor == kSizeAll) {
        int dx = p.x - m_last.x;
        int dy = p.y - m_last.y;
        // The shift is shortened rather than the rectangle: 50 to 150 in a window 200 wide, moved
        // by 80, gets 50 and ends at 100 to 200.
        if (m_rect.left + dx < 0)
            dx = -m_rect.left;
        if (m_rect.right + dx >= m_width)
            dx = m_width - m_rect.right;
        if (m_rect.top + dy < 0)
            dy = -m_rect.top;
        if (m_rect.bottom + dy >= m_height)
            dy = m_height - m_rect.bottom;
        m_rect.left += dx;
        m_rect.right += dx;
        m_rect.top += dy;
        m_rect.bottom += dy;
        // Kept even when the shift was shortened, so the rectangle follows at once when the mouse
        // turns back.
        m_last = p;
        return;
    }
    // The press hit no handle, so the rectangle stays.
    if (!m_top && !m_bottom && !m_left && !m_right)
        return;
    if (m_top)
        m_pressed.top = p.y;
    if (m_bottom)
        m_pressed.bottom = p.y;
    if (m_left)
        m_pressed.left = p.x;
    if (m_right)
        m_pressed.right = p.x;
    // Only the copy is put in order. With the left edge held and the right at 100, a point at 130
    // leaves m_pressed at 130 and 100 but shows 100 to 130, and the same edge stays held on the
    // way back.
    CropRect next = m_pressed;
    if (next.left > next.right)
        std::swap(next.left, next.right);
    if (next.top > next.bottom)
        std::swap(next.top, next.bottom);
    if (next.Width() < kMinSidePx) {
        // The side that has not moved since the last rectangle stays put. From 50 to 150, pulling
        // the right edge to 60 gives 50 to 70; pulling the left edge to 140 gives 130 to 150.
        if (next.left == m_rect.left)
            next.right = next.left + kMinSidePx;
        else
            next.left = next.right - kMinSidePx;
    }
    if (next.Height() < kMinSidePx) {
        if (next.top == m_rect.top)
            next.bottom = next.top + kMinSidePx;
        else
            next.top = next.bottom - kMinSidePx;
    }
    m_rect = next;
}

bool CropGeometry::Release() {
    if (m_rect.Width() <= 0 || m_rect.Height() <= 0)
        return false;
    m_top = m_bottom = m_left = m_right = false;
    // Read and then cleared, so a second Release with no Drag between them returns false.
    const bool save = m_changed;
    m_changed = false;
    return save;
}
