// Labels, buttons, options, texts, edits and the other common controls.
#include "UIInternal.h"
#include "UIDateTimeWnd.h"

#include <algorithm>

namespace DuiLib {

using namespace detail;

namespace {

constexpr UINT kDefaultEditMaxChars = 255;
constexpr TCHAR kDefaultPasswordChar = L'*';

}  // namespace

// ---- CLabelUI

CLabelUI::CLabelUI()
    : m_dwTextColor(0),
      m_dwDisabledTextColor(0),
      m_iFont(-1),
      m_uTextStyle(DT_VCENTER | DT_SINGLELINE),
      m_rcTextPadding{},
      m_bShowHtml(false) {}

LPCTSTR CLabelUI::GetClass() const {
    return L"LabelUI";
}
// Each class answers to its own name and passes other names to its base, so a button is found as
// "Button" and as "Label". The result is an untyped pointer, so the caller must cast it to exactly
// the class asked for.
LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Label"))
        return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}
// Replaces the whole set of DT_ flags, whereas the markup attributes below change one group of
// bits at a time.
void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}
UINT CLabelUI::GetTextStyle() const {
    return m_uTextStyle;
}
void CLabelUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
}
DWORD CLabelUI::GetTextColor() const {
    return m_dwTextColor;
}
void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
    m_dwDisabledTextColor = dwTextColor;
    Invalidate();
}
DWORD CLabelUI::GetDisabledTextColor() const {
    return m_dwDisabledTextColor;
}
void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
int CLabelUI::GetFont() const {
    return m_iFont;
}
RECT CLabelUI::GetTextPadding() const {
    return m_rcTextPadding;
}
void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
bool CLabelUI::IsShowHtml() const {
    return m_bShowHtml;
}
void CLabelUI::SetShowHtml(bool bShowHtml) {
    m_bShowHtml = bShowHtml;
    Invalidate();
}

SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
    return CControlUI::EstimateSize(szAvailable);
}

// Press and release are remembered here, but no click is sent. A release inside the label after a
// press inside it sets m_bClickDue, which TakeClick then hands out. Both events also go on to the
// base class.
void CLabelUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            return;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            // The row the text stands in still hears the press: it selects, the text takes the click.
            m_bPressed = IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse);
            CControlUI::DoEvent(event);
            return;
        // The press must have begun here: pressing inside and releasing outside, or the reverse,
        // leaves no click due. The enabled state is tested again because it may have changed in
        // between.
        case UIEVENT_BUTTONUP:
            // The manager sends the click once the row has heard the release too.
            m_bClickDue = m_bPressed && IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse);
            m_bPressed = false;
            CControlUI::DoEvent(event);
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

// Reading the flag also clears it, so one release yields at most one click.
bool CLabelUI::TakeClick() {
    const bool due = m_bClickDue;
    m_bClickDue = false;
    return due;
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"align")) {
        // The old choice is cleared first, or "center" followed by "right" would leave both bits
        // set. DT_LEFT is 0, so any value naming neither of the others means left.
        m_uTextStyle &= ~UINT(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcsstr(pstrValue, L"center"))
            m_uTextStyle |= DT_CENTER;
        if (wcsstr(pstrValue, L"right"))
            m_uTextStyle |= DT_RIGHT;
    } else if (Same(pstrName, L"valign")) {
        // DT_TOP is 0 as well, so "top" is what remains when neither other word is found.
        m_uTextStyle &= ~UINT(DT_TOP | DT_VCENTER | DT_BOTTOM);
        if (wcsstr(pstrValue, L"center") || wcsstr(pstrValue, L"vcenter"))
            m_uTextStyle |= DT_VCENTER;
        if (wcsstr(pstrValue, L"bottom"))
            m_uTextStyle |= DT_BOTTOM;
    } else if (Same(pstrName, L"endellipsis")) {
        if (ParseBool(pstrValue)) {
            m_uTextStyle |= DT_END_ELLIPSIS;
        } else {
            m_uTextStyle &= ~UINT(DT_END_ELLIPSIS);
        }
    } else if (Same(pstrName, L"wordbreak")) {
        if (ParseBool(pstrValue)) {
            // The two flags are swapped as a pair, because DT_SINGLELINE would stop the text from
            // wrapping.
            m_uTextStyle = (m_uTextStyle & ~UINT(DT_SINGLELINE)) | DT_WORDBREAK;
        } else {
            m_uTextStyle = (m_uTextStyle & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE;
        }
    } else if (Same(pstrName, L"font")) {
        SetFont(ParseInt(pstrValue));
    } else if (Same(pstrName, L"textcolor")) {
        SetTextColor(ParseColor(pstrValue));
    } else if (Same(pstrName, L"disabledtextcolor")) {
        SetDisabledTextColor(ParseColor(pstrValue));
    } else if (Same(pstrName, L"textpadding")) {
        SetTextPadding(ParseRect(pstrValue));
    } else if (Same(pstrName, L"showhtml")) {
        SetShowHtml(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// ---- CButtonUI

CButtonUI::CButtonUI() : m_uButtonState(0), m_dwHotTextColor(0), m_dwPushedTextColor(0) {
    // Replaces the label's default, which has no horizontal centring.
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}
LPCTSTR CButtonUI::GetClass() const {
    return L"ButtonUI";
}
LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Button"))
        return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

// The base class decides whether the control can be activated; if not, no click is sent. Without a
// manager the call still succeeds, but nobody is notified.
bool CButtonUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // This drops the captured flag too, so a button disabled while it is held down does not fire
    // when the mouse is released.
    if (!IsEnabled())
        m_uButtonState = 0;
}

// A click is a small state machine on m_uButtonState. A press sets PUSHED and CAPTURED, moves
// switch PUSHED on and off, and a release over the button calls Activate. Activate is virtual, so
// an option changes its selection along the same path.
void CButtonUI::DoEvent(TEventUI& event) {
    // A button that ignores the mouse lets the event through to its parent, so the container
    // behaves as if the button were not there.
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CLabelUI::DoEvent(event);
        }
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            Invalidate();
            return;
        case UIEVENT_KEYDOWN:
            if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
                Activate();
                return;
            }
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
            if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // CAPTURED records that the press began here and stays set until the release; PUSHED
            // only follows the pointer. Dragging off the button and back before releasing
            // therefore still clicks.
            if (m_uButtonState & UISTATE_CAPTURED) {
                if (::PtInRect(&m_rcItem, event.ptMouse)) {
                    m_uButtonState |= UISTATE_PUSHED;
                } else {
                    m_uButtonState &= ~UINT(UISTATE_PUSHED);
                }
                Invalidate();
            }
            return;
        case UIEVENT_BUTTONUP:
            if (m_uButtonState & UISTATE_CAPTURED) {
                // The flags are cleared before Activate, because a click handler may run for long
                // or take the button away.
                m_uButtonState &= ~UINT(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
                if (::PtInRect(&m_rcItem, event.ptMouse))
                    Activate();
            }
            return;
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_HOT;
                Invalidate();
            }
            return;
        case UIEVENT_MOUSELEAVE:
            // A disabled button has nothing to undo here, since SetEnabled has already cleared its
            // hot flag.
            if (IsEnabled()) {
                m_uButtonState &= ~UINT(UISTATE_HOT);
                Invalidate();
            }
            return;
        case UIEVENT_SETCURSOR:
            return;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

LPCTSTR CButtonUI::GetNormalImage() {
    return m_sNormalImage;
}
void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
    m_sNormalImage = pStrImage;
    Invalidate();
}
LPCTSTR CButtonUI::GetHotImage() {
    return m_sHotImage;
}
void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
    m_sHotImage = pStrImage;
    Invalidate();
}
LPCTSTR CButtonUI::GetPushedImage() {
    return m_sPushedImage;
}
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
    m_sPushedImage = pStrImage;
    Invalidate();
}
LPCTSTR CButtonUI::GetFocusedImage() {
    return m_sFocusedImage;
}
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_sFocusedImage = pStrImage;
    Invalidate();
}
LPCTSTR CButtonUI::GetDisabledImage() {
    return m_sDisabledImage;
}
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_sDisabledImage = pStrImage;
    Invalidate();
}
void CButtonUI::SetHotTextColor(DWORD dwColor) {
    m_dwHotTextColor = dwColor;
}
DWORD CButtonUI::GetHotTextColor() const {
    return m_dwHotTextColor;
}
void CButtonUI::SetPushedTextColor(DWORD dwColor) {
    m_dwPushedTextColor = dwColor;
}
DWORD CButtonUI::GetPushedTextColor() const {
    return m_dwPushedTextColor;
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"normalimage")) {
        SetNormalImage(pstrValue);
    } else if (Same(pstrName, L"hotimage")) {
        SetHotImage(pstrValue);
    } else if (Same(pstrName, L"pushedimage")) {
        SetPushedImage(pstrValue);
    } else if (Same(pstrName, L"focusedimage")) {
        SetFocusedImage(pstrValue);
    } else if (Same(pstrName, L"disabledimage")) {
        SetDisabledImage(pstrValue);
    } else if (Same(pstrName, L"hottextcolor")) {
        SetHotTextColor(ParseColor(pstrValue));
    } else if (Same(pstrName, L"pushedtextcolor")) {
        SetPushedTextColor(ParseColor(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

// ---- COptionUI

COptionUI::COptionUI() : m_bSelected(false) {}

// The manager's group list holds plain pointers, and Selected calls through each of them. An
// option must therefore leave its group before it goes.
COptionUI::~COptionUI() {
    if (!m_sGroupName.IsEmpty() && m_pManager)
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetClass() const {
    return L"OptionUI";
}
LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Option"))
        return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

// The old group has to be left before the base call, which changes m_pManager. Joining happens
// only when bInit is set, so an option whose group was named before it had a manager joins at that
// point.
void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    if (m_pManager && m_pManager != pManager && !m_sGroupName.IsEmpty()) {
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    }
    CControlUI::SetManager(pManager, pParent, bInit);
    if (bInit && !m_sGroupName.IsEmpty() && m_pManager)
        m_pManager->AddOptionGroup(m_sGroupName, this);
}

// The click is sent first and the selection changes after it, so a click handler still sees the
// old state. An option in a group can only be switched on by clicking; one without a group
// toggles.
bool COptionUI::Activate() {
    if (!CButtonUI::Activate())
        return false;
    if (!m_sGroupName.IsEmpty()) {
        Selected(true);
    } else {
        Selected(!m_bSelected);
    }
    return true;
}

LPCTSTR COptionUI::GetSelectedImage() {
    return m_sSelectedImage;
}
void COptionUI::SetSelectedImage(LPCTSTR pStrImage) {
    m_sSelectedImage = pStrImage;
    Invalidate();
}
LPCTSTR COptionUI::GetGroup() const {
    return m_sGroupName;
}

// The old group is left under the old name before that name is overwritten. NULL counts as no
// group. Without a manager only the name is stored, and SetManager does the joining later.
void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    if (m_pManager && !m_sGroupName.IsEmpty())
        m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = pStrGroupName ? pStrGroupName : L"";
    if (m_pManager && !m_sGroupName.IsEmpty())
        m_pManager->AddOptionGroup(m_sGroupName, this);
    Selected(m_bSelected, false);
}

bool COptionUI::IsSelected() const {
    return m_bSelected;
}

// Setting the state it already has does nothing and sends nothing. Switching on in a group first
// switches the other members off, then reports the change. If A is on and B is selected, A's
// "selectchanged" goes out before B's. Without a manager only this option's own state changes.
void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    if (m_bSelected == bSelected)
        return;
    CWindowHold hold(WindowOf(this));  // a "selectchanged" handler may destroy the window
    m_bSelected = bSelected;
    if (m_bSelected) {
        m_uButtonState |= UISTATE_SELECTED;
    } else {
        m_uButtonState &= ~UINT(UISTATE_SELECTED);
    }
    if (m_pManager) {
        if (!m_sGroupName.IsEmpty() && m_bSelected) {
            CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
            if (group) {
                // Walks a copy, because a handler called from the loop may add options to the
                // group or remove them.
                CStdPtrArray members = *group;
                for (int i = 0; i < members.GetSize(); i++) {
                    auto* other = static_cast<COptionUI*>(members.GetAt(i));
                    if (other != this)
                        other->Selected(false, bTriggerEvent);
                }
            }
        }
        if (bTriggerEvent)
            m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
    Invalidate();
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"group")) {
        SetGroup(pstrValue);
    } else if (Same(pstrName, L"selected")) {
        // Markup sets the starting state silently, without a "selectchanged" message.
        Selected(ParseBool(pstrValue), false);
    } else if (Same(pstrName, L"selectedimage")) {
        SetSelectedImage(pstrValue);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

LPCTSTR CCheckBoxUI::GetClass() const {
    return L"CheckBoxUI";
}
LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"CheckBox"))
        return static_cast<CCheckBoxUI*>(this);
    return COptionUI::GetInterface(pstrName);
}
// Checked and selected are one and the same flag, so grouping and notification work as they do for
// an option.
void CCheckBoxUI::SetCheck(bool bCheck, bool bTriggerEvent) {
    Selected(bCheck, bTriggerEvent);
}
bool CCheckBoxUI::GetCheck() const {
    return IsSelected();
}

// ---- CTextUI

CTextUI::CTextUI() {
    // Drops the label's single-line, centred style so that long text wraps.
    m_uTextStyle = DT_WORDBREAK;
}
LPCTSTR CTextUI::GetClass() const {
    return L"TextUI";
}
LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Text"))
        return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
// The pointer leads into m_links and is good only until the next SetText, which rebuilds that
// list. An index out of range gives NULL.
CDuiString* CTextUI::GetLinkContent(int iIndex) {
    return iIndex >= 0 && iIndex < int(m_links.size()) ? &m_links[size_t(iIndex)] : nullptr;
}
int CTextUI::GetLinkCount() const {
    return int(m_links.size());
}
// The links are collected even while HTML display is off, so turning it on later needs no new
// text.
void CTextUI::SetText(LPCTSTR pstrText) {
    CLabelUI::SetText(pstrText);
    m_links.clear();
    for (auto& link : ParseHtmlText(pstrText).links)
        m_links.emplace_back(link);
}
// Links get the event first, but only when HTML is shown, there are links and the control is
// enabled. Whatever they do not consume is handled as for a label.
void CTextUI::DoEvent(TEventUI& event) {
    if (m_bShowHtml && !m_links.empty() && IsEnabled() && HandleLinkEvent(event))
        return;
    CLabelUI::DoEvent(event);
}

// ---- CEditUI

CEditUI::CEditUI()
    : m_uMaxChar(kDefaultEditMaxChars),
      m_bReadOnly(false),
      m_bPasswordMode(false),
      m_bNumberOnly(false),
      m_cPasswordChar(kDefaultPasswordChar),
      m_nSelStart(0),
      m_nSelEnd(0) {
    m_rcTextPadding = RECT{4, 3, 4, 3};
}
LPCTSTR CEditUI::GetClass() const {
    return L"EditUI";
}
LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Edit"))
        return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
UINT CEditUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0;
}
void CEditUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
}
// Puts the caret at the end with nothing selected: "abc" gives 3 and 3. The length limit and the
// digits-only setting are not applied to text set this way.
void CEditUI::SetText(LPCTSTR pstrText) {
    // The copy keeps the text intact when pstrText points into m_sText itself.
    std::wstring text = pstrText ? pstrText : L"";
    m_sText = text.c_str();
    m_nSelStart = m_nSelEnd = long(m_sText.GetLength());
    Invalidate();
}
void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
}
UINT CEditUI::GetMaxChar() const {
    return m_uMaxChar;
}
void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    Invalidate();
}
bool CEditUI::IsReadOnly() const {
    return m_bReadOnly;
}
void CEditUI::SetPasswordMode(bool bPasswordMode) {
    m_bPasswordMode = bPasswordMode;
    Invalidate();
}
bool CEditUI::IsPasswordMode() const {
    return m_bPasswordMode;
}
void CEditUI::SetPasswordChar(TCHAR cPasswordChar) {
    m_cPasswordChar = cPasswordChar;
}
TCHAR CEditUI::GetPasswordChar() const {
    return m_cPasswordChar;
}
void CEditUI::SetNumberOnly(bool bNumberOnly) {
    m_bNumberOnly = bNumberOnly;
}
bool CEditUI::IsNumberOnly() const {
    return m_bNumberOnly;
}

// The start is the anchor, the end the caret: SetSel(5, 2) selects 2..5 with the caret at 2.
void CEditUI::SetSel(long nStartChar, long nEndChar) {
    // A negative position, or one past the end, means the end. In a text of 5 characters, (0, -1)
    // selects everything and (9, 2) puts the anchor at 5 and the caret at 2.
    long len = long(m_sText.GetLength());
    if (nStartChar < 0 || nStartChar > len)
        nStartChar = len;
    if (nEndChar < 0 || nEndChar > len)
        nEndChar = len;
    m_nSelStart = nStartChar;
    m_nSelEnd = nEndChar;
    Invalidate();
}
void CEditUI::SetSelAll() {
    SetSel(0, -1);
}
// Returns the positions in rising order, so after SetSel(5, 2) the caller gets 2 and 5 and cannot
// tell which end holds the caret.
void CEditUI::GetSel(long& nStartChar, long& nEndChar) const {
    nStartChar = std::min(m_nSelStart, m_nSelEnd);
    nEndChar = std::max(m_nSelStart, m_nSelEnd);
}
void CEditUI::SetReplaceSel(LPCTSTR lpszReplace) {
    InsertText(lpszReplace ? lpszReplace : L"");
}

// One mask character stands for each real one, so "abc" becomes "***" and positions in the shown
// text match those in m_sText.
CDuiString CEditUI::GetDisplayText() const {
    if (!m_bPasswordMode)
        return m_sText;
    return CDuiString(std::wstring(size_t(m_sText.GetLength()), m_cPasswordChar));
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"readonly")) {
        SetReadOnly(ParseBool(pstrValue));
    } else if (Same(pstrName, L"numberonly")) {
        SetNumberOnly(ParseBool(pstrValue));
    } else if (Same(pstrName, L"password")) {
        SetPasswordMode(ParseBool(pstrValue));
    } else if (Same(pstrName, L"passwordchar")) {
        SetPasswordChar(pstrValue[0]);
    } else if (Same(pstrName, L"maxchar")) {
        // Negative values become 0 before the cast; otherwise -1 would turn into the largest
        // unsigned number.
        SetMaxChar(UINT(std::max(0, ParseInt(pstrValue))));
    } else if (Same(pstrName, L"tipvalue") || Same(pstrName, L"prompttext")) {
        // Two attribute names lead to the same setting, here and for the colour below; if both are
        // given, the later one wins.
        SetTipValue(pstrValue);
    } else if (Same(pstrName, L"tipvaluecolor") || Same(pstrName, L"prompttextcolor")) {
        SetTipValueColor(ParseColor(pstrValue));
    } else if (Same(pstrName, L"nativebkcolor")) {
        // There is no separate colour for this name: it overwrites the control's ordinary
        // background colour.
        SetBkColor(ParseColor(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

// ---- CProgressUI

CProgressUI::CProgressUI() : m_bHorizontal(true), m_nMax(100), m_nMin(0), m_nValue(0) {}
LPCTSTR CProgressUI::GetClass() const {
    return L"ProgressUI";
}
LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Progress"))
        return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
bool CProgressUI::IsHorizontal() const {
    return m_bHorizontal;
}
void CProgressUI::SetHorizontal(bool bHorizontal) {
    m_bHorizontal = bHorizontal;
    Invalidate();
}
int CProgressUI::GetMinValue() const {
    return m_nMin;
}
// The current value is set again so that it is pulled into the new range. SetMaxValue does the
// same.
void CProgressUI::SetMinValue(int nMin) {
    m_nMin = nMin;
    SetValue(m_nValue);
}
int CProgressUI::GetMaxValue() const {
    return m_nMax;
}
void CProgressUI::SetMaxValue(int nMax) {
    m_nMax = nMax;
    SetValue(m_nValue);
}
int CProgressUI::GetValue() const {
    return m_nValue;
}
void CProgressUI::SetValue(int nValue) {
    // Keeps the value within the range: with 0..100, 150 becomes 100 and -5 becomes 0. If the
    // maximum is below the minimum, say 10 and 5, the inner max raises the upper end to 10 and the
    // value is 10.
    m_nValue = std::max(m_nMin, std::min(nValue, std::max(m_nMin, m_nMax)));
    Invalidate();
}
LPCTSTR CProgressUI::GetForeImage() const {
    return m_sForeImage;
}
void CProgressUI::SetForeImage(LPCTSTR pStrImage) {
    m_sForeImage = pStrImage;
    Invalidate();
}
void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"foreimage")) {
        SetForeImage(pstrValue);
    } else if (Same(pstrName, L"hor")) {
        SetHorizontal(ParseBool(pstrValue));
    } else if (Same(pstrName, L"min")) {
        SetMinValue(ParseInt(pstrValue));
    } else if (Same(pstrName, L"max")) {
        SetMaxValue(ParseInt(pstrValue));
    } else if (Same(pstrName, L"value")) {
        // Attributes act in the order they arrive. With the default range, "value" 150 given
        // before "max" 200 is cut to 100 and stays there.
        SetValue(ParseInt(pstrValue));
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

// ---- CGifAnimUI

CGifAnimUI::CGifAnimUI() : m_bAutoPlay(true), m_bAutoSize(false), m_bPlaying(false) {}
LPCTSTR CGifAnimUI::GetClass() const {
    return L"GifAnimUI";
}
LPVOID CGifAnimUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"GifAnim"))
        return static_cast<CGifAnimUI*>(this);
    return CControlUI::GetInterface(pstrName);
}
// A new image starts playing at once if auto play is on; an empty name stops the animation.
void CGifAnimUI::SetBkImage(LPCTSTR pStrImage) {
    CControlUI::SetBkImage(pStrImage);
    m_bPlaying = m_bAutoPlay && !m_sBkImage.IsEmpty();
}
LPCTSTR CGifAnimUI::GetBkImage() {
    return CControlUI::GetBkImage();
}
// Looked at only when an image is set, so changing it neither starts nor stops an animation that
// is already loaded.
void CGifAnimUI::SetAutoPlay(bool bIsAuto) {
    m_bAutoPlay = bIsAuto;
}
bool CGifAnimUI::IsAutoPlay() const {
    return m_bAutoPlay;
}
void CGifAnimUI::SetAutoSize(bool bIsAuto) {
    m_bAutoSize = bIsAuto;
}
bool CGifAnimUI::IsAutoSize() const {
    return m_bAutoSize;
}
// Without an image there is nothing to play, and the flag stays false.
void CGifAnimUI::PlayGif() {
    m_bPlaying = !m_sBkImage.IsEmpty();
}
// Pausing and stopping both just clear the playing flag, and PlayGif sets it again after either.
void CGifAnimUI::PauseGif() {
    m_bPlaying = false;
}
void CGifAnimUI::StopGif() {
    m_bPlaying = false;
}
bool CGifAnimUI::IsPlaying() const {
    return m_bPlaying;
}
void CGifAnimUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"bkimage")) {
        SetBkImage(pstrValue);
    } else if (Same(pstrName, L"autoplay")) {
        SetAutoPlay(ParseBool(pstrValue));
    } else if (Same(pstrName, L"autosize")) {
        SetAutoSize(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// ---- CDateTimeUI

CDateTimeUI::CDateTimeUI() : m_sysTime{}, m_bReadOnly(false), m_pWindow(nullptr) {
    // The control starts with today's local date, so its text is never blank.
    GetLocalTime(&m_sysTime);
    UpdateText();
}
CDateTimeUI::~CDateTimeUI() {
    // The order matters. With m_pWindow cleared, a DropClosed call from the window is ignored, and
    // with the owner detached before closing, the calendar no longer reaches a control that is
    // being destroyed.
    if (CDateTimeWnd* wnd = m_pWindow) {
        m_pWindow = nullptr;
        wnd->DetachOwner();
        wnd->CloseCalendar();
    }
}
LPCTSTR CDateTimeUI::GetClass() const {
    return L"DateTimeUI";
}
LPVOID CDateTimeUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"DateTime"))
        return static_cast<CDateTimeUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
UINT CDateTimeUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_TABSTOP | UIFLAG_SETCURSOR : 0;
}
// At most one calendar is open: a call while one is shown succeeds and changes nothing. A
// read-only control refuses.
bool CDateTimeUI::Activate() {
    if (!CControlUI::Activate() || m_bReadOnly)
        return false;
    if (m_pWindow)
        return true;
    if (WindowOf(this))
        m_pWindow = CDateTimeWnd::Open(this);
    Invalidate();
    return true;
}
// Handles the opening press and the keys itself and leaves the rest to the label. Mouse events go
// to the parent when the mouse is disabled for this control.
void CDateTimeUI::DoEvent(TEventUI& event) {
    const bool mouseHere = IsMouseEnabled() || !IsEventMouse(event.Type);
    if (mouseHere && event.Type == UIEVENT_BUTTONDOWN) {
        if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse)) {
            if (m_pManager)
                m_pManager->SetFocus(this);
            // A press that has just closed the calendar must not open it again. The signed
            // difference also works when the tick counter wraps: a limit of 5 seen at 0xFFFFFFFB
            // gives 10, still in time, while 1000 seen at 1200 gives -200, too late.
            const bool closingPress = m_bIgnorePress && int(m_ignorePressUntil - ::GetTickCount()) >= 0;
            // The mark serves a single press, whether or not it came in time.
            m_bIgnorePress = false;
            if (m_pWindow)
                CloseDrop();
            else if (!closingPress)
                Activate();
        }
        return;
    }
    // When the control is read-only, keys skip OnKey and go the label's way, so the arrows cannot
    // change the date.
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled() && !m_bReadOnly && OnKey(event.chKey))
        return;
    if (!mouseHere && m_pParent) {
        m_pParent->DoEvent(event);
        return;
    }
    CLabelUI::DoEvent(event);
    // The label only records the focus flag and does not repaint, so the repaint is asked for
    // here.
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS)
        Invalidate();
}
// True means the key is used up. That holds for an arrow even when ShiftDays refuses the step and
// the date stays as it is.
bool CDateTimeUI::OnKey(TCHAR key) {
    if (key == VK_F4 || key == VK_RETURN || key == VK_SPACE) {
        Activate();
        return true;
    }
    if (key != VK_UP && key != VK_DOWN)
        return false;
    int y = m_sysTime.wYear, m = m_sysTime.wMonth, d = m_sysTime.wDay;
    if (CDateTimeWnd::ShiftDays(y, m, d, key == VK_UP ? -1 : 1)) {
        // Starting from a copy keeps the time of day. The weekday is a separate field of
        // SYSTEMTIME, so it has to be worked out anew for the moved date.
        SYSTEMTIME moved = m_sysTime;
        moved.wYear = WORD(y);
        moved.wMonth = WORD(m);
        moved.wDay = WORD(d);
        moved.wDayOfWeek = WORD(CDateTimeWnd::DayOfWeek(y, m, d));
        ChooseTime(moved);
    }
    return true;
}
// The caller gets the stored time itself. A change made through the reference does not update the
// text; SetTime does.
SYSTEMTIME& CDateTimeUI::GetTime() {
    return m_sysTime;
}
// Sets the date silently: the text follows, but no "valuechanged" is sent as ChooseTime would.
// NULL is ignored.
void CDateTimeUI::SetTime(SYSTEMTIME* pst) {
    if (!pst)
        return;
    m_sysTime = *pst;
    UpdateText();
}
void CDateTimeUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    // An open calendar could still pick a date, so it is closed.
    if (bReadOnly)
        CloseDrop();
}
bool CDateTimeUI::IsReadOnly() const {
    return m_bReadOnly;
}
void CDateTimeUI::UpdateText() {
    CDuiString text;
    // Pads with zeros, so 5 March 2024 reads 2024-03-05.
    text.Format(L"%04d-%02d-%02d", int(m_sysTime.wYear), int(m_sysTime.wMonth), int(m_sysTime.wDay));
    SetText(text);
}
HWND CDateTimeUI::GetDropWindow() const {
    return m_pWindow ? m_pWindow->GetHWND() : nullptr;
}
void CDateTimeUI::CloseDrop() {
    if (CDateTimeWnd* wnd = m_pWindow) {
        // Cleared before closing, so the DropClosed call this may cause finds no match and returns
        // at once.
        m_pWindow = nullptr;
        wnd->CloseCalendar();
    }
    Invalidate();
}
// The way in for dates picked by the user. Only year, month and day decide whether "valuechanged"
// is sent; a different time of day is stored silently. The comparison has to come before the old
// value is overwritten.
void CDateTimeUI::ChooseTime(const SYSTEMTIME& chosen) {
    const bool changed =
        chosen.wYear != m_sysTime.wYear || chosen.wMonth != m_sysTime.wMonth || chosen.wDay != m_sysTime.wDay;
    m_sysTime = chosen;
    UpdateText();
    if (changed && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
}
// Arms the check in DoEvent: the next press on the control, if it comes no later than this tick,
// does not open the calendar.
void CDateTimeUI::IgnorePressUntil(DWORD tick) {
    m_ignorePressUntil = tick;
    m_bIgnorePress = true;
}
void CDateTimeUI::DropClosed(CDateTimeWnd* pWindow) {
    // A late report from an earlier calendar must not make the control forget a newer one.
    if (m_pWindow != pWindow)
        return;
    m_pWindow = nullptr;
    Invalidate();
}

// ---- CIconUI

CIconUI::CIconUI() : m_hIcon(nullptr) {}
LPCTSTR CIconUI::GetClass() const {
    return L"IconUI";
}
LPVOID CIconUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"Icon"))
        return static_cast<CIconUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}
// Only the handle is kept. The previous icon is not destroyed, so that remains with whoever made
// it.
void CIconUI::SetIcon(HICON hIcon) {
    m_hIcon = hIcon;
    Invalidate();
}
HICON CIconUI::GetIcon() const {
    return m_hIcon;
}
// Without an icon the control draws its text like a label.
void CIconUI::PaintText(HDC hDC) {
    if (m_hIcon == nullptr) {
        CLabelUI::PaintText(hDC);
        return;
    }
    // The shell's large icon size, smaller when the control is.
    constexpr int kIconPx = 32;
    const int width = m_rcItem.right - m_rcItem.left;
    const int height = m_rcItem.bottom - m_rcItem.top;
    // The icon stays square and centred. In a control of 48 by 20 the side is 20, the left offset
    // (48 - 20) / 2 = 14 and the top offset 0. With no room nothing is drawn.
    const int side = std::min({kIconPx, width, height});
    if (side > 0)
        DrawIconEx(hDC, m_rcItem.left + (width - side) / 2, m_rcItem.top + (height - side) / 2, m_hIcon, side,
                   side, 0, nullptr, DI_NORMAL);
}

// ---- CActiveXUI and CWebBrowserUI

CActiveXUI::CActiveXUI() : m_bDelayCreate(true) {}
CActiveXUI::~CActiveXUI() = default;
LPCTSTR CActiveXUI::GetClass() const {
    return L"ActiveXUI";
}
LPVOID CActiveXUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"ActiveX"))
        return static_cast<CActiveXUI*>(this);
    return CControlUI::GetInterface(pstrName);
}
// The control has no window of its own and answers with the one its manager paints in, or NULL
// before it has a manager.
HWND CActiveXUI::GetHostWindow() const {
    return m_pManager ? m_pManager->GetPaintWindow() : nullptr;
}
bool CActiveXUI::IsDelayCreate() const {
    return m_bDelayCreate;
}
void CActiveXUI::SetDelayCreate(bool bDelayCreate) {
    m_bDelayCreate = bDelayCreate;
}
bool CActiveXUI::CreateControl(LPCTSTR pstrCLSID) {
    // Remembered for the object stand-in; nothing is hosted yet.
    m_sClsid = pstrCLSID;
    return false;
}
CDuiString CActiveXUI::GetModuleName() const {
    return m_sModuleName;
}
void CActiveXUI::SetModuleName(LPCTSTR pstrText) {
    m_sModuleName = pstrText;
}
void CActiveXUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"clsid")) {
        CreateControl(pstrValue);
    } else if (Same(pstrName, L"modulename")) {
        SetModuleName(pstrValue);
    } else if (Same(pstrName, L"delaycreate")) {
        SetDelayCreate(ParseBool(pstrValue));
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

namespace {
// Shared by all browser controls and read when one is constructed, so it must be set before then.
// A control made without it has no page view, yet still keeps its address and history.
WebPageViewFactory g_webPageViewFactory = nullptr;
}  // namespace

void SetWebPageViewFactory(WebPageViewFactory factory) {
    g_webPageViewFactory = factory;
}
WebPageViewFactory GetWebPageViewFactory() {
    return g_webPageViewFactory;
}

// The default handler does nothing, so a subclass overrides only the calls it cares about.
CWebBrowserEventHandler::~CWebBrowserEventHandler() = default;
void CWebBrowserEventHandler::NavigateComplete2(IDispatch*, LPCTSTR) {}
void CWebBrowserEventHandler::DocumentComplete(IDispatch*, LPCTSTR) {}
void CWebBrowserEventHandler::NavigateError(IDispatch*, LPCTSTR) {}
HRESULT CWebBrowserEventHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
    // S_FALSE tells the browser that no menu was shown here, so it may show its own.
    return S_FALSE;
}
HRESULT CWebBrowserEventHandler::GetExternal(IDispatch** ppDispatch) {
    // The out pointer is cleared even on failure, so a caller never reads a leftover value.
    if (ppDispatch)
        *ppDispatch = nullptr;
    return E_NOTIMPL;
}
HRESULT CWebBrowserEventHandler::GetHostInfo(DOCHOSTUIINFO*) {
    return S_OK;
}

CWebBrowserUI::CWebBrowserUI() : m_bAutoNavi(false), m_pWebBrowserEventHandler(nullptr) {
    if (g_webPageViewFactory)
        m_pView = g_webPageViewFactory(this);
}
CWebBrowserUI::~CWebBrowserUI() {
    // The control owns the view that the factory made for it.
    delete m_pView;
}
LPCTSTR CWebBrowserUI::GetClass() const {
    return L"WebBrowserUI";
}
LPVOID CWebBrowserUI::GetInterface(LPCTSTR pstrName) {
    if (Same(pstrName, L"WebBrowser"))
        return static_cast<CWebBrowserUI*>(this);
    return CActiveXUI::GetInterface(pstrName);
}
void CWebBrowserUI::SetHomePage(LPCTSTR lpszUrl) {
    m_sHomePage = lpszUrl;
}
LPCTSTR CWebBrowserUI::GetHomePage() {
    return m_sHomePage;
}
void CWebBrowserUI::SetAutoNavigation(bool bAuto) {
    m_bAutoNavi = bAuto;
}
bool CWebBrowserUI::IsAutoNavigation() const {
    return m_bAutoNavi;
}
// The handler is borrowed: the control never deletes it, so it must outlive the control or be
// reset to NULL first.
void CWebBrowserUI::SetWebBrowserEventHandler(CWebBrowserEventHandler* pEventHandler) {
    m_pWebBrowserEventHandler = pEventHandler;
}
CWebBrowserEventHandler* CWebBrowserUI::GetWebBrowserEventHandler() const {
    return m_pWebBrowserEventHandler;
}
// The address joins the history even when there is no view to load it. NULL and empty addresses
// are ignored, so a home page that was never set does nothing.
void CWebBrowserUI::Navigate2(LPCTSTR lpszUrl) {
    if (!lpszUrl || !*lpszUrl)
        return;
    m_sUrl = lpszUrl;
    m_history.emplace_back(lpszUrl);
    if (m_pView) {
        // The view is placed before it is told to load, so the page starts with its window and
        // size known.
        UpdatePlacement();
        m_pView->Navigate(lpszUrl);
    }
}
void CWebBrowserUI::NavigateUrl(LPCTSTR lpszUrl) {
    Navigate2(lpszUrl);
}
void CWebBrowserUI::NavigateHomePage() {
    Navigate2(m_sHomePage);
}
void CWebBrowserUI::Refresh() {
    if (m_pView)
        m_pView->Reload();
}
void CWebBrowserUI::GoBack() {
    // The last entry is the current page, so going back needs at least two.
    if (m_history.size() < 2)
        return;
    // From A, B, C the entry C is dropped and B becomes current. The view is called directly,
    // because Navigate2 would append B a second time.
    m_history.pop_back();
    m_sUrl = m_history.back();
    if (m_pView)
        m_pView->Navigate(m_sUrl);
}
void CWebBrowserUI::GoForward() {}
CDuiString CWebBrowserUI::GetLocationUrl() const {
    return m_sUrl;
}
IDispatch* CWebBrowserUI::GetHtmlWindow() {
    return m_pView ? m_pView->ScriptWindow() : nullptr;
}
void CWebBrowserUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (Same(pstrName, L"homepage")) {
        SetHomePage(pstrValue);
    } else if (Same(pstrName, L"autonavi")) {
        SetAutoNavigation(ParseBool(pstrValue));
    } else {
        CActiveXUI::SetAttribute(pstrName, pstrValue);
    }
}
// The base class stores the new rectangle first, as UpdatePlacement reads it back through GetPos.
// The two visibility setters below keep the same order.
void CWebBrowserUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CActiveXUI::SetPos(rc, bNeedInvalidate);
    UpdatePlacement();
}
void CWebBrowserUI::SetVisible(bool bVisible) {
    CActiveXUI::SetVisible(bVisible);
    UpdatePlacement();
}
void CWebBrowserUI::SetInternVisible(bool bVisible) {
    CActiveXUI::SetInternVisible(bVisible);
    UpdatePlacement();
}
// The page view does not follow the control by itself, so each change of place or visibility has
// to end here. Until there is both a view and a manager there is nothing to place.
void CWebBrowserUI::UpdatePlacement() {
    if (!m_pView || !m_pManager)
        return;
    // The page is cut to what its containers show of it, as a child window would be.
    RECT clipped = GetPos();
    // Each ancestor can only shrink the rectangle: a page at 50..650 inside a container at
    // 100..400 is cut to 100..400. If it is scrolled out altogether, the edges cross and the view
    // is hidden.
    for (CControlUI* parent = GetParent(); parent; parent = parent->GetParent()) {
        const RECT& outer = parent->GetPos();
        clipped.left = std::max(clipped.left, outer.left);
        clipped.top = std::max(clipped.top, outer.top);
        clipped.right = std::min(clipped.right, outer.right);
        clipped.bottom = std::min(clipped.bottom, outer.bottom);
    }
    const bool shown = IsVisible() && clipped.right > clipped.left && clipped.bottom > clipped.top;
    m_pView->Place(m_pManager->GetPaintWindow(), clipped, shown);
}
// Without a handler the answers here and in the two methods below match the defaults of
// CWebBrowserEventHandler.
HRESULT CWebBrowserUI::GetExternal(IDispatch** ppDispatch) {
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->GetExternal(ppDispatch);
    if (ppDispatch)
        *ppDispatch = nullptr;
    return E_NOTIMPL;
}
HRESULT CWebBrowserUI::ShowContextMenu(DWORD dwID, POINT* pptPosition, IUnknown* pCommandTarget,
                                       IDispatch* pDispatchObjectHit) {
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->ShowContextMenu(dwID, pptPosition, pCommandTarget,
                                                          pDispatchObjectHit);
    return S_FALSE;
}
HRESULT CWebBrowserUI::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (m_pWebBrowserEventHandler)
        return m_pWebBrowserEventHandler->GetHostInfo(pInfo);
    return S_OK;
}
// Records where the page has gone by itself, for instance through a link. The history is left
// alone, so GoBack steps only through addresses passed to Navigate2.
void CWebBrowserUI::OnPageLocation(LPCTSTR url) {
    if (url)
        m_sUrl = url;
}
void CWebBrowserUI::OnNavigateError(LPCTSTR url) {
    // No browser object is available to pass, so handlers get NULL as the first argument and must
    // rely on the address.
    if (m_pWebBrowserEventHandler)
        m_pWebBrowserEventHandler->NavigateError(nullptr, url);
}
void CWebBrowserUI::OnNavigateComplete(LPCTSTR url) {
    // The address is stored first, so a handler that asks for GetLocationUrl already gets the new
    // one. A NULL address keeps the old one, but the handler is still called.
    OnPageLocation(url);
    if (m_pWebBrowserEventHandler)
        m_pWebBrowserEventHandler->NavigateComplete2(nullptr, url);
}

}  // namespace DuiLib
