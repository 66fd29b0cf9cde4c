// Painting of the common controls: label and text, button states, option marks, edit boxes with
// caret, selection and hint, progress bars.
#include "UIInternal.h"

#include <algorithm>
#include <cstdlib>

namespace DuiLib {
namespace {

// The fields of by are distances from the four sides, not a rectangle. With rc 0,0,100,20 and by
// 4,2,4,2 the result is 4,2,96,18. Paddings larger than the control give an inverted rectangle,
// which is not corrected here.
RECT Deflate(const RECT& rc, const RECT& by) {
    return RECT{rc.left + by.left, rc.top + by.top, rc.right - by.right, rc.bottom - by.bottom};
}

// Zero stands for "no colour set", so a control cannot ask for the value 0 itself; it gets the
// fallback.
DWORD Or(DWORD color, DWORD fallback) {
    return color ? color : fallback;
}

}  // namespace

// ---- CLabelUI

namespace {

// A text reads as disabled when it is, or when the list row it stands in is: a row that cannot be
// chosen shows it in its texts.
bool DrawnDisabled(CControlUI* text) {
    if (!text->IsEnabled())
        return true;
    for (CControlUI* c = text->GetParent(); c; c = c->GetParent()) {
        // The nearest list row decides alone: the loop stops there, and the state of controls
        // further up is not looked at.
        if (c->GetInterface(L"ListItem"))
            return !c->IsEnabled();
    }
    return false;
}

}  // namespace

// A colour set on the control wins, then the manager's default, then a fixed colour for a control
// that has no manager yet.
void CLabelUI::PaintText(HDC hDC) {
    if (m_sText.IsEmpty())
        return;
    const DWORD normal = Or(m_dwTextColor, m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    const DWORD disabled =
        Or(m_dwDisabledTextColor, m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
    RECT rc = Deflate(m_rcItem, m_rcTextPadding);
    const DWORD color = DrawnDisabled(this) ? disabled : normal;
    if (m_bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

// ---- CTextUI

void CTextUI::PaintText(HDC hDC) {
    if (!m_bShowHtml) {
        CLabelUI::PaintText(hDC);
        return;
    }
    // The rectangles belong to the text last drawn. They are cleared before the empty-text return,
    // so that HandleLinkEvent cannot hit links of a text that is gone.
    m_linkRects.clear();
    if (m_sText.IsEmpty())
        return;
    const DWORD normal = Or(m_dwTextColor, m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    const DWORD disabled =
        Or(m_dwDisabledTextColor, m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
    RECT rc = Deflate(m_rcItem, m_rcTextPadding);
    // A hot link turns a darker, warmer shade of the link colour.
    const DWORD hot = 0xFFD3215F;
    // Drawing also records where each link landed in m_linkRects. HandleLinkEvent tests the mouse
    // against these and sets m_nHotLink, which comes back here at the next paint to pick the link
    // drawn in the hot colour.
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, DrawnDisabled(this) ? disabled : normal,
                                m_iFont, m_uTextStyle, &m_linkRects, m_nHotLink, hot);
}

// Returns true only for a button release that counts as a click on a link. Hot tracking returns
// false even when it changes the hot link.
bool CTextUI::HandleLinkEvent(TEventUI& event) {
    auto linkAt = [&](POINT pt) {
        for (const THtmlLink& link : m_linkRects) {
            if (::PtInRect(&link.rc, pt))
                return link.index;
        }
        return -1;
    };
    switch (event.Type) {
        case UIEVENT_MOUSEMOVE:
        case UIEVENT_MOUSEENTER: {
            int hot = linkAt(event.ptMouse);
            // Mouse moves come in large numbers, so a repaint is asked for only when the hot link
            // really changes; -1 means none is hot.
            if (hot != m_nHotLink) {
                m_nHotLink = hot;
                Invalidate();
            }
            return false;
        }
        case UIEVENT_MOUSELEAVE:
            if (m_nHotLink != -1) {
                m_nHotLink = -1;
                Invalidate();
            }
            return false;
        case UIEVENT_BUTTONUP: {
            if (!::PtInRect(&m_rcItem, event.ptMouse))
                return false;
            // Before the first paint nothing says where the links are: the first one answers.
            int index = m_linkRects.empty() ? 0 : linkAt(event.ptMouse);
            if (index < 0)
                return false;
            if (m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_LINK, WPARAM(index));
            return true;
        }
        default:
            return false;
    }
}

// ---- CDateTimeUI

void CDateTimeUI::PaintStatusImage(HDC hDC) {
    // The drop-down mark at the right end: a small chevron, blue while the calendar is open.
    constexpr int kMarkHalfWidthPx = 4;
    constexpr int kMarkRightPx = 10;
    const DWORD color = !IsEnabled() ? 0xFFB4BAC2 : (m_pWindow ? 0xFF2973C7 : 0xFF6B7785);
    // With right 200, top 0 and bottom 20 the tip of the mark is at 190,12 and its arms rise to
    // 186,8 and 194,8.
    const int cx = m_rcItem.right - kMarkRightPx;
    const int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
    // A box too narrow for the whole mark shows none.
    if (cx - kMarkHalfWidthPx <= m_rcItem.left)
        return;
    CRenderEngine::DrawLine(hDC, RECT{cx - kMarkHalfWidthPx, cy - 2, cx, cy + 2}, 1, color);
    // The RECT carries the two end points of a line here, not a box, so its bottom may lie above
    // its top.
    CRenderEngine::DrawLine(hDC, RECT{cx, cy + 2, cx + kMarkHalfWidthPx, cy - 2}, 1, color);
}

// ---- CButtonUI

void CButtonUI::PaintStatusImage(HDC hDC) {
    // Focus and disabled are added to a local copy; m_uButtonState itself must not gain them by
    // painting.
    UINT state = m_uButtonState;
    if (IsFocused())
        state |= UISTATE_FOCUSED;
    if (!IsEnabled())
        state |= UISTATE_DISABLED;
    TStateImages images;
    images.normal = m_sNormalImage;
    images.hot = m_sHotImage;
    images.pushed = m_sPushedImage;
    images.focused = m_sFocusedImage;
    images.disabled = m_sDisabledImage;
    LPCTSTR image = SelectStateImage(state, images);
    // A null choice means there is no picture for this state, and nothing is drawn.
    if (image)
        DrawImage(hDC, image);
}

void CButtonUI::PaintText(HDC hDC) {
    if (m_sText.IsEmpty())
        return;
    // Unlike PaintStatusImage, this does not add the focus bit, so gaining the focus does not
    // recolour the text.
    UINT state = m_uButtonState;
    if (!IsEnabled())
        state |= UISTATE_DISABLED;
    const DWORD normal = Or(m_dwTextColor, m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    const DWORD disabled =
        Or(m_dwDisabledTextColor, m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
    const DWORD color = SelectStateColor(state, normal, m_dwHotTextColor, m_dwPushedTextColor, 0, disabled);
    RECT rc = Deflate(m_rcItem, m_rcTextPadding);
    if (m_bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, m_iFont, m_uTextStyle);
}

// ---- COptionUI

void COptionUI::PaintStatusImage(HDC hDC) {
    // A selected option shows its selected picture in place of the state ones.
    if (m_bSelected && !m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage))
        return;
    // Also reached when the selected picture could not be drawn, so a selected option still falls
    // back to the button pictures.
    CButtonUI::PaintStatusImage(hDC);
}

// ---- CEditUI

void CEditUI::SetTipValue(LPCTSTR pStrTipValue) {
    // Null is stored as an empty string, which PaintText takes as "no hint".
    m_sTipValue = pStrTipValue ? pStrTipValue : L"";
    Invalidate();
}
LPCTSTR CEditUI::GetTipValue() const {
    return m_sTipValue;
}
void CEditUI::SetTipValueColor(DWORD dwColor) {
    m_dwTipValueColor = dwColor;
    Invalidate();
}

// Finds the character boundary nearest to the point. Adding m_nScrollX undoes the shift PaintText
// applies. With offsets 0, 10, 18 an x of 6 gives 1; an x of 5 is a tie and stays at 0, since only
// a strictly nearer boundary wins.
long CEditUI::CharFromPoint(POINT pt) const {
    const std::wstring text = GetDisplayText().str();
    const std::vector<int> offsets = CRenderEngine::GetCharOffsets(m_pManager, text, m_iFont);
    const int x = pt.x - (m_rcItem.left + m_rcTextPadding.left) + m_nScrollX;
    long best = 0;
    for (size_t i = 1; i < offsets.size(); i++) {
        if (std::abs(offsets[i] - x) < std::abs(offsets[size_t(best)] - x))
            best = long(i);
    }
    return best;
}

void CEditUI::PaintText(HDC hDC) {
    RECT rc = Deflate(m_rcItem, m_rcTextPadding);
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // Caret, selection and CharFromPoint all measure from the left edge of a single line, so
    // wrapping, ellipsis, centring and right alignment are taken out. DT_NOPREFIX keeps an
    // ampersand an ordinary character.
    const UINT style = (m_uTextStyle & ~UINT(DT_WORDBREAK | DT_END_ELLIPSIS | DT_CENTER | DT_RIGHT)) |
                       DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const std::wstring text = GetDisplayText().str();
    // The hint shows only in an empty box without focus. There is no return after it, because
    // m_rcCaret must still be worked out below.
    if (text.empty() && !m_sTipValue.IsEmpty() && !IsFocused()) {
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sTipValue, m_dwTipValueColor, m_iFont, style);
    }
    // Where each character starts; the caret and selection are placed on these boundaries.
    const std::vector<int> offsets = CRenderEngine::GetCharOffsets(m_pManager, text, m_iFont);
    const long len = long(text.size());
    // The caret stands at m_nSelEnd, the moving end of the selection. It indexes offsets, which
    // therefore needs one entry more than the text has characters, even for an empty text.
    const long caret = std::clamp(m_nSelEnd, 0L, len);
    // One pixel is kept back for the caret, which is one pixel wide.
    const int room = rc.right - rc.left - 1;
    // Scroll just enough to keep the caret inside the box.
    const int caretX = offsets[size_t(caret)];
    // With room 99 and the caret at 150, an unscrolled box scrolls to 51, which puts the caret on
    // the last free pixel.
    if (caretX - m_nScrollX > room)
        m_nScrollX = caretX - room;
    if (caretX < m_nScrollX)
        m_nScrollX = caretX;
    // After text was deleted the old scroll may be too large. With room 99, a text now 120 wide
    // allows at most 21, so no gap stays open at the right.
    m_nScrollX = std::clamp(m_nScrollX, 0, std::max(0, offsets.back() - room));
    if (caretX - m_nScrollX > room)
        m_nScrollX = caretX - room;

    // Scrolled text begins left of rc and would otherwise run over the padding.
    CRenderClip clip(hDC, rc);
    // A fixed sample gives the line height, so the caret is equally tall in an empty box and
    // beside any text.
    const SIZE line = CRenderEngine::GetTextSize(hDC, m_pManager, L"Ag", m_iFont, 0);
    const int top = rc.top + (rc.bottom - rc.top - line.cy) / 2;
    // Selecting backwards leaves m_nSelStart behind m_nSelEnd, so the two are put in order first.
    const long selStart = std::clamp(std::min(m_nSelStart, m_nSelEnd), 0L, len),
               selEnd = std::clamp(std::max(m_nSelStart, m_nSelEnd), 0L, len);
    if (selEnd > selStart && IsFocused()) {
        RECT sel{rc.left + offsets[size_t(selStart)] - m_nScrollX, top,
                 rc.left + offsets[size_t(selEnd)] - m_nScrollX, top + line.cy};
        // Drawn before the text, which would otherwise be covered.
        CRenderEngine::DrawColor(hDC, sel, m_pManager ? m_pManager->GetDefaultSelectedBkColor() : 0xFFBAE4FF);
    }
    if (!text.empty()) {
        const DWORD normal = Or(m_dwTextColor, m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
        const DWORD disabled =
            Or(m_dwDisabledTextColor, m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
        // The rectangle is moved left by the scroll and widened to hold the whole text; the clip
        // cuts off what lies outside the box.
        RECT rcText{rc.left - m_nScrollX, rc.top,
                    std::max(rc.right, rc.left - m_nScrollX + offsets.back() + 1), rc.bottom};
        CRenderEngine::DrawText(hDC, m_pManager, rcText, text.c_str(), IsEnabled() ? normal : disabled,
                                m_iFont, style);
    }
    // Kept up to date even when the caret is not drawn.
    m_rcCaret = RECT{rc.left + caretX - m_nScrollX, top, rc.left + caretX - m_nScrollX + 1, top + line.cy};
    if (IsFocused() && !m_bReadOnly && IsEnabled()) {
        // The alpha byte is forced to full, so 0x00336699 is drawn as 0xFF336699.
        CRenderEngine::DrawColor(hDC, m_rcCaret, Or(m_dwTextColor, 0xFF000000) | 0xFF000000);
        // The window's caret stands where this one is drawn: the input method puts its pre-edit there.
        if (m_pManager && m_pManager->GetPaintWindow()) {
            ::CreateCaret(m_pManager->GetPaintWindow(), nullptr, 1, int(line.cy));
            ::SetCaretPos(int(m_rcCaret.left), int(m_rcCaret.top));
        }
    }
}

// ---- CRichEditUI

// The text services draw the box's content themselves (DoPaint); the plain text is drawn only for a
// box that has none.
void CRichEditUI::PaintText(HDC hDC) {
    if (m_pServices != nullptr)
        return;
    const CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    RECT rc = ContentRect();
    const DWORD color = IsEnabled() ? (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000)
                                    : (m_pManager ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA);
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, -1, DT_WORDBREAK | DT_NOPREFIX);
}

// ---- CProgressUI

void CProgressUI::PaintStatusImage(HDC hDC) {
    // An empty or reversed range has no done part, and would make the divisions below divide by
    // zero or a negative span.
    if (m_sForeImage.IsEmpty() || m_nMax <= m_nMin)
        return;
    const int w = m_rcItem.right - m_rcItem.left, h = m_rcItem.bottom - m_rcItem.top;
    // In 64 bits, since the distance between two ints may not fit an int. A value outside the
    // range counts as its nearer end.
    const long long span = (long long)m_nMax - m_nMin,
                    done = std::clamp<long long>((long long)m_nValue - m_nMin, 0, span);
    // The fore picture shows the done part: cut from the picture and drawn at the same place.
    wchar_t modify[128];
    if (m_bHorizontal) {
        // A bar 200 wide with range 0 to 100 and value 25 gives 50 pixels.
        const int cx = int(w * done / span);
        swprintf(modify, 128, L"dest='0,0,%d,%d' source='0,0,%d,%d'", cx, h, cx, h);
    } else {
        // An upright bar fills from the bottom: height 80 at a quarter gives cy 20, so the strip
        // from 60 to 80 is drawn.
        const int cy = int(h * done / span);
        swprintf(modify, 128, L"dest='0,%d,%d,%d' source='0,%d,%d,%d'", h - cy, w, h, h - cy, w, h);
    }
    DrawImage(hDC, m_sForeImage, modify);
}

}  // namespace DuiLib
