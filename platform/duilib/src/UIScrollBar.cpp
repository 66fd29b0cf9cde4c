// Scroll bar geometry and the container's drawing and handling of its bar.
#include "duilib/UIScrollBar.h"

#include "UIInternal.h"

#include <algorithm>

namespace DuiLib {

// Turns a content rectangle, a scroll range and a position into a track and thumb, and turns
// presses and drags on them into new scroll positions. The container builds a fresh bar for every
// paint, hit test and event, so geometry is not cached; only the drag state lasts between events.
// A press goes through HitTest and either starts a drag or moves by a page. Later mouse moves go
// through PosForDrag to SetScrollPos until the button comes up.
TScrollBar TScrollBar::Vertical(const RECT& rcContent, int range, int pos) {
    TScrollBar bar;
    bar.range = std::max(0, range);
    bar.pos = std::clamp(pos, 0, bar.range);
    bar.page = std::max(0, int(rcContent.bottom - rcContent.top));
    // Without a range, or with content no wider than the bar itself, the track keeps its default
    // and takes no space from the content.
    if (bar.range > 0 && rcContent.right - rcContent.left > kScrollBarWidth)
        bar.track = RECT{rcContent.right - kScrollBarWidth, rcContent.top, rcContent.right, rcContent.bottom};
    return bar;
}

TScrollBar TScrollBar::Horizontal(const RECT& rcContent, int range, int pos) {
    TScrollBar bar;
    bar.horizontal = true;
    bar.range = std::max(0, range);
    bar.pos = std::clamp(pos, 0, bar.range);
    bar.page = std::max(0, int(rcContent.right - rcContent.left));
    if (bar.range > 0 && rcContent.bottom - rcContent.top > kScrollBarWidth)
        bar.track = RECT{rcContent.left, rcContent.bottom - kScrollBarWidth, rcContent.right, rcContent.bottom};
    return bar;
}

RECT TScrollBar::Thumb() const {
    // The sums here run in 64 bits, since length * page can pass the range of int for long
    // content.
    const long long length = TrackLength();
    if (!Visible() || length <= 0)
        return RECT{};
    // The thumb is to the track what the page is to the whole content.
    const long long total = (long long)page + range;
    // A track of 200 with page 200 and range 600 gives 200 * 200 / 800 = 50, unless
    // kScrollThumbMin is larger.
    long long thumb = std::max<long long>(kScrollThumbMin, length * page / std::max<long long>(1, total));
    // On a track shorter than the minimum, the thumb fills the track instead of running out of it.
    thumb = std::min(thumb, length);
    // Position 0 puts the thumb at the track's start and position range puts its end at the
    // track's end. With the numbers above, position 300 starts it 150 * 300 / 600 = 75 in.
    const long long start = TrackStart() + (length - thumb) * pos / range;
    if (horizontal)
        return RECT{int(start), track.top, int(start + thumb), track.bottom};
    return RECT{track.left, int(start), track.right, int(start + thumb)};
}

EScrollPart TScrollBar::HitTest(POINT pt) const {
    if (!Visible() || !::PtInRect(&track, pt))
        return EScrollPart::None;
    RECT thumb = Thumb();
    const long along = horizontal ? pt.x : pt.y;
    if (along < (horizontal ? thumb.left : thumb.top))
        return EScrollPart::PageUp;
    if (along >= (horizontal ? thumb.right : thumb.bottom))
        return EScrollPart::PageDown;
    return EScrollPart::Thumb;
}

// d is the whole distance since the press, not since the last move, so rounding does not add up
// during a drag. With travel 150 and range 600, 15 pixels scroll by 60.
int TScrollBar::PosForDrag(int startPos, int d) const {
    RECT thumb = Thumb();
    const long long thumbLength = horizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
    const long long travel = TrackLength() - thumbLength;
    // A thumb that fills the track cannot move; this also keeps the division below from a zero
    // divisor.
    if (travel <= 0)
        return startPos;
    return int(std::clamp<long long>(startPos + (long long)d * range / travel, 0, range));
}

// ---- the container's bar

TScrollBar CContainerUI::GetVerticalScrollBar() const {
    if (!m_bVScroll)
        return TScrollBar{};
    return TScrollBar::Vertical(ContentRect(), m_szScrollRange.cy, m_szScrollPos.cy);
}

TScrollBar CContainerUI::GetHorizontalScrollBar() const {
    if (!m_bHScroll)
        return TScrollBar{};
    return TScrollBar::Horizontal(ContentRect(), m_szScrollRange.cx, m_szScrollPos.cx);
}

bool CContainerUI::HitsScrollBar(POINT pt) const {
    return GetVerticalScrollBar().HitTest(pt) != EScrollPart::None ||
           GetHorizontalScrollBar().HitTest(pt) != EScrollPart::None;
}

void CContainerUI::PaintScrollBars(HDC hDC) {
    const TScrollBar bars[] = {GetVerticalScrollBar(), GetHorizontalScrollBar()};
    for (const TScrollBar& bar : bars) {
        if (!bar.Visible())
            continue;
        RECT thumb = bar.Thumb();
        // The thumb is drawn one pixel thinner on either side than its track, which is why its
        // corner size is kScrollBarWidth - 2.
        if (bar.horizontal)
            InflateRect(&thumb, 0, -1);
        else
            InflateRect(&thumb, -1, 0);
        const bool dragged = m_bScrollDragging && m_bScrollDragHorizontal == bar.horizontal;
        // A quiet track and a rounded thumb that darkens while it is dragged.
        CRenderEngine::FillRoundRect(hDC, bar.track, kScrollBarWidth, kScrollBarWidth, 0x14000000);
        CRenderEngine::FillRoundRect(hDC, thumb, kScrollBarWidth - 2, kScrollBarWidth - 2,
                                     dragged ? 0x90000000 : 0x5A000000);
    }
}

bool CContainerUI::ScrollBarEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN: {
            // The vertical bar is asked first, so it takes a press in the corner that both tracks
            // cover.
            for (const TScrollBar& bar : {GetVerticalScrollBar(), GetHorizontalScrollBar()}) {
                EScrollPart part = bar.HitTest(event.ptMouse);
                if (part == EScrollPart::None)
                    continue;
                if (part == EScrollPart::Thumb) {
                    m_bScrollDragging = true;
                    m_bScrollDragHorizontal = bar.horizontal;
                    // Despite its name, m_nScrollDragY holds the x coordinate when the horizontal
                    // bar is dragged.
                    m_nScrollDragY = bar.horizontal ? event.ptMouse.x : event.ptMouse.y;
                    m_nScrollDragPos = bar.horizontal ? m_szScrollPos.cx : m_szScrollPos.cy;
                    Invalidate();
                } else if (bar.horizontal) {
                    // An empty content rectangle gives page 0; the step is still at least 1.
                    const int page = std::max(1, bar.page);
                    SetScrollPos(SIZE{m_szScrollPos.cx + (part == EScrollPart::PageUp ? -page : page),
                                      m_szScrollPos.cy});
                } else if (part == EScrollPart::PageUp) {
                    PageUp();
                } else {
                    PageDown();
                }
                return true;
            }
            return false;
        }
        case UIEVENT_MOUSEMOVE: {
            if (!m_bScrollDragging)
                return false;
            if (m_bScrollDragHorizontal) {
                // The bar is rebuilt on every move, so a range that changed meanwhile counts at
                // once, while the start point stays that of the press.
                TScrollBar bar = GetHorizontalScrollBar();
                SetScrollPos(SIZE{bar.PosForDrag(m_nScrollDragPos, event.ptMouse.x - m_nScrollDragY),
                                  m_szScrollPos.cy});
            } else {
                TScrollBar bar = GetVerticalScrollBar();
                SetScrollPos(SIZE{m_szScrollPos.cx,
                                  bar.PosForDrag(m_nScrollDragPos, event.ptMouse.y - m_nScrollDragY)});
            }
            return true;
        }
        case UIEVENT_BUTTONUP:
            if (!m_bScrollDragging)
                return false;
            m_bScrollDragging = false;
            Invalidate();
            return true;
        default:
            return false;
    }
}

}  // namespace DuiLib
