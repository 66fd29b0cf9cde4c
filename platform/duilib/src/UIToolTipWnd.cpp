// The tool-tip window.
#include "UIToolTipWnd.h"

#include "UIInternal.h"

#include <algorithm>

namespace DuiLib {

using namespace detail;

namespace {

// Shows a text in a topmost popup near the pointer, drawn by a paint manager and a single label of
// its own. ShowAt makes the window when there is none, sets the label's text, measures it, limits
// the size to the monitor's work area and lets Place choose the rectangle. Hide keeps the window
// for the next ShowAt. The label is built in WM_CREATE, so Create must have succeeded before a
// text is set.
constexpr DWORD kTipBkColor = 0xFFFFFFF2;
constexpr DWORD kTipBorderColor = 0xFF8C8C8C;
constexpr DWORD kTipTextColor = 0xFF2B2B2B;
constexpr int kTipBorder = 1;
constexpr RECT kTipPadding{6, 3, 6, 3};
// Longer texts wrap at this width; a text of any length shows only its start.
constexpr int kMaxTipTextWidth = 360;
constexpr size_t kMaxTipChars = 1000;
// The tip stands this far under the pointer's hot spot, below the arrow's picture.
constexpr int kBelowPointer = 20;

}  // namespace

RECT CToolTipWnd::Place(POINT cursor, SIZE size, const RECT& work) {
    // An empty size counts as one pixel, and 64-bit sums keep coordinates near the int limits from
    // overflowing until ClampToInt brings them back.
    const long long w = std::max<long long>(size.cx, 1), h = std::max<long long>(size.cy, 1);
    long long left = cursor.x, top = (long long)cursor.y + kBelowPointer;
    if (left + w > work.right)
        left = (long long)work.right - w;
    // The tip flips over instead of sliding up, which would put it under the pointer. With cursor
    // y 1060, height 30 and a work area ending at 1080, 1060 + 20 + 30 is too low, so top becomes
    // 1028.
    if (top + h > work.bottom)
        top = (long long)cursor.y - h - 2;  // above the pointer
    // These two come last, so a tip that fits on neither side keeps its left and top edges in
    // view.
    left = std::max<long long>(left, work.left);
    top = std::max<long long>(top, work.top);
    return RECT{ClampToInt(left), ClampToInt(top), ClampToInt(left + w), ClampToInt(top + h)};
}

CToolTipWnd::CToolTipWnd(CPaintManagerUI* pOwner) : m_pOwner(pOwner) {}

CToolTipWnd::~CToolTipWnd() {
    // Destroying the window in the destructor's body lets its last messages arrive while
    // m_PaintManager still exists.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

LPCTSTR CToolTipWnd::GetWindowClassName() const {
    return L"DuiToolTip";
}

SIZE CToolTipWnd::Measure(const CDuiString& text) {
    // The width is the wrapping limit; the bottom starts at 0 and is filled in by DT_CALCRECT.
    RECT rc{0, 0, kMaxTipTextWidth, 0};
    CRenderEngine::DrawText(nullptr, &m_PaintManager, rc, text, 0, -1,
                            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // A text measured as 100 by 16 gives 100 + 6 + 6 + 2 = 114 by 16 + 3 + 3 + 2 = 24.
    return SIZE{ClampToInt((long long)std::min<int>(rc.right, kMaxTipTextWidth) + kTipPadding.left +
                           kTipPadding.right + 2 * kTipBorder),
                ClampToInt((long long)rc.bottom + kTipPadding.top + kTipPadding.bottom + 2 * kTipBorder)};
}

void CToolTipWnd::ShowAt(const CDuiString& fullText, POINT cursor) {
    HWND owner = m_pOwner ? m_pOwner->GetPaintWindow() : nullptr;
    if (!owner)
        return;
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        m_hWnd = nullptr;
        // Made without WS_VISIBLE and one pixel large, it stays unseen until SetWindowPos below
        // gives it its real place.
        if (!Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, 0, 0, 1, 1))
            return;
    }
    // The label and Measure get the same shortened text, so the window fits what is drawn.
    const CDuiString text(fullText.str().substr(0, kMaxTipChars));
    m_pLabel->SetText(text);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &mi);
    SIZE size = Measure(text);
    const SIZE room = RectSize(mi.rcWork);
    // An empty work area still leaves a size of one pixel.
    size.cx = std::min(size.cx, std::max<LONG>(room.cx, 1));
    size.cy = std::min(size.cy, std::max<LONG>(room.cy, 1));
    const RECT rc = Place(cursor, size, mi.rcWork);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CToolTipWnd::Hide() {
    if (m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CToolTipWnd::IsShown() const {
    return m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

LRESULT CToolTipWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    switch (uMsg) {
        case WM_CREATE: {
            // The paint manager needs its window and default font before the label is attached.
            m_PaintManager.Init(m_hWnd);
            if (m_pOwner) {
                // The tip writes in the window's own default face.
                TFontInfo* def = m_pOwner->GetDefaultFontInfo();
                m_PaintManager.SetDefaultFont(def->sFontName, def->iSize, def->bBold, def->bUnderline,
                                              def->bItalic);
            }
            m_pLabel = new CLabelUI;
            m_pLabel->SetName(L"tiptext");
            m_pLabel->SetBkColor(kTipBkColor);
            m_pLabel->SetBorderColor(kTipBorderColor);
            m_pLabel->SetBorderSize(kTipBorder);
            m_pLabel->SetTextColor(kTipTextColor);
            // Padding includes the border, matching what Measure adds around the text; change both
            // together.
            m_pLabel->SetTextPadding(RECT{kTipPadding.left + kTipBorder, kTipPadding.top + kTipBorder,
                                          kTipPadding.right + kTipBorder, kTipPadding.bottom + kTipBorder});
            m_pLabel->SetTextStyle(DT_WORDBREAK | DT_NOPREFIX);
            m_PaintManager.AttachDialog(m_pLabel);
            return 0;
        }
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_NCHITTEST:
            // The pointer goes through to the window below.
            return HTTRANSPARENT;
        case WM_NCDESTROY: {
            LRESULT r = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
            m_pLabel = nullptr;
            return r;
        }
        default:
            break;
    }
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace DuiLib
