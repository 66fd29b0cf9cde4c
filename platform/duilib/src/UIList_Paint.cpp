// Painting of lists and combos: row backgrounds by state (selected, hot, alternate), row texts per
// column, menu-like rows with their own look, and the combo box with its chosen text.
#include "UIInternal.h"

namespace DuiLib {
namespace {

// The shade alternate rows take over the plain background.
constexpr DWORD kAlternateShade = 0x0A000000;

// Holds one row's look for a single paint. The image strings are only pointed to, not copied, so a
// RowLook must not outlive the list info or the row that supplied them.
struct RowLook {
    DWORD bk = 0;
    LPCTSTR bkImage = nullptr;
    DWORD hotBk = 0;
    LPCTSTR hotImage = nullptr;
    DWORD selectedBk = 0;
    LPCTSTR selectedImage = nullptr;
    DWORD disabledBk = 0;
    DWORD line = 0;
    bool alternate = false;
};

// A null info gives the default look: zero colours, no images, no line and no alternate shade, so
// a row without an owner can still go through DrawRowBk.
RowLook LookOf(const TListInfoUI* info) {
    RowLook look;
    if (!info)
        return look;
    look.bk = info->dwBkColor;
    look.bkImage = info->sBkImage;
    look.hotBk = info->dwHotBkColor;
    look.hotImage = info->sHotImage;
    look.selectedBk = info->dwSelectedBkColor;
    look.selectedImage = info->sSelectedImage;
    look.disabledBk = info->dwDisabledBkColor;
    look.line = info->dwLineColor;
    look.alternate = info->bAlternateBk;
    return look;
}

// Exactly one state branch runs, in the order disabled, selected, hot, plain: a selected row under
// the mouse keeps its selected look. Within a branch the image goes over the colour; a disabled
// row gets the colour alone.
void DrawRowBk(HDC hDC, CControlUI* row, const RowLook& look, UINT state, bool selected, int index) {
    CPaintManagerUI* manager = row->GetManager();
    const RECT& rc = row->GetPos();
    auto has = [](LPCTSTR s) { return s && *s; };
    if (!row->IsEnabled()) {
        CRenderEngine::DrawColor(hDC, rc, look.disabledBk);
    } else if (selected) {
        CRenderEngine::DrawColor(hDC, rc, look.selectedBk);
        if (has(look.selectedImage))
            CRenderEngine::DrawImageString(hDC, manager, rc, look.selectedImage);
    } else if (state & UISTATE_HOT) {
        CRenderEngine::DrawColor(hDC, rc, look.hotBk);
        if (has(look.hotImage))
            CRenderEngine::DrawImageString(hDC, manager, rc, look.hotImage);
    } else {
        CRenderEngine::DrawColor(hDC, rc, look.bk);
        if (has(look.bkImage))
            CRenderEngine::DrawImageString(hDC, manager, rc, look.bkImage);
        // Drawn last in this branch so that it tints the image as well as the colour. Indexes 1, 3
        // and 5 are shaded, 0 and 2 are not; an index of -1 gives a remainder of -1 and stays
        // plain.
        if (look.alternate && index % 2 == 1)
            CRenderEngine::DrawColor(hDC, rc, kAlternateShade);
    }
    if (look.line) {
        // The line is the row's own bottom pixel row: for top 20 and bottom 50 it covers 49 to 50.
        // It comes after the state branches, so the background cannot hide it; a zero colour means
        // no line.
        RECT line{rc.left, rc.bottom - 1, rc.right, rc.bottom};
        CRenderEngine::DrawColor(hDC, line, look.line);
    }
}

// Tests the states in the same order as DrawRowBk. Keep the two in step, or a row could get the
// text colour of one state on the background of another.
DWORD RowTextColor(const TListInfoUI& info, CControlUI* row, UINT state, bool selected) {
    if (!row->IsEnabled())
        return info.dwDisabledTextColor;
    if (selected)
        return info.dwSelectedTextColor;
    if (state & UISTATE_HOT)
        return info.dwHotTextColor;
    return info.dwTextColor;
}

// The mouse over one of a row's own controls (its label, its picture) is over the row.
bool HotWithin(CControlUI* row) {
    // Climbs from the hot control through its parents until it meets the row. With no manager or
    // no hot control the loop never starts and the answer is false.
    CPaintManagerUI* manager = row->GetManager();
    for (CControlUI* c = manager ? manager->GetHotControl() : nullptr; c; c = c->GetParent()) {
        if (c == row)
            return true;
    }
    return false;
}

// The second argument holds four margins, not a rectangle: {0, 0, 100, 20} with {4, 2, 4, 2} gives
// {4, 2, 96, 18}. Nothing is clamped, so margins wider than the rectangle turn its edges around.
RECT Deflate(const RECT& rc, const RECT& by) {
    return RECT{rc.left + by.left, rc.top + by.top, rc.right - by.right, rc.bottom - by.bottom};
}

}  // namespace

// ---- rows that are plain controls

void CListElementUI::DrawItemBk(HDC hDC, const RECT&) {
    DrawRowBk(hDC, this, LookOf(m_pOwner ? m_pOwner->GetListInfo() : nullptr), m_uButtonState, m_bSelected,
              m_iIndex);
}

void CListElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem))
        return;
    CRenderClip clip(hDC, m_rcItem);
    // The background must come before the base class paints, or it would cover what that draws.
    DrawItemBk(hDC, m_rcItem);
    CControlUI::DoPaint(hDC, rcPaint);
}

void CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem))
        return;
    CRenderClip clip(hDC, m_rcItem);
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (m_sText.IsEmpty() || !m_pOwner)
        return;
    const TListInfoUI* info = m_pOwner->GetListInfo();
    if (!info)
        return;
    RECT rc = Deflate(rcItem, info->rcTextPadding);
    const DWORD color = RowTextColor(*info, this, m_uButtonState, m_bSelected);
    if (info->bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, m_sText, color, info->nFont, info->uTextStyle);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, info->nFont, info->uTextStyle);
}

void CListTextElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem))
        return;
    CRenderClip clip(hDC, m_rcItem);
    DrawItemBk(hDC, m_rcItem);
    // Checked only after the background is drawn, so a row without list info still shows its
    // background but no text.
    const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    if (!info)
        return;
    const DWORD color = RowTextColor(*info, this, m_uButtonState, m_bSelected);
    // Without columns there are no cells to place, so the row's single text is drawn across its
    // whole width.
    if (info->nColumns <= 0) {
        DrawItemText(hDC, m_rcItem);
        return;
    }
    // One cell per header column, at the column's horizontal place.
    for (int i = 0; i < info->nColumns && i < UILIST_MAX_COLUMNS; i++) {
        // Left and right come from the header, top and bottom from the row. A column from 100 to
        // 180 in a row from 40 to 60, with padding {4, 2, 4, 2}, gives the cell {104, 42, 176,
        // 58}.
        RECT cell{info->rcColumn[i].left, m_rcItem.top, info->rcColumn[i].right, m_rcItem.bottom};
        cell = Deflate(cell, info->rcTextPadding);
        LPCTSTR text = GetText(i);
        if (!text || !*text)
            continue;
        // Lives for one pass of the loop, keeping a long text from running into the next column.
        CRenderClip cellClip(hDC, cell);
        if (info->bShowHtml)
            CRenderEngine::DrawHtmlText(hDC, m_pManager, cell, text, color, info->nFont, info->uTextStyle);
        else
            CRenderEngine::DrawText(hDC, m_pManager, cell, text, color, info->nFont, info->uTextStyle);
    }
}

// ---- rows that are containers

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT&) {
    // Starts from the list's look and lets the row replace parts of it. Zero or an empty string
    // means "use the list's", so a row cannot ask for colour 0 here.
    RowLook look = LookOf(m_pOwner ? m_pOwner->GetListInfo() : nullptr);
    if (m_dwHotBkColor)
        look.hotBk = m_dwHotBkColor;
    if (!m_sHotImage.IsEmpty())
        look.hotImage = m_sHotImage;
    if (m_dwSelectedBkColor)
        look.selectedBk = m_dwSelectedBkColor;
    if (!m_sSelectedImage.IsEmpty())
        look.selectedImage = m_sSelectedImage;
    // Works on a copy: the hot bit added for a hovered child affects this paint only and leaves
    // the row's stored state alone.
    UINT state = m_uButtonState;
    if (IsEnabled() && HotWithin(this))
        state |= UISTATE_HOT;
    DrawRowBk(hDC, this, look, state, m_bSelected, m_iIndex);
}

void CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    {
        // The inner block ends this clip before the container paints its children.
        CRenderClip clip(hDC, m_rcItem);
        DrawItemBk(hDC, m_rcItem);
    }
    CContainerUI::DoPaint(hDC, rcPaint);
}

// ---- combo

void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // The items belong to the drop list; the box itself shows only its look and the chosen text.
    CControlUI::DoPaint(hDC, rcPaint);
}

void CComboUI::PaintStatusImage(HDC hDC) {
    UINT state = m_uButtonState;
    if (IsFocused())
        state |= UISTATE_FOCUSED;
    if (!IsEnabled())
        state |= UISTATE_DISABLED;
    // An open drop list gives the box its pushed look for as long as it stays open.
    if (m_bDropped)
        state |= UISTATE_PUSHED;
    TStateImages images;
    images.normal = m_sNormalImage;
    images.hot = m_sHotImage;
    images.pushed = m_sPushedImage;
    images.focused = m_sFocusedImage;
    images.disabled = m_sDisabledImage;
    LPCTSTR image = SelectStateImage(state, images);
    if (image)
        DrawImage(hDC, image);
}

void CComboUI::PaintText(HDC hDC) {
    CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    RECT rc = Deflate(m_rcItem, m_rcTextPadding);
    // The box takes colours, font and the HTML switch from its list info, but uses a fixed style
    // instead of the list's: one line, centred vertically, cut with an ellipsis when too long.
    const DWORD color = IsEnabled() ? m_ListInfo.dwTextColor : m_ListInfo.dwDisabledTextColor;
    const UINT style = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (m_ListInfo.bShowHtml)
        CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, m_ListInfo.nFont, style);
    else
        CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_ListInfo.nFont, style);
}

}  // namespace DuiLib
