// The paint manager: window messages to control events, focus, capture, timers, notifications.
#include "UIInternal.h"
#include "UIToolTipWnd.h"

#include <algorithm>
#include <set>

namespace DuiLib {

using namespace detail;

namespace {

// Posted to the window to run queued notifications and delete removed controls after the current message.
constexpr UINT kMsgAsyncWork = WM_APP + 1;
// Control timers get window timer ids from here up, above the ids the windows use themselves.
constexpr UINT kFirstControlTimerId = 0x1000;
// The window timer that shows the hovered control's tool tip, and the hover time before it does.
constexpr UINT kToolTipTimerId = kFirstControlTimerId - 1;
constexpr UINT kToolTipDelayMs = 500;

// Ties the timer id a control chose to the id the window timer runs under. Two controls may both
// use localId 1, so WM_TIMER is matched by windowId and the control is handed its localId back.
struct ControlTimer {
    CControlUI* control;
    UINT localId;
    UINT windowId;
    UINT elapse;
};

struct Globals {
    HINSTANCE instance = nullptr;
    HINSTANCE resourceDll = nullptr;
    CDuiString resourcePath;
    CDuiString currentPath;
    std::vector<CPaintManagerUI*> managers;
};

// The object is created on first use and is not deleted, so the manager list can still be reached
// while statics are being destroyed.
Globals& G() {
    static Globals* g = new Globals;  // used from destructors of static windows too
    return *g;
}

// Accepts whatever control it is offered, so the search ends at the first one. The narrowing comes
// from the UIFIND flags and from the point that callers pass as data, which this callback ignores.
CControlUI* CALLBACK FindFromPoint(CControlUI* pThis, LPVOID) {
    return pThis;
}

CControlUI* CALLBACK FindFromName(CControlUI* pThis, LPVOID pData) {
    return pThis->GetName() == static_cast<LPCTSTR>(pData) ? pThis : nullptr;
}

struct Collect {
    std::vector<CControlUI*>* out;
};

// Returns null on purpose: a non-null result would end the search, and here the whole tree has to
// be walked. The controls come back through the vector behind pData.
CControlUI* CALLBACK CollectAll(CControlUI* pThis, LPVOID pData) {
    static_cast<Collect*>(pData)->out->push_back(pThis);
    return nullptr;
}

// A snapshot of the pointers, taken before the caller starts changing managers or registrations.
// It stays the same while the caller works, but it keeps no control alive.
std::vector<CControlUI*> Subtree(CControlUI* root) {
    std::vector<CControlUI*> all;
    if (!root)
        return all;
    Collect c{&all};
    root->FindControl(CollectAll, &c, UIFIND_ALL);
    return all;
}

// The tree from the top down, each control before its children, children in order.
void PreOrder(CControlUI* c, std::vector<CControlUI*>& out) {
    if (!c)
        return;
    out.push_back(c);
    // A list's header is visited on its own, ahead of the list's items, so that tab order and
    // class searches reach the controls in it.
    if (auto* list = static_cast<CListUI*>(c->GetInterface(L"List")))
        PreOrder(list->GetHeader(), out);
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    if (!container)
        return;
    for (int i = 0; i < container->GetCount(); i++)
        PreOrder(container->GetItemAt(i), out);
}

// A list row or menu item under the mouse paints hot even where one of its own controls is what the
// mouse is over, so it is repainted when the mouse comes to or leaves any of them.
void InvalidateRowOf(CControlUI* control) {
    // Starts at the control itself and stops at the nearest list item, so in nested rows only the
    // innermost is repainted. Null, or a control outside any row, does nothing.
    for (CControlUI* c = control; c; c = c->GetParent()) {
        if (c->GetInterface(L"ListItem")) {
            c->Invalidate();
            return;
        }
    }
}

std::vector<CControlUI*> TopDown(CControlUI* root) {
    std::vector<CControlUI*> out;
    PreOrder(root, out);
    return out;
}

// Backs the registration methods below: null and an item already listed are refused with false, so
// one removal is enough to undo any number of adds.
template <class T>
bool AddUnique(std::vector<T*>& v, T* item) {
    if (!item || std::find(v.begin(), v.end(), item) != v.end())
        return false;
    v.push_back(item);
    return true;
}

template <class T>
bool RemoveOne(std::vector<T*>& v, T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end())
        return false;
    v.erase(it);
    return true;
}

// The GET_ macros keep the sign, which LOWORD would lose. With the mouse captured and 5 pixels
// left of the client area the low word is 0xFFFB, and x must come out as -5, not 65531.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

// The manager's whole state. The destructor deletes root and the controls in delayedCleanup; the
// other control pointers are only borrowed, and ForgetControl has to clear each of them when a
// control leaves.
struct CPaintManagerUI::Impl {
    HWND hwnd = nullptr;
    CControlUI* root = nullptr;
    CControlUI* focus = nullptr;
    // The control the pointer was last found over, or null. MovePointer sets it before any handler
    // runs.
    CControlUI* hover = nullptr;
    // The control a button was pressed on. Until the release it gets the mouse moves, even when
    // the pointer is over something else.
    CControlUI* click = nullptr;
    // The control that got the last key down. It also gets the matching key up, even if the focus
    // moved in between.
    CControlUI* key = nullptr;
    POINT lastMouse{-1, -1};
    // A layout is due. The flag only records the wish; UpdateLayout does the work and clears it.
    bool updateNeeded = false;
    // True until "windowinit" has been sent for the present tree.
    bool firstLayout = true;
    // The first tab stop is still to get the focus at the end of UpdateLayout. Focusing a control
    // by hand clears it.
    bool focusNeeded = false;
    bool mouseCapture = false;
    bool mouseTracked = false;  // a WM_MOUSELEAVE is asked for
    std::unique_ptr<CToolTipWnd> toolTip;
    CControlUI* toolTipFor = nullptr;  // the control whose tip is waiting or shown
    // A kMsgAsyncWork message is on its way, so further work joins the queues without posting
    // another.
    bool asyncPosted = false;
    // Set for the length of the destructor: NameControl then registers nothing and ForgetControl
    // leaves the timers alone.
    bool destroying = false;
    // Cleared when the manager goes, so that a notification loop can tell that a handler destroyed it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool showUpdateRect = false;
    bool backgroundTransparent = false;
    int opacity = 255;

    SIZE initSize{};
    RECT sizeBox{};
    RECT caption{};
    SIZE roundCorner{};
    SIZE minInfo{};
    SIZE maxInfo{};

    DWORD disabledColor = 0xFFA7A6AA;
    DWORD fontColor = 0xFF000000;
    DWORD linkFontColor = 0xFF0000FF;
    DWORD selectedBkColor = 0xFFBAE4FF;
    TFontInfo defaultFont{L"", 12, false, false, false};
    std::vector<TFontInfo> fonts;
    std::map<std::wstring, CDuiString> defaultAttributes;

    CStdStringPtrMap names;
    std::map<std::wstring, CStdPtrArray> optionGroups;
    std::vector<ControlTimer> timers;
    // Only counts up, so the id of a killed timer is not soon given to another control, and a late
    // WM_TIMER for it finds no entry.
    UINT nextTimerId = kFirstControlTimerId;
    std::vector<INotifyUI*> notifiers;
    std::vector<IMessageFilterUI*> preFilters;
    std::vector<IMessageFilterUI*> filters;
    std::vector<ITranslateAccelerator*> accelerators;
    std::vector<CControlUI*> postPaint;
    std::vector<CControlUI*> delayedCleanup;
    std::vector<TNotifyUI> asyncNotify;
    // The result list of FindSubControlsByClass, refilled by each call.
    CStdPtrArray foundControls;
    // The controls a pointer move is telling of its arrival or departure; one removed on the way is
    // cleared here, so that it is not told.
    std::vector<CControlUI*>* pointerNews = nullptr;
    CControlUI* released = nullptr;  // the control hearing the left button's release

    // If the post fails, asyncPosted stays false and the next call tries again. Without a window
    // nothing is posted and the queued work waits.
    void PostAsync() {
        if (asyncPosted || !hwnd)
            return;
        asyncPosted = ::PostMessageW(hwnd, kMsgAsyncWork, 0, 0) != FALSE;
    }

    // Leave, click, key: the tip goes, and a waiting one is not shown.
    void HideToolTip() {
        if (toolTipFor && hwnd)
            ::KillTimer(hwnd, kToolTipTimerId);
        toolTipFor = nullptr;
        if (toolTip)
            toolTip->Hide();
    }
    // The mouse came to another control: its tip, if it has one, after the hover time.
    void ToolTipHover(CControlUI* control) {
        HideToolTip();
        if (!control || control->GetToolTip().IsEmpty() || !hwnd)
            return;
        toolTipFor = control;
        ::SetTimer(hwnd, kToolTipTimerId, kToolTipDelayMs, nullptr);
    }
    // A window timer repeats until it is killed, so it is stopped first; otherwise this would run
    // again every 500 ms while the mouse rests.
    void ShowToolTip(CPaintManagerUI* self) {
        ::KillTimer(hwnd, kToolTipTimerId);
        CControlUI* control = toolTipFor;
        // The pointer may have moved on, or the window been hidden, during the wait. Only a
        // control that is still hovered gets its tip.
        if (!control || control != hover || !::IsWindowVisible(hwnd))
            return;
        // Read now rather than when the wait began, so a text changed meanwhile shows in its new
        // form and one emptied since shows nothing.
        const CDuiString text = control->GetToolTip();
        if (text.IsEmpty())
            return;
        // The tip window is made for the first tip that is really shown and reused for later ones.
        if (!toolTip)
            toolTip = std::make_unique<CToolTipWnd>(self);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        toolTip->ShowAt(text, cursor);
    }
};

// Being in the global list is what lets TranslateMessage find this manager from a message's
// window.
CPaintManagerUI::CPaintManagerUI() : m_impl(new Impl) {
    G().managers.push_back(this);
}

// Order matters. The flags go first, so that code called back by the deletes can see the manager
// is going. Then go the tip window, the controls waiting for deletion, the timers and the tree.
// The global list entry goes last.
CPaintManagerUI::~CPaintManagerUI() {
    Impl& d = *m_impl;
    d.destroying = true;
    *d.alive = false;
    d.toolTip.reset();
    for (CControlUI* c : d.delayedCleanup)
        c->Delete();
    d.delayedCleanup.clear();
    // The window may have been destroyed before its manager, and its timers went with it then.
    if (d.hwnd && IsWindow(d.hwnd)) {
        for (auto& t : d.timers)
            ::KillTimer(d.hwnd, t.windowId);
    }
    d.timers.clear();
    CControlUI* root = d.root;
    // Cleared before the delete, so whatever the dying controls call back into finds no root
    // instead of a half-deleted one.
    d.root = nullptr;
    if (root)
        root->Delete();
    auto& all = G().managers;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void CPaintManagerUI::Init(HWND hWnd) {
    m_impl->hwnd = hWnd;
    // A window that is still hidden needs no repaint here: WM_SHOWWINDOW asks for one when it
    // appears.
    if (IsWindowVisible(hWnd))
        Invalidate();
}

// Lays out nothing by itself and asks for no repaint. The layout happens in the next UpdateLayout,
// which runs on paint, mouse move, button press and wheel.
void CPaintManagerUI::NeedUpdate() {
    m_impl->updateNeeded = true;
}

void CPaintManagerUI::Invalidate() {
    if (m_impl->hwnd)
        ::InvalidateRect(m_impl->hwnd, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(RECT& rcItem) {
    if (m_impl->hwnd)
        ::InvalidateRect(m_impl->hwnd, &rcItem, FALSE);
}

HWND CPaintManagerUI::GetPaintWindow() const {
    return m_impl->hwnd;
}
HWND CPaintManagerUI::GetTooltipWindow() const {
    return nullptr;
}
HDC CPaintManagerUI::GetPaintDC() const {
    return nullptr;
}
// In client coordinates, as of the last mouse message handled; (-1, -1) until there has been one.
POINT CPaintManagerUI::GetMousePos() const {
    return m_impl->lastMouse;
}
SIZE CPaintManagerUI::GetClientSize() const {
    RECT rc{};
    if (m_impl->hwnd)
        ::GetClientRect(m_impl->hwnd, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}
SIZE CPaintManagerUI::GetInitSize() {
    return m_impl->initSize;
}
// The size is clamped before it is kept. The window is resized at once only while no tree is
// attached; after that the call just changes the stored value.
void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_impl->initSize = ClampWindowSize(SIZE{cx, cy});
    cx = m_impl->initSize.cx;
    cy = m_impl->initSize.cy;
    if (!m_impl->root && m_impl->hwnd) {
        ::SetWindowPos(m_impl->hwnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}
RECT& CPaintManagerUI::GetSizeBox() {
    return m_impl->sizeBox;
}
void CPaintManagerUI::SetSizeBox(RECT& rcSizeBox) {
    m_impl->sizeBox = rcSizeBox;
}
RECT& CPaintManagerUI::GetCaptionRect() {
    return m_impl->caption;
}
void CPaintManagerUI::SetCaptionRect(RECT& rcCaption) {
    m_impl->caption = rcCaption;
}
SIZE CPaintManagerUI::GetRoundCorner() const {
    return m_impl->roundCorner;
}
void CPaintManagerUI::SetRoundCorner(int cx, int cy) {
    m_impl->roundCorner = SIZE{cx, cy};
    // A corner set after the window has its size shapes it at once, not only at the next resize.
    HWND hwnd = m_impl->hwnd;
    if (hwnd && ::IsWindow(hwnd) && !::IsIconic(hwnd) && (cx != 0 || cy != 0))
        ShapeRoundWindow(hwnd, m_impl->roundCorner);
}

// With a largest track size of 1940, a width of 5000 becomes 1940 and -5 becomes 0. The floor of 1
// on the limits keeps the range valid for std::clamp, which needs its upper bound not to be below
// its lower one.
SIZE detail::ClampWindowSize(SIZE size) {
    // A size past the largest a window may take would only make huge surfaces and regions.
    int maxCx = std::max(1, ::GetSystemMetrics(SM_CXMAXTRACK));
    int maxCy = std::max(1, ::GetSystemMetrics(SM_CYMAXTRACK));
    return SIZE{std::clamp(int(size.cx), 0, maxCx), std::clamp(int(size.cy), 0, maxCy)};
}

// A window region is in window coordinates, so the shape starts at 0, 0 wherever the window
// stands. Once SetWindowRgn has taken the region the system owns it, so it is not deleted here.
void detail::ShapeRoundWindow(HWND hwnd, SIZE corner) {
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    // The subtraction is done in long long because the difference of two extreme LONG values does
    // not fit an int; the result is then brought back into range.
    SIZE sz = ClampWindowSize(
        SIZE{ClampToInt((long long)rc.right - rc.left), ClampToInt((long long)rc.bottom - rc.top)});
    if (sz.cx <= 0 || sz.cy <= 0)
        return;
    // A corner cannot be larger than the window: a corner of 50 on a window 30 wide is cut to 30,
    // and a negative one to 0.
    int cx = std::clamp(int(corner.cx), 0, int(sz.cx)), cy = std::clamp(int(corner.cy), 0, int(sz.cy));
    ::SetWindowRgn(hwnd, ::CreateRoundRectRgn(0, 0, sz.cx, sz.cy, cx, cy), TRUE);
}
SIZE CPaintManagerUI::GetMinInfo() const {
    return m_impl->minInfo;
}
void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    m_impl->minInfo = SIZE{cx, cy};
}
SIZE CPaintManagerUI::GetMaxInfo() const {
    return m_impl->maxInfo;
}
void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
    m_impl->maxInfo = SIZE{cx, cy};
}
int CPaintManagerUI::GetTransparent() const {
    return m_impl->opacity;
}
// Values outside 0 to 255 are clamped, so 300 is stored as 255. Without a window only the value is
// kept.
void CPaintManagerUI::SetTransparent(int nOpacity) {
    m_impl->opacity = std::clamp(nOpacity, 0, 255);
    HWND hwnd = m_impl->hwnd;
    if (!hwnd)
        return;
    LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    // SetLayeredWindowAttributes fails on a window without this style, so it is added first. It
    // stays on afterwards, even at full opacity.
    if (!(ex & WS_EX_LAYERED))
        SetWindowLongW(hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd, 0, BYTE(m_impl->opacity), LWA_ALPHA);
}
void CPaintManagerUI::SetBackgroundTransparent(bool bTrans) {
    m_impl->backgroundTransparent = bTrans;
}
bool CPaintManagerUI::IsBackgroundTransparent() const {
    return m_impl->backgroundTransparent;
}
bool CPaintManagerUI::IsShowUpdateRect() const {
    return m_impl->showUpdateRect;
}
void CPaintManagerUI::SetShowUpdateRect(bool show) {
    m_impl->showUpdateRect = show;
}

HINSTANCE CPaintManagerUI::GetInstance() {
    return G().instance;
}
CDuiString CPaintManagerUI::GetInstancePath() {
    return CDuiString(ProgramFolder());
}
CDuiString CPaintManagerUI::GetCurrentPath() {
    // A path set through SetCurrentPath wins; otherwise the process's working directory is asked
    // for, and a failure there gives an empty string.
    if (!G().currentPath.IsEmpty())
        return G().currentPath;
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetCurrentDirectoryW(DWORD(sizeof(buf) / sizeof(buf[0])), buf);
    return n ? CDuiString(buf) : CDuiString();
}
HINSTANCE CPaintManagerUI::GetResourceDll() {
    // Without a separate resource module the program's own module serves.
    return G().resourceDll ? G().resourceDll : G().instance;
}
const CDuiString& CPaintManagerUI::GetResourcePath() {
    return G().resourcePath;
}
void CPaintManagerUI::SetInstance(HINSTANCE hInst) {
    G().instance = hInst;
}
// Besides storing the path this moves the working directory of the whole process, so relative
// paths used elsewhere resolve from there too. Null leaves that directory as it is.
void CPaintManagerUI::SetCurrentPath(LPCTSTR pStrPath) {
    G().currentPath = pStrPath;
    if (pStrPath)
        SetCurrentDirectoryW(pStrPath);
}
void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) {
    G().resourceDll = hInst;
}
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
    CDuiString path = pStrPath;
    // A path without a closing separator gets one, so a file name can be appended directly: "skin"
    // becomes "skin/", while "skin/" stays. An empty path is left empty, since "/" would mean the
    // root of the drive.
    if (!path.IsEmpty()) {
        TCHAR last = path.GetAt(path.GetLength() - 1);
        if (last != L'\\' && last != L'/')
            path += L'/';
    }
    G().resourcePath = path;
}
void CPaintManagerUI::SetResourceZip(LPCTSTR, bool) {}

DWORD CPaintManagerUI::GetDefaultDisabledColor() const {
    return m_impl->disabledColor;
}
void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor) {
    m_impl->disabledColor = dwColor;
}
DWORD CPaintManagerUI::GetDefaultFontColor() const {
    return m_impl->fontColor;
}
void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor) {
    m_impl->fontColor = dwColor;
}
DWORD CPaintManagerUI::GetDefaultLinkFontColor() const {
    return m_impl->linkFontColor;
}
void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor) {
    m_impl->linkFontColor = dwColor;
}
DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const {
    return m_impl->selectedBkColor;
}
void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor) {
    m_impl->selectedBkColor = dwColor;
}
TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
    return &m_impl->defaultFont;
}
void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic) {
    m_impl->defaultFont = TFontInfo{pStrFontName, nSize, bBold, bUnderline, bItalic};
}
int CPaintManagerUI::GetCustomFontCount() const {
    return int(m_impl->fonts.size());
}
// The returned index is the font's position and holds until RemoveAllFonts. Equal fonts are not
// merged: adding the same one twice gives two indexes.
int CPaintManagerUI::AddFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    m_impl->fonts.push_back(TFontInfo{pStrFontName, nSize, bBold, bUnderline, bItalic});
    return int(m_impl->fonts.size()) - 1;
}
// An index out of range gives the default font, so the result is not null. The pointer reaches
// into the vector and must not be kept across AddFont, which may move the elements, or
// RemoveAllFonts.
TFontInfo* CPaintManagerUI::GetFontInfo(int index) {
    if (index < 0 || index >= int(m_impl->fonts.size()))
        return &m_impl->defaultFont;
    return &m_impl->fonts[size_t(index)];
}
void CPaintManagerUI::RemoveAllFonts() {
    m_impl->fonts.clear();
}

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList) {
    if (!pStrControlName)
        return;
    // A second list for the same control name replaces the first; the two are not merged.
    m_impl->defaultAttributes[pStrControlName] = pStrControlAttrList;
}
LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    if (!pStrControlName)
        return nullptr;
    auto it = m_impl->defaultAttributes.find(pStrControlName);
    // The returned text belongs to the map entry and is good only until that entry is replaced or
    // removed. Null means there is no list for the name.
    return it == m_impl->defaultAttributes.end() ? nullptr : it->second.GetData();
}
bool CPaintManagerUI::RemoveDefaultAttributeList(LPCTSTR pStrControlName) {
    return pStrControlName && m_impl->defaultAttributes.erase(pStrControlName) > 0;
}
void CPaintManagerUI::RemoveAllDefaultAttributeList() {
    m_impl->defaultAttributes.clear();
}

// Makes pControl the window's tree, which the manager deletes when it is replaced or when the
// manager goes. The focus is taken away first, while the old tree still exists, so the old control
// can still hear that it lost it.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    Impl& d = *m_impl;
    if (!pControl)
        return false;
    // A window has one tree: the old one goes.
    SetFocus(nullptr, false);
    d.hover = d.click = d.key = nullptr;
    // Attaching the present root again must not delete it; it is only set up anew.
    if (d.root && d.root != pControl) {
        CControlUI* old = d.root;
        d.root = nullptr;
        old->Delete();
    }
    d.root = pControl;
    // These flags make the next UpdateLayout place the tree, send "windowinit" again once the
    // window is visible, and look for a first focus.
    d.updateNeeded = true;
    d.firstLayout = true;
    d.focusNeeded = true;
    return InitControls(pControl, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (!pControl)
        return false;
    // Without a given parent the control keeps the one it has. The names are registered after the
    // whole branch has been given its manager.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    for (CControlUI* c : Subtree(pControl))
        NameControl(c);
    return true;
}

// The counterpart of InitControls: every control of the branch is dropped from the manager's
// records, then the branch is cut from the manager. Nothing is deleted, so the controls stay the
// caller's concern.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (!pControl)
        return;
    for (CControlUI* c : Subtree(pControl))
        ForgetControl(c);
    pControl->SetManager(nullptr, nullptr, false);
}

CControlUI* CPaintManagerUI::GetRoot() const {
    return m_impl->root;
}

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (!pStrGroupName || !pControl)
        return false;
    // Looking up an unknown group creates it, so the first member needs no separate step.
    CStdPtrArray& group = m_impl->optionGroups[pStrGroupName];
    if (group.Find(pControl) >= 0)
        return false;
    group.Add(pControl);
    return true;
}
// Gives the live list, not a copy. It ends with its last member, because RemoveOptionGroup and
// ForgetControl erase empty groups, so do not hold the pointer across a removal.
CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
    if (!pStrGroupName)
        return nullptr;
    auto it = m_impl->optionGroups.find(pStrGroupName);
    return it == m_impl->optionGroups.end() ? nullptr : &it->second;
}
void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    CStdPtrArray* group = GetOptionGroup(pStrGroupName);
    if (!group)
        return;
    int i = group->Find(pControl);
    if (i >= 0)
        group->Remove(i);
    if (group->IsEmpty())
        m_impl->optionGroups.erase(pStrGroupName);
}
void CPaintManagerUI::RemoveAllOptionGroups() {
    m_impl->optionGroups.clear();
}

CControlUI* CPaintManagerUI::GetFocus() const {
    return m_impl->focus;
}

void CPaintManagerUI::SetFocus(CControlUI* pControl, bool bFocusWnd) {
    Impl& d = *m_impl;
    CWindowHold hold(d.hwnd);  // a "killfocus" or "setfocus" handler may destroy the window
    // The window takes the keyboard only if the control's focus really changes and the window does
    // not have it yet. The system sends its focus messages during this call, so d.focus is read
    // again below.
    if (bFocusWnd && d.hwnd && ::GetFocus() != d.hwnd && pControl != d.focus)
        ::SetFocus(d.hwnd);
    if (pControl == d.focus)
        return;
    if (d.focus) {
        CControlUI* old = d.focus;
        // Cleared before the old control is told, so a handler that asks for the focus sees none,
        // and a nested SetFocus does not tell the old control a second time.
        d.focus = nullptr;
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        // The sender here is the control about to get the focus, possibly null, and not the one
        // losing it.
        event.pSender = pControl;
        event.dwTimestamp = GetTickCount();
        old->Event(event);
        SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
        if (hold.WindowGone())
            return;
    }
    if (!pControl)
        return;
    // The old control has already lost the focus at this point. If the new one is hidden, disabled
    // or of another manager, nobody has the focus afterwards.
    if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        // A focus given on purpose (at "windowinit", say) is not moved to the first tab stop later.
        d.focusNeeded = false;
        // Set before the event, so the control already counts as focused while it handles it.
        d.focus = pControl;
        TEventUI event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = GetTickCount();
        pControl->Event(event);
        SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
    }
}

// The window takes the keyboard focus even if pControl is null, unlike in SetFocus, where that
// depends on the control changing.
void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
    ::SetFocus(m_impl->hwnd);
    if (pControl)
        SetFocus(pControl, false);
}

bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    Impl& d = *m_impl;
    d.focusNeeded = false;
    std::vector<CControlUI*> stops;
    // Tab order is simply tree order from the top down. The stops are collected anew each time, so
    // controls shown, hidden or disabled since are taken into account.
    for (CControlUI* c : TopDown(d.root)) {
        if ((c->GetControlFlags() & UIFLAG_TABSTOP) && c->IsVisible() && c->IsEnabled() &&
            c->IsKeyboardEnabled()) {
            stops.push_back(c);
        }
    }
    if (stops.empty())
        return false;
    auto it = std::find(stops.begin(), stops.end(), d.focus);
    size_t next;
    // With no focus, or with the focus on something that is no tab stop, the walk enters at the
    // first stop going forward and at the last going back.
    if (it == stops.end()) {
        next = bForward ? 0 : stops.size() - 1;
    } else {
        size_t i = size_t(it - stops.begin());
        // Wraps at both ends. With three stops, forward from 2 gives (2+1)%3 = 0 and back from 0
        // gives (0+3-1)%3 = 2. Adding the size first keeps the unsigned value from dropping below
        // zero.
        next = bForward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
    }
    CControlUI* to = stops[next];
    SetFocus(to, false);
    // A text box reached by the keyboard selects its text, so typing replaces it.
    if (auto* edit = d.focus == to ? static_cast<CEditUI*>(to->GetInterface(L"Edit")) : nullptr)
        edit->SetSelAll();
    return true;
}

namespace {

// A control and the controls it stands in, innermost first.
std::vector<CControlUI*> ChainOf(CControlUI* control) {
    std::vector<CControlUI*> chain;
    for (CControlUI* c = control; c; c = c->GetParent())
        chain.push_back(c);
    return chain;
}

bool Holds(const std::vector<CControlUI*>& chain, CControlUI* control) {
    return std::find(chain.begin(), chain.end(), control) != chain.end();
}

}  // namespace

// The control under the pointer hears that the pointer came and went. A list row hears it too
// wherever in the row the pointer is, whatever the control over that spot makes of it: moving
// between the row's own texts, pictures and buttons is no leave of the row.
bool CPaintManagerUI::MovePointer(CControlUI* pHover, TEventUI event) {
    // Works in two steps: list everyone concerned from the tree as it stands, then tell them one
    // by one while handlers may change that tree. The type and sender in the passed event are
    // overwritten for each receiver. False means the window went away and the caller must stop.
    Impl& d = *m_impl;
    CControlUI* old = d.hover;
    InvalidateRowOf(old);
    InvalidateRowOf(pHover);
    // Changed before anyone is told, so a handler asking for the hot control gets the new one.
    d.hover = pHover;
    const std::vector<CControlUI*> was = ChainOf(old);
    const std::vector<CControlUI*> now = ChainOf(pHover);
    // Those it left, innermost first, then those it came to, outermost first.
    std::vector<CControlUI*> news;
    for (CControlUI* c : was)
        if (!Holds(now, c) && (c == old || c->GetInterface(L"ListItem")))
            news.push_back(c);
    // Splits the list into leaves and arrivals. Going from a text to a button in the same row
    // lists text, button with a split at 1; the row is in both chains and hears nothing. Going
    // from that text to the bare part of another row lists text, old row, new row with a split at
    // 2.
    const size_t firstCame = news.size();
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (!Holds(was, *it) && (*it == pHover || (*it)->GetInterface(L"ListItem")))
            news.push_back(*it);
    // A handler may destroy the window: its object (and this manager) stays until the walk is over.
    std::shared_ptr<bool> alive = d.alive;
    CWindowHold hold(d.hwnd);
    // From here until the walk ends ForgetControl can reach the list and blank out controls that
    // handlers remove.
    d.pointerNews = &news;
    bool going = true;
    for (size_t i = 0; going && i < news.size(); ++i) {
        CControlUI* c = news[i];
        if (!c)
            continue;
        const bool leaving = i < firstCame;
        event.Type = leaving ? UIEVENT_MOUSELEAVE : UIEVENT_MOUSEENTER;
        event.pSender = c;
        c->Event(event);
        going = *alive && !hold.WindowGone();
        // The control's own event may have removed it, so its entry is looked at again. Only the
        // control directly under the pointer sends a notification, and only if enabled; a row
        // listed on account of its contents gets the event alone.
        if (going && news[i] && news[i] == (leaving ? old : pHover) && c->IsEnabled())
            SendNotify(c, leaving ? DUI_MSGTYPE_MOUSELEAVE : DUI_MSGTYPE_MOUSEENTER);
        going = going && *alive && !hold.WindowGone();
    }
    // The list is local, and a pointer to it left behind would have ForgetControl write into a
    // dead vector. If the manager is gone its state is not touched.
    if (*alive)
        d.pointerNews = nullptr;
    return going;
}

CControlUI* CPaintManagerUI::GetHotControl() const {
    return m_impl->hover;
}
CControlUI* CPaintManagerUI::GetCapturedControl() const {
    return m_impl->click;
}

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    Impl& d = *m_impl;
    if (!pControl || !d.hwnd)
        return false;
    // Setting a timer that already runs restarts it with the new time under its old window id, so
    // a control has one entry per localId.
    for (auto& t : d.timers) {
        if (t.control == pControl && t.localId == nTimerID) {
            t.elapse = uElapse;
            return ::SetTimer(d.hwnd, t.windowId, uElapse, nullptr) != 0;
        }
    }
    // The first control timer of a window gets 0x1000, the next 0x1001. The entry is added only
    // once the system has accepted the timer.
    UINT windowId = d.nextTimerId++;
    if (!::SetTimer(d.hwnd, windowId, uElapse, nullptr))
        return false;
    d.timers.push_back(ControlTimer{pControl, nTimerID, windowId, uElapse});
    return true;
}

// The system does not take back a WM_TIMER already in the queue. Erasing the entry is what
// silences it, because the message then matches nothing in MessageHandler.
bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    Impl& d = *m_impl;
    for (auto it = d.timers.begin(); it != d.timers.end(); ++it) {
        if (it->control == pControl && it->localId == nTimerID) {
            if (d.hwnd)
                ::KillTimer(d.hwnd, it->windowId);
            d.timers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    Impl& d = *m_impl;
    for (auto it = d.timers.begin(); it != d.timers.end();) {
        if (it->control == pControl) {
            if (d.hwnd)
                ::KillTimer(d.hwnd, it->windowId);
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            it = d.timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    Impl& d = *m_impl;
    for (auto& t : d.timers) {
        if (d.hwnd)
            ::KillTimer(d.hwnd, t.windowId);
    }
    d.timers.clear();
}

bool CPaintManagerUI::HasTimer(CControlUI* pControl, UINT nTimerID) const {
    for (auto& t : m_impl->timers) {
        if (t.control == pControl && t.localId == nTimerID)
            return true;
    }
    return false;
}

void CPaintManagerUI::SetCapture() {
    ::SetCapture(m_impl->hwnd);
    m_impl->mouseCapture = true;
}
// The system call frees whatever capture the thread has, so it is made only if this manager took
// it. Otherwise it could end a drag in another window.
void CPaintManagerUI::ReleaseCapture() {
    if (m_impl->mouseCapture)
        ::ReleaseCapture();
    m_impl->mouseCapture = false;
}
bool CPaintManagerUI::IsCaptured() {
    return m_impl->mouseCapture;
}

bool CPaintManagerUI::AddNotifier(INotifyUI* pControl) {
    return AddUnique(m_impl->notifiers, pControl);
}
bool CPaintManagerUI::RemoveNotifier(INotifyUI* pControl) {
    return RemoveOne(m_impl->notifiers, pControl);
}

// Tells the sender's own OnNotify first, then the notifiers in the order they were added. The
// mouse position and time in the message are overwritten here.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    Impl& d = *m_impl;
    Msg.ptMouse = d.lastMouse;
    Msg.dwTimestamp = GetTickCount();
    if (bAsync) {
        // A copy is queued and delivered on kMsgAsyncWork through this same method, so it carries
        // the mouse position and time of the delivery, not of this call.
        d.asyncNotify.push_back(Msg);
        d.PostAsync();
        return;
    }
    std::shared_ptr<bool> alive = d.alive;
    // A handler may destroy the window: its object (and this manager) stays until the walk is over,
    // and the walk stops there.
    CWindowHold hold(d.hwnd);
    if (Msg.pSender && Msg.pSender->OnNotify)
        Msg.pSender->OnNotify(&Msg);
    if (!*alive || hold.WindowGone())
        return;
    // A notifier may remove itself or others while it runs, or destroy the window and this manager.
    std::vector<INotifyUI*> notifiers = d.notifiers;
    for (INotifyUI* n : notifiers) {
        if (!*alive || hold.WindowGone())
            return;
        if (std::find(d.notifiers.begin(), d.notifiers.end(), n) == d.notifiers.end())
            continue;
        n->Notify(Msg);
    }
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
    TNotifyUI msg;
    msg.pSender = pControl;
    msg.sType = pstrMessage;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, bAsync);
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
    return AddUnique(m_impl->preFilters, pFilter);
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
    return RemoveOne(m_impl->preFilters, pFilter);
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
    return AddUnique(m_impl->filters, pFilter);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
    return RemoveOne(m_impl->filters, pFilter);
}
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
    return AddUnique(m_impl->accelerators, pTranslateAccelerator);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
    return RemoveOne(m_impl->accelerators, pTranslateAccelerator);
}
bool CPaintManagerUI::TranslateAccelerator(LPMSG pMsg) {
    // Asked in the order they were added; the first to answer S_OK ends the search and later ones
    // do not see the message.
    for (ITranslateAccelerator* a : m_impl->accelerators) {
        if (a->TranslateAccelerator(pMsg) == S_OK)
            return true;
    }
    return false;
}

bool CPaintManagerUI::AddPostPaint(CControlUI* pControl) {
    return AddUnique(m_impl->postPaint, pControl);
}
bool CPaintManagerUI::RemovePostPaint(CControlUI* pControl) {
    return RemoveOne(m_impl->postPaint, pControl);
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl)
        return;
    // Out of the tree now; deleted once the current message is done.
    for (CControlUI* c : Subtree(pControl))
        ForgetControl(c);
    // The control loses its parent but keeps its manager until it is deleted, while ForgetControl
    // has already dropped it from focus, hover, timers and names.
    pControl->SetManager(this, nullptr, false);
    // From here the manager owns the control. It is deleted by the next kMsgAsyncWork or by the
    // manager's destructor, whichever comes first.
    m_impl->delayedCleanup.push_back(pControl);
    m_impl->PostAsync();
}

// Takes client coordinates. The address of the point goes along as the search data, because the
// callback itself does not look at it.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!m_impl->root)
        return nullptr;
    return m_impl->root->FindControl(FindFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}
// Only writes a line to the debugger output; nothing is thrown or changed. A null name is printed
// as empty, but pstrWanted must not be null.
void CPaintManagerUI::ReportControlMismatch(LPCTSTR pstrName, LPCTSTR pstrWanted) const {
    std::wstring line = L"skin: control \"";
    line += pstrName != nullptr ? pstrName : L"";
    line += L"\" is not of class ";
    line += pstrWanted;
    line += L"\n";
    ::OutputDebugStringW(line.c_str());
}

// A lookup in the name table, without walking the tree. It finds only controls registered by
// NameControl.
CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    return static_cast<CControlUI*>(m_impl->names.Find(pstrName));
}
CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (!pParent)
        pParent = m_impl->root;
    if (!pParent)
        return nullptr;
    return pParent->FindControl(FindFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}
// Asks the controls themselves instead of the name table, so the search can be kept to one branch.
// A null parent means the whole tree.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (!pParent)
        pParent = m_impl->root;
    if (!pParent || !pstrName)
        return nullptr;
    return pParent->FindControl(FindFromName, const_cast<LPTSTR>(pstrName), UIFIND_ALL);
}
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) {
    if (!pParent)
        pParent = m_impl->root;
    for (CControlUI* c : TopDown(pParent)) {
        // The index counts down on class matches only, because the right side of && is not reached
        // otherwise. With iIndex 2 the matches see 2, 1 and 0, so the third is returned.
        if (Same(c->GetClass(), pstrClass) && iIndex-- == 0)
            return c;
    }
    return nullptr;
}
CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) {
    if (!pParent)
        pParent = m_impl->root;
    // There is one list per manager, so the result of an earlier call is overwritten here. The
    // caller must not free it and should copy it to keep it.
    m_impl->foundControls.Empty();
    for (CControlUI* c : TopDown(pParent)) {
        if (Same(c->GetClass(), pstrClass))
            m_impl->foundControls.Add(c);
    }
    return &m_impl->foundControls;
}

void CPaintManagerUI::UpdateLayout() {
    Impl& d = *m_impl;
    if (!d.hwnd || !d.root)
        return;
    CWindowHold hold(d.hwnd);  // "windowinit" may destroy the window
    // windowinit may change the tree and ask for another layout; a bounded number of rounds.
    for (int round = 0; round < 4; round++) {
        RECT rc{};
        ::GetClientRect(d.hwnd, &rc);
        // The flag is cleared before SetPos, so a request made during the layout is kept and
        // brings another round.
        if (d.updateNeeded || d.root->IsUpdateNeeded()) {
            d.updateNeeded = false;
            // A minimised window has an empty client area, and placing the controls in it would be
            // pointless. The WM_SIZE that comes with restoring asks for the layout again.
            if (!::IsRectEmpty(&rc))
                d.root->SetPos(rc, false);
        }
        // The controls of a window with a real size have their places by now, so "windowinit"
        // handlers can rely on them. The flag is cleared before the notification, so that a layout
        // run from inside a handler does not send it again.
        if (d.firstLayout && IsWindowVisible(d.hwnd)) {
            d.firstLayout = false;
            SendNotify(d.root, DUI_MSGTYPE_WINDOWINIT);
            if (!d.root || !IsWindow(d.hwnd))
                return;
            continue;
        }
        if (!d.updateNeeded)
            break;
    }
    // Runs after the rounds, so a control focused by a "windowinit" handler wins: SetFocus has
    // cleared the flag by then.
    if (d.focusNeeded && d.root)
        SetNextTabControl();
}

void CPaintManagerUI::Paint() {
    Impl& d = *m_impl;
    if (!d.hwnd)
        return;
    // Done before BeginPaint, so areas the layout invalidates belong to this paint instead of
    // causing another.
    UpdateLayout();
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(d.hwnd, &ps);
    // Without a tree nothing is drawn, but BeginPaint and EndPaint still run: they mark the window
    // as painted, and without them WM_PAINT would keep coming.
    if (d.root && hdc)
        PaintBuffered(hdc, ps.rcPaint, d.root, d.postPaint);
    ::EndPaint(d.hwnd, &ps);
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    // Works on a copy, so a filter may add or remove filters while it runs. The first to handle
    // the message ends the walk, and lRes is written only then.
    std::vector<IMessageFilterUI*> filters = m_impl->preFilters;
    for (IMessageFilterUI* f : filters) {
        bool handled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
        if (handled) {
            lRes = r;
            return true;
        }
    }
    return false;
}

// Filters come first, then the built-in handling. True means the message is finished and lRes
// holds the answer; false leaves it to the caller, even where events were already sent to
// controls.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    Impl& d = *m_impl;
    if (!d.hwnd)
        return false;
    // Pre-message filters run here rather than in the loop, so that messages dispatched by any loop
    // (the test pump included) are filtered the same way.
    if (uMsg >= WM_KEYFIRST && uMsg <= WM_KEYLAST && PreMessageHandler(uMsg, wParam, lParam, lRes))
        return true;
    {
        std::vector<IMessageFilterUI*> filters = d.filters;
        for (IMessageFilterUI* f : filters) {
            bool handled = false;
            LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
            if (handled) {
                lRes = r;
                return true;
            }
        }
    }
    // Reads d.lastMouse at the moment of the call, so the mouse cases below must store the new
    // point before they build their event.
    auto makeEvent = [&](int type, CControlUI* sender) {
        TEventUI e;
        e.Type = type;
        e.pSender = sender;
        e.ptMouse = d.lastMouse;
        e.wParam = wParam;
        e.lParam = lParam;
        e.wKeyState = WORD(wParam);
        e.dwTimestamp = GetTickCount();
        return e;
    };

    switch (uMsg) {
        case kMsgAsyncWork: {
            // Cleared before the work is done, so that anything the deletes or handlers queue
            // below posts a message of its own.
            d.asyncPosted = false;
            std::vector<CControlUI*> cleanup;
            // The queue is emptied into a local list first, because a delete may queue further
            // controls; those wait for the next message.
            cleanup.swap(d.delayedCleanup);
            for (CControlUI* c : cleanup)
                c->Delete();
            // Taken out only after the deletes, since ForgetControl clears a vanished sender only
            // in asyncNotify itself.
            std::vector<TNotifyUI> notes;
            notes.swap(d.asyncNotify);
            for (auto& n : notes)
                SendNotify(n, false);
            lRes = 0;
            return true;
        }
        case WM_ERASEBKGND:
            // Claims the background is erased. Painting goes through PaintBuffered, and a separate
            // erase before it would flicker.
            lRes = 1;
            return true;
        case WM_PAINT:
            Paint();
            lRes = 0;
            return true;
        case WM_SHOWWINDOW:
            if (wParam)
                Invalidate();
            else
                d.HideToolTip();
            return false;
        case WM_SIZE:
            if (d.focus) {
                TEventUI e = makeEvent(UIEVENT_WINDOWSIZE, d.focus);
                d.focus->Event(e);
            }
            if (d.root)
                d.root->NeedUpdate();
            // Only marks the layout as due, so a run of size changes between two paints costs one
            // layout.
            d.updateNeeded = true;
            return false;
        case WM_TIMER:
            if (wParam == kToolTipTimerId) {
                d.ShowToolTip(this);
                lRes = 0;
                return true;
            }
            for (auto& t : d.timers) {
                if (t.windowId == wParam) {
                    CControlUI* c = t.control;
                    TEventUI e = makeEvent(UIEVENT_TIMER, c);
                    // The control gets the id it gave to SetTimer, not the window's id, which it
                    // does not know.
                    e.wParam = t.localId;
                    c->Event(e);
                    lRes = 0;
                    // The walk must end here: the handler may have set or killed timers, which
                    // leaves t and the loop's iterators invalid.
                    return true;
                }
            }
            return false;
        case WM_MOUSEMOVE: {
            // The hit test below needs current positions, so a layout still due is done first.
            UpdateLayout();
            POINT pt = PointFromLParam(lParam);
            d.lastMouse = pt;
            CControlUI* hover = FindControl(pt);
            if (hover && hover->GetManager() != this)
                hover = nullptr;
            // Every move asks again for the leave and for the report of a pointer that then rests:
            // the window and the control under the pointer both hear of the rest.
            TRACKMOUSEEVENT track{};
            track.cbSize = sizeof track;
            track.dwFlags = TME_LEAVE | TME_HOVER;
            track.hwndTrack = d.hwnd;
            track.dwHoverTime = HOVER_DEFAULT;
            d.mouseTracked = ::TrackMouseEvent(&track) != FALSE;
            if (hover != d.hover) {
                d.ToolTipHover(hover);
                if (!MovePointer(hover, makeEvent(UIEVENT_MOUSELEAVE, nullptr)))
                    return true;  // a handler destroyed the window
            }
            // Read after the handlers have run, since they may have removed either control. A
            // pressed control keeps getting the moves, which is what makes dragging beyond its
            // edges work.
            CControlUI* target = d.click ? d.click : d.hover;
            if (target) {
                TEventUI e = makeEvent(UIEVENT_MOUSEMOVE, target);
                target->Event(e);
            }
            return false;
        }
        case WM_MOUSELEAVE:
            d.mouseTracked = false;
            d.HideToolTip();
            if (!MovePointer(nullptr, makeEvent(UIEVENT_MOUSELEAVE, nullptr)))
                return true;
            return false;
        case WM_MOUSEHOVER: {
            // Where the pointer rests now: the report comes from where it stood when it stopped.
            POINT pt = PointFromLParam(lParam);
            d.lastMouse = pt;
            CControlUI* c = FindControl(pt);
            if (c && c->GetManager() == this) {
                TEventUI e = makeEvent(UIEVENT_MOUSEHOVER, c);
                c->Event(e);
            }
            return false;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            d.HideToolTip();
            {
                // A press is no rest: the pointer that stays after it is not reported until it moves.
                TRACKMOUSEEVENT cancel{};
                cancel.cbSize = sizeof cancel;
                cancel.dwFlags = TME_CANCEL | TME_HOVER;
                cancel.hwndTrack = d.hwnd;
                ::TrackMouseEvent(&cancel);
            }
            UpdateLayout();
            if (::GetFocus() != d.hwnd)
                ::SetFocus(d.hwnd);
            POINT pt = PointFromLParam(lParam);
            d.lastMouse = pt;
            CControlUI* c = FindControl(pt);
            if (!c || c->GetManager() != this)
                return false;
            // Stored before the focus moves. If a focus handler removes the control, ForgetControl
            // clears d.click, and the comparison below notices without touching the control.
            d.click = c;
            // A control that takes no keys leaves the focus where typing goes on.
            if (c->IsKeyboardEnabled())
                c->SetFocus();
            if (d.click != c)
                return false;  // the focus change removed it
            // With the capture the release reaches this window even if the button goes up outside
            // it.
            SetCapture();
            int type = uMsg == WM_LBUTTONDOWN
                           ? UIEVENT_BUTTONDOWN
                           : (uMsg == WM_LBUTTONDBLCLK ? UIEVENT_DBLCLICK : UIEVENT_RBUTTONDOWN);
            TEventUI e = makeEvent(type, c);
            c->Event(e);
            return false;
        }
        case WM_LBUTTONUP: {
            POINT pt = PointFromLParam(lParam);
            d.lastMouse = pt;
            ReleaseCapture();
            // The release goes to the control that was pressed, wherever the pointer is now.
            // d.click is emptied first, so handlers already see no pressed control.
            CControlUI* c = d.click;
            d.click = nullptr;
            if (!c)
                return false;
            TEventUI e = makeEvent(UIEVENT_BUTTONUP, c);
            // A text's click comes after the release reached the row it stands in, if the text and
            // its window are still there.
            std::shared_ptr<bool> alive = d.alive;
            CWindowHold hold(d.hwnd);
            d.released = c;
            c->Event(e);
            if (!*alive || hold.WindowGone())
                return true;
            // ForgetControl clears d.released if the handler removed the control, so a non-null
            // value here means it is still registered.
            CControlUI* still = d.released;
            d.released = nullptr;
            auto* text = still ? static_cast<CLabelUI*>(still->GetInterface(L"Label")) : nullptr;
            if (text && text->TakeClick())
                SendNotify(still, DUI_MSGTYPE_CLICK);
            return false;
        }
        case WM_RBUTTONUP: {
            // The release of the right button asks for the context menu of the control under it.
            POINT pt = PointFromLParam(lParam);
            d.lastMouse = pt;
            ReleaseCapture();
            d.click = nullptr;
            // Unlike the left button, the event goes to the control now under the pointer, not to
            // the one that was pressed.
            CControlUI* c = FindControl(pt);
            if (!c || c->GetManager() != this)
                return false;
            TEventUI e = makeEvent(UIEVENT_CONTEXTMENU, c);
            c->Event(e);
            lRes = 0;
            // Reported as handled, because DefWindowProc answers this message with a
            // WM_CONTEXTMENU, which would ask for the menu a second time.
            return true;
        }
        case WM_CONTEXTMENU: {
            // This message carries screen coordinates, unlike the button messages, so they are
            // converted before the hit test.
            POINT pt = PointFromLParam(lParam);
            ::ScreenToClient(d.hwnd, &pt);
            d.lastMouse = pt;
            CControlUI* c = FindControl(pt);
            if (!c || c->GetManager() != this)
                return false;
            TEventUI e = makeEvent(UIEVENT_CONTEXTMENU, c);
            e.ptMouse = pt;
            c->Event(e);
            lRes = 0;
            return true;
        }
        case WM_MOUSEWHEEL: {
            d.HideToolTip();
            UpdateLayout();
            // The wheel also reports screen coordinates. The control under the pointer gets the
            // event, not the focused one.
            POINT pt = PointFromLParam(lParam);
            ::ScreenToClient(d.hwnd, &pt);
            d.lastMouse = pt;
            CControlUI* c = FindControl(pt);
            if (!c || c->GetManager() != this)
                return false;
            int delta = GET_WHEEL_DELTA_WPARAM(wParam);
            TEventUI e = makeEvent(UIEVENT_SCROLLWHEEL, c);
            // Only the direction counts: a delta of 120 or 240 gives one SB_LINEUP, and -120 gives
            // one SB_LINEDOWN.
            e.wParam = MAKEWPARAM(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            e.wKeyState = GET_KEYSTATE_WPARAM(wParam);
            c->Event(e);
            lRes = 0;
            return true;
        }
        case WM_CHAR: {
            if (!d.focus)
                return false;
            TEventUI e = makeEvent(UIEVENT_CHAR, d.focus);
            e.chKey = TCHAR(wParam);
            d.focus->Event(e);
            return false;
        }
        case WM_KEYDOWN: {
            d.HideToolTip();
            if (!d.focus)
                return false;
            // Controls that ask for Return and rich-edit boxes get Tab as an ordinary key;
            // elsewhere it moves the focus.
            if (wParam == VK_TAB && !(d.focus->GetControlFlags() & UIFLAG_WANTRETURN) &&
                !d.focus->GetInterface(L"RichEdit")) {
                // GetKeyState is negative while the key is down, so Tab alone goes forward and
                // Shift+Tab goes back.
                SetNextTabControl(GetKeyState(VK_SHIFT) >= 0);
                return true;
            }
            TEventUI e = makeEvent(UIEVENT_KEYDOWN, d.focus);
            e.chKey = TCHAR(wParam);
            // Noted before the event, because the handler may move the focus and the key up must
            // still reach this control. If the handler removes the control, ForgetControl clears
            // the note.
            d.key = d.focus;
            d.focus->Event(e);
            return false;
        }
        case WM_KEYUP: {
            CControlUI* c = d.key ? d.key : d.focus;
            d.key = nullptr;
            if (!c)
                return false;
            TEventUI e = makeEvent(UIEVENT_KEYUP, c);
            e.chKey = TCHAR(wParam);
            c->Event(e);
            return false;
        }
        case WM_CAPTURECHANGED:
            // Another window took the capture, or nobody has it now. The flag must follow, or a
            // later ReleaseCapture would free a capture this manager does not hold.
            if (HWND(lParam) != d.hwnd)
                d.mouseCapture = false;
            return false;
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION: {
            // The input method's text goes to the focused rich-edit box, which shows it at its caret.
            auto* box = d.focus ? static_cast<CRichEditUI*>(d.focus->GetInterface(L"RichEdit")) : nullptr;
            // Without a focused rich-edit box the composition is left to the default handling.
            if (!box)
                return false;
            box->TxSendMessage(uMsg, wParam, lParam, &lRes);
            return true;
        }
        default:
            return false;
    }
}

void CPaintManagerUI::MessageLoop() {
    MSG msg{};
    while (::GetMessageW(&msg, nullptr, 0, 0)) {
        // A message used up as an accelerator is neither translated nor dispatched, so no control
        // sees the key.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    if (!pMsg || !pMsg->hwnd)
        return false;
    // Keys typed in a child window name that child as their target. Going up to the top-level
    // window lets its manager's accelerators work there too.
    HWND root = GetAncestor(pMsg->hwnd, GA_ROOT);
    std::vector<CPaintManagerUI*> managers = G().managers;
    for (CPaintManagerUI* m : managers) {
        // An accelerator that did not take the message may still have destroyed a manager. The
        // copy would hold a dead pointer then, so each one is looked up in the live list before
        // use.
        if (std::find(G().managers.begin(), G().managers.end(), m) == G().managers.end())
            continue;
        if (m->GetPaintWindow() == pMsg->hwnd || (root && m->GetPaintWindow() == root)) {
            if (m->TranslateAccelerator(pMsg))
                return true;
        }
    }
    return false;
}

void CPaintManagerUI::Term() {
    G().resourcePath.Empty();
}

// This is the live list, which changes as managers are created and destroyed. Copy it before a
// walk that might do either.
const std::vector<CPaintManagerUI*>& CPaintManagerUI::GetPaintManagers() {
    return G().managers;
}

void CPaintManagerUI::NameControl(CControlUI* pControl) {
    if (!pControl || m_impl->destroying)
        return;
    CDuiString name = pControl->GetName();
    if (!name.IsEmpty())
        m_impl->names.Insert(name, pControl);
}

void CPaintManagerUI::UnnameControl(CControlUI* pControl) {
    if (!pControl)
        return;
    CDuiString name = pControl->GetName();
    // Two controls may share a name while the table holds one of them. If it holds B, removing A
    // must leave the entry alone. The lookup uses the control's present name, so call this before
    // renaming it.
    if (!name.IsEmpty() && m_impl->names.Find(name) == pControl)
        m_impl->names.Remove(name);
}

// Drops every pointer the manager uses to reach this one control, without sending events or
// notifications. Children are not included, so callers go through Subtree. A new field that holds
// a control needs a line here.
void CPaintManagerUI::ForgetControl(CControlUI* pControl) {
    Impl& d = *m_impl;
    UnnameControl(pControl);
    if (d.focus == pControl)
        d.focus = nullptr;
    if (d.hover == pControl)
        d.hover = nullptr;
    // The entry is blanked, not erased, because MovePointer walks the list by index and relies on
    // its split between leaves and arrivals.
    if (d.pointerNews)
        std::replace(d.pointerNews->begin(), d.pointerNews->end(), pControl,
                     static_cast<CControlUI*>(nullptr));
    if (d.toolTipFor == pControl)
        d.HideToolTip();
    if (d.click == pControl)
        d.click = nullptr;
    if (d.released == pControl)
        d.released = nullptr;
    if (d.key == pControl)
        d.key = nullptr;
    if (d.root == pControl)
        d.root = nullptr;
    // During destruction the destructor stops the timers itself.
    if (!d.destroying)
        KillTimer(pControl);
    RemovePostPaint(pControl);
    for (auto it = d.optionGroups.begin(); it != d.optionGroups.end();) {
        int i = it->second.Find(pControl);
        if (i >= 0)
            it->second.Remove(i);
        // A group without members is removed, so GetOptionGroup answers null for it instead of an
        // empty list.
        if (it->second.IsEmpty()) {
            it = d.optionGroups.erase(it);
        } else {
            ++it;
        }
    }
    // A queued notification is still delivered after its sender is gone, only without one, so
    // notifiers must be ready for a null pSender.
    for (auto& n : d.asyncNotify) {
        if (n.pSender == pControl)
            n.pSender = nullptr;
    }
}

}  // namespace DuiLib
