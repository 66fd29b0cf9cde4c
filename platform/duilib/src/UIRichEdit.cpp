// The rich-edit control and the text host it gives its windowless text services.
#include "UIInternal.h"
#include "UIRichEditHost.h"

#include <algorithm>

#include <com/ComPtr.h>

namespace DuiLib {

using namespace detail;

namespace {

// In points; character formats count in twips, 20 to the point, so 10 points become a yHeight of
// 200.
constexpr int kDefaultFontPoints = 10;
// Lines scrolled for one wheel event.
constexpr int kWheelLines = 3;

}  // namespace

// ---- CRichEditHost

CRichEditHost::CRichEditHost(CRichEditUI* owner) : m_owner(owner) {
    // dwMask names the fields that count. The rest of m_format is zero from its initialiser, so
    // the default text colour is black until SetTextColor or SetFont changes it.
    m_format.cbSize = kCharFormatSize;
    m_format.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR;
    m_format.yHeight = kDefaultFontPoints * 20;
    wcscpy(m_format.szFaceName, L"宋体");
}

// The rectangle is ignored and the whole control is repainted, whatever part of the text changed.
void CRichEditHost::TxInvalidateRect(LPCRECT, BOOL) {
    if (m_owner != nullptr) {
        m_owner->Invalidate();
    }
}

// The window of the owner's manager, or null once the host is detached or while the control has no
// manager. The caret and input-method calls below use that null as their sign to do nothing.
HWND CRichEditHost::Window() const {
    return m_owner != nullptr && m_owner->GetManager() != nullptr ? m_owner->GetManager()->GetPaintWindow()
                                                                  : nullptr;
}

// The box has no window of its own, so the caret is created on the manager's paint window.
BOOL CRichEditHost::TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) {
    return Window() != nullptr && ::CreateCaret(Window(), hbmp, xWidth, yHeight);
}

BOOL CRichEditHost::TxShowCaret(BOOL fShow) {
    HWND window = Window();
    return window != nullptr && (fShow ? ::ShowCaret(window) : ::HideCaret(window));
}

BOOL CRichEditHost::TxSetCaretPos(INT x, INT y) {
    // SetCaretPos takes no window and moves whatever caret the thread has, so the check keeps a
    // host without a window from moving another's.
    return Window() != nullptr && ::SetCaretPos(x, y);
}

HIMC CRichEditHost::TxImmGetContext() {
    return Window() != nullptr ? ::ImmGetContext(Window()) : nullptr;
}

void CRichEditHost::TxImmReleaseContext(HIMC himc) {
    if (Window() != nullptr) {
        ::ImmReleaseContext(Window(), himc);
    }
}

// Capture goes through the manager, because the box has no window that could hold it.
void CRichEditHost::TxSetCapture(BOOL fCapture) {
    if (m_owner == nullptr || m_owner->GetManager() == nullptr) {
        return;
    }
    if (fCapture) {
        m_owner->GetManager()->SetCapture();
    } else {
        m_owner->GetManager()->ReleaseCapture();
    }
}

void CRichEditHost::TxSetFocus() {
    if (m_owner != nullptr && m_owner->GetManager() != nullptr &&
        m_owner->GetManager()->GetFocus() != m_owner) {
        m_owner->SetFocus();
    }
}

void CRichEditHost::TxSetCursor(HCURSOR hcur, BOOL) {
    ::SetCursor(hcur);
}

// Client coordinates here are those of the paint window and not relative to the control, in line
// with the rectangle given by TxGetClientRect.
BOOL CRichEditHost::TxScreenToClient(LPPOINT lppt) {
    return m_owner != nullptr && m_owner->GetManager() != nullptr
               ? ::ScreenToClient(m_owner->GetManager()->GetPaintWindow(), lppt)
               : FALSE;
}

BOOL CRichEditHost::TxClientToScreen(LPPOINT lppt) {
    return m_owner != nullptr && m_owner->GetManager() != nullptr
               ? ::ClientToScreen(m_owner->GetManager()->GetPaintWindow(), lppt)
               : FALSE;
}

STDMETHODIMP CRichEditHost::TxActivate(LONG* plOldState) {
    if (plOldState != nullptr) {
        *plOldState = 0;
    }
    return S_OK;
}

// The control's rectangle in the window's coordinates, with its real left and top. DoPaint passes
// the same rectangle and DoEvent passes mouse points unshifted, so all three must stay in one
// coordinate system.
STDMETHODIMP CRichEditHost::TxGetClientRect(LPRECT prc) {
    if (prc == nullptr) {
        return E_INVALIDARG;
    }
    *prc = m_owner != nullptr ? m_owner->GetPos() : RECT{0, 0, 0, 0};
    return S_OK;
}

STDMETHODIMP CRichEditHost::TxGetViewInset(LPRECT prc) {
    if (prc == nullptr) {
        return E_INVALIDARG;
    }
    *prc = m_owner != nullptr ? m_owner->GetInset() : RECT{0, 0, 0, 0};
    return S_OK;
}

// Hands out a pointer to the host's own format, which stays valid while the host lives and must
// not be freed by the caller.
STDMETHODIMP CRichEditHost::TxGetCharFormat(const CHARFORMATW** ppCF) {
    if (ppCF == nullptr) {
        return E_INVALIDARG;
    }
    *ppCF = &m_format;
    return S_OK;
}

// The host has no default paragraph format; the pointer is still cleared so that a caller ignoring
// the result does not read a stale one.
STDMETHODIMP CRichEditHost::TxGetParaFormat(const PARAFORMAT** ppPF) {
    if (ppPF != nullptr) {
        *ppPF = nullptr;
    }
    return E_NOTIMPL;
}

// Transparent, because CRichEditUI::DoPaint has already painted the control's own background when
// the text is drawn.
STDMETHODIMP CRichEditHost::TxGetBackStyle(TXTBACKSTYLE* pstyle) {
    if (pstyle != nullptr) {
        *pstyle = TXTBACK_TRANSPARENT;
    }
    return S_OK;
}

STDMETHODIMP CRichEditHost::TxGetMaxLength(DWORD* plength) {
    if (plength == nullptr) {
        return E_INVALIDARG;
    }
    int limit = m_owner != nullptr ? m_owner->GetLimitText() : -1;
    *plength = limit < 0 ? 0x7FFFFFFFu : static_cast<DWORD>(limit);
    return S_OK;
}

// Reports no scroll bars; scrolling by wheel still works, since DoEvent sends the line steps
// itself.
STDMETHODIMP CRichEditHost::TxGetScrollBars(DWORD* pdwScrollBar) {
    if (pdwScrollBar != nullptr) {
        *pdwScrollBar = 0;
    }
    return S_OK;
}

// -1 says that there is no accelerator character.
STDMETHODIMP CRichEditHost::TxGetAcceleratorPos(LONG* pcp) {
    if (pcp != nullptr) {
        *pcp = -1;
    }
    return S_OK;
}

// Reports every property as off. The read-only state reaches the services by message from
// SetReadOnly and not through these bits.
STDMETHODIMP CRichEditHost::TxGetPropertyBits(DWORD, DWORD* pdwBits) {
    if (pdwBits != nullptr) {
        *pdwBits = 0;
    }
    return S_OK;
}

STDMETHODIMP CRichEditHost::TxGetSelectionBarWidth(LONG* lSelBarWidth) {
    if (lSelBarWidth != nullptr) {
        *lSelBarWidth = 0;
    }
    return S_OK;
}

// A text change becomes a toolkit notification and a link event becomes a WM_NOTIFY to the paint
// window; other codes are accepted and ignored. Without an owner or manager there is nobody to
// tell, and S_OK lets the services carry on.
STDMETHODIMP CRichEditHost::TxNotify(DWORD iNotify, void* pv) {
    if (m_owner == nullptr || m_owner->GetManager() == nullptr) {
        return S_OK;
    }
    if (iNotify == EN_CHANGE) {
        m_owner->GetManager()->SendNotify(m_owner, DUI_MSGTYPE_TEXTCHANGED);
    } else if (iNotify == EN_LINK && pv != nullptr) {
        // As a windowed rich edit tells its parent: WM_NOTIFY to the window, for every button message
        // over the link, from the window itself. Each window picks the message it acts on (a press).
        HWND hwnd = m_owner->GetManager()->GetPaintWindow();
        if (hwnd == nullptr)
            return S_OK;
        // Works on a copy, because the header fields are rewritten below and the caller's
        // structure is const here.
        ENLINK link = *static_cast<const ENLINK*>(pv);
        link.nmhdr.hwndFrom = hwnd;
        link.nmhdr.idFrom = reinterpret_cast<UINT_PTR>(m_owner->GetTextServices());
        link.nmhdr.code = EN_LINK;
        // SendMessageW returns only after the window has handled the message, so passing the
        // address of the local link is sound. The receiver must not keep that pointer.
        if (::SendMessageW(hwnd, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link)) != 0)
            return S_FALSE;  // the window took the message: the box does not act on it
    }
    return S_OK;
}

// ---- CRichEditUI

CRichEditUI::CRichEditUI()
    : m_bWantTab(true),
      m_bWantReturn(true),
      m_bWantCtrlReturn(true),
      m_bReadOnly(false),
      m_bRich(true),
      m_iLimitText(-1) {
    // Detach on the smart pointer hands its reference over to m_pHost, and the destructor gives it
    // back with Release.
    m_pHost = MakeComObject<CRichEditHost>(this).Detach();
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(CreateTextServices(nullptr, m_pHost, &unknown)) && unknown != nullptr) {
        // QueryInterface adds a reference of its own, so after unknown is released m_pServices
        // holds the only one taken here.
        unknown->QueryInterface(IID_ITextServices, reinterpret_cast<void**>(&m_pServices));
        unknown->Release();
    }
    // Sets the services to no limit, matching the initial m_iLimitText of -1.
    Send(EM_EXLIMITTEXT, 0, -1);
}

CRichEditUI::~CRichEditUI() {
    // Objects in the box may still call back while they go: the services go first, the host after.
    if (m_pServices != nullptr) {
        m_pServices->Release();
        m_pServices = nullptr;
    }
    // This Detach clears the host's pointer to the control. Anyone who got the host from
    // GetTextHost may keep it longer than the control lives, and would otherwise call into a
    // destroyed object.
    m_pHost->Detach();
    m_pHost->Release();
}

LPCTSTR CRichEditUI::GetClass() const {
    return L"RichEditUI";
}
LPVOID CRichEditUI::GetInterface(LPCTSTR pstrName) {
    // The pointer is returned as this exact class, so a caller must cast it back to CRichEditUI
    // and not to a base. Other names are left to the container.
    if (Same(pstrName, L"RichEdit"))
        return static_cast<CRichEditUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}
UINT CRichEditUI::GetControlFlags() const {
    // A disabled box reports no flags, so it is neither a tab stop nor asks for cursor events.
    return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0;
}

// Nearly all of the control's text and state calls go through here. Without services the message
// is dropped and the result is 0, which callers see as empty text, no selection or false. The
// HRESULT is discarded; TxSendMessage below returns it.
LRESULT CRichEditUI::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    LRESULT result = 0;
    if (m_pServices != nullptr) {
        m_pServices->TxSendMessage(msg, wParam, lParam, &result);
    }
    return result;
}

HRESULT CRichEditUI::TxSendMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plresult) const {
    return m_pServices != nullptr ? m_pServices->TxSendMessage(msg, wParam, lParam, plresult) : E_FAIL;
}

// Adds a reference that the caller must release; the result can be null when there are no
// services.
ITextServices* CRichEditUI::GetTextServices() const {
    if (m_pServices != nullptr) {
        m_pServices->AddRef();
    }
    return m_pServices;
}

// Adds a reference that the caller must release.
ITextHost* CRichEditUI::GetTextHost() const {
    m_pHost->AddRef();
    return m_pHost;
}

bool CRichEditUI::IsWantTab() const {
    return m_bWantTab;
}
void CRichEditUI::SetWantTab(bool bWantTab) {
    m_bWantTab = bWantTab;
}
bool CRichEditUI::IsWantReturn() const {
    return m_bWantReturn;
}
void CRichEditUI::SetWantReturn(bool bWantReturn) {
    m_bWantReturn = bWantReturn;
}
bool CRichEditUI::IsWantCtrlReturn() const {
    return m_bWantCtrlReturn;
}
void CRichEditUI::SetWantCtrlReturn(bool bWantCtrlReturn) {
    m_bWantCtrlReturn = bWantCtrlReturn;
}
bool CRichEditUI::IsReadOnly() const {
    return m_bReadOnly;
}
void CRichEditUI::SetReadOnly(bool bReadOnly) {
    // Kept here as well as in the services, because DoEvent needs it to decide what the Return key
    // does.
    m_bReadOnly = bReadOnly;
    Send(EM_SETREADONLY, bReadOnly ? TRUE : FALSE);
}
bool CRichEditUI::IsRich() const {
    return m_bRich;
}
void CRichEditUI::SetRich(bool bRich) {
    m_bRich = bRich;
}
int CRichEditUI::GetLimitText() const {
    return m_iLimitText;
}
// The new limit is stored for TxGetMaxLength and sent to the services, then text beyond it is cut
// off. With a limit of 5 and the text "abcdefgh", the selection from 5 to the end is replaced by
// nothing and "abcde" remains. The cut moves the user's selection.
void CRichEditUI::SetLimitText(int iChars) {
    m_iLimitText = iChars;
    Send(EM_EXLIMITTEXT, 0, iChars < 0 ? -1 : iChars);
    if (iChars >= 0 && GetTextLength() > iChars) {
        SetSel(iChars, -1);
        ReplaceSel(L"");
    }
}
long CRichEditUI::GetTextLength() const {
    return static_cast<long>(Send(WM_GETTEXTLENGTH));
}
void CRichEditUI::SetText(LPCTSTR pstrText) {
    Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pstrText != nullptr ? pstrText : L""));
}
CDuiString CRichEditUI::GetText() const {
    long n = GetTextLength();
    // One character more for the terminator, which the WM_GETTEXT count includes. The buffer
    // starts as zeros, so it reads as an empty string if nothing is written.
    std::wstring buffer(static_cast<size_t>(n) + 1, L'\0');
    Send(WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(buffer.data()));
    return CDuiString(buffer.c_str());
}
// Positions count characters from 0, with the end exclusive. 0 and -1 together select everything,
// and an end of -1 reaches to the end of the text.
void CRichEditUI::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE r{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
}
void CRichEditUI::GetSel(long& nStartChar, long& nEndChar) const {
    // Starts at 0, 0 so that the caller gets an empty selection when there are no services to
    // answer.
    CHARRANGE r{0, 0};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    nStartChar = r.cpMin;
    nEndChar = r.cpMax;
}
void CRichEditUI::SetSelAll() {
    SetSel(0, -1);
}
// Null or empty text deletes the selection, as SetLimitText does; without a selection the text
// goes in at the caret.
void CRichEditUI::ReplaceSel(LPCTSTR lpszNewText, bool bCanUndo) {
    Send(EM_REPLACESEL, bCanUndo ? TRUE : FALSE,
         reinterpret_cast<LPARAM>(lpszNewText != nullptr ? lpszNewText : L""));
}
CDuiString CRichEditUI::GetSelText() const {
    long a = 0, b = 0;
    GetSel(a, b);
    // A selection from 3 to 8 needs 5 characters and a terminator, so 6.
    std::wstring buffer(static_cast<size_t>(b - a) + 1, L'\0');
    TEXTRANGEW tr{{static_cast<LONG>(a), static_cast<LONG>(b)}, buffer.data()};
    Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
    return CDuiString(buffer.c_str());
}
void CRichEditUI::Clear() {
    SetText(L"");
}
bool CRichEditUI::CanPaste() const {
    return Send(EM_CANPASTE) != 0;
}
DWORD CRichEditUI::GetEventMask() const {
    return static_cast<DWORD>(Send(EM_GETEVENTMASK));
}
// The mask selects which events a rich edit reports: EN_LINK, for example, reaches TxNotify only
// with ENM_LINK set.
void CRichEditUI::SetEventMask(DWORD dwEventMask) {
    Send(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask));
}

// Edits the host's default format in place and then sends it to the services, so TxGetCharFormat
// and the box agree. A null or empty name keeps the current face and a size of 0 or less keeps the
// current size, but the three styles are always replaced.
void CRichEditUI::SetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bItalic, bool bUnderline) {
    CHARFORMATW& cf = m_pHost->DefaultFormat();
    if (pStrFontName != nullptr && pStrFontName[0] != 0) {
        // Copies at most LF_FACESIZE - 1 characters and sets the terminator by hand, because
        // wcsncpy writes none when the name is cut.
        wcsncpy(cf.szFaceName, pStrFontName, LF_FACESIZE - 1);
        cf.szFaceName[LF_FACESIZE - 1] = 0;
    }
    if (nSize > 0) {
        // Points to twips: 12 becomes 240.
        cf.yHeight = nSize * 20;
    }
    cf.dwEffects = (bBold ? CFE_BOLD : 0) | (bItalic ? CFE_ITALIC : 0) | (bUnderline ? CFE_UNDERLINE : 0);
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    // The mask includes the colour, so the stored one is filled in again here.
    cf.crTextColor = m_dwTextColor;
    // A copy is sent, so the host's own format cannot be changed through the message.
    CHARFORMATW set = cf;
    Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&set));
}

void CRichEditUI::SetTextColor(DWORD dwTextColor) {
    // The top byte is dropped, and the value is remembered so that a later SetFont sends the same
    // colour.
    m_dwTextColor = dwTextColor & 0xFFFFFF;
    CHARFORMATW& cf = m_pHost->DefaultFormat();
    cf.crTextColor = m_dwTextColor;
    CHARFORMATW set = cf;
    Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&set));
}

void CRichEditUI::DoInit() {
    CContainerUI::DoInit();
}

void CRichEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CContainerUI::SetPos(rc, bNeedInvalidate);
    // Sent after the base class has taken the new rectangle, because the services learn it by
    // asking the host, which reads GetPos.
    Send(WM_SIZE);
}

void CRichEditUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // The base paints first and the text goes over it, as the host reports a transparent
    // background.
    CControlUI::DoPaint(hDC, rcPaint);
    if (m_pServices != nullptr) {
        RECTL bounds{m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
        m_pServices->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hDC, nullptr, &bounds, nullptr, nullptr,
                            nullptr, 0, 0);
    }
}

void CRichEditUI::DoEvent(TEventUI& event) {
    // Window coordinates packed as in a mouse message, 16 bits each.
    const LPARAM at = MAKELPARAM(event.ptMouse.x, event.ptMouse.y);
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            Send(m_bFocused ? WM_SETFOCUS : WM_KILLFOCUS);
            if (!m_bFocused) {
                ::DestroyCaret();  // the window's caret was this box's
            }
            Invalidate();
            return;
        case UIEVENT_KEYDOWN: {
            UINT vk = UINT(event.wParam);
            // A wanted Return is inserted as a character right here; the '\r' or '\n' that follows
            // as a character event is dropped below, so one key press gives one line break. An
            // unwanted Return, or one in a read-only box, becomes a notification instead.
            if (vk == VK_RETURN) {
                bool ctrl = GetKeyState(VK_CONTROL) < 0;
                bool wanted = ctrl ? m_bWantCtrlReturn : m_bWantReturn;
                if (wanted && !m_bReadOnly) {
                    Send(WM_CHAR, L'\r');
                } else if (m_pManager != nullptr) {
                    m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
                }
                return;
            }
            Send(WM_KEYDOWN, vk);
            return;
        }
        case UIEVENT_CHAR:
            // Return was handled with its key; a tab goes to the next control unless wanted.
            if (event.wParam == L'\r' || event.wParam == L'\n' || (event.wParam == VK_TAB && !m_bWantTab)) {
                return;
            }
            Send(WM_CHAR, event.wParam);
            return;
        case UIEVENT_BUTTONDOWN:
            // The Shift flag lets a click extend the selection.
            Send(WM_LBUTTONDOWN, MK_LBUTTON | (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0), at);
            return;
        case UIEVENT_MOUSEMOVE:
            // The event does not say whether the button is down, so the key state is asked; with
            // MK_LBUTTON set the move drags the selection.
            Send(WM_MOUSEMOVE, GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0, at);
            return;
        case UIEVENT_BUTTONUP:
            Send(WM_LBUTTONUP, 0, at);
            return;
        case UIEVENT_DBLCLICK:
            Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            return;
        case UIEVENT_CONTEXTMENU:
            Send(WM_RBUTTONUP, 0, at);
            return;
        case UIEVENT_SCROLLWHEEL:
            for (int i = 0; i < kWheelLines; ++i) {
                // Anything other than SB_LINEUP scrolls down.
                Send(WM_VSCROLL, LOWORD(event.wParam) == SB_LINEUP ? SB_LINEUP : SB_LINEDOWN);
            }
            return;
        case UIEVENT_SETCURSOR:
            if (m_pServices != nullptr) {
                RECT rc = m_rcItem;
                // The services choose the cursor for this point and set it through the host's
                // TxSetCursor.
                m_pServices->OnTxSetCursor(DVASPECT_CONTENT, 0, nullptr, nullptr, nullptr, nullptr, &rc,
                                           event.ptMouse.x, event.ptMouse.y);
            }
            return;
        default:
            break;
    }
    CContainerUI::DoEvent(event);
}

// Each attribute takes effect as it arrives, so order matters: maxchar after a longer text cuts
// that text. Names not listed here go to the container.
void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"readonly")) {
        SetReadOnly(ParseBool(pstrValue));
    } else if (Same(pstrName, L"wanttab")) {
        SetWantTab(ParseBool(pstrValue));
    } else if (Same(pstrName, L"wantreturn")) {
        SetWantReturn(ParseBool(pstrValue));
    } else if (Same(pstrName, L"wantctrlreturn")) {
        SetWantCtrlReturn(ParseBool(pstrValue));
    } else if (Same(pstrName, L"rich")) {
        SetRich(ParseBool(pstrValue));
    } else if (Same(pstrName, L"maxchar")) {
        SetLimitText(ParseInt(pstrValue));
    } else if (Same(pstrName, L"text")) {
        SetText(pstrValue);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

}  // namespace DuiLib
