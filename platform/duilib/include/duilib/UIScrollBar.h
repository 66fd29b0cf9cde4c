// The scroll bars a scrolling container draws over the right or bottom edge of its content: where a
// thumb sits for a scroll position, which part a point falls on, and the position a dragged thumb asks for.
#pragma once

#include "duilib/UIBase.h"

namespace DuiLib {

constexpr int kScrollBarWidth = 8;
constexpr int kScrollThumbMin = 16;

enum class EScrollPart { None, PageUp, Thumb, PageDown };

struct UILIB_API TScrollBar {
    RECT track{};   // the whole bar
    int range = 0;  // the largest scroll position; 0: nothing to scroll, no bar
    int pos = 0;
    int page = 0;  // the visible length of the content
    bool horizontal = false;

    // The vertical bar of content rc: the right kScrollBarWidth pixels, empty when nothing scrolls.
    static TScrollBar Vertical(const RECT& rcContent, int range, int pos);
    // The horizontal bar: the bottom kScrollBarWidth pixels.
    static TScrollBar Horizontal(const RECT& rcContent, int range, int pos);
    bool Visible() const { return range > 0 && track.bottom > track.top && track.right > track.left; }
    RECT Thumb() const;
    EScrollPart HitTest(POINT pt) const;
    // The scroll position when the thumb, grabbed at a position startPos, is dragged by d pixels along the bar.
    int PosForDrag(int startPos, int d) const;

private:
    long long TrackStart() const { return horizontal ? track.left : track.top; }
    long long TrackLength() const { return horizontal ? track.right - track.left : track.bottom - track.top; }
};

}  // namespace DuiLib
