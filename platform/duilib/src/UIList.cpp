// Lists, their rows and the combo box.
#include "UIInternal.h"
#include "UIComboWnd.h"

#include <algorithm>

namespace DuiLib {

using namespace detail;

namespace {

// Rows without a fixed height get about one line of text.
constexpr int kDefaultRowHeight = 22;
// Opaque ARGB defaults for the rows of a combo. The CComboUI constructor puts them into
// m_ListInfo, and a skin's "itemselectedbkcolor" or "itemhotbkcolor" replaces them.
constexpr DWORD kComboSelectedBkColor = 0xFFCCE4F7;
constexpr DWORD kComboHotBkColor = 0xFFE5F1FB;

// Asks by interface name because the two row families, CListElementUI and CListContainerElementUI,
// share IListItemUI but not a row base class. GetInterface returns a void pointer, so the cast
// back is right only while a row answers "ListItem" with its IListItemUI part. NULL for no control
// or for a control that is not a row.
IListItemUI* AsListItem(CControlUI* c) {
    return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
}

// Whether the row is hidden itself, whatever its parents are: IsVisible also answers for them.
struct OwnVisibility : CControlUI {
    // Naming the member through the derived class meets the rules of protected access, and the
    // result is a plain CControlUI member pointer, so it reads the flag of a row of any class. No
    // OwnVisibility object is needed.
    static bool Of(const CControlUI* row) { return row->*(&OwnVisibility::m_bVisible); }
};

// Moves an owner's selection to row iIndex. False when that row cannot be selected; the old selection
// is gone either way.
bool MoveSelection(IContainerUI* rows, int& curSel, int iIndex) {
    // The old row is looked up while the index is still known, and the index is cleared before the
    // row is told. A call that comes back into the owner from Select then finds nothing selected.
    if (curSel >= 0) {
        IListItemUI* item = AsListItem(rows->GetItemAt(curSel));
        curSel = -1;
        if (item)
            item->Select(false);
    }
    // A negative index only clears the selection. SelectItem(-1) therefore ends with false here
    // and sends no "itemselect".
    if (iIndex < 0)
        return false;
    // An index past the end is expected to give no control, which the test below refuses like a
    // control that is not a row.
    CControlUI* control = rows->GetItemAt(iIndex);
    IListItemUI* item = AsListItem(control);
    // Only a row hidden itself refuses: a list or combo on a page not shown yet still takes its choice.
    if (!control || !item || !OwnVisibility::Of(control) || !control->IsEnabled())
        return false;
    // The index is set before the row is told, because Select calls the owner's SelectItem with
    // the same index. That inner call finds iIndex equal to the current selection and returns at
    // once; set afterwards, the two would call each other again.
    curSel = iIndex;
    // The row has the last word: when it refuses, the index goes back to -1 so the owner never
    // points at a row that is not marked.
    if (!item->Select(true)) {
        curSel = -1;
        return false;
    }
    return true;
}

// Gives the rows from the given place on their position as index. A control that is not a row is
// skipped but still takes up a number, so an index always matches GetItemAt. A negative start
// counts as 0.
void Reindex(IContainerUI* rows, int from) {
    for (int i = std::max(from, 0); i < rows->GetCount(); i++) {
        if (IListItemUI* item = AsListItem(rows->GetItemAt(i)))
            item->SetIndex(i);
    }
}

// Keeps the selection on the same row after a removal. With row 4 selected, removing row 2 gives
// 3, removing row 4 gives -1, and removing row 6 changes nothing. A selection of -1 stays as it
// is, since no removed index is below it. Nobody is notified.
void FollowRemoval(int& curSel, int removed) {
    if (removed == curSel) {
        curSel = -1;
    } else if (removed < curSel) {
        curSel--;
    }
}

// The list and the combo answer "IListOwner" with their IListOwnerUI part, which is what makes the
// cast from void valid. Any other owner gives NULL, and the row then works without one.
IListOwnerUI* OwnerInterface(CControlUI* pOwner) {
    return pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

// A row's own part of selecting: the owner hears of it and moves its selection here.
bool SelectRow(CControlUI* row, bool& selected, IListOwnerUI* owner, int index, bool bSelect) {
    // This comes before the comparison below, so a disabled row answers false even when it already
    // has the wanted state.
    if (!row->IsEnabled())
        return false;
    // Ends the round trip between row and owner: after a click the owner's MoveSelection calls
    // Select(true) on this same row, which is already marked by then and just agrees.
    if (bSelect == selected)
        return true;
    // The mark must be set before the owner hears of it. Clicking row 3 while row 1 is selected
    // runs: row 3 marked, owner's SelectItem(3), row 1 unmarked, index 3 stored, Select(true) on
    // row 3 answered by the test above.
    selected = bSelect;
    // Only selecting is passed on. When a row is unselected through MoveSelection, the owner has
    // already cleared its index.
    if (bSelect && owner)
        owner->SelectItem(index);
    row->Invalidate();
    return true;
}

// A hidden row cannot stay selected.
void DropHiddenSelection(CControlUI* row, bool& selected, IListOwnerUI* owner, int index) {
    // Looks at the row's own flag, so hiding a parent page leaves the selection alone.
    if (OwnVisibility::Of(row) || !selected)
        return;
    // Unmarked first, so the Select(false) that MoveSelection sends to this row finds nothing left
    // to do. The owner is asked to clear its selection only when it is this row: a row can carry
    // the mark from its skin while another one is the owner's choice.
    selected = false;
    if (owner && owner->GetCurSel() == index)
        owner->SelectItem(-1);
}

// Shared by list rows: the mouse selects and activates, keys and the wheel go to the owner list.
// Returns true when the event was used.
bool RowEvent(CControlUI* row, IListItemUI* item, IListOwnerUI* owner, TEventUI& event, UINT& state) {
    CPaintManagerUI* manager = row->GetManager();
    CWindowHold hold(WindowOf(row));  // an "itemclick" or "itemselect" handler may destroy the window
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            // A press on a disabled row does nothing but still counts as used, so the row's base
            // class does not get it.
            if (row->IsEnabled()) {
                // "itemclick" goes out before the selection moves, so its handler still sees the
                // old selection; "itemselect" follows from the Select below when the selection
                // changes.
                if (manager)
                    manager->SendNotify(row, DUI_MSGTYPE_ITEMCLICK);
                item->Select(true);
                row->Invalidate();
            }
            return true;
        case UIEVENT_DBLCLICK:
            // The second press of a double click only activates, since the first one has already
            // selected the row.
            if (row->IsEnabled())
                row->Activate();
            return true;
        case UIEVENT_MOUSEENTER:
            if (row->IsEnabled())
                state |= UISTATE_HOT;
            row->Invalidate();
            return true;
        case UIEVENT_MOUSELEAVE:
            // Cleared whether or not the row is enabled, so a hot mark cannot outlive the mouse.
            state &= ~UINT(UISTATE_HOT);
            row->Invalidate();
            return true;
        case UIEVENT_KEYDOWN:
        case UIEVENT_SCROLLWHEEL:
        case UIEVENT_CONTEXTMENU:
        case UIEVENT_TIMER:
            // Keys, the wheel, the context menu and timers mean the list as a whole. Without an
            // owner they count as unused and go on to the row's base class.
            if (owner) {
                owner->DoEvent(event);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// The rows' look as a list or combo skin gives it ("item…" attributes); false for another name.
bool SetRowLookAttribute(TListInfoUI& info, LPCTSTR name, LPCTSTR value) {
    // Shared by CListUI and CComboUI. The matching value is stored in info at once, and the caller
    // decides whether that needs a new layout or only a repaint.
    if (Same(name, L"itemfont")) {
        info.nFont = ParseInt(value);
    } else if (Same(name, L"itemalign")) {
        // The old alignment bits go first, or "left" after "center" would stay centred. A value
        // with neither word below leaves the bits clear, which is left alignment; vertical and
        // other text flags are kept.
        info.uTextStyle &= ~UINT(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcsstr(value, L"center"))
            info.uTextStyle |= DT_CENTER;
        if (wcsstr(value, L"right"))
            info.uTextStyle |= DT_RIGHT;
    } else if (Same(name, L"itemtextpadding")) {
        info.rcTextPadding = ParseRect(value);
    } else if (Same(name, L"itemtextcolor")) {
        // ParseColor makes six digits opaque and keeps the alpha of eight: "#CCE4F7" gives
        // 0xFFCCE4F7 and "#80CCE4F7" gives 0x80CCE4F7. The other colours here are read the same
        // way.
        info.dwTextColor = ParseColor(value);
    } else if (Same(name, L"itembkcolor")) {
        info.dwBkColor = ParseColor(value);
    } else if (Same(name, L"itemselectedtextcolor")) {
        info.dwSelectedTextColor = ParseColor(value);
    } else if (Same(name, L"itemselectedbkcolor")) {
        info.dwSelectedBkColor = ParseColor(value);
    } else if (Same(name, L"itemhotbkcolor")) {
        info.dwHotBkColor = ParseColor(value);
    } else if (Same(name, L"itemlinecolor")) {
        info.dwLineColor = ParseColor(value);
    } else if (Same(name, L"itemshowhtml")) {
        // Only the exact word "true" turns a flag on; "TRUE" or "1" turns it off.
        info.bShowHtml = ParseBool(value);
    } else if (Same(name, L"itemalternatebk")) {
        info.bAlternateBk = ParseBool(value);
    } else if (Same(name, L"itembkimage")) {
        info.sBkImage = value;
    } else if (Same(name, L"itemhotimage")) {
        info.sHotImage = value;
    } else if (Same(name, L"itemselectedimage")) {
        info.sSelectedImage = value;
    } else if (Same(name, L"itemhottextcolor")) {
        info.dwHotTextColor = ParseColor(value);
    } else if (Same(name, L"itemdisabledtextcolor")) {
        info.dwDisabledTextColor = ParseColor(value);
    } else {
        // Not a row look: the caller goes on to compare the name with its own attributes.
        return false;
    }
    return true;
}

}  // namespace

// ---- CListBodyUI

CListBodyUI::CListBodyUI(CControlUI* pOwner) : m_pOwner(pOwner) {
    m_bVScroll = true;
}
LPCTSTR CListBodyUI::GetClass() const {
    return L"ListBodyUI";
}
void CListBodyUI::DoEvent(TEventUI& event) {
    // The body handles no events itself while it has an owner: they go to the list, which holds
    // the selection and the key handling. The list must not send them back here; it ends in its
    // own CVerticalLayoutUI::DoEvent instead.
    if (m_pOwner) {
        m_pOwner->DoEvent(event);
    } else {
        CVerticalLayoutUI::DoEvent(event);
    }
}
void CListBodyUI::SetScrollPos(SIZE szPos) {
    CVerticalLayoutUI::SetScrollPos(szPos);
}

// ---- CListHeaderUI

CListHeaderUI::CListHeaderUI() = default;
LPCTSTR CListHeaderUI::GetClass() const {
    return L"ListHeaderUI";
}
// CListUI::AddAt asks for this name to tell a header from a row and casts the answer back to
// CListHeaderUI.
LPVOID CListHeaderUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ListHeader"))
        return this;
    return CHorizontalLayoutUI::GetInterface(pstrName);
}
SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = m_cxyFixed;
    // A fixed height of 0 means the header is as tall as its first column wants to be. A header
    // with no columns stays at 0.
    if (sz.cy == 0 && GetCount() > 0)
        sz.cy = GetItemAt(0)->EstimateSize(szAvailable).cy;
    return sz;
}

CListHeaderItemUI::CListHeaderItemUI() = default;
LPCTSTR CListHeaderItemUI::GetClass() const {
    return L"ListHeaderItemUI";
}
LPVOID CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ListHeaderItem"))
        return this;
    return CButtonUI::GetInterface(pstrName);
}
void CListHeaderItemUI::DoEvent(TEventUI& event) {
    // Takes the release that ends a press away from CButtonUI, so a column reports "headerclick"
    // here. A release with no captured press goes to the button as usual.
    if (event.Type == UIEVENT_BUTTONUP && (m_uButtonState & UISTATE_CAPTURED)) {
        // The press is over before the handler runs, and it is also ended when the mouse was let
        // go outside the column, which sends nothing.
        m_uButtonState &= ~UINT(UISTATE_PUSHED | UISTATE_CAPTURED);
        if (::PtInRect(&m_rcItem, event.ptMouse) && m_pManager) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK);
        }
        return;
    }
    CButtonUI::DoEvent(event);
}

// ---- CListUI

CListUI::CListUI()
    : m_bScrollSelect(false),
      m_iCurSel(-1),
      m_iExpandedItem(-1),
      m_pCallback(nullptr),
      m_pList(nullptr),
      m_pHeader(nullptr) {
    // The list has two children of its own: the header on top and the body that holds the rows.
    // The body is given the list as its owner so that its events come here.
    m_pList = new CListBodyUI(this);
    m_pHeader = new CListHeaderUI;
    // These calls name the base class on purpose. CListUI::AddAt treats what it gets as a row or
    // as a replacement header, and would try to put the body into itself.
    CVerticalLayoutUI::AddAt(m_pHeader, 0);
    CVerticalLayoutUI::AddAt(m_pList, 1);
}

LPCTSTR CListUI::GetClass() const {
    return L"ListUI";
}
// Each pointer is cast to the very type its name stands for, because callers get it as void and
// cast it back. The class has several bases, so the part for one interface can have another
// address than the object.
LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"List"))
        return static_cast<CListUI*>(this);
    if (Same(pstrName, L"IList"))
        return static_cast<IListUI*>(this);
    if (Same(pstrName, L"IListOwner"))
        return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}
UINT CListUI::GetControlFlags() const {
    return UIFLAG_TABSTOP;
}
bool CListUI::GetScrollSelect() const {
    return m_bScrollSelect;
}
void CListUI::SetScrollSelect(bool bScrollSelect) {
    m_bScrollSelect = bScrollSelect;
}
int CListUI::GetCurSel() const {
    return m_iCurSel;
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus) {
    // Besides saving work, this stops the call a row makes from its own Select while MoveSelection
    // is running, so one change sends one "itemselect". Choosing the current row again takes no
    // focus and sends nothing.
    if (iIndex == m_iCurSel)
        return true;
    CWindowHold hold(WindowOf(this));  // a "killfocus" or "itemselect" handler may destroy the window
    // Kept for the notification, since MoveSelection overwrites the member. Going from row 2 to
    // row 5 sends 5 as wParam and 2 as lParam; the old value is -1 when nothing was selected.
    int old = m_iCurSel;
    if (!MoveSelection(this, m_iCurSel, iIndex))
        return false;
    // Scrolls before the focus moves and before handlers run, so they find the new row in view.
    EnsureVisible(iIndex);
    if (bTakeFocus)
        GetItemAt(iIndex)->SetFocus();
    // Sends the member and not iIndex, because a focus handler may have moved the selection in the
    // meantime.
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, WPARAM(m_iCurSel), LPARAM(old));
    return true;
}

CListHeaderUI* CListUI::GetHeader() const {
    return m_pHeader;
}
CContainerUI* CListUI::GetList() const {
    return m_pList;
}
// Hands out the list's own record, not a copy. A change made through the pointer asks for no
// layout or repaint, as the setters below do.
TListInfoUI* CListUI::GetListInfo() {
    return &m_ListInfo;
}

// Here and in the row methods that follow, an index counts the rows in the body. The header is not
// among them, so row 0 is the first row whether or not there is a header.
CControlUI* CListUI::GetItemAt(int iIndex) const {
    return m_pList->GetItemAt(iIndex);
}
int CListUI::GetItemIndex(CControlUI* pControl) const {
    return m_pList->GetItemIndex(pControl);
}
bool CListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int old = GetItemIndex(pControl);
    if (old < 0 || !m_pList->SetItemIndex(pControl, iIndex))
        return false;
    // The selection belongs to a row, not to a place, so it has to follow when rows are reordered.
    if (m_iCurSel == old) {
        m_iCurSel = iIndex;
    } else if (m_iCurSel > old && m_iCurSel <= iIndex) {
        // The row moved from above the selection to its place or below, so the selected row slips
        // up by one: with row 3 selected, moving row 1 to 4 gives 2.
        m_iCurSel--;
    } else if (m_iCurSel < old && m_iCurSel >= iIndex) {
        // The other way round: with row 3 selected, moving row 4 to 0 pushes the selected row down
        // to 4.
        m_iCurSel++;
    }
    ReindexFrom(0);
    return true;
}
int CListUI::GetCount() const {
    return m_pList->GetCount();
}

bool CListUI::Add(CControlUI* pControl) {
    return CListUI::AddAt(pControl, GetCount());
}

// Takes a row, or a header that replaces the built-in one. A row goes into the body, learns its
// owner, and then the indexes and the selection are brought into line.
bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl)
        return false;
    if (pControl->GetInterface(L"ListHeader")) {
        // A header is accepted only while the present one has no columns, so a skin can bring its
        // own once it has been filled but cannot have two. The new one takes place 0 again, which
        // keeps it above the body.
        if (m_pHeader != pControl && m_pHeader->GetCount() == 0) {
            CVerticalLayoutUI::Remove(m_pHeader);
            m_pHeader = static_cast<CListHeaderUI*>(pControl);
            return CVerticalLayoutUI::AddAt(m_pHeader, 0);
        }
        return false;
    }
    if (!m_pList->AddAt(pControl, iIndex))
        return false;
    IListItemUI* item = AsListItem(pControl);
    if (item)
        item->SetOwner(this);
    // The new row and the ones it pushed down need new numbers.
    ReindexFrom(iIndex);
    // The selected row has moved down if the new one went in at or above it: selection 2 with an
    // insert at 2 becomes 3. This must come before the test below, or a selection just taken over
    // from the new row would be moved off it.
    if (m_iCurSel >= iIndex)
        m_iCurSel++;
    // A skin marks the chosen item before it is the combo's: it is the choice when none is made yet.
    if (item && item->IsSelected() && m_iCurSel < 0)
        m_iCurSel = iIndex;
    return true;
}

// Finds rows only. The header and the body are not rows, so asking to remove them gives false.
bool CListUI::Remove(CControlUI* pControl) {
    int index = GetItemIndex(pControl);
    if (index < 0)
        return false;
    return CListUI::RemoveAt(index);
}

bool CListUI::RemoveAt(int iIndex) {
    if (!m_pList->RemoveAt(iIndex))
        return false;
    ReindexFrom(iIndex);
    // Removing the selected row leaves no selection and sends no "itemselect".
    FollowRemoval(m_iCurSel, iIndex);
    return true;
}

// Empties the body only; the header keeps its columns. The indexes are reset first, so nothing
// that runs while the rows go can use them to look one up.
void CListUI::RemoveAll() {
    m_iCurSel = -1;
    m_iExpandedItem = -1;
    m_pList->RemoveAll();
}

void CListUI::ReindexFrom(int iIndex) {
    // Over the rows as they stand: a list that fills its rows when they are handed out need not fill
    // them to number them.
    Reindex(m_pList, iIndex);
}

// Scrolls just far enough to bring the row inside the body. It works from the positions of the
// last layout.
void CListUI::EnsureVisible(int iIndex) {
    CControlUI* c = GetItemAt(iIndex);
    if (!c)
        return;
    RECT item = c->GetPos();
    RECT body = m_pList->GetPos();
    RECT inset = m_pList->GetInset();
    int top = body.top + inset.top, bottom = body.bottom - inset.bottom;
    // No room between the insets, as before the first layout: there is no place to scroll to.
    if (bottom <= top)
        return;
    int dy = 0;
    // A body from 100 to 200 and a row from 190 to 212 give 12, which scrolls down by that much; a
    // row starting at 90 gives -10. A row that reaches past both edges follows the second test and
    // lines up at the bottom.
    if (item.top < top)
        dy = item.top - top;
    if (item.bottom > bottom)
        dy = item.bottom - bottom;
    if (dy != 0)
        Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    SIZE pos = GetScrollPos();
    SetScrollPos(SIZE{pos.cx + dx, pos.cy + dy});
}

int CListUI::GetChildPadding() const {
    return m_pList->GetChildPadding();
}
void CListUI::SetChildPadding(int iPadding) {
    m_pList->SetChildPadding(iPadding);
}
// The setters for font, text style and padding ask for a new layout, because they can change how
// much room a row needs. The colour setters below only repaint.
void CListUI::SetItemFont(int index) {
    m_ListInfo.nFont = index;
    NeedUpdate();
}
void CListUI::SetItemTextStyle(UINT uStyle) {
    m_ListInfo.uTextStyle = uStyle;
    NeedUpdate();
}
void CListUI::SetItemTextPadding(RECT rc) {
    m_ListInfo.rcTextPadding = rc;
    NeedUpdate();
}
void CListUI::SetItemTextColor(DWORD dwTextColor) {
    m_ListInfo.dwTextColor = dwTextColor;
    Invalidate();
}
void CListUI::SetItemBkColor(DWORD dwBkColor) {
    m_ListInfo.dwBkColor = dwBkColor;
    Invalidate();
}
void CListUI::SetItemSelectedTextColor(DWORD dwTextColor) {
    m_ListInfo.dwSelectedTextColor = dwTextColor;
    Invalidate();
}
void CListUI::SetItemSelectedBkColor(DWORD dwBkColor) {
    m_ListInfo.dwSelectedBkColor = dwBkColor;
    Invalidate();
}
void CListUI::SetItemHotBkColor(DWORD dwBkColor) {
    m_ListInfo.dwHotBkColor = dwBkColor;
    Invalidate();
}
void CListUI::SetItemLineColor(DWORD dwLineColor) {
    m_ListInfo.dwLineColor = dwLineColor;
    Invalidate();
}
bool CListUI::IsItemShowHtml() {
    return m_ListInfo.bShowHtml;
}
void CListUI::SetItemShowHtml(bool bShowHtml) {
    if (m_ListInfo.bShowHtml == bShowHtml)
        return;
    m_ListInfo.bShowHtml = bShowHtml;
    NeedUpdate();
}
void CListUI::SetMultiExpanding(bool bMultiExpandable) {
    m_ListInfo.bMultiExpandable = bMultiExpandable;
}
int CListUI::GetExpandedItem() const {
    return m_iExpandedItem;
}
// Opens one row. Unless several may be open, the one opened before is closed first, and that
// happens whichever row iIndex names.
bool CListUI::ExpandItem(int iIndex, bool bExpand) {
    if (m_iExpandedItem >= 0 && !m_ListInfo.bMultiExpandable) {
        if (IListItemUI* item = AsListItem(GetItemAt(m_iExpandedItem)))
            item->Expand(false);
        m_iExpandedItem = -1;
    }
    if (bExpand) {
        IListItemUI* item = AsListItem(GetItemAt(iIndex));
        // The row itself decides. Both row classes in this file answer false from Expand, so
        // expanding needs a row class that overrides it.
        if (!item || !item->Expand(true))
            return false;
        m_iExpandedItem = iIndex;
    }
    NeedUpdate();
    return true;
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Goes past the vertical layout to the plain control, because the list shares its room between
    // header and body itself below.
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT content = ContentRect();
    // An empty header takes no room.
    int headerHeight = 0;
    if (m_pHeader->IsVisible() && m_pHeader->GetCount() > 0) {
        headerHeight = m_pHeader->EstimateSize(RectSize(content)).cy;
    }
    // With the content starting at 50 and a header 24 high, the header takes 50 to 74 and the rows
    // start at 74. The sum is made in 64 bits so that extreme coordinates are clamped instead of
    // overflowing.
    int headerBottom = ClampToInt((long long)content.top + headerHeight);
    m_pHeader->SetPos(RECT{content.left, content.top, content.right, headerBottom}, false);
    m_pList->SetPos(RECT{content.left, headerBottom, content.right, content.bottom}, false);
    // Read after the header has been placed, since placing it is what gives the columns their
    // positions. The count is limited to what rcColumn is used for, UILIST_MAX_COLUMNS.
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    for (int i = 0; i < m_ListInfo.nColumns; i++)
        m_ListInfo.rcColumn[i] = m_pHeader->GetItemAt(i)->GetPos();
}

void CListUI::DoEvent(TEventUI& event) {
    // A list closed to the mouse lets mouse events through to its parent. Keys and focus changes
    // are still handled below.
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CVerticalLayoutUI::DoEvent(event);
        }
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            return;
        case UIEVENT_KEYDOWN:
            // A focused row sends its keys here through RowEvent. The true passed to SelectItem
            // moves the focus on to the new row, so the next key takes the same way.
            switch (event.chKey) {
                case VK_UP:
                    SelectItem(m_pList->FindSelectable(m_iCurSel - 1, false), true);
                    return;
                case VK_DOWN:
                    // With nothing selected the search starts at -1 + 1 = 0, the first row. The
                    // second argument is the direction in which unselectable rows are passed over.
                    SelectItem(m_pList->FindSelectable(m_iCurSel + 1, true), true);
                    return;
                case VK_HOME:
                    SelectItem(m_pList->FindSelectable(0, true), true);
                    return;
                case VK_END:
                    SelectItem(m_pList->FindSelectable(GetCount() - 1, false), true);
                    return;
                case VK_RETURN:
                    // With no selection there is no row to activate, and the key is still used up.
                    if (CControlUI* row = GetItemAt(m_iCurSel))
                        row->Activate();
                    return;
                default:
                    break;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            // The wheel scrolls the rows and leaves the selection alone, unlike in the combo.
            // Anything but SB_LINEUP in the low word counts as down.
            if (LOWORD(event.wParam) == SB_LINEUP) {
                LineUp();
            } else {
                LineDown();
            }
            return;
        default:
            break;
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"header")) {
        // Any value other than "hidden" shows the header.
        m_pHeader->SetVisible(!Same(pstrValue, L"hidden"));
    } else if (Same(pstrName, L"headerbkimage")) {
        m_pHeader->SetBkImage(pstrValue);
    } else if (Same(pstrName, L"scrollselect")) {
        SetScrollSelect(ParseBool(pstrValue));
    } else if (Same(pstrName, L"multiexpanding")) {
        SetMultiExpanding(ParseBool(pstrValue));
    } else if (SetRowLookAttribute(m_ListInfo, pstrName, pstrValue)) {
        // The attribute was already stored by the condition itself. A full update is asked for,
        // since the name may have been a font or a padding.
        NeedUpdate();
    } else if (Same(pstrName, L"vscrollbar") || Same(pstrName, L"hscrollbar") ||
               Same(pstrName, L"childpadding") || Same(pstrName, L"inset")) {
        // The scrolling and spacing of the rows belong to the body.
        if (Same(pstrName, L"inset")) {
            // The inset is the exception among these names: it stays on the list itself and is not
            // passed to the body.
            CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
        } else {
            m_pList->SetAttribute(pstrName, pstrValue);
        }
    } else {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

IListCallbackUI* CListUI::GetTextCallback() const {
    return m_pCallback;
}
void CListUI::SetTextCallback(IListCallbackUI* pCallback) {
    m_pCallback = pCallback;
}
// From here to EnableScrollBar the scrolling calls go to the body. Its scroll position is the one
// that counts, and Scroll and EnsureVisible reach it through these methods too.
SIZE CListUI::GetScrollPos() const {
    return m_pList->GetScrollPos();
}
SIZE CListUI::GetScrollRange() const {
    return m_pList->GetScrollRange();
}
void CListUI::SetScrollPos(SIZE szPos) {
    m_pList->SetScrollPos(szPos);
}
void CListUI::LineUp() {
    m_pList->LineUp();
}
void CListUI::LineDown() {
    m_pList->LineDown();
}
void CListUI::PageUp() {
    m_pList->PageUp();
}
void CListUI::PageDown() {
    m_pList->PageDown();
}
void CListUI::HomeUp() {
    m_pList->HomeUp();
}
void CListUI::EndDown() {
    m_pList->EndDown();
}
void CListUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    m_pList->EnableScrollBar(bEnableVertical, bEnableHorizontal);
}

// ---- CListElementUI

CListElementUI::CListElementUI() : m_iIndex(-1), m_bSelected(false), m_uButtonState(0), m_pOwner(nullptr) {}
LPCTSTR CListElementUI::GetClass() const {
    return L"ListElementUI";
}
LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ListItem"))
        return static_cast<IListItemUI*>(this);
    if (Same(pstrName, L"ListElement"))
        return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(pstrName);
}
UINT CListElementUI::GetControlFlags() const {
    return UIFLAG_WANTRETURN;
}
void CListElementUI::SetEnabled(bool bEnable) {
    // Disabling drops the hot mark at once, so the row does not keep looking hot until the mouse
    // leaves it.
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled())
        m_uButtonState = 0;
}
int CListElementUI::GetIndex() const {
    return m_iIndex;
}
void CListElementUI::SetIndex(int iIndex) {
    m_iIndex = iIndex;
}
IListOwnerUI* CListElementUI::GetOwner() {
    return m_pOwner;
}
void CListElementUI::SetOwner(CControlUI* pOwner) {
    // With no IListOwner behind pOwner the row can still be marked as selected, but nobody is told
    // of it.
    m_pOwner = OwnerInterface(pOwner);
}
void CListElementUI::SetVisible(bool bVisible) {
    // The flag has to change first: DropHiddenSelection reads it to see whether the row is now
    // hidden.
    CControlUI::SetVisible(bVisible);
    DropHiddenSelection(this, m_bSelected, m_pOwner, m_iIndex);
}
bool CListElementUI::IsSelected() const {
    return m_bSelected;
}
bool CListElementUI::Select(bool bSelect) {
    return SelectRow(this, m_bSelected, m_pOwner, m_iIndex, bSelect);
}
bool CListElementUI::IsExpanded() const {
    return false;
}
bool CListElementUI::Expand(bool) {
    return false;
}
bool CListElementUI::Activate() {
    // A double click and the list's Return key both end up here. When the base class refuses, no
    // "itemactivate" is sent.
    if (!CControlUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}
void CListElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        // A row closed to the mouse hands mouse events to its owner, so the wheel, for one, still
        // scrolls the list.
        if (m_pOwner) {
            m_pOwner->DoEvent(event);
        } else {
            CControlUI::DoEvent(event);
        }
        return;
    }
    if (RowEvent(this, this, m_pOwner, event, m_uButtonState))
        return;
    CControlUI::DoEvent(event);
}
void CListElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"selected")) {
        // On a row that has no owner yet this only sets the mark, and the owner's AddAt takes it
        // over as its choice. On a row already in a list it moves the selection. A row disabled by
        // then refuses.
        Select(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

CListLabelElementUI::CListLabelElementUI() = default;
LPCTSTR CListLabelElementUI::GetClass() const {
    return L"ListLabelElementUI";
}
LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ListLabelElement"))
        return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(pstrName);
}
void CListLabelElementUI::DoEvent(TEventUI& event) {
    CListElementUI::DoEvent(event);
}
SIZE CListLabelElementUI::EstimateSize(SIZE) {
    SIZE sz = m_cxyFixed;
    if (sz.cy == 0)
        sz.cy = kDefaultRowHeight;
    return sz;
}

CListTextElementUI::CListTextElementUI() : m_pOwnerList(nullptr) {}
LPCTSTR CListTextElementUI::GetClass() const {
    return L"ListTextElementUI";
}
LPVOID CListTextElementUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ListTextElement"))
        return static_cast<CListTextElementUI*>(this);
    return CListLabelElementUI::GetInterface(pstrName);
}
// The row's own text comes first. An empty or unset column is asked from the list's callback, by
// row and column, and if that has nothing either the answer is an empty string, never NULL.
LPCTSTR CListTextElementUI::GetText(int iIndex) const {
    if (iIndex >= 0 && iIndex < int(m_aTexts.size()) && !m_aTexts[size_t(iIndex)].IsEmpty()) {
        // This points into the row's own string, so it is good only until the text is set again.
        return m_aTexts[size_t(iIndex)];
    }
    if (m_pOwnerList && m_pOwnerList->GetTextCallback()) {
        // IListUI is not itself a control, so reaching the list's control side needs a cast
        // checked at run time.
        CControlUI* list = dynamic_cast<CControlUI*>(m_pOwnerList);
        LPCTSTR text = m_pOwnerList->GetTextCallback()->GetItemText(list, m_iIndex, iIndex);
        if (text)
            return text;
    }
    return L"";
}
void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
    // Columns outside the header's limit are ignored.
    if (iIndex < 0 || iIndex >= UILIST_MAX_COLUMNS)
        return;
    // Grows only as far as needed: setting column 2 on a fresh row makes three entries, and
    // columns 0 and 1 stay empty, which leaves them to the callback.
    if (int(m_aTexts.size()) <= iIndex)
        m_aTexts.resize(size_t(iIndex) + 1);
    m_aTexts[size_t(iIndex)] = pstrText;
    Invalidate();
}
void CListTextElementUI::SetOwner(CControlUI* pOwner) {
    CListElementUI::SetOwner(pOwner);
    // A second look at the owner, for the text callback. CComboUI offers only IListOwner of the
    // two, so in a combo GetText relies on the row's own texts.
    m_pOwnerList = pOwner ? static_cast<IListUI*>(pOwner->GetInterface(L"IList")) : nullptr;
}

// ---- CListContainerElementUI

CListContainerElementUI::CListContainerElementUI()
    : m_iIndex(-1), m_bSelected(false), m_uButtonState(0), m_pOwner(nullptr) {}
LPCTSTR CListContainerElementUI::GetClass() const {
    return L"ListContainerElementUI";
}
LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ListItem"))
        return static_cast<IListItemUI*>(this);
    if (Same(pstrName, L"ListContainerElement"))
        return static_cast<CListContainerElementUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
UINT CListContainerElementUI::GetControlFlags() const {
    return UIFLAG_WANTRETURN;
}
int CListContainerElementUI::GetIndex() const {
    return m_iIndex;
}
void CListContainerElementUI::SetIndex(int iIndex) {
    m_iIndex = iIndex;
}
IListOwnerUI* CListContainerElementUI::GetOwner() {
    return m_pOwner;
}
void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner = OwnerInterface(pOwner);
}
void CListContainerElementUI::SetVisible(bool bVisible) {
    CContainerUI::SetVisible(bVisible);
    // Comes after the visibility change for the same reason as in CListElementUI: the helper reads
    // the new flag.
    DropHiddenSelection(this, m_bSelected, m_pOwner, m_iIndex);
}
void CListContainerElementUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled())
        m_uButtonState = 0;
}
bool CListContainerElementUI::IsSelected() const {
    return m_bSelected;
}
bool CListContainerElementUI::Select(bool bSelect) {
    return SelectRow(this, m_bSelected, m_pOwner, m_iIndex, bSelect);
}
bool CListContainerElementUI::IsExpanded() const {
    return false;
}
bool CListContainerElementUI::Expand(bool) {
    return false;
}
bool CListContainerElementUI::Activate() {
    if (!CContainerUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}
void CListContainerElementUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Rows lay their children out top to bottom.
    LayoutAlongAxis(rc, true);
    (void)bNeedInvalidate;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    // Tested before the release below, so a row closed to the mouse reports no "buttonup".
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        if (m_pOwner) {
            m_pOwner->DoEvent(event);
        } else {
            CContainerUI::DoEvent(event);
        }
        return;
    }
    // A release over the row reports it as the row's "buttonup": menu items are rows.
    if (event.Type == UIEVENT_BUTTONUP) {
        // Only an enabled row with the mouse still over it reports the release. Used up or not,
        // the event ends here, and the row is not touched again after its handler has run.
        if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse) && m_pManager) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_BUTTONUP);
        }
        return;
    }
    if (RowEvent(this, this, m_pOwner, event, m_uButtonState))
        return;
    CContainerUI::DoEvent(event);
}

void CListContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"selected")) {
        Select(ParseBool(pstrValue));
    } else if (Same(pstrName, L"hotimage")) {
        m_sHotImage = pstrValue;
    } else if (Same(pstrName, L"selectedimage")) {
        m_sSelectedImage = pstrValue;
    } else if (Same(pstrName, L"hotbkcolor")) {
        m_dwHotBkColor = ParseColor(pstrValue);
    } else if (Same(pstrName, L"selectedbkcolor")) {
        m_dwSelectedBkColor = ParseColor(pstrValue);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

// ---- CComboUI

CComboUI::CComboUI() : m_iCurSel(-1), m_bDropped(false), m_szDropBox{0, 150}, m_rcTextPadding{} {
    // A drop list row shows where the mouse is and which item is chosen even when the skin is silent.
    m_ListInfo.dwSelectedBkColor = kComboSelectedBkColor;
    m_ListInfo.dwHotBkColor = kComboHotBkColor;
    // Left, top, right, bottom: row text keeps 4 pixels from either side until "itemtextpadding"
    // says otherwise.
    m_ListInfo.rcTextPadding = RECT{4, 0, 4, 0};
}
CComboUI::~CComboUI() {
    // The items must be back before the container deletes them.
    if (CComboWnd* wnd = m_pWindow) {
        // Cleared before the window is spoken to, so a DropClosed that comes back meanwhile no
        // longer matches and does nothing. The window then forgets the combo before it is closed.
        m_pWindow = nullptr;
        wnd->DetachOwner();
        wnd->CloseList();
    }
}
LPCTSTR CComboUI::GetClass() const {
    return L"ComboUI";
}
LPVOID CComboUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Combo"))
        return static_cast<CComboUI*>(this);
    if (Same(pstrName, L"IListOwner"))
        return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
UINT CComboUI::GetControlFlags() const {
    return UIFLAG_TABSTOP;
}
CDuiString CComboUI::GetText() const {
    // The box shows the text of the chosen item and is empty while there is no choice.
    if (m_iCurSel < 0)
        return CDuiString();
    CControlUI* c = GetItemAt(m_iCurSel);
    return c ? c->GetText() : CDuiString();
}
void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (!IsEnabled())
        CloseDrop();
}
void CComboUI::SetVisible(bool bVisible) {
    CContainerUI::SetVisible(bVisible);
    // IsVisible also answers for the parents, so the list does not stay open over a page that is
    // hidden.
    if (!IsVisible())
        CloseDrop();
}
void CComboUI::SetInternVisible(bool bVisible) {
    // While the list is open the items are its rows: only the box itself hides.
    if (!bVisible)
        CloseDrop();
    CContainerUI::SetInternVisible(bVisible);
}
void CComboUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // The open list holds the items: it gives them back before they move anywhere.
    if (pManager != m_pManager || m_pWindow)
        CloseDrop();
    CContainerUI::SetManager(pManager, pParent, bInit);
}
CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // The items are hit where the drop list shows them, never inside the box: their last places
    // are the list's.
    if (uFlags & UIFIND_HITTEST)
        return CControlUI::FindControl(Proc, pData, uFlags);
    return CContainerUI::FindControl(Proc, pData, uFlags);
}
CDuiString CComboUI::GetDropBoxAttributeList() {
    return m_sDropBoxAttributes;
}
void CComboUI::SetDropBoxAttributeList(LPCTSTR pstrList) {
    m_sDropBoxAttributes = pstrList;
}
SIZE CComboUI::GetDropBoxSize() const {
    return m_szDropBox;
}
void CComboUI::SetDropBoxSize(SIZE szDropBox) {
    m_szDropBox = szDropBox;
}
int CComboUI::GetCurSel() const {
    return m_iCurSel;
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus) {
    // Also answers the call a row makes from Select while MoveSelection runs, as in
    // CListUI::SelectItem.
    if (iIndex == m_iCurSel)
        return true;
    CWindowHold hold(WindowOf(this));  // a "killfocus" or "itemselect" handler may destroy the window
    int old = m_iCurSel;
    if (!MoveSelection(this, m_iCurSel, iIndex))
        return false;
    if (bTakeFocus) {
        CloseDrop();  // a choice made from the box itself ends the open list
        SetFocus();
    }
    // The box shows the chosen item's text, so it has to be drawn again.
    Invalidate();
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, WPARAM(m_iCurSel), LPARAM(old));
    return true;
}

TListInfoUI* CComboUI::GetListInfo() {
    return &m_ListInfo;
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int old = GetItemIndex(pControl);
    if (!CContainerUI::SetItemIndex(pControl, iIndex))
        return false;
    if (m_iCurSel == old)
        m_iCurSel = iIndex;
    ReindexFrom(0);
    return true;
}
bool CComboUI::Add(CControlUI* pControl) {
    return CComboUI::AddAt(pControl, GetCount());
}
bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    // This comes before the change, while the item indexes still match the rows on show.
    CloseDrop();  // the open list shows the items as they were
    if (!CContainerUI::AddAt(pControl, iIndex))
        return false;
    IListItemUI* item = AsListItem(pControl);
    if (item)
        item->SetOwner(this);
    ReindexFrom(iIndex);
    // An insert at 0 with item 2 chosen makes the choice 3. The mark of the new item is looked at
    // afterwards, so a choice taken from it is not shifted as well.
    if (m_iCurSel >= iIndex)
        m_iCurSel++;
    // A skin marks the chosen item before it is the combo's: it is the choice when none is made yet.
    if (item && item->IsSelected() && m_iCurSel < 0)
        m_iCurSel = iIndex;
    return true;
}
bool CComboUI::Remove(CControlUI* pControl) {
    int index = GetItemIndex(pControl);
    return index >= 0 && CComboUI::RemoveAt(index);
}
bool CComboUI::RemoveAt(int iIndex) {
    // The open list holds the items, so it must give them back before one is taken out.
    CloseDrop();
    if (!CContainerUI::RemoveAt(iIndex))
        return false;
    ReindexFrom(iIndex);
    FollowRemoval(m_iCurSel, iIndex);
    return true;
}
void CComboUI::RemoveAll() {
    CloseDrop();
    // The choice goes without an "itemselect".
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}
void CComboUI::ReindexFrom(int iIndex) {
    Reindex(this, iIndex);
}

// Opens the list in steps: mark it open, let a "dropdown" handler fill or cancel it, check that
// there is something to show, then make the window.
bool CComboUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    // Already open, or being opened: a handler of "dropdown" that calls Activate again stops here.
    if (m_bDropped)
        return true;
    CWindowHold hold(WindowOf(this));  // a "dropdown" handler may destroy the window
    // Set before the notification, so that a handler calling CloseDrop can cancel the opening; the
    // test after it sees the flag cleared.
    m_bDropped = true;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
    // The window is asked about first. If the handler destroyed it, the combo may be gone too and
    // m_bDropped must not be read.
    if (hold.WindowGone() || !m_bDropped)
        return true;
    // Nothing to show (the "dropdown" handler may have filled it): no empty strip of a list.
    bool anyRow = false;
    // Counted only now, so rows the handler has just added are included. One visible item is
    // enough.
    for (int i = 0; i < GetCount() && !anyRow; i++)
        anyRow = GetItemAt(i)->IsVisible();
    if (!anyRow) {
        m_bDropped = false;
        return true;
    }
    // Without a window (a combo not yet placed) the list is only marked open.
    if (WindowOf(this))
        m_pWindow = CComboWnd::Open(this);
    Invalidate();
    return true;
}
// Works whether or not a list is open; with none it only clears the mark and repaints.
void CComboUI::CloseDrop() {
    m_bDropped = false;
    if (CComboWnd* wnd = m_pWindow) {
        // Cleared before CloseList. Giving the items back can lead into this combo again, and
        // CloseDrop or DropClosed then finds no window and does not close it twice.
        m_pWindow = nullptr;
        wnd->CloseList();
    }
    Invalidate();
}
HWND CComboUI::GetDropWindow() const {
    return m_pWindow ? m_pWindow->GetHWND() : nullptr;
}
void CComboUI::DropClosed(CComboWnd* pWindow) {
    // The window reports here when it ends. A report from a window that is no longer the current
    // one is ignored, so it cannot mark a newer list as closed.
    if (m_pWindow != pWindow)
        return;
    m_pWindow = nullptr;
    m_bDropped = false;
    Invalidate();
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The items live in the drop box, not inside the combo's own rectangle.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

void CComboUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CContainerUI::DoEvent(event);
        }
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            // The open list keeps the choice going: the focus it takes is still the combo's.
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            // Losing the focus ends an open state that has no window behind it, such as the one
            // Activate leaves for a combo not yet placed.
            if (!m_bFocused && !m_pWindow)
                m_bDropped = false;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse)) {
                // A press on the box toggles the list. The press is used up even when the combo is
                // disabled or was hit outside its rectangle.
                if (m_bDropped) {
                    CloseDrop();
                } else {
                    Activate();
                }
            }
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            // Only the look changes: hot while the mouse is over the box.
            if (event.Type == UIEVENT_MOUSEENTER && IsEnabled())
                m_uButtonState |= UISTATE_HOT;
            else
                m_uButtonState &= ~UINT(UISTATE_HOT);
            Invalidate();
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_MOUSEMOVE:
            return;
        case UIEVENT_KEYDOWN:
            switch (event.chKey) {
                case VK_UP:
                    // The arrows change the choice without opening the list. Down with nothing
                    // chosen starts at -1 + 1 = 0, the first item.
                    SelectItem(FindSelectable(m_iCurSel - 1, false));
                    return;
                case VK_DOWN:
                    SelectItem(FindSelectable(m_iCurSel + 1, true));
                    return;
                case VK_F4:
                case VK_RETURN:
                    // These keys only open: with the list already open Activate returns without
                    // doing anything.
                    Activate();
                    return;
                default:
                    break;
            }
            break;
        case UIEVENT_SCROLLWHEEL:
            // The wheel over the box steps the choice by one item per event, just as the arrow
            // keys do.
            if (LOWORD(event.wParam) == SB_LINEUP) {
                SelectItem(FindSelectable(m_iCurSel - 1, false));
            } else {
                SelectItem(FindSelectable(m_iCurSel + 1, true));
            }
            return;
        default:
            break;
    }
    CContainerUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"textpadding")) {
        m_rcTextPadding = ParseRect(pstrValue);
    } else if (Same(pstrName, L"dropbox")) {
        // The attributes for the drop list are kept as text and are not applied to the box itself.
        SetDropBoxAttributeList(pstrValue);
    } else if (Same(pstrName, L"dropboxsize")) {
        SetDropBoxSize(ParseSize(pstrValue));
    } else if (SetRowLookAttribute(m_ListInfo, pstrName, pstrValue)) {
        // A repaint is enough here, where CListUI asks for a layout: the rows are not laid out
        // inside the box.
        Invalidate();
    } else if (Same(pstrName, L"normalimage")) {
        m_sNormalImage = pstrValue;
    } else if (Same(pstrName, L"hotimage")) {
        m_sHotImage = pstrValue;
    } else if (Same(pstrName, L"pushedimage")) {
        m_sPushedImage = pstrValue;
    } else if (Same(pstrName, L"focusedimage")) {
        m_sFocusedImage = pstrValue;
    } else if (Same(pstrName, L"disabledimage")) {
        m_sDisabledImage = pstrValue;
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

}  // namespace DuiLib
