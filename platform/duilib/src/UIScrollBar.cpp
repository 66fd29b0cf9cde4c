// Scroll bar geometry and the container's drawing and handling of its bar.
#include "duilib/UIScrollBar.h"

#include "UIInternal.h"

#include <algorithm>

namespace DuiLib {

TScrollBar TScrollBar::Vertical(const RECT& rcContent, int range, int pos) {
    TScrollBar bar;
    bar.range = std::max(0, range);
    bar.pos = std::clamp(pos, 0, bar.range);
    bar.page = std::max(0, int(rcContent.bottom - rcContent.top));
    if (bar.range > 0 && rcContent.right - rcContent.left > kScrollBarWidth)
        bar.track = RECT{rcContent.right - kScrollBarWidth, rcContent.top, rcContent.right, rcContent.bottom};
    return bar;
}

RECT TScrollBar::Thumb() const {
    const int length = track.bottom - track.top;
    if (!Visible() || length <= 0)
        return RECT{};
    // The thumb is to the track what the page is to the whole content.
    const long long total = (long long)page + range;
    int thumb =
        int(std::max<long long>(kScrollThumbMin, (long long)length * page / std::max<long long>(1, total)));
    thumb = std::min(thumb, length);
    const int top = track.top + int((long long)(length - thumb) * pos / range);
    return RECT{track.left, top, track.right, top + thumb};
}

EScrollPart TScrollBar::HitTest(POINT pt) const {
    if (!Visible() || !::PtInRect(&track, pt))
        return EScrollPart::None;
    RECT thumb = Thumb();
    if (pt.y < thumb.top)
        return EScrollPart::PageUp;
    if (pt.y >= thumb.bottom)
        return EScrollPart::PageDown;
    return EScrollPart::Thumb;
}

int TScrollBar::PosForDrag(int startPos, int dy) const {
    RECT thumb = Thumb();
    const int travel = (track.bottom - track.top) - (thumb.bottom - thumb.top);
    if (travel <= 0)
        return startPos;
    return std::clamp(startPos + int((long long)dy * range / travel), 0, range);
}

// ---- the container's bar

TScrollBar CContainerUI::GetVerticalScrollBar() const {
    if (!m_bVScroll)
        return TScrollBar{};
    return TScrollBar::Vertical(ContentRect(), m_szScrollRange.cy, m_szScrollPos.cy);
}

void CContainerUI::PaintScrollBars(HDC hDC) {
    TScrollBar bar = GetVerticalScrollBar();
    if (!bar.Visible())
        return;
    RECT thumb = bar.Thumb();
    InflateRect(&thumb, -1, 0);
    // A quiet track and a rounded thumb that darkens while it is dragged.
    CRenderEngine::FillRoundRect(hDC, bar.track, kScrollBarWidth, kScrollBarWidth, 0x14000000);
    CRenderEngine::FillRoundRect(hDC, thumb, kScrollBarWidth - 2, kScrollBarWidth - 2,
                                 m_bScrollDragging ? 0x90000000 : 0x5A000000);
}

bool CContainerUI::ScrollBarEvent(TEventUI& event) {
    TScrollBar bar = GetVerticalScrollBar();
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN: {
            EScrollPart part = bar.HitTest(event.ptMouse);
            if (part == EScrollPart::None)
                return false;
            if (part == EScrollPart::PageUp) {
                PageUp();
            } else if (part == EScrollPart::PageDown) {
                PageDown();
            } else {
                m_bScrollDragging = true;
                m_nScrollDragY = event.ptMouse.y;
                m_nScrollDragPos = m_szScrollPos.cy;
                Invalidate();
            }
            return true;
        }
        case UIEVENT_MOUSEMOVE:
            if (!m_bScrollDragging)
                return false;
            SetScrollPos(
                SIZE{m_szScrollPos.cx, bar.PosForDrag(m_nScrollDragPos, event.ptMouse.y - m_nScrollDragY)});
            return true;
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
