// Window objects, the modal loop and the skinned window base.
#include "UIInternal.h"

#include <algorithm>
#include <mutex>

namespace DuiLib {

using namespace detail;

namespace {

// One per running modal loop: the window, its owner and the result its WM_CLOSE carried.
struct ModalFrame {
    HWND hwnd;
    // Null for a window without an owner; then nothing is disabled or restored.
    HWND owner;
    // Filled by NoteClose; it stays 0 when the window is destroyed without a WM_CLOSE.
    UINT result;
    bool ownerWasEnabled;  // what the owner goes back to when this loop ends
};

// The innermost loop stands last. The frames live on ShowModal's stack, and each call takes its
// own out before returning, so no pointer outlives its frame.
thread_local std::vector<ModalFrame*> t_modalFrames;

// True when a modal loop started after the given one is still running on the same owner.
bool InnerLoopOnOwner(const ModalFrame* frame) {
    auto it = std::find(t_modalFrames.begin(), t_modalFrames.end(), frame);
    if (it == t_modalFrames.end())
        return false;
    // The search starts behind the given frame, so the frame itself and the loops outside it do
    // not count.
    for (++it; it != t_modalFrames.end(); ++it) {
        if ((*it)->owner == frame->owner)
            return true;
    }
    return false;
}

// One per Create in progress: whether the window died (and its object with it) before Create returned.
struct CreateFrame {
    CWindowWnd* window;
    // Set by NoteFinal and read by Create, which by then may no longer touch the window object.
    bool died;
};

// Maps handles to their objects for the whole process; the lock is there because windows may live
// on different threads.
struct WindowTable {
    std::mutex lock;
    std::map<HWND, CWindowWnd*> windows;
};

WindowTable& Windows() {
    // Allocated once and never deleted, so window objects destroyed late at process exit can still
    // take themselves out.
    static WindowTable* table = new WindowTable;
    return *table;
}

// A list, because creations nest: a WM_CREATE handler may create another window.
thread_local std::vector<CreateFrame*> t_createFrames;

std::function<void(CWindowWnd*)>& ModalHook() {
    static std::function<void(CWindowWnd*)> hook;
    return hook;
}

// A null window removes the entry; otherwise a reused handle simply gets its new object.
void Remember(HWND hwnd, CWindowWnd* window) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    if (window) {
        Windows().windows[hwnd] = window;
    } else {
        Windows().windows.erase(hwnd);
    }
}

// The lock guards the map, not the life of the object that is returned.
CWindowWnd* Lookup(HWND hwnd) {
    std::lock_guard<std::mutex> guard(Windows().lock);
    auto it = Windows().windows.find(hwnd);
    return it == Windows().windows.end() ? nullptr : it->second;
}

void NoteClose(HWND hwnd, WPARAM wParam) {
    for (ModalFrame* f : t_modalFrames) {
        if (f->hwnd != hwnd)
            continue;
        // With several WM_CLOSE messages the last one decides the result.
        f->result = UINT(wParam);
        // The owner comes back before the box goes, so that activation returns to it; not while an
        // outer box keeps it disabled, nor while a box opened later on it still runs.
        if (f->owner && f->ownerWasEnabled && !InnerLoopOnOwner(f))
            EnableWindow(f->owner, TRUE);
    }
}

// Only addresses are compared here; the object is not read.
void NoteFinal(CWindowWnd* window) {
    for (CreateFrame* f : t_createFrames) {
        if (f->window == window)
            f->died = true;
    }
}

}  // namespace

// ---- CWindowWnd

CWindowWnd::CWindowWnd() : m_hWnd(nullptr), m_OldWndProc(::DefWindowProcW), m_bSubclassed(false) {}

CWindowWnd::~CWindowWnd() {
    // Drops any hold still standing, so that a CWindowHold released later finds no entry and does
    // not call OnFinalMessage on a deleted object.
    CWindowHold::Forget(this);
    // When the object goes before its window, later messages find no object and fall to
    // DefWindowProcW.
    if (m_hWnd)
        Remember(m_hWnd, nullptr);
}

HWND CWindowWnd::GetHWND() const {
    return m_hWnd;
}
CWindowWnd::operator HWND() const {
    return m_hWnd;
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSW wc{};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassW(&wc);
    // Every Create registers again, so a class that already exists counts as success.
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // System classes are looked up first, then those registered by this module.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc)) {
        if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc))
            return false;
    }
    // Must be saved before the next line replaces it: HandleMessage passes messages on to this
    // procedure.
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassExW(&wc);
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                        HMENU hMenu) {
    // Turns edges into position and size: {10, 20, 110, 70} becomes a 100 by 50 window at 10, 20.
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int cx, int cy, HMENU hMenu) {
    if (GetSuperClassName() && !RegisterSuperclass())
        return nullptr;
    if (!GetSuperClassName() && !RegisterWindowClass())
        return nullptr;
    CreateFrame frame{this, false};
    // Listed before CreateWindowExW because messages already arrive during that call. If WM_CREATE
    // fails, WM_NCDESTROY follows at once and NoteFinal marks this frame.
    t_createFrames.push_back(&frame);
    HWND hwnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                                  hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
    t_createFrames.erase(std::find(t_createFrames.begin(), t_createFrames.end(), &frame));
    // A window that failed on its way up has had its final message; its object may be gone.
    if (frame.died)
        return nullptr;
    // A failure without a final message leaves the object alive; it must not keep a stale handle.
    if (!hwnd)
        m_hWnd = nullptr;
    return hwnd;
}

HWND CWindowWnd::CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle, DWORD dwExStyle) {
    return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, nullptr);
}

HWND CWindowWnd::Subclass(HWND hWnd) {
    if (!::IsWindow(hWnd))
        return nullptr;
    // The call returns the procedure that was in place, to which HandleMessage later forwards;
    // zero means failure.
    m_OldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CWindowWnd::__ControlProc)));
    if (!m_OldWndProc)
        return nullptr;
    m_bSubclassed = true;
    m_hWnd = hWnd;
    Remember(hWnd, this);
    return m_hWnd;
}

// Puts the former procedure back and does nothing for windows that were not subclassed. m_hWnd
// stays set; Dispatch, which calls this during WM_NCDESTROY, clears it afterwards.
void CWindowWnd::Unsubclass() {
    if (!m_bSubclassed || !::IsWindow(m_hWnd))
        return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd))
        return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Runs a message loop of its own until the window is destroyed, with the owner disabled meanwhile,
// and returns the value that came with WM_CLOSE, or 0 if there was none or no window to show.
UINT CWindowWnd::ShowModal() {
    HWND hwnd = m_hWnd;
    if (!::IsWindow(hwnd))
        return 0;
    HWND owner = ::GetWindow(hwnd, GW_OWNER);
    // The owner's state is read before it is disabled below. A second box on the same owner
    // therefore records false and leaves the owner disabled for the first one.
    ModalFrame frame{hwnd, owner, 0, owner && ::IsWindowEnabled(owner)};
    t_modalFrames.push_back(&frame);
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    if (owner)
        ::EnableWindow(owner, FALSE);
    // Calling a copy keeps the function alive even if the hook replaces itself through
    // SetModalHook.
    std::function<void(CWindowWnd*)> hook = ModalHook();
    if (hook)
        hook(this);
    // From here on only the handle is used: the window object may delete itself at any message.
    MSG msg{};
    bool quit = false;
    while (::IsWindow(hwnd)) {
        // GetMessageW returns 0 only for WM_QUIT, whose exit code stays in msg.wParam for the
        // repost at the end.
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        // A message the paint managers have consumed is not dispatched to its window.
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (quit && ::IsWindow(hwnd)) {
        // A quit ends the loop and the box with it; the box's final message unlists it.
        if (frame.ownerWasEnabled && owner && !InnerLoopOnOwner(&frame))
            ::EnableWindow(owner, TRUE);
        ::DestroyWindow(hwnd);
    }
    // Must be asked before the frame is taken out of the list; InnerLoopOnOwner answers false for
    // a frame it cannot find.
    bool inner = InnerLoopOnOwner(&frame);
    t_modalFrames.erase(std::find(t_modalFrames.begin(), t_modalFrames.end(), &frame));
    // The owner gets back the state it had when this loop began: an outer box keeps it disabled.
    if (owner && ::IsWindow(owner) && !inner) {
        ::EnableWindow(owner, frame.ownerWasEnabled ? TRUE : FALSE);
        // Focus goes back only to an owner that can take input; one still disabled by an outer box
        // is left alone.
        if (frame.ownerWasEnabled)
            ::SetFocus(owner);
    }
    // The loop does not eat a quit request: the loop outside it must see it too.
    if (quit)
        ::PostQuitMessage(int(msg.wParam));
    return frame.result;
}

// Posts instead of sending, so the window still exists when this returns. nRet travels in wParam
// to NoteClose and becomes the result of ShowModal.
void CWindowWnd::Close(UINT nRet) {
    if (!::IsWindow(m_hWnd))
        return;
    ::PostMessageW(m_hWnd, WM_CLOSE, WPARAM(nRet), 0L);
}

void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd))
        return;
    RECT rcDlg{};
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcArea, 0);
    // Without a visible, unminimized owner the window is centred on the work area.
    RECT rcCenter = rcArea;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &rcCenter);
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    // An owner from 100 to 900 and a window 300 wide give 500 - 150 = 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Keep the window inside the work area.
    if (x + w > rcArea.right)
        x = rcArea.right - w;
    // The left edge is checked after the right one, and the top after the bottom, so a window
    // larger than the work area keeps its upper left corner in view.
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + h > rcArea.bottom)
        y = rcArea.bottom - h;
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT) {}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// A value of -1 keeps that dimension: (300, -1) changes only the width. No frame is added to the
// size, so it is exact for windows whose client area fills the whole window.
void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc{};
    if (!::GetClientRect(m_hWnd, &rc))
        return;
    if (cx != -1)
        rc.right = cx;
    if (cy != -1)
        rc.bottom = cy;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

CWindowWnd* CWindowWnd::FromHandle(HWND hWnd) {
    return Lookup(hWnd);
}

void CWindowWnd::SetModalHook(std::function<void(CWindowWnd*)> hook) {
    ModalHook() = std::move(hook);
}

// Null selects a plain class in Create; an override that names a class makes it register a
// superclass instead.
LPCTSTR CWindowWnd::GetSuperClassName() const {
    return nullptr;
}

UINT CWindowWnd::GetClassStyle() const {
    return 0;
}

// For a plain window m_OldWndProc is DefWindowProcW; for a subclassed one it is the procedure that
// was replaced.
LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // This message carries the object pointer given to CreateWindowExW, and from here on Lookup
    // finds the object. Anything that arrives earlier, such as WM_GETMINMAXINFO, goes to
    // DefWindowProcW.
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        auto* pThis = static_cast<CWindowWnd*>(cs->lpCreateParams);
        if (pThis) {
            pThis->m_hWnd = hWnd;
            Remember(hWnd, pThis);
        }
        return Dispatch(pThis, hWnd, uMsg, wParam, lParam);
    }
    return Dispatch(Lookup(hWnd), hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return Dispatch(Lookup(hWnd), hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::Dispatch(CWindowWnd* pThis, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The last message of a window is dealt with here and not passed to HandleMessage. The old
    // procedure runs first, while m_OldWndProc is still in place; then the object is unlisted and
    // detached.
    if (uMsg == WM_NCDESTROY && pThis) {
        LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
        Remember(hWnd, nullptr);
        if (pThis->m_bSubclassed)
            pThis->Unsubclass();
        // Cleared before OnFinalMessage, so a destructor run from there sees an object without a
        // window.
        pThis->m_hWnd = nullptr;
        // Must come before OnFinalMessage, which may delete the object while a Create further up
        // the stack still waits for the answer.
        NoteFinal(pThis);
        // Destroyed from inside one of its own handlers: the final message waits until they unwind.
        if (CWindowHold::FinalNow(pThis, hWnd))
            pThis->OnFinalMessage(hWnd);
        return lRes;
    }
    // Noted before the handler runs, because the handler may destroy the window and the result
    // would be lost.
    if (uMsg == WM_CLOSE)
        NoteClose(hWnd, wParam);
    if (pThis) {
        // Keeps the object through nested messages: if the window dies inside HandleMessage, the
        // release of the outermost hold calls OnFinalMessage.
        CWindowHold hold(pThis);
        return pThis->HandleMessage(uMsg, wParam, lParam);
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// ---- CNotifyPump

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
    return m_VirtualWndMap.Insert(strName, pObject);
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) {
    return m_VirtualWndMap.Remove(strName);
}

bool CNotifyPump::LoopDispatch(TNotifyUI&) {
    return false;
}

// A message naming a registered virtual window goes to that pump alone; one with no name or an
// unknown name is dispatched here.
void CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        if (auto* target = static_cast<CNotifyPump*>(m_VirtualWndMap.Find(msg.sVirtualWnd))) {
            target->LoopDispatch(msg);
            return;
        }
    }
    LoopDispatch(msg);
}

// ---- WindowImplBase

WindowImplBase::WindowImplBase() : m_bSkinLoaded(false) {}
WindowImplBase::~WindowImplBase() = default;

void WindowImplBase::OnFinalMessage(HWND) {
    // Undoes the filter and notifier registrations made in OnCreate, so the paint manager keeps no
    // pointer to this object.
    m_PaintManager.RemovePreMessageFilter(this);
    m_PaintManager.RemoveNotifier(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    // A click reaches OnClick first and then still goes through the pump, so a handler in both
    // places runs twice.
    if (msg.sType == DUI_MSGTYPE_CLICK)
        OnClick(msg);
    CNotifyPump::NotifyPump(msg);
}

void WindowImplBase::OnClick(TNotifyUI&) {}

// A nonzero answer tells MessageHandler to swallow the key. Return gives FALSE and so goes on to
// the focused control; Escape closes with IDCANCEL, which a modal caller receives as the result.
LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    if (wParam == VK_RETURN)
        return FALSE;
    if (wParam == VK_ESCAPE) {
        // Escape is a cancel, not an OK.
        Close(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

UINT WindowImplBase::GetClassStyle() const {
    // Without this style Windows sends no double-click messages to the window.
    return CS_DBLCLKS;
}
UILIB_RESOURCETYPE WindowImplBase::GetResourceType() const {
    return UILIB_FILE;
}
CDuiString WindowImplBase::GetZIPFileName() const {
    return CDuiString();
}
LPCTSTR WindowImplBase::GetResourceID() const {
    return L"";
}
CControlUI* WindowImplBase::CreateControl(LPCTSTR) {
    return nullptr;
}
LPCTSTR WindowImplBase::QueryControlText(LPCTSTR, LPCTSTR) {
    return nullptr;
}

// OnCreate registers this object as a pre-message filter, which is how keys arrive here ahead of
// the controls.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        LRESULT r = ResponseDefaultKeyEvent(wParam);
        // A key the window answered for goes no further; the others reach the focused control.
        if (r)
            bHandled = true;
        return r;
    }
    return FALSE;
}

// Clearing bHandled sends the message on through HandleCustomMessage, the paint manager and the
// default procedure. The other empty handlers that clear it work the same way.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) {
    // bHandled stays TRUE, and 0 without further changes makes the client area cover the whole
    // window, so no system frame is left.
    return 0;
}
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) {
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // These macros keep the sign: screen coordinates are negative on a monitor left of or above
    // the primary one.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient{};
    ::GetClientRect(m_hWnd, &rcClient);
    // A maximized window has no edges to drag, so it skips the size box.
    if (!::IsZoomed(m_hWnd)) {
        RECT box = m_PaintManager.GetSizeBox();
        // The top and bottom bands are tested first and hold the corners. With a box of 4 on all
        // sides, point (2, 1) is HTTOPLEFT while (2, 100) falls through to HTLEFT.
        if (pt.y < rcClient.top + box.top) {
            if (pt.x < rcClient.left + box.left)
                return HTTOPLEFT;
            if (pt.x > rcClient.right - box.right)
                return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rcClient.bottom - box.bottom) {
            if (pt.x < rcClient.left + box.left)
                return HTBOTTOMLEFT;
            if (pt.x > rcClient.right - box.right)
                return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rcClient.left + box.left)
            return HTLEFT;
        if (pt.x > rcClient.right - box.right)
            return HTRIGHT;
    }
    RECT caption = m_PaintManager.GetCaptionRect();
    // In the caption rectangle left and right are margins from the client's edges, while top and
    // bottom are coordinates. {0, 0, 100, 30} in a client 800 wide covers x 0 to 699 and y 0 to
    // 29.
    if (pt.x >= rcClient.left + caption.left && pt.x < rcClient.right - caption.right &&
        pt.y >= caption.top && pt.y < caption.bottom) {
        // FindControl goes by the controls' positions, so pending layout is brought up to date
        // first.
        m_PaintManager.UpdateLayout();
        CControlUI* c = m_PaintManager.FindControl(pt);
        // Clickable controls in the title bar stay clickable; the rest of it drags the window.
        if (c && !c->GetInterface(L"Button") && !c->GetInterface(L"Edit") && !c->GetInterface(L"Text") &&
            !c->GetInterface(L"Combo") && !c->GetInterface(L"RichEdit")) {
            return HTCAPTION;
        }
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    auto* mmi = reinterpret_cast<LPMINMAXINFO>(lParam);
    if (!mmi) {
        bHandled = FALSE;
        return 0;
    }
    // The skin's "mininfo" and "maxinfo" bound the window's size; a zero leaves that bound as it was.
    SIZE minInfo = m_PaintManager.GetMinInfo(), maxInfo = m_PaintManager.GetMaxInfo();
    if (minInfo.cx > 0)
        mmi->ptMinTrackSize.x = minInfo.cx;
    if (minInfo.cy > 0)
        mmi->ptMinTrackSize.y = minInfo.cy;
    if (maxInfo.cx > 0) {
        mmi->ptMaxTrackSize.x = maxInfo.cx;
        // The maximized size is only ever lowered, so a large "maxinfo" does not push it beyond
        // what Windows proposed.
        mmi->ptMaxSize.x = std::min(mmi->ptMaxSize.x, LONG(maxInfo.cx));
    }
    if (maxInfo.cy > 0) {
        mmi->ptMaxTrackSize.y = maxInfo.cy;
        mmi->ptMaxSize.y = std::min(mmi->ptMaxSize.y, LONG(maxInfo.cy));
    }
    return 0;
}
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    SIZE corner = m_PaintManager.GetRoundCorner();
    // The rounded shape depends on the window's size, so it is made anew at each change; a
    // minimized window is skipped.
    if (!::IsIconic(m_hWnd) && (corner.cx != 0 || corner.cy != 0))
        ShapeRoundWindow(m_hWnd, corner);
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // Windows uses the low four bits of wParam itself, so they are masked off before comparing.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        bHandled = TRUE;
        // Sent with wParam 0, so a modal window closed this way returns 0.
        SendMessage(WM_CLOSE);
        return 0;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    // Windows shape their own style (a menu drops its sizing frame).
    ::SetWindowLongW(m_hWnd, GWL_STYLE, GetStyle());

    // The builder below is given this paint manager, so it must be tied to the window first.
    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddPreMessageFilter(this);
    CPaintManagerUI::SetResourcePath(GetSkinFolder());

    CDialogBuilder builder;
    CControlUI* pRoot = nullptr;
    // Only UILIB_FILE loads a skin here; with another type pRoot stays null and creation fails.
    if (GetResourceType() == UILIB_FILE) {
        CDuiString file = GetSkinFile();
        pRoot = builder.Create(file.GetData(), static_cast<LPCTSTR>(nullptr), this, &m_PaintManager);
    }
    if (!pRoot) {
        // No skin: the window cannot be made.
        m_bSkinLoaded = false;
        // A -1 from WM_CREATE makes Windows destroy the window, and Create returns null.
        return -1;
    }
    m_PaintManager.AttachDialog(pRoot);
    m_PaintManager.AddNotifier(this);
    m_bSkinLoaded = true;
    // Comes last, so an override finds the controls attached and notifications running.
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // Starts as TRUE: a handler that leaves it alone ends the message here, and one that clears it
    // lets the message go on.
    BOOL bHandled = TRUE;
    switch (uMsg) {
        case WM_CREATE:
            lRes = OnCreate(uMsg, wParam, lParam, bHandled);
            break;
        case WM_CLOSE:
            lRes = OnClose(uMsg, wParam, lParam, bHandled);
            break;
        case WM_DESTROY:
            lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
            break;
        case WM_NCACTIVATE:
            lRes = OnNcActivate(uMsg, wParam, lParam, bHandled);
            break;
        case WM_NCCALCSIZE:
            lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled);
            break;
        case WM_NCPAINT:
            lRes = OnNcPaint(uMsg, wParam, lParam, bHandled);
            break;
        case WM_NCHITTEST:
            lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
            break;
        case WM_GETMINMAXINFO:
            lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
            break;
        case WM_MOUSEWHEEL:
            lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled);
            break;
        case WM_SIZE:
            lRes = OnSize(uMsg, wParam, lParam, bHandled);
            break;
        case WM_CHAR:
            lRes = OnChar(uMsg, wParam, lParam, bHandled);
            break;
        case WM_SYSCOMMAND:
            lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
            break;
        case WM_KEYDOWN:
            lRes = OnKeyDown(uMsg, wParam, lParam, bHandled);
            break;
        case WM_KILLFOCUS:
            lRes = OnKillFocus(uMsg, wParam, lParam, bHandled);
            break;
        case WM_SETFOCUS:
            lRes = OnSetFocus(uMsg, wParam, lParam, bHandled);
            break;
        case WM_LBUTTONUP:
            lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled);
            break;
        case WM_LBUTTONDOWN:
            lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled);
            break;
        case WM_MOUSEMOVE:
            lRes = OnMouseMove(uMsg, wParam, lParam, bHandled);
            break;
        case WM_MOUSEHOVER:
            lRes = OnMouseHover(uMsg, wParam, lParam, bHandled);
            break;
        default:
            bHandled = FALSE;
            break;
    }
    if (bHandled)
        return lRes;
    // bHandled is FALSE on entry, so an override that consumes a message must set it to TRUE.
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled)
        return lRes;
    // A control's handler may destroy the window, and the window object with it.
    HWND hwnd = m_hWnd;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    if (!::IsWindow(hwnd))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LONG WindowImplBase::GetStyle() {
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // WS_CAPTION includes the border bit, so both the title bar and the thin border go; a sizing
    // frame stays unless an override removes it.
    style &= ~LONG(WS_CAPTION);
    // Clipping keeps this window from painting over native child windows and overlapping siblings.
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return style;
}

}  // namespace DuiLib
