// The base control.
#include "UIInternal.h"
#include "win32/utf8.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <fstream>
#include <unistd.h>

namespace DuiLib {
namespace detail {

// Carries a base control from skin text to pixels: the parsing helpers turn attribute strings into
// numbers, SetAttribute hands them to the matching setters, and DoPaint draws the result. Setters
// that change looks end in Invalidate, while those that change size or place go through
// NeedParentUpdate, so that the parent is laid out again. SetPos then stores the rectangle that
// painting and hit tests read. Input enters through Event and, when not consumed, climbs the chain
// of parents. The manager and parent pointers may both be null, in which case properties are still
// stored but no window is asked to redraw.
bool SameNoCase(LPCTSTR a, LPCTSTR b) {
    if (!a || !b)
        return false;
    while (*a && *b) {
        if (std::towlower(wint_t(*a)) != std::towlower(wint_t(*b)))
            return false;
        a++;
        b++;
    }
    // At least one string has ended here, so equality means both have: "ab" against "abc" compares
    // the terminator with 'c' and fails.
    return *a == *b;
}

RECT ParseRect(LPCTSTR value) {
    RECT rc{};
    if (!value)
        return rc;
    // Listed in the order the text gives them, so the loop can fill left, top, right and bottom in
    // turn.
    LONG* fields[] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
    const wchar_t* p = value;
    for (LONG* f : fields) {
        wchar_t* end = nullptr;
        *f = LONG(ClampSkinNumber(wcstoll(p, &end, 10)));
        // No digits were consumed, so parsing stops and the later fields keep their zero. "4,8"
        // yields {4, 8, 0, 0}.
        if (end == p)
            break;
        p = end;
        // Commas and spaces are interchangeable and may repeat, so "1,2,3,4" and "1, 2  3,4" give
        // the same rectangle.
        while (*p == L',' || *p == L' ')
            p++;
    }
    return rc;
}

SIZE ParseSize(LPCTSTR value) {
    // Borrows the first two numbers of the rectangle syntax: "6,8" becomes cx 6 and cy 8, and a
    // lone "6" leaves cy at 0.
    RECT rc = ParseRect(value);
    return SIZE{rc.left, rc.top};
}

int ParseInt(LPCTSTR value) {
    // Text after the digits is ignored, so "12px" reads as 12. wcstoll saturates on overflow,
    // which leaves the clamp a defined value to narrow to int.
    return value ? ClampSkinNumber(wcstoll(value, nullptr, 10)) : 0;
}

std::wstring ProgramFolder() {
    char buf[4096];
    // readlink writes no terminator, so the returned length is what bounds the string built below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return L"./";
    std::string path(buf, size_t(n));
    size_t slash = path.rfind('/');
    // Keeps the trailing slash so that a relative name can be appended directly: "/opt/app/bin"
    // gives "/opt/app/". The fallback above ends in a slash for the same reason.
    return Utf8ToWide(path.substr(0, slash + 1));
}

std::wstring NormalisePath(const std::wstring& path) {
    // Works on a copy and swaps separators alone: "res\icons\a.png" becomes "res/icons/a.png",
    // while ".." segments and doubled slashes stay as they are.
    std::wstring out = path;
    std::replace(out.begin(), out.end(), L'\\', L'/');
    return out;
}

std::string WideToUtf8(const std::wstring& text) {
    return win32::WideToUtf8Text(text);
}

std::wstring Utf8ToWide(const std::string& text) {
    return win32::Utf8ToWideText(text);
}

}  // namespace detail

using namespace detail;

namespace {

// Initial upper bound for both width and height, in force until SetMaxWidth or SetMaxHeight
// replaces it.
constexpr int kMaxExtent = 9999;

// Reads name='value' pairs; a value may be quoted with ' or ".
bool NextPair(const wchar_t*& p, std::wstring* name, std::wstring* value) {
    // On success p is left just past the closing quote, so calling again with the same pointer
    // walks the list. A false result means either the end of the text or a malformed pair, and
    // callers stop at both.
    while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
        p++;
    if (!*p)
        return false;
    const wchar_t* n = p;
    while (*p && *p != L'=' && *p != L' ')
        p++;
    *name = std::wstring(n, p);
    while (*p == L' ')
        p++;
    // A word without '=' ends the whole list rather than being skipped. The name has already been
    // written by then, so it has no meaning after a false result.
    if (*p != L'=')
        return false;
    p++;
    while (*p == L' ')
        p++;
    // Remembering which quote opened the value lets the other kind appear inside it. In
    // bkimage="file='a.png' fade='128'" the whole inner list comes back as one value, ready for
    // ParseImageAttribute.
    wchar_t quote = *p;
    if (quote != L'\'' && quote != L'"')
        return false;
    p++;
    const wchar_t* v = p;
    while (*p && *p != quote)
        p++;
    *value = std::wstring(v, p);
    // Steps over the closing quote. If it is absent, the value has run to the end of the text and
    // p must stay on the terminator.
    if (*p)
        p++;
    return true;
}

}  // namespace

// Accepts either a bare file name or a list of pairs, and reports whether a file was named. Once
// both pointers are known to be non-null the output is reset, so settings from an earlier image
// cannot leak into this one, even when the result is false.
bool ParseImageAttribute(LPCTSTR pStrImage, TImageAttribute* pInfo) {
    if (!pStrImage || !pInfo)
        return false;
    *pInfo = TImageAttribute();
    const wchar_t* p = pStrImage;
    while (*p == L' ')
        p++;
    if (!*p)
        return false;
    // Without an '=' the whole remainder is the file name, spaces included. A name that itself
    // contains '=' therefore has to be given as file='...'.
    if (!wcschr(p, L'=')) {
        pInfo->file = p;
        return true;
    }
    std::wstring name, value;
    // Unknown names are skipped and a repeated name overwrites the earlier value. A malformed pair
    // ends the loop but keeps what was read before it.
    while (NextPair(p, &name, &value)) {
        if (name == L"file" || name == L"res") {
            pInfo->file = value.c_str();
        } else if (name == L"corner") {
            pInfo->corner = ParseRect(value.c_str());
        } else if (name == L"dest") {
            pInfo->dest = ParseRect(value.c_str());
            // The flag separates a rectangle that was given from one left at its default, which an
            // all-zero value could not show.
            pInfo->hasDest = true;
        } else if (name == L"source") {
            pInfo->source = ParseRect(value.c_str());
            pInfo->hasSource = true;
        } else if (name == L"mask") {
            pInfo->mask = ParseColor(value.c_str());
        } else if (name == L"fade") {
            // Clamped before narrowing, because a plain cast to BYTE would wrap 300 round to 44
            // instead of stopping at 255.
            pInfo->fade = BYTE(std::clamp(ParseInt(value.c_str()), 0, 255));
        } else if (name == L"hole") {
            // Exact, case-sensitive comparison: "TRUE" or "1" counts as false here, as it does for
            // the two tiling flags.
            pInfo->hole = value == L"true";
        } else if (name == L"xtiled") {
            pInfo->xtiled = value == L"true";
        } else if (name == L"ytiled") {
            pInfo->ytiled = value == L"true";
        }
    }
    return !pInfo->file.IsEmpty();
}

// A new control is visible and enabled, and it is marked as needing layout until its first SetPos.
// With a zero border size, PaintBorder draws nothing until a skin sets one.
CControlUI::CControlUI()
    : m_pManager(nullptr),
      m_pParent(nullptr),
      m_bUpdateNeeded(true),
      m_bMenuUsed(false),
      m_rcItem{},
      m_rcPadding{},
      m_cXY{},
      m_cxyFixed{},
      m_cxyMin{},
      m_cxyMax{kMaxExtent, kMaxExtent},
      m_bVisible(true),
      m_bInternVisible(true),
      m_bEnabled(true),
      m_bMouseEnabled(true),
      m_bKeyboardEnabled(true),
      m_bFocused(false),
      m_bFloat(false),
      m_bSetPos(false),
      m_chShortcut(0),
      m_pTag(0),
      m_dwBackColor(0),
      m_dwBackColor2(0),
      m_dwBorderColor(0),
      m_dwFocusBorderColor(0),
      m_nBorderSize(0),
      m_cxyBorderRound{},
      m_rcPaint{} {}

// OnDestroy runs first, while the manager still knows the control and its base fields are intact.
// Derived parts are already gone by then, so virtual calls from the callback reach the base
// versions.
CControlUI::~CControlUI() {
    if (OnDestroy)
        OnDestroy(this);
    if (m_pManager)
        m_pManager->ForgetControl(this);
}

// Requires a control created with plain new; neither the caller nor this object may touch it
// afterwards.
void CControlUI::Delete() {
    delete this;
}

CDuiString CControlUI::GetName() const {
    return m_sName;
}

void CControlUI::SetName(LPCTSTR pstrName) {
    // The manager must drop the control while GetName still returns the old name, and register it
    // again once the new one is stored. Swapping the steps would leave the old name's entry
    // behind.
    if (m_pManager)
        m_pManager->UnnameControl(this);
    m_sName = pstrName;
    if (m_pManager)
        m_pManager->NameControl(this);
}

LPCTSTR CControlUI::GetClass() const {
    return L"ControlUI";
}

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Control"))
        return this;
    return nullptr;
}

UINT CControlUI::GetControlFlags() const {
    return 0;
}

bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

CPaintManagerUI* CControlUI::GetManager() const {
    return m_pManager;
}

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    // Both pointers are stored before Init, so DoInit and OnInit can use them. A control without a
    // parent is not initialised from here, whatever bInit says.
    if (bInit && m_pParent)
        Init();
}

CControlUI* CControlUI::GetParent() const {
    return m_pParent;
}

CDuiString CControlUI::GetText() const {
    return m_sText;
}

void CControlUI::SetText(LPCTSTR pstrText) {
    // Setting the same text again costs no repaint. A real change asks for a repaint but not for a
    // new layout.
    if (m_sText == pstrText)
        return;
    m_sText = pstrText;
    Invalidate();
}

DWORD CControlUI::GetBkColor() const {
    return m_dwBackColor;
}
void CControlUI::SetBkColor(DWORD dwBackColor) {
    m_dwBackColor = dwBackColor;
    Invalidate();
}
DWORD CControlUI::GetBkColor2() const {
    return m_dwBackColor2;
}
void CControlUI::SetBkColor2(DWORD dwBackColor) {
    m_dwBackColor2 = dwBackColor;
    Invalidate();
}
LPCTSTR CControlUI::GetBkImage() {
    return m_sBkImage;
}
void CControlUI::SetBkImage(LPCTSTR pStrImage) {
    m_sBkImage = pStrImage;
    Invalidate();
}
DWORD CControlUI::GetBorderColor() const {
    return m_dwBorderColor;
}
void CControlUI::SetBorderColor(DWORD dwBorderColor) {
    m_dwBorderColor = dwBorderColor;
    Invalidate();
}
DWORD CControlUI::GetFocusBorderColor() const {
    return m_dwFocusBorderColor;
}
void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
    m_dwFocusBorderColor = dwBorderColor;
    Invalidate();
}
int CControlUI::GetBorderSize() const {
    return m_nBorderSize;
}
void CControlUI::SetBorderSize(int nSize) {
    m_nBorderSize = nSize;
    Invalidate();
}
SIZE CControlUI::GetBorderRound() const {
    return m_cxyBorderRound;
}
void CControlUI::SetBorderRound(SIZE cxyRound) {
    m_cxyBorderRound = cxyRound;
    Invalidate();
}

const RECT& CControlUI::GetPos() const {
    return m_rcItem;
}

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // An inverted rectangle collapses to zero extent at its left or top edge: left 50 with right
    // 30 becomes right 50, so GetWidth never goes negative after a SetPos with ordinary
    // coordinates.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    // Invalidates the old rectangle before the move; the call at the end covers the new one.
    // Dropping either would leave stale pixels behind or the new area undrawn.
    if (bNeedInvalidate)
        Invalidate();
    m_rcItem = rc;
    // Cleared before OnSize, so a callback that calls NeedUpdate leaves the control marked for
    // another pass.
    m_bUpdateNeeded = false;
    // Guards against re-entry: if OnSize calls SetPos again, the inner call still moves the
    // control but does not fire OnSize a second time, which prevents endless recursion.
    if (!m_bSetPos) {
        m_bSetPos = true;
        if (OnSize)
            OnSize(this);
        m_bSetPos = false;
    }
    if (bNeedInvalidate)
        Invalidate();
}

int CControlUI::GetWidth() const {
    return m_rcItem.right - m_rcItem.left;
}
int CControlUI::GetHeight() const {
    return m_rcItem.bottom - m_rcItem.top;
}
int CControlUI::GetX() const {
    return m_rcItem.left;
}
int CControlUI::GetY() const {
    return m_rcItem.top;
}
RECT CControlUI::GetPadding() const {
    return m_rcPadding;
}
void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}
SIZE CControlUI::GetFixedXY() const {
    return m_cXY;
}
void CControlUI::SetFixedXY(SIZE szXY) {
    m_cXY = szXY;
    NeedParentUpdate();
}
int CControlUI::GetFixedWidth() const {
    return m_cxyFixed.cx;
}
void CControlUI::SetFixedWidth(int cx) {
    // Negative sizes are ignored and the previous value stays. The other fixed, minimum and
    // maximum setters follow the same rule, and SetAttribute relies on it for "pos".
    if (cx < 0)
        return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const {
    return m_cxyFixed.cy;
}
void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0)
        return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMinWidth() const {
    return m_cxyMin.cx;
}
void CControlUI::SetMinWidth(int cx) {
    if (cx < 0)
        return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const {
    return m_cxyMax.cx;
}
void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0)
        return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const {
    return m_cxyMin.cy;
}
void CControlUI::SetMinHeight(int cy) {
    if (cy < 0)
        return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const {
    return m_cxyMax.cy;
}
void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0)
        return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

CDuiString CControlUI::GetToolTip() const {
    return m_sToolTip;
}
void CControlUI::SetToolTip(LPCTSTR pstrText) {
    m_sToolTip = pstrText;
}
TCHAR CControlUI::GetShortcut() const {
    return m_chShortcut;
}
void CControlUI::SetShortcut(TCHAR ch) {
    m_chShortcut = ch;
}
bool CControlUI::IsContextMenuUsed() const {
    return m_bMenuUsed;
}
void CControlUI::SetContextMenuUsed(bool bMenuUsed) {
    m_bMenuUsed = bMenuUsed;
}
const CDuiString& CControlUI::GetUserData() {
    return m_sUserData;
}
void CControlUI::SetUserData(LPCTSTR pstrText) {
    m_sUserData = pstrText;
}
UINT_PTR CControlUI::GetTag() const {
    return m_pTag;
}
void CControlUI::SetTag(UINT_PTR pTag) {
    m_pTag = pTag;
}

bool CControlUI::IsVisible() const {
    // Two independent switches: one set through SetVisible, the other through SetInternVisible.
    // Keeping them apart means that turning the second back on does not reveal a control that
    // SetVisible has hidden.
    return m_bVisible && m_bInternVisible;
}

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible)
        return;
    // Effective visibility is sampled before the flag changes. If m_bInternVisible is false,
    // toggling m_bVisible makes no visible difference and no layout is requested.
    bool wasVisible = IsVisible();
    m_bVisible = bVisible;
    if (m_bFocused)
        m_bFocused = false;
    // A hidden control must not keep the manager's focus, or keyboard input would still be aimed
    // at it.
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this)
        m_pManager->SetFocus(nullptr);
    if (IsVisible() != wasVisible)
        NeedParentUpdate();
}

void CControlUI::SetInternVisible(bool bVisible) {
    // Changes the flag and gives up focus, but requests neither layout nor repaint, unlike
    // SetVisible.
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this)
        m_pManager->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const {
    return m_bEnabled;
}
void CControlUI::SetEnabled(bool bEnable) {
    if (m_bEnabled == bEnable)
        return;
    m_bEnabled = bEnable;
    Invalidate();
}
bool CControlUI::IsMouseEnabled() const {
    return m_bMouseEnabled;
}
void CControlUI::SetMouseEnabled(bool bEnable) {
    m_bMouseEnabled = bEnable;
}
bool CControlUI::IsKeyboardEnabled() const {
    return m_bKeyboardEnabled;
}
void CControlUI::SetKeyboardEnabled(bool bEnable) {
    m_bKeyboardEnabled = bEnable;
}
bool CControlUI::IsFocused() const {
    return m_bFocused;
}
void CControlUI::SetFocus() {
    if (m_pManager)
        m_pManager->SetFocus(this);
}
bool CControlUI::IsFloat() const {
    return m_bFloat;
}
void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat)
        return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

// Applies the filters named in uFlags, then lets Proc decide whether this control matches. With
// UIFIND_HITTEST, pData must point to a POINT in the same coordinates as m_rcItem; without it,
// pData is passed on unread.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled())
        return nullptr;
    if ((uFlags & UIFIND_HITTEST) &&
        (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData)))) {
        return nullptr;
    }
    return Proc(this, pData);
}

void CControlUI::Invalidate() {
    // Lets setters run before the control is attached or while it is hidden: the value is stored
    // and the redraw request is dropped.
    if (!IsVisible() || !m_pManager)
        return;
    RECT rc = m_rcItem;
    m_pManager->Invalidate(rc);
}

bool CControlUI::IsUpdateNeeded() const {
    return m_bUpdateNeeded;
}

void CControlUI::NeedUpdate() {
    // A hidden control is not marked. SetVisible asks for layout through NeedParentUpdate when it
    // is shown again.
    if (!IsVisible())
        return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager)
        m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
    // The parent is the one to ask, because a size change here can move siblings. It also covers
    // hiding: this control's own Invalidate returns early once it is invisible, so the parent's
    // repaint has to erase it.
    if (m_pParent) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    // Repeated here because NeedUpdate returns early on a hidden control, and the manager still
    // has to learn that the layout changed.
    if (m_pManager)
        m_pManager->NeedUpdate();
}

void CControlUI::Init() {
    // Built-in set-up comes first, so OnInit sees a control that is ready.
    DoInit();
    if (OnInit)
        OnInit(this);
}

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) {
    // OnEvent gets the event first, and a false result from it keeps the event from DoEvent.
    if (OnEvent(&event))
        DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETCURSOR:
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            // The manager tells each control and row that the pointer came or went: passing it up
            // would tell a row that the pointer left it while it moves onto the row's own text.
            return;
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_TIMER:
            // Timer events end here even without a manager; they do not climb to the parent.
            if (m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
            return;
        case UIEVENT_CONTEXTMENU:
            // With the menu flag off, the event climbs until an ancestor has it on, so one flagged
            // container can serve all the plain controls inside it.
            if (IsContextMenuUsed()) {
                if (m_pManager)
                    m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
                return;
            }
            break;
        default:
            break;
    }
    // Goes straight to the parent's DoEvent, so the parent's OnEvent callback does not see events
    // that come up from children.
    if (m_pParent)
        m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!pstrName || !pstrValue)
        return;
    // Names are matched exactly and in lower case; "Width" would fall through as unknown.
    std::wstring name = pstrName;
    if (name == L"pos") {
        RECT rc = ParseRect(pstrValue);
        // Negative offsets are kept as given: the child sits left of or above its parent's corner.
        m_cXY = SIZE{rc.left, rc.top};
        // Right and bottom are edges, not sizes: "10,20,110,50" gives offset (10, 20), width 100
        // and height 30. Subtracting in long long keeps extreme edges from overflowing before the
        // clamp. A negative result is refused by the setter, leaving the earlier size in place.
        SetFixedWidth(ClampSkinNumber((long long)rc.right - rc.left));
        SetFixedHeight(ClampSkinNumber((long long)rc.bottom - rc.top));
    } else if (name == L"padding") {
        SetPadding(ParseRect(pstrValue));
    } else if (name == L"bkcolor" || name == L"bkcolor1") {
        SetBkColor(ParseColor(pstrValue));
    } else if (name == L"bkcolor2") {
        SetBkColor2(ParseColor(pstrValue));
    } else if (name == L"bordercolor") {
        SetBorderColor(ParseColor(pstrValue));
    } else if (name == L"focusbordercolor") {
        SetFocusBorderColor(ParseColor(pstrValue));
    } else if (name == L"bordersize") {
        SetBorderSize(ParseInt(pstrValue));
    } else if (name == L"borderround") {
        SetBorderRound(ParseSize(pstrValue));
    } else if (name == L"bkimage") {
        SetBkImage(pstrValue);
    } else if (name == L"width") {
        SetFixedWidth(ParseInt(pstrValue));
    } else if (name == L"height") {
        SetFixedHeight(ParseInt(pstrValue));
    } else if (name == L"minwidth") {
        SetMinWidth(ParseInt(pstrValue));
    } else if (name == L"minheight") {
        SetMinHeight(ParseInt(pstrValue));
    } else if (name == L"maxwidth") {
        SetMaxWidth(ParseInt(pstrValue));
    } else if (name == L"maxheight") {
        SetMaxHeight(ParseInt(pstrValue));
    } else if (name == L"name") {
        SetName(pstrValue);
    } else if (name == L"text") {
        SetText(pstrValue);
    } else if (name == L"tooltip") {
        SetToolTip(pstrValue);
    } else if (name == L"userdata") {
        SetUserData(pstrValue);
    } else if (name == L"enabled") {
        SetEnabled(ParseBool(pstrValue));
    } else if (name == L"mouse") {
        SetMouseEnabled(ParseBool(pstrValue));
    } else if (name == L"keyboard") {
        SetKeyboardEnabled(ParseBool(pstrValue));
    } else if (name == L"visible") {
        SetVisible(ParseBool(pstrValue));
    } else if (name == L"float") {
        SetFloat(ParseBool(pstrValue));
    } else if (name == L"shortcut") {
        // Uses the first character alone. An empty value supplies the terminator, which sets the
        // shortcut back to 0.
        SetShortcut(pstrValue[0]);
    } else if (name == L"menu") {
        SetContextMenuUsed(ParseBool(pstrValue));
    }
    // Unknown attributes are ignored.
}

CControlUI* CControlUI::ApplyAttributeList(LPCTSTR pstrList) {
    if (!pstrList)
        return this;
    const wchar_t* p = pstrList;
    std::wstring name, value;
    // Applies pairs in text order, so a later duplicate wins. A malformed pair ends the list, and
    // the attributes before it stay applied.
    while (NextPair(p, &name, &value))
        SetAttribute(name.c_str(), value.c_str());
    return this;
}

SIZE CControlUI::EstimateSize(SIZE) {
    // Ignores the space on offer; a control with no fixed size reports 0 by 0.
    return m_cxyFixed;
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // Skips controls outside the area being repainted, and leaves the overlap in m_rcPaint for the
    // drawing steps.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem))
        return;
    // A round border clips the control's own drawing to its rounded outline.
    CRenderClip clip(hDC, m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy);
    // Back to front: each step covers the one before, so text stays above images and the border
    // lies over everything. The clip object lives to the end of the function and so applies to all
    // five.
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    // A gradient needs a second colour and a first colour whose top byte, the alpha, is not zero.
    // With 0x00FFFFFF as the first colour, the second is ignored and DrawColor gets the call.
    if (m_dwBackColor2 != 0 && (m_dwBackColor >> 24) != 0)
        CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
    else
        CRenderEngine::DrawColor(hDC, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.IsEmpty())
        DrawImage(hDC, m_sBkImage);
}

// Empty steps that keep their place in the DoPaint order for controls with state images or text.
void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    // The focus colour replaces the normal one when it is non-zero. The alpha test comes after the
    // choice, so a focus colour such as 0x00112233 is picked and then draws no border at all.
    const DWORD color = (IsFocused() && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (m_nBorderSize <= 0 || (color >> 24) == 0)
        return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_nBorderSize, m_cxyBorderRound.cx, m_cxyBorderRound.cy,
                                     color);
    else
        CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, color);
}

void CControlUI::DoPostPaint(HDC, const RECT&) {}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, pStrImage, pStrModify);
}

}  // namespace DuiLib
