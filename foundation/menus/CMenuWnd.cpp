/*
 * Creates, places and ends the popup window that the concrete menus share. Init stores the owner
 * and the point, creates the window through the DuiLib base, which takes the skin from the getters
 * here, and then calls OnInitMenu to round the corners and shift the window onto its monitor.
 * Escape or a loss of focus closes it, and OnFinalMessage then deletes the object, so a menu must
 * be allocated with new and left alone once its window is gone.
 */
#include "foundation/menus/CMenuWnd.h"

namespace {

constexpr UINT kMenuResult = 1;
constexpr int kMenuRoundCornerPx = 3;
// These flags make SetWindowPos ignore its size and insert-after arguments, so placing passes
// zeros and null and changes only the position.
constexpr UINT kPlaceFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

}  // namespace

CMenuWnd::CMenuWnd(LPCTSTR pszSkinFile) : m_pOwner(nullptr), m_strSkinFile(pszSkinFile), m_x(0), m_y(0) {}

CMenuWnd::~CMenuWnd() = default;

void CMenuWnd::Init(DuiLib::CWindowWnd* pOwner, int x, int y) {
    if (pOwner == nullptr) {
        return;
    }
    // The point is stored now because PlaceOnMonitor reads it at the end of this method, through
    // OnInitMenu.
    m_pOwner = pOwner;
    m_x = x;
    m_y = y;
    // A menu whose skin cannot be built has already ended (and deleted) itself here.
    if (Create(pOwner->GetHWND(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CW_USEDEFAULT,
               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr) == nullptr) {
        return;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    // For a popup GetParent returns the owner, so the loop climbs from the menu to the top window
    // of the chain. WM_NCACTIVATE with TRUE makes that window draw its title bar as active
    // although showing the menu took the activation away.
    HWND hTop = m_hWnd;
    while (HWND hUp = ::GetParent(hTop)) {
        hTop = hUp;
    }
    ::SendMessageW(hTop, WM_NCACTIVATE, TRUE, 0);
    // Placing measures the window, so it has to wait until the skin has been built and has given
    // the menu its size.
    OnInitMenu();
}

void CMenuWnd::EnableItem(LPCTSTR pszItem, bool bEnable) {
    DuiLib::CControlUI* item = m_PaintManager.FindControl(pszItem);
    if (item == nullptr) {
        return;
    }
    item->SetEnabled(bEnable);
    auto* container = static_cast<DuiLib::IContainerUI*>(item->GetInterface(L"IContainer"));
    // GetInterface gives null for a control that is no container, and an empty container has no
    // text child; in both cases only the item itself changes.
    if (container != nullptr && container->GetCount() > 0) {
        container->GetItemAt(0)->SetEnabled(bEnable);
    }
}

DuiLib::CDuiString CMenuWnd::CheckItemText(LPCTSTR pszLabel, bool bChecked) {
    // The x mark indents by pixels. A checked label starts 7 after the picture, an unchecked one
    // at 23, so the two line up with a picture 16 wide (16 + 7 = 23). The closing marks below must
    // match the ones opened here, in reverse order.
    DuiLib::CDuiString text = bChecked ? L"<i menu_check.png><x 7>" : L"<x 23>";
    text += pszLabel;
    text += bChecked ? L"</x></i>" : L"</x>";
    return text;
}

void CMenuWnd::SetCheckItem(LPCTSTR pszItem, LPCTSTR pszLabel, bool bChecked) {
    DuiLib::CControlUI* item = m_PaintManager.FindControl(pszItem);
    if (item == nullptr) {
        return;
    }
    auto* container = static_cast<DuiLib::IContainerUI*>(item->GetInterface(L"IContainer"));
    if (container != nullptr && container->GetCount() > 0) {
        // The child's whole text is replaced, so a repeated call with another state leaves no old
        // picture behind, and the label in the skin does not matter.
        container->GetItemAt(0)->SetText(CheckItemText(pszLabel, bChecked));
    }
}

LPCTSTR CMenuWnd::GetWindowClassName() const {
    return L"MenuWnd";
}

UINT CMenuWnd::GetClassStyle() const {
    return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

void CMenuWnd::OnFinalMessage(HWND hWnd) {
    // The base goes first because it still works on this object; after the delete no member may be
    // touched.
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

// The skin folder beside the program, whatever the current folder is.
DuiLib::CDuiString CMenuWnd::GetSkinFolder() {
    return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin\\";
}

DuiLib::CDuiString CMenuWnd::GetSkinFile() {
    return m_strSkinFile;
}

DuiLib::UILIB_RESOURCETYPE CMenuWnd::GetResourceType() const {
    return DuiLib::UILIB_FILE;
}

LPCTSTR CMenuWnd::GetResourceID() const {
    return nullptr;
}

LRESULT CMenuWnd::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL&) {
    if (wParam == VK_ESCAPE) {
        Close(kMenuResult);
    }
    return 0;
}

LRESULT CMenuWnd::OnKillFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    HWND hFocus = reinterpret_cast<HWND>(wParam);
    // wParam of WM_KILLFOCUS is the window gaining the focus, or null when none does, which closes
    // the menu too. The close is posted so that the focus change finishes before the window is
    // destroyed.
    if (hFocus != m_hWnd) {
        PostMessage(WM_CLOSE, 0, 0);
    }
    return 0;
}

LONG CMenuWnd::GetStyle() {
    LONG style = WindowImplBase::GetStyle();
    // Without these two bits the user can neither drag the menu to another size nor maximize it.
    style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return style;
}

void CMenuWnd::OnInitMenu() {
    m_PaintManager.SetRoundCorner(kMenuRoundCornerPx, kMenuRoundCornerPx);
    PlaceOnMonitor();
}

void CMenuWnd::PlaceOnMonitor() {
    RECT rcWnd;
    GetWindowRect(m_hWnd, &rcWnd);
    const int w = rcWnd.right - rcWnd.left;
    const int h = rcWnd.bottom - rcWnd.top;
    RECT r = {m_x, m_y, m_x + w, m_y + h};

    MONITORINFO mi{};
    // GetMonitorInfoW fails unless the size is filled in beforehand.
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT& m = mi.rcMonitor;
    // On a monitor ending at 1080, a menu 200 high asked for at y 1000 would reach 1200, so its
    // top moves up to 880. The limit is the full monitor, not the work area, so the menu may cover
    // the taskbar. The right edge is handled alike.
    if (r.bottom > m.bottom) {
        if (h < m.bottom - m.top) {
            r.top = m.bottom - h;
        } else {
            r.top = 0;
        }
    }
    if (r.right > m.right) {
        if (w < m.right - m.left) {
            r.left = m.right - w;
        } else {
            r.left = 0;
        }
    }
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, 0, 0, kPlaceFlags);
}
