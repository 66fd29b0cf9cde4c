// The crop rectangle of the picture cropper as the mouse moves, resizes and releases it, in window
// pixels: the starting square, the handle areas, the cursor they show, the drag rules that keep the
// rectangle inside the window and at least kMinSidePx wide and high. No window here, so the company-logo
// cropper and the tests use the same rules.
#pragma once

#include <windows.h>

struct CropRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const CropRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

class CropGeometry {
public:
    static constexpr int kMinSidePx = 20;
    static constexpr int kHandleHalfPx = 2;
    static constexpr double kStartShare = 0.75;

    enum Cursor { kArrow, kSizeAll, kSizeWE, kSizeNS, kSizeNWSE, kSizeNESW };
    // Handle areas, in their drawing order.
    enum Area {
        kTopLeft,
        kTopMiddle,
        kTopRight,
        kMiddleLeft,
        kMiddleRight,
        kBottomLeft,
        kBottomMiddle,
        kBottomRight,
        kAreaCount
    };

    // The starting square of a window: three quarters of its shorter side (at least kMinSidePx), centred.
    static CropRect InitialSquare(int width, int height);
    // Where a picture of width x height goes in an area of areaWidth x areaHeight: its own size when it
    // fits, else scaled down to the area's width or height, keeping its shape; centred.
    static CropRect FitInto(int width, int height, int areaWidth, int areaHeight);
    // The eight 4 x 4 handle squares drawn on the rectangle's corners and edge midpoints.
    static void HandleSquares(const CropRect& rect, RECT squares[kAreaCount]);
    // Where the size label goes, for a label of the measured size: above the rectangle when there is
    // room, else inside its top; to the left of its right edge when it would leave the window.
    static CropRect LabelBox(const CropRect& rect, double textWidth, double textHeight, int windowWidth);

    CropGeometry() = default;
    CropGeometry(int width, int height);

    const CropRect& Rect() const { return m_rect; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Cursor CurrentCursor() const { return m_cursor; }
    bool Changed() const { return m_changed; }

    // A move with no button: the cursor under the point, which is kept for the next press.
    Cursor Hover(POINT p);
    // The rectangle pulled inside the window, as every paint leaves it.
    void Clamp();
    void Press(POINT p);
    void Drag(POINT p);
    // True when a cut is to be saved now (a change since the last cut, and a rectangle that is not empty).
    bool Release();

private:
    void Areas(RECT areas[kAreaCount]) const;

    int m_width = 0;
    int m_height = 0;
    CropRect m_rect;
    CropRect m_pressed;
    POINT m_last{0, 0};
    bool m_top = false;
    bool m_bottom = false;
    bool m_left = false;
    bool m_right = false;
    bool m_changed = false;
    Cursor m_cursor = kArrow;
};
