// Containers and box layouts.
#include "UIInternal.h"

#include <algorithm>

namespace DuiLib {

using namespace detail;

namespace {

// One LineUp, LineDown, LineLeft or LineRight moves this far, and DoEvent makes one such step for
// each wheel event.
constexpr int kScrollLinePx = 8;

// Unlike std::clamp this allows lo above hi, and lo then wins: Clamp(50, 80, 60) gives 80. A child
// whose minimum exceeds its maximum is thus laid out at its minimum.
int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

// Callback for FindControl: pData is the wanted name, and a non-null result ends the search.
CControlUI* CALLBACK FindByName(CControlUI* pThis, LPVOID pData) {
    return pThis->GetName() == static_cast<LPCTSTR>(pData) ? pThis : nullptr;
}

}  // namespace

// By default the container owns its children and destroys them on removal, through the manager's
// delayed cleanup when there is a manager.
CContainerUI::CContainerUI()
    : m_rcInset{},
      m_iChildPadding(0),
      m_bAutoDestroy(true),
      m_bDelayedDestroy(true),
      m_bMouseChildEnabled(true),
      m_bVScroll(false),
      m_bHScroll(false),
      m_szScrollPos{},
      m_szScrollRange{} {}

CContainerUI::~CContainerUI() {
    // Children go first while the container is still whole.
    m_bDelayedDestroy = false;
    // With the delay switched off, owned children are deleted right here and not left to the
    // manager. A virtual call in a destructor stays in this class, so an overriding RemoveAll does
    // not run.
    RemoveAll();
}

LPCTSTR CContainerUI::GetClass() const {
    return L"ContainerUI";
}

// The result is an untyped pointer, so each branch casts to exactly the type its name stands for,
// and the caller must cast back to that same type.
LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"IContainer"))
        return static_cast<IContainerUI*>(this);
    if (Same(pstrName, L"Container"))
        return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Callers in this class test the result for null where the index may be out of range.
CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    return ItemAt(iIndex);
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    return m_items.Find(pControl);
}

// iIndex is the place the child has after the move: moving A to 2 in A B C D first leaves B C D,
// then gives B C A D. Only the order changes; parent, manager and ownership stay as they are.
bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int from = m_items.Find(pControl);
    if (from < 0 || iIndex < 0 || iIndex >= m_items.GetSize())
        return false;
    m_items.Remove(from);
    m_items.InsertAt(iIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const {
    return m_items.GetSize();
}

// The qualified call stays in this class even when AddAt is overridden. A derived class with its
// own insertion rules must therefore override Add as well, as CTabLayoutUI does.
bool CContainerUI::Add(CControlUI* pControl) {
    return CContainerUI::AddAt(pControl, m_items.GetSize());
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    // An index equal to the count is valid and appends.
    if (!pControl || iIndex < 0 || iIndex > m_items.GetSize())
        return false;
    if (!m_items.InsertAt(iIndex, pControl))
        return false;
    // With a manager the child is initialised at once. Without one it only learns its parent;
    // SetManager passes the manager down when the container gets one.
    if (m_pManager) {
        m_pManager->InitControls(pControl, this);
    } else {
        pControl->SetManager(nullptr, this, false);
    }
    if (IsVisible()) {
        NeedUpdate();
    } else {
        // A child put into a hidden container must count as hidden too; SetVisible and
        // SetInternVisible bring it back with the container.
        pControl->SetInternVisible(false);
    }
    return true;
}

// Qualified like the call in Add, so an overriding RemoveAt is not reached from here.
bool CContainerUI::Remove(CControlUI* pControl) {
    int index = m_items.Find(pControl);
    if (index < 0)
        return false;
    return CContainerUI::RemoveAt(index);
}

bool CContainerUI::RemoveAt(int iIndex) {
    CControlUI* pControl = ItemAt(iIndex);
    if (!pControl)
        return false;
    // Taken out of the list first, so nothing that runs during the destruction can find the child
    // here.
    m_items.Remove(iIndex);
    if (m_bAutoDestroy) {
        if (m_bDelayedDestroy && m_pManager) {
            // The manager deletes the child later, so a child removed from inside its own event
            // handler is not destroyed while that handler still runs.
            m_pManager->AddDelayedCleanup(pControl);
        } else {
            // Without a manager, or with the delay off, the child is gone when this returns and
            // the caller's pointer is dead.
            pControl->Delete();
        }
    } else if (m_pManager) {
        // A child that is not owned stays alive and remains the caller's to delete; the manager is
        // only told to let go of it.
        m_pManager->ReapObjects(pControl);
    }
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    // Goes from the last child to the first, so no removal has to shift the others. Ownership is
    // handled as in RemoveAt.
    while (m_items.GetSize() > 0) {
        CControlUI* pControl = ItemAt(m_items.GetSize() - 1);
        m_items.Remove(m_items.GetSize() - 1);
        if (m_bAutoDestroy) {
            if (m_bDelayedDestroy && m_pManager) {
                m_pManager->AddDelayedCleanup(pControl);
            } else {
                pControl->Delete();
            }
        } else if (m_pManager) {
            m_pManager->ReapObjects(pControl);
        }
    }
    // Only the position is reset here; a layout that calls ApplyScrollRange works out the range
    // anew.
    m_szScrollPos = SIZE{0, 0};
    NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
    // A container that takes no mouse input hands mouse events to its parent, and uses the plain
    // control handling when it has none.
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CControlUI::DoEvent(event);
        }
        return;
    }
    // The scroll bar gets the event before the wheel handling and the base class do.
    if (ScrollBarEvent(event))
        return;
    // The wheel is taken whenever there is a vertical range, even at its end where LineUp or
    // LineDown changes nothing, so it does not pass on to an outer container there.
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bVScroll && m_szScrollRange.cy > 0) {
        if (LOWORD(event.wParam) == SB_LINEUP) {
            LineUp();
        } else {
            LineDown();
        }
        return;
    }
    // A row that scrolls only sideways takes the wheel sideways.
    if (event.Type == UIEVENT_SCROLLWHEEL && m_bHScroll && m_szScrollRange.cx > 0) {
        if (LOWORD(event.wParam) == SB_LINEUP) {
            LineLeft();
        } else {
            LineRight();
        }
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible)
        return;
    CControlUI::SetVisible(bVisible);
    // The children get the outcome of IsVisible(), not bVisible, because SetInternVisible can also
    // hide this container from above.
    for (int i = 0; i < m_items.GetSize(); i++)
        ItemAt(i)->SetInternVisible(IsVisible());
}

// Nested containers repeat this for their own children, so the state reaches the whole subtree.
void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    for (int i = 0; i < m_items.GetSize(); i++)
        ItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetMouseEnabled(bool bEnable) {
    CControlUI::SetMouseEnabled(bEnable);
}

RECT CContainerUI::GetInset() const {
    return m_rcInset;
}
void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}
int CContainerUI::GetChildPadding() const {
    return m_iChildPadding;
}
// The padding goes between neighbours only, not before the first child or after the last: three
// children get two gaps.
void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = iPadding;
    NeedUpdate();
}
bool CContainerUI::IsAutoDestroy() const {
    return m_bAutoDestroy;
}
// Read at the moment a child is removed, so it can be changed for children already added.
void CContainerUI::SetAutoDestroy(bool bAuto) {
    m_bAutoDestroy = bAuto;
}
bool CContainerUI::IsDelayedDestroy() const {
    return m_bDelayedDestroy;
}
void CContainerUI::SetDelayedDestroy(bool bDelayed) {
    m_bDelayedDestroy = bDelayed;
}
bool CContainerUI::IsMouseChildEnabled() const {
    return m_bMouseChildEnabled;
}
// When off, a hit test in FindControl stops at this container and does not reach its children.
// Searches without a point still go through them.
void CContainerUI::SetMouseChildEnabled(bool bEnable) {
    m_bMouseChildEnabled = bEnable;
}

// Searches in list order, each child with its whole subtree before the next, and returns the first
// match. The container itself is not tested.
CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
    if (!pstrSubControlName)
        return nullptr;
    for (int i = 0; i < m_items.GetSize(); i++) {
        // The cast only fits the untyped parameter; FindByName does not write to the name.
        CControlUI* found =
            ItemAt(i)->FindControl(FindByName, const_cast<LPTSTR>(pstrSubControlName), UIFIND_ALL);
        if (found)
            return found;
    }
    return nullptr;
}

// The search includes iIndex itself and does not wrap round. With five rows of which 3 and 4 are
// disabled, starting at 3 gives -1 forward and 2 backward, if row 2 can be chosen.
int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
    int n = m_items.GetSize();
    if (n == 0)
        return -1;
    // A start outside the list is moved to its nearer end.
    iIndex = Clamp(iIndex, 0, n - 1);
    for (int i = iIndex; i >= 0 && i < n; i += bForward ? 1 : -1) {
        CControlUI* c = ItemAt(i);
        if (c->GetInterface(L"ListItem") && c->IsVisible() && c->IsEnabled())
            return i;
    }
    return -1;
}

// Insets wider than the control give an empty rectangle, not an inverted one. With left 10, right
// 30 and insets of 15, left becomes 25 and right, first 15, is raised to 25.
RECT CContainerUI::ContentRect() const {
    RECT rc;
    rc.left = ClampToInt((long long)m_rcItem.left + m_rcInset.left);
    rc.top = ClampToInt((long long)m_rcItem.top + m_rcInset.top);
    rc.right = ClampToInt((long long)m_rcItem.right - m_rcInset.right);
    rc.bottom = ClampToInt((long long)m_rcItem.bottom - m_rcInset.bottom);
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

// The range is what the content needs beyond the visible room, and zero for a direction whose
// scroll bar is off. The position is clamped afterwards: 500 needed in 300 gives range 200, and an
// old position of 250 falls back to 200. Layouts must call this before they place children, since
// they subtract the position.
void CContainerUI::ApplyScrollRange(int cxNeeded, int cyNeeded) {
    RECT rc = ContentRect();
    m_szScrollRange.cx =
        m_bHScroll ? ClampToInt(std::max(0LL, (long long)cxNeeded - ((long long)rc.right - rc.left))) : 0;
    m_szScrollRange.cy =
        m_bVScroll ? ClampToInt(std::max(0LL, (long long)cyNeeded - ((long long)rc.bottom - rc.top))) : 0;
    m_szScrollPos.cx = Clamp(m_szScrollPos.cx, 0, m_szScrollRange.cx);
    m_szScrollPos.cy = Clamp(m_szScrollPos.cy, 0, m_szScrollRange.cy);
}

// Floating children are placed from the container's outer corner, so neither the inset nor the
// scroll position moves them.
void CContainerUI::SetFloatPos(int iIndex) {
    CControlUI* c = ItemAt(iIndex);
    if (!c || !c->IsVisible() || !c->IsFloat())
        return;
    SIZE xy = c->GetFixedXY();
    SIZE sz = c->EstimateSize(SIZE{ClampToInt((long long)m_rcItem.right - m_rcItem.left),
                                   ClampToInt((long long)m_rcItem.bottom - m_rcItem.top)});
    long long left = (long long)m_rcItem.left + xy.cx, top = (long long)m_rcItem.top + xy.cy;
    RECT rc{ClampToInt(left), ClampToInt(top), ClampToInt(left + sz.cx), ClampToInt(top + sz.cy)};
    c->SetPos(rc, false);
}

// The plain container gives each visible child that does not float the same content rectangle, so
// they lie on top of one another. It does not work out a scroll range.
void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = ContentRect();
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* c = ItemAt(i);
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
        } else {
            c->SetPos(content, false);
        }
    }
}

// Shared by the vertical and horizontal layouts. It measures the children, shares out what is
// left, fixes the scroll range and then places them. In a height of 301 with one child of 50, two
// stretching ones and a padding of 10, 231 remain, and the stretching children get 115 and 116.
void CContainerUI::LayoutAlongAxis(RECT rc, bool bVertical) {
    // Must come first: ContentRect and SetFloatPos read the rectangle stored by it. The qualified
    // call avoids the overriding SetPos, which would come straight back here.
    CControlUI::SetPos(rc, false);
    RECT content = ContentRect();
    long long along =
        bVertical ? (long long)content.bottom - content.top : (long long)content.right - content.left;
    long long across =
        bVertical ? (long long)content.right - content.left : (long long)content.bottom - content.top;
    SIZE avail = RectSize(content);

    // First pass: fixed sizes, paddings and the number of stretching children.
    struct Item {
        CControlUI* control;
        SIZE size;
    };
    std::vector<Item> items;
    // Sums in 64 bits: many large children and paddings must not overflow.
    long long fixedTotal = 0;
    int stretchCount = 0;
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* c = ItemAt(i);
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            // Floating children take no room and get no padding between neighbours.
            SetFloatPos(i);
            continue;
        }
        SIZE sz = c->EstimateSize(avail);
        RECT pad = c->GetPadding();
        int fixed = bVertical ? sz.cy : sz.cx;
        // An estimate of zero along the axis marks a child that stretches.
        if (fixed == 0) {
            stretchCount++;
        } else {
            int lo = bVertical ? c->GetMinHeight() : c->GetMinWidth();
            int hi = bVertical ? c->GetMaxHeight() : c->GetMaxWidth();
            // Limited here exactly as in the second pass; otherwise the room left for the
            // stretching children would not match the sizes really used.
            fixed = Clamp(fixed, lo, hi);
            fixedTotal += fixed;
        }
        fixedTotal += bVertical ? (long long)pad.top + pad.bottom : (long long)pad.left + pad.right;
        items.push_back(Item{c, sz});
    }
    if (!items.empty())
        fixedTotal += (long long)m_iChildPadding * (long long)(items.size() - 1);
    // When the fixed parts already overflow, stretching children share zero and fall back to their
    // minimum sizes.
    int remaining = ClampToInt(std::max(0LL, along - fixedTotal));
    int share = stretchCount > 0 ? remaining / stretchCount : 0;

    // The sizes along the axis, so that the scroll range is known before anything is placed.
    std::vector<int> lengths;
    long long needed = 0;
    int stretchSeen = 0, stretchUsed = 0;
    for (auto& item : items) {
        CControlUI* c = item.control;
        RECT pad = c->GetPadding();
        int fixed = bVertical ? item.size.cy : item.size.cx;
        int lo = bVertical ? c->GetMinHeight() : c->GetMinWidth();
        int hi = bVertical ? c->GetMaxHeight() : c->GetMaxWidth();
        int len;
        if (fixed != 0) {
            len = Clamp(fixed, lo, hi);
        } else {
            stretchSeen++;
            // The last stretching child takes what the even shares leave over.
            len = stretchSeen == stretchCount ? remaining - stretchUsed : share;
            // The limits may break the even split. With 231 to share and the first of two children
            // capped at 50, the last gets 181. A last child that is capped leaves the rest empty,
            // and a negative rest is raised to the minimum.
            len = Clamp(len, lo, hi);
            stretchUsed += len;
        }
        lengths.push_back(len);
        // Unlike fixedTotal this includes the stretched lengths, so minimum sizes that do not fit
        // show up in the scroll range.
        needed +=
            (long long)len + (bVertical ? (long long)pad.top + pad.bottom : (long long)pad.left + pad.right);
    }
    if (!items.empty())
        needed += (long long)m_iChildPadding * (long long)(items.size() - 1);
    int neededPx = ClampToInt(needed);
    // The need across the axis is passed as zero, so these layouts scroll only along their axis.
    ApplyScrollRange(bVertical ? 0 : neededPx, bVertical ? neededPx : 0);

    // Read after ApplyScrollRange, which may just have changed the scroll position.
    long long pos =
        bVertical ? (long long)content.top - m_szScrollPos.cy : (long long)content.left - m_szScrollPos.cx;
    for (size_t k = 0; k < items.size(); k++) {
        CControlUI* c = items[k].control;
        RECT pad = c->GetPadding();
        int fixedAcross = bVertical ? items[k].size.cx : items[k].size.cy;
        long long padAcross = bVertical ? (long long)pad.left + pad.right : (long long)pad.top + pad.bottom;
        // Zero across the axis means filling the content less the child's own padding. A fixed
        // size is not cut to the content; DoPaint clips what sticks out.
        int crossLen = fixedAcross != 0 ? fixedAcross : ClampToInt(across - padAcross);
        int lo = bVertical ? c->GetMinWidth() : c->GetMinHeight();
        int hi = bVertical ? c->GetMaxWidth() : c->GetMaxHeight();
        crossLen = Clamp(crossLen, lo, hi);
        long long crossStart =
            (bVertical ? (long long)content.left + pad.left : (long long)content.top + pad.top);
        // The child's padding lies outside its rectangle and adds to the gap between neighbours.
        long long start = pos + (bVertical ? pad.top : pad.left);
        long long end = start + lengths[k];
        RECT r;
        if (bVertical) {
            r = RECT{ClampToInt(crossStart), ClampToInt(start), ClampToInt(crossStart + crossLen),
                     ClampToInt(end)};
            pos = end + pad.bottom + m_iChildPadding;
        } else {
            r = RECT{ClampToInt(start), ClampToInt(crossStart), ClampToInt(end),
                     ClampToInt(crossStart + crossLen)};
            pos = end + pad.right + m_iChildPadding;
        }
        c->SetPos(r, false);
    }
}

// The container paints itself, then its children in list order, then the scroll bars over them.
// Later children therefore lie on top, which is why FindControl walks backwards for
// UIFIND_TOP_FIRST.
void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return;
    // Children never draw outside their container (nor outside its round corners).
    CRenderClip clip(hDC, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy);
    CControlUI::DoPaint(hDC, rcPaint);
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* c = ItemAt(i);
        if (!c->IsVisible())
            continue;
        RECT rcChild;
        // Children outside the area to repaint are skipped; the others get only the part that lies
        // inside this container.
        if (::IntersectRect(&rcChild, &rcTemp, &c->GetPos()))
            c->DoPaint(hDC, rcTemp);
    }
    PaintScrollBars(hDC);
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"inset")) {
        SetInset(ParseRect(pstrValue));
    } else if (Same(pstrName, L"mousechild")) {
        SetMouseChildEnabled(ParseBool(pstrValue));
    } else if (Same(pstrName, L"vscrollbar")) {
        // EnableScrollBar sets both directions, so the other flag is passed on unchanged and the
        // two attributes work in either order.
        EnableScrollBar(ParseBool(pstrValue), m_bHScroll);
    } else if (Same(pstrName, L"hscrollbar")) {
        EnableScrollBar(m_bVScroll, ParseBool(pstrValue));
    } else if (Same(pstrName, L"childpadding")) {
        SetChildPadding(ParseInt(pstrValue));
    } else if (Same(pstrName, L"autodestroy")) {
        SetAutoDestroy(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // The children's parent is this container; pParent is meant for the container alone.
    for (int i = 0; i < m_items.GetSize(); i++)
        ItemAt(i)->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// A container that fails the visible, enabled or hit test ends the search for its whole subtree.
// With UIFIND_HITTEST pData must point to a POINT, so that flag cannot be combined with a callback
// such as FindByName that expects something else there.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if ((uFlags & UIFIND_HITTEST) && !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData)))
        return nullptr;
    if ((uFlags & UIFIND_HITTEST) && !m_bMouseChildEnabled)
        return CControlUI::FindControl(Proc, pData, uFlags);
    if (uFlags & UIFIND_ME_FIRST) {
        if (CControlUI* me = CControlUI::FindControl(Proc, pData, uFlags))
            return me;
    }
    RECT content = ContentRect();
    int n = m_items.GetSize();
    for (int k = 0; k < n; k++) {
        // The child painted last is asked first, so the topmost of several overlapping children is
        // found.
        int i = (uFlags & UIFIND_TOP_FIRST) ? n - 1 - k : k;
        CControlUI* c = ItemAt(i);
        // A point outside the content area cannot hit a child that scrolled out of view.
        // Nor can one lying under the scroll bar, which takes the mouse itself.
        if ((uFlags & UIFIND_HITTEST) && !c->IsFloat() &&
            (!::PtInRect(&content, *static_cast<LPPOINT>(pData)) ||
             HitsScrollBar(*static_cast<LPPOINT>(pData)))) {
            // Floating children are exempt, since they may stand in the inset outside the content
            // area.
            continue;
        }
        if (CControlUI* found = c->FindControl(Proc, pData, uFlags))
            return found;
    }
    // The container was already asked before its children and must not be asked twice.
    if (uFlags & UIFIND_ME_FIRST)
        return nullptr;
    return CControlUI::FindControl(Proc, pData, uFlags);
}

SIZE CContainerUI::GetScrollPos() const {
    return m_szScrollPos;
}
SIZE CContainerUI::GetScrollRange() const {
    return m_szScrollRange;
}
// The limits come from the last layout, so before the first one any position becomes zero. The
// callers below rely on the clamping and pass positions beyond either end.
void CContainerUI::SetScrollPos(SIZE szPos) {
    szPos.cx = Clamp(szPos.cx, 0, m_szScrollRange.cx);
    szPos.cy = Clamp(szPos.cy, 0, m_szScrollRange.cy);
    // Compared after clamping, so scrolling on at the end causes neither a new layout nor a
    // notification.
    if (szPos.cx == m_szScrollPos.cx && szPos.cy == m_szScrollPos.cy)
        return;
    m_szScrollPos = szPos;
    // The virtual SetPos lays the children out again from the new position, so a listener already
    // finds them moved.
    SetPos(m_rcItem, true);
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL);
}
void CContainerUI::LineUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - kScrollLinePx});
}
void CContainerUI::LineDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + kScrollLinePx});
}
// One page is the height of the content area, without the inset.
void CContainerUI::PageUp() {
    RECT rc = ContentRect();
    SetScrollPos(SIZE{m_szScrollPos.cx, ClampToInt((long long)m_szScrollPos.cy - RectSize(rc).cy)});
}
void CContainerUI::PageDown() {
    RECT rc = ContentRect();
    SetScrollPos(SIZE{m_szScrollPos.cx, ClampToInt((long long)m_szScrollPos.cy + RectSize(rc).cy)});
}
void CContainerUI::HomeUp() {
    SetScrollPos(SIZE{m_szScrollPos.cx, 0});
}
void CContainerUI::EndDown() {
    SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollRange.cy});
}
void CContainerUI::LineLeft() {
    SetScrollPos(SIZE{m_szScrollPos.cx - kScrollLinePx, m_szScrollPos.cy});
}
void CContainerUI::LineRight() {
    SetScrollPos(SIZE{m_szScrollPos.cx + kScrollLinePx, m_szScrollPos.cy});
}
// Switching a direction off does not scroll back at once; the next ApplyScrollRange sets its range
// and position to zero.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    m_bVScroll = bEnableVertical;
    m_bHScroll = bEnableHorizontal;
    NeedUpdate();
}

CVerticalLayoutUI::CVerticalLayoutUI() = default;
LPCTSTR CVerticalLayoutUI::GetClass() const {
    return L"VerticalLayoutUI";
}
LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"VerticalLayout"))
        return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
// The invalidate flag is dropped, as LayoutAlongAxis passes false throughout.
void CVerticalLayoutUI::SetPos(RECT rc, bool) {
    LayoutAlongAxis(rc, true);
}

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;
LPCTSTR CHorizontalLayoutUI::GetClass() const {
    return L"HorizontalLayoutUI";
}
LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"HorizontalLayout"))
        return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
void CHorizontalLayoutUI::SetPos(RECT rc, bool) {
    LayoutAlongAxis(rc, false);
}

// -1 means no page is selected; the first visible page added takes the selection.
CTabLayoutUI::CTabLayoutUI() : m_iCurSel(-1) {}
LPCTSTR CTabLayoutUI::GetClass() const {
    return L"TabLayoutUI";
}
LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"TabLayout"))
        return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

// Needed because the base Add would insert without looking after the selection.
bool CTabLayoutUI::Add(CControlUI* pControl) {
    return AddAt(pControl, m_items.GetSize());
}

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex))
        return false;
    // The first visible page is selected without a notification. With page 1 selected, a page
    // inserted at 1 makes the selection 2, so the same page stays in view.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = iIndex;
    } else {
        // The selected page moves along when a page goes in before it, or at its place; only it shows.
        if (m_iCurSel >= iIndex)
            m_iCurSel++;
        pControl->SetVisible(false);
    }
    return true;
}

// An unknown control gives a negative index, which RemoveAt refuses.
bool CTabLayoutUI::Remove(CControlUI* pControl) {
    return RemoveAt(GetItemIndex(pControl));
}

bool CTabLayoutUI::RemoveAt(int index) {
    if (index < 0 || !CContainerUI::RemoveAt(index))
        return false;
    if (m_iCurSel == index) {
        // Cleared first, since the following page now has the same index and SelectItem would
        // return early. Removing B from A B C selects C at 1; removing C selects B. The
        // notification then reports -1 as the old page.
        m_iCurSel = -1;
        if (GetCount() > 0)
            SelectItem(std::min(index, GetCount() - 1));
    } else if (m_iCurSel > index) {
        // The same page stays selected under its new index, so nobody is notified.
        m_iCurSel--;
    }
    return true;
}

// Reset before the pages go; no "tabselect" is sent.
void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

int CTabLayoutUI::GetCurSel() const {
    return m_iCurSel;
}

bool CTabLayoutUI::SelectItem(int iIndex) {
    if (iIndex < 0 || iIndex >= m_items.GetSize())
        return false;
    // Selecting the current page again succeeds without a notification.
    if (iIndex == m_iCurSel)
        return true;
    CWindowHold hold(WindowOf(this));  // a focus or "tabselect" handler may destroy the window
    int old = m_iCurSel;
    m_iCurSel = iIndex;
    // Keeps the rule that only the selected page is visible.
    for (int i = 0; i < m_items.GetSize(); i++)
        ItemAt(i)->SetVisible(i == iIndex);
    NeedParentUpdate();
    if (m_pManager) {
        m_pManager->SetNextTabControl();
        // Sent last, when index and visibility already agree, with the new index in wParam and the
        // old one in lParam. No member is touched after it.
        m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, WPARAM(m_iCurSel), LPARAM(old));
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl) {
    return SelectItem(GetItemIndex(pControl));
}

// Only the selected page and floating children are placed. Another page gets its rectangle in the
// layout that follows its selection.
void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = ContentRect();
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* c = ItemAt(i);
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        if (i != m_iCurSel)
            continue;
        RECT pad = c->GetPadding();
        RECT r{ClampToInt((long long)content.left + pad.left), ClampToInt((long long)content.top + pad.top),
               ClampToInt((long long)content.right - pad.right),
               ClampToInt((long long)content.bottom - pad.bottom)};
        // Zero in a direction means the page fills it. Otherwise it starts at the top left with
        // its limited size: an estimate of 300 with a maximum of 250 gives 250.
        SIZE sz = c->EstimateSize(RectSize(r));
        if (sz.cx != 0)
            r.right = ClampToInt((long long)r.left + Clamp(sz.cx, c->GetMinWidth(), c->GetMaxWidth()));
        if (sz.cy != 0)
            r.bottom = ClampToInt((long long)r.top + Clamp(sz.cy, c->GetMinHeight(), c->GetMaxHeight()));
        c->SetPos(r, false);
    }
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"selectedid")) {
        // Works only for a page that already exists; an index out of range leaves the selection as
        // it was.
        SelectItem(ParseInt(pstrValue));
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

// A zero item size means that cell sizes are worked out in SetPos.
CTileLayoutUI::CTileLayoutUI() : m_szItem{}, m_nColumns(1) {}
LPCTSTR CTileLayoutUI::GetClass() const {
    return L"TileLayoutUI";
}
LPVOID CTileLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"TileLayout"))
        return static_cast<CTileLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
SIZE CTileLayoutUI::GetItemSize() const {
    return m_szItem;
}
void CTileLayoutUI::SetItemSize(SIZE szItem) {
    m_szItem = szItem;
    NeedUpdate();
}
int CTileLayoutUI::GetColumns() const {
    return m_nColumns;
}
void CTileLayoutUI::SetColumns(int nCols) {
    // SetPos divides by the column count, so it must stay at least 1.
    if (nCols <= 0)
        return;
    m_nColumns = nCols;
    NeedUpdate();
}

// A fixed item width decides the number of columns; otherwise m_nColumns decides the width. Cells
// fill row by row in list order, leaving out hidden and floating children.
void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = ContentRect();
    long long width = (long long)content.right - content.left;
    long long pad = m_iChildPadding;
    int columns = m_nColumns;
    if (m_szItem.cx > 0) {
        // A padding as negative as the item is wide leaves no step between columns: one column then.
        long long step = m_szItem.cx + pad;
        // Adding one padding to the width makes up for the last column having none after it: width
        // 320, items of 100 and padding 10 give 330 / 110 = 3, where 320 / 110 would give only 2.
        columns = step > 0 ? int(std::clamp((width + pad) / step, 1LL, (long long)kSkinNumberLimit)) : 1;
    }
    // Three columns in 320 with padding 10 give cells of 100. Pixels left over by the division
    // stay free at the right.
    int cellWidth =
        m_szItem.cx > 0 ? m_szItem.cx : ClampToInt(std::max(0LL, width - pad * (columns - 1)) / columns);
    std::vector<CControlUI*> cells;
    for (int i = 0; i < m_items.GetSize(); i++) {
        CControlUI* c = ItemAt(i);
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        cells.push_back(c);
    }
    // A row is as high as the item size says, or as its tallest fixed-height cell.
    long long needed = 0;
    std::vector<int> rowHeights;
    for (size_t start = 0; start < cells.size(); start += size_t(columns)) {
        int h = m_szItem.cy;
        for (size_t k = start; k < std::min(cells.size(), start + size_t(columns)); k++) {
            // A set item height is kept as it is; only without one does the tallest cell of the
            // row count.
            if (h == 0 || m_szItem.cy == 0)
                h = std::max(h, cells[k]->GetFixedHeight());
        }
        // No height from either source makes the cells square.
        if (h == 0)
            h = cellWidth;
        rowHeights.push_back(h);
        // The padding counts before each row but the first.
        needed += h + (start > 0 ? pad : 0);
    }
    // Tiles scroll only vertically, and the position must be clamped before y is taken from it.
    ApplyScrollRange(0, ClampToInt(needed));
    long long y = (long long)content.top - m_szScrollPos.cy;
    for (size_t k = 0; k < cells.size(); k++) {
        size_t row = k / size_t(columns), col = k % size_t(columns);
        // y moves on at the first cell of each later row, by the height of the row just finished.
        if (col == 0 && row > 0)
            y += rowHeights[row - 1] + pad;
        long long x = content.left + (long long)col * (cellWidth + pad);
        RECT cellPad = cells[k]->GetPadding();
        // A cell's padding shrinks the control inside its cell and does not push its neighbours
        // away, unlike in LayoutAlongAxis.
        cells[k]->SetPos(
            RECT{ClampToInt(x + cellPad.left), ClampToInt(y + cellPad.top),
                 ClampToInt(x + cellWidth - cellPad.right), ClampToInt(y + rowHeights[row] - cellPad.bottom)},
            false);
    }
}

void CTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"itemsize")) {
        SetItemSize(ParseSize(pstrValue));
    } else if (Same(pstrName, L"columns")) {
        // Has no effect on the layout while an item width is set.
        SetColumns(ParseInt(pstrValue));
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

}  // namespace DuiLib
