// The combo box's drop list window.
#include "UIComboWnd.h"

#include "UIInternal.h"

#include <algorithm>

namespace DuiLib {

using namespace detail;

namespace {

constexpr DWORD kListBkColor = kDropBkColor;
constexpr DWORD kListBorderColor = kDropBorderColor;
constexpr int kListBorder = kDropBorderPx;
// A row that tells no height of its own gets about one line of text.
constexpr int kFallbackRowHeight = 22;

}  // namespace

// Only the pointers are set here. The window does not exist yet, and the layout is made in
// WM_CREATE, so the other methods test m_pLayout before using it.
CComboWnd::CComboWnd(CComboUI* pOwner)
    : m_pOwner(pOwner), m_pLayout(nullptr), m_pPressed(nullptr), m_bBorrowed(false) {}

CComboWnd::~CComboWnd() = default;

// The object lives on the heap and is deleted by OnFinalMessage, so a caller may keep the pointer
// only until the combo hears DropClosed. The place is worked out before the window is created,
// while the rows still belong to the combo.
CComboWnd* CComboWnd::Open(CComboUI* pOwner) {
    if (!WindowOf(pOwner))
        return nullptr;
    auto* wnd = new CComboWnd(pOwner);
    // A window that could not be made has already had its final message, and so is gone.
    return OpenDropDown(wnd, pOwner, wnd->PlaceUnderOwner()) ? wnd : nullptr;
}

LPCTSTR CComboWnd::GetWindowClassName() const {
    return L"ComboWnd";
}

// Adds up the visible rows and asks PlaceDropDown for a screen rectangle. A drop box width of 0
// means the combo's own width: left 10 and right 130 give 120. Rows of 20, 0 and 25 pixels add 20
// + 22 + 25 = 67 to the two borders, and a drop box height above 0 caps the sum.
RECT CComboWnd::PlaceUnderOwner() const {
    SIZE box = m_pOwner->GetDropBoxSize();
    const RECT rcCombo = m_pOwner->GetPos();
    int width = box.cx > 0 ? box.cx : int((long long)rcCombo.right - rcCombo.left);
    width = std::max(width, 1);
    long long height = 2LL * kListBorder;
    for (int i = 0; i < m_pOwner->GetCount(); i++) {
        CControlUI* item = m_pOwner->GetItemAt(i);
        if (!item || !item->IsVisible())
            continue;
        int cy = item->EstimateSize(SIZE{width, 0}).cy;
        height += cy > 0 ? cy : kFallbackRowHeight;
    }
    if (box.cy > 0)
        height = std::min<long long>(height, box.cy);
    // The minimum leaves one pixel for the rows between the two borders.
    return PlaceDropDown(m_pOwner, width, height, 2 * kListBorder + 1);
}

// Rows are added in the combo's order, so one index means the same row in the combo and in the
// layout. EnsureVisible depends on this when it is given the combo's selection.
void CComboWnd::BorrowItems() {
    if (m_bBorrowed || !m_pOwner || !m_pLayout)
        return;
    m_bBorrowed = true;
    for (int i = 0; i < m_pOwner->GetCount(); i++) {
        CControlUI* item = m_pOwner->GetItemAt(i);
        m_pLayout->Add(item);
        item->SetInternVisible(true);
    }
}

// CloseList, DetachOwner, WM_DESTROY and OnFinalMessage all come through here, in varying order.
// The flag lets the first of them do the work and turns later calls into no-ops.
void CComboWnd::ReturnItems() {
    if (!m_bBorrowed)
        return;
    m_bBorrowed = false;
    m_pPressed = nullptr;
    // The list does not own the rows: removing them only makes this window forget them.
    if (m_pLayout)
        m_pLayout->RemoveAll();
    if (!m_pOwner)
        return;
    for (int i = 0; i < m_pOwner->GetCount(); i++)
        m_pOwner->GetItemAt(i)->SetManager(m_pOwner->GetManager(), m_pOwner, false);
    // Done with the combo: it may be deleted before this window's last message.
    CComboUI* owner = m_pOwner;
    // The member is cleared before the combo is told, so anything DropClosed sets off finds a
    // window that has no owner any more. The local copy is there for that last call.
    m_pOwner = nullptr;
    owner->DropClosed(this);
}

void CComboWnd::CloseList() {
    // Read from the window itself and before ReturnItems, which clears m_pOwner. DestroyWindow at
    // the end leads to OnFinalMessage and the deletion of this object, so no member may be touched
    // after it.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    ReturnItems();
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    // Typing goes on in the combo's window, not nowhere.
    if (::GetFocus() == m_hWnd && owner && ::IsWindow(owner))
        ::SetFocus(owner);
    ::DestroyWindow(m_hWnd);
}

void CComboWnd::DetachOwner() {
    ReturnItems();
    // ReturnItems leaves early when nothing is borrowed and then keeps the pointer, so it is
    // cleared here for that case.
    m_pOwner = nullptr;
}

void CComboWnd::EnsureVisible(int iIndex) {
    if (!m_bBorrowed || !m_pLayout || iIndex < 0 || iIndex >= m_pLayout->GetCount())
        return;
    // Row positions are read just below, so any pending layout has to be done first.
    m_PaintManager.UpdateLayout();
    RECT rcItem = m_pLayout->GetItemAt(iIndex)->GetPos();
    RECT rcList = m_pLayout->GetPos();
    const RECT inset = m_pLayout->GetInset();
    rcList.top += inset.top;
    rcList.bottom -= inset.bottom;
    // Moves by just the distance that is missing. With a view of 100..300, a row at 290..312 gives
    // dy = 12 and a scroll position of 40 becomes 52; a row whose top is at 80 gives -20. A row
    // that sticks out at both ends is aligned by its top.
    SIZE pos = m_pLayout->GetScrollPos();
    long long dy = 0;
    if (rcItem.top < rcList.top) {
        dy = (long long)rcItem.top - rcList.top;
    } else if (rcItem.bottom > rcList.bottom) {
        dy = (long long)rcItem.bottom - rcList.bottom;
    }
    if (dy != 0)
        m_pLayout->SetScrollPos(SIZE{pos.cx, ClampToInt(pos.cy + dy)});
}

// Climbs until the parent is the list, so a control nested inside a row counts as that row. The
// list itself does not count. Without a layout a control with no parent would also stop the loop,
// which is why the result tests m_pLayout too.
bool CComboWnd::IsRow(CControlUI* pControl) const {
    while (pControl && pControl->GetParent() != m_pLayout)
        pControl = pControl->GetParent();
    return pControl != nullptr && m_pLayout != nullptr;
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A handler of the combo's window may destroy that window from here: the combo and its rows stay
    // until this message is done with them.
    CWindowHold ownerHold(m_pOwner ? WindowOf(m_pOwner) : nullptr);
    LRESULT lRes = 0;
    switch (uMsg) {
        case WM_CREATE: {
            m_PaintManager.Init(m_hWnd);
            if (CPaintManagerUI* ownerManager = m_pOwner ? m_pOwner->GetManager() : nullptr) {
                // The rows name fonts by their index in the combo's window.
                TFontInfo* def = ownerManager->GetDefaultFontInfo();
                m_PaintManager.SetDefaultFont(def->sFontName, def->iSize, def->bBold, def->bUnderline,
                                              def->bItalic);
                for (int i = 0; i < ownerManager->GetCustomFontCount(); i++) {
                    TFontInfo* f = ownerManager->GetFontInfo(i);
                    m_PaintManager.AddFont(f->sFontName, f->iSize, f->bBold, f->bUnderline, f->bItalic);
                }
                m_PaintManager.SetDefaultFontColor(ownerManager->GetDefaultFontColor());
                m_PaintManager.SetDefaultDisabledColor(ownerManager->GetDefaultDisabledColor());
            }
            // The look is set before the drop box attributes are applied, so the combo can
            // override it. Rows are borrowed once the layout is attached, and scrolling to the
            // selection comes last because EnsureVisible does nothing before the rows are there.
            m_pLayout = new CVerticalLayoutUI;
            m_pLayout->SetAutoDestroy(false);
            m_pLayout->SetBkColor(kListBkColor);
            m_pLayout->SetBorderColor(kListBorderColor);
            m_pLayout->SetBorderSize(kListBorder);
            m_pLayout->SetInset(RECT{kListBorder, kListBorder, kListBorder, kListBorder});
            m_pLayout->EnableScrollBar(true, false);
            if (m_pOwner)
                m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
            m_PaintManager.AttachDialog(m_pLayout);
            BorrowItems();
            if (m_pOwner)
                EnsureVisible(m_pOwner->GetCurSel());
            return 0;
        }
        case WM_KILLFOCUS:
            // Later, not now: a click on the combo itself must still see the list open and close it.
            if (HWND(wParam) != m_hWnd)
                PostMessage(WM_CLOSE);
            return 0;
        case WM_CLOSE:
            CloseList();
            return 0;
        // Reached without CloseList when the owner window is destroyed, since Windows destroys its
        // owned popups with it. The rows must go back before that.
        case WM_DESTROY:
            ReturnItems();
            break;
        case WM_KEYDOWN: {
            if (!m_pOwner)
                return 0;
            int cur = m_pOwner->GetCurSel();
            int next = -1;
            switch (wParam) {
                case VK_ESCAPE:
                case VK_RETURN:
                case VK_F4:
                    CloseList();
                    return 0;
                case VK_UP:
                    next = m_pOwner->FindSelectable(cur - 1, false);
                    break;
                case VK_DOWN:
                    // The search starts beside the current row: from row 2, Down looks forward
                    // from 3 and Up looks back from 1.
                    next = m_pOwner->FindSelectable(cur + 1, true);
                    break;
                case VK_HOME:
                    next = m_pOwner->FindSelectable(0, true);
                    break;
                case VK_END:
                    next = m_pOwner->FindSelectable(m_pOwner->GetCount() - 1, false);
                    break;
                default:
                    return 0;
            }
            if (next >= 0 && next != cur) {
                // SelectItem can run a handler that destroys this window and with it this object.
                // The handle is copied so that the check afterwards reads no member.
                HWND self = m_hWnd;
                m_pOwner->SelectItem(next);
                if (::IsWindow(self))
                    EnsureVisible(next);
            }
            return 0;
        }
        case WM_MOUSEWHEEL:
            // The wheel scrolls the list; it does not move the choice as it does on the closed box.
            if (m_pLayout) {
                // Only the sign of the delta counts: each message moves one line, even for a delta
                // of 240.
                if (GET_WHEEL_DELTA_WPARAM(wParam) > 0) {
                    m_pLayout->LineUp();
                } else {
                    m_pLayout->LineDown();
                }
            }
            return 0;
        case WM_LBUTTONDOWN: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_PaintManager.UpdateLayout();
            CControlUI* hit = m_PaintManager.FindControl(pt);
            m_pPressed = IsRow(hit) ? hit : nullptr;
            break;
        }
        case WM_LBUTTONUP: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Taken and cleared before the manager sees the release, because handlers run from
            // there may close the list. Afterwards the window is tested first, then m_bBorrowed,
            // and only then is the row itself read.
            CControlUI* pressed = m_pPressed;
            m_pPressed = nullptr;
            HWND self = m_hWnd;
            m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes);
            // A row pressed and released is the choice; the press has already selected it.
            if (pressed && ::IsWindow(self) && m_bBorrowed && ::PtInRect(&pressed->GetPos(), pt))
                CloseList();
            return 0;
        }
        default:
            break;
    }
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CComboWnd::OnFinalMessage(HWND) {
    ReturnItems();
    delete this;
}

// Works in screen coordinates. With a work area of 0..1040, an owner at 976..1000 and a height of
// 200, there are 40 pixels below and 976 above, so the list goes to 776..976. When neither side
// fits, the larger one is used and the height is cut.
RECT detail::PlaceDropDown(CControlUI* owner, int width, long long height, int minHeight) {
    HWND ownerWnd = WindowOf(owner);
    const RECT rcOwner = owner->GetPos();
    POINT topLeft{rcOwner.left, rcOwner.top};
    POINT bottomRight{rcOwner.right, rcOwner.bottom};
    ::ClientToScreen(ownerWnd, &topLeft);
    ::ClientToScreen(ownerWnd, &bottomRight);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(ownerWnd, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& work = mi.rcWork;
    const long long below = (long long)work.bottom - bottomRight.y;
    const long long above = (long long)topLeft.y - work.top;
    RECT rc{};
    rc.left = topLeft.x;
    rc.right = ClampToInt((long long)topLeft.x + width);
    if (height <= below || below >= above) {
        // The minimum wins over the room below, which is negative when the owner hangs under the
        // work area.
        height = std::max<long long>(std::min(height, below), minHeight);
        rc.top = bottomRight.y;
        rc.bottom = ClampToInt(rc.top + height);
    } else {
        height = std::min(height, above);
        rc.bottom = topLeft.y;
        rc.top = ClampToInt(rc.bottom - height);
    }
    if (rc.right > work.right) {
        // Shifts left by the overhang, but not past the left edge of the work area. On a work area
        // of 0..1920, 1800..2000 moves by 80 to 1720..1920, while 100..2100 moves by only 100.
        int dx = std::min<long long>((long long)rc.right - work.right, (long long)rc.left - work.left);
        if (dx > 0) {
            rc.left -= dx;
            rc.right -= dx;
        }
    }
    SIZE size = ClampWindowSize(RectSize(rc));
    rc.right = ClampToInt((long long)rc.left + size.cx);
    rc.bottom = ClampToInt((long long)rc.top + size.cy);
    return rc;
}

// For a WS_POPUP window the parent passed to Create becomes its owner, which is what CloseList
// asks for with GW_OWNER. After false the caller must not use drop again.
bool detail::OpenDropDown(CWindowWnd* drop, CControlUI* owner, const RECT& rc) {
    HWND ownerWnd = WindowOf(owner);
    if (!drop->Create(ownerWnd, nullptr, WS_POPUP, WS_EX_TOOLWINDOW, rc))
        return false;
    drop->ShowWindow(true, true);
    // The owner's caption stays active while its drop-down has the focus.
    ::SendMessageW(ownerWnd, WM_NCACTIVATE, TRUE, 0);
    return true;
}

}  // namespace DuiLib
