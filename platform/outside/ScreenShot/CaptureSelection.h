// The rectangle a capture is choosing, as the mouse shapes it: a press outside it starts a new one, a
// press inside moves it, a press on an edge or corner handle resizes it; it stays on the screen.
#pragma once

#include <windows.h>

class CaptureSelection {
public:
    enum Part {
        kOutside,
        kInside,
        kLeft,
        kTop,
        kRight,
        kBottom,
        kTopLeft,
        kTopRight,
        kBottomLeft,
        kBottomRight
    };
    static constexpr int kHandleReachPx = 4;

    CaptureSelection(int screenWidth, int screenHeight);

    void Press(POINT at);
    void Drag(POINT at);
    void Release(POINT at);

    bool HasRect() const { return m_has; }
    bool Pressed() const { return m_action != kNoAction; }
    // Right and bottom exclusive; empty when there is none.
    RECT Rect() const { return m_has ? m_rect : RECT{0, 0, 0, 0}; }
    Part HitTest(POINT at) const;

private:
    enum Action { kNoAction, kNew, kMove, kResize };
    POINT Clamped(POINT at) const;
    void SetFromCorners(POINT a, POINT b);

    int m_width;
    int m_height;
    bool m_has = false;
    RECT m_rect{};
    Action m_action = kNoAction;
    Part m_part = kOutside;
    POINT m_anchor{};
    RECT m_start{};
};
