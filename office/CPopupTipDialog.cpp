/*
 * Shows short notices in one topmost window near the bottom right corner of the screen, collecting
 * further notices as pages. Each new tip restarts a waiting timer; when that runs out, a second
 * timer fades the window step by step and closes it. Moving the mouse in stops both timers and
 * restores full opacity, and leaving starts a new wait. The page buttons move an index through the
 * stored tips, and RefreshPage brings buttons and caption into line with it.
 */
#include "office/CPopupTipDialog.h"

#include <new>
#include "foundation/ProgramMessages.h"

namespace {

constexpr DWORD kTipStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int kRightGapPx = 10;
constexpr int kBottomGapPx = 50;
// The toolkit reports the mouse leaving the window as a move to this position.
constexpr LPARAM kMouseLeftPosition = -1;

// Set only after the window has been created and cleared in OnGone, so it never names a window
// that failed to open.
CPopupTipDialog* g_popupTip = nullptr;

bool IsNamed(DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

}  // namespace

CPopupTipDialog::~CPopupTipDialog() = default;

CPopupTipDialog* CPopupTipDialog::Current() {
    return g_popupTip;
}

CPopupTipDialog* CPopupTipDialog::ShowFor(const std::wstring& text,
                                          ObserverImpl<int, SkinChangedParam>& observer) {
    if (g_popupTip == nullptr) {
        auto* tip = new (std::nothrow) CPopupTipDialog;
        if (tip == nullptr) {
            return nullptr;
        }
        if (tip->Create(nullptr, L"", kTipStyle, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;  // the window has ended itself
        }
        g_popupTip = tip;
        // Registered once, when the window is created; later calls that reuse the window do not
        // use their observer.
        observer.AddReceiver(tip);
        RECT rc{};
        GetWindowRect(tip->GetHWND(), &rc);
        const int width = rc.right - rc.left;
        const int height = rc.bottom - rc.top;
        // On a 1920 by 1080 primary screen, a 300 by 200 tip gets its left edge at 1920 - 300 - 10
        // = 1610 and its top at 1080 - 200 - 50 = 830.
        MoveWindow(tip->GetHWND(), GetSystemMetrics(SM_CXSCREEN) - width - kRightGapPx,
                   GetSystemMetrics(SM_CYSCREEN) - height - kBottomGapPx, width, height, FALSE);
        // SWP_NOACTIVATE leaves the keyboard focus where the user is typing.
        SetWindowPos(tip->GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    g_popupTip->AddTip(text);
    return g_popupTip;
}

void CPopupTipDialog::AddTip(const std::wstring& text) {
    // Only the first tip sets the text, matching index 0. Later ones just raise the page count, so
    // the tip being read is not replaced.
    if (m_tips.empty() && m_text != nullptr) {
        m_text->SetText(text.c_str());
    }
    m_tips.push_back(text);
    RefreshPage();
    // A fade already under way is stopped and undone, giving the new tip its full waiting time.
    KillTimer(m_hWnd, ProgramTimer::kPopupTipFade);
    KillTimer(m_hWnd, ProgramTimer::kPopupTipWait);
    m_PaintManager.SetTransparent(kOpaque);
    SetTimer(m_hWnd, ProgramTimer::kPopupTipWait, kTipWaitMs, nullptr);
}

void CPopupTipDialog::NextTip() {
    // The index stops at the last tip rather than wrapping round; PrevTip likewise stops at 0.
    if (m_index + 1 < static_cast<int>(m_tips.size())) {
        ++m_index;
        ShowCurrent();
    }
    RefreshPage();
}

void CPopupTipDialog::PrevTip() {
    if (m_index > 0) {
        --m_index;
        ShowCurrent();
    }
    RefreshPage();
}

void CPopupTipDialog::ShowCurrent() {
    if (m_text != nullptr && m_index < static_cast<int>(m_tips.size())) {
        m_text->SetText(m_tips[m_index].c_str());
    }
}

// Must run after any change to the tips or the index. With three tips and index 1, both buttons
// are enabled and the caption reads 提示(2/3); with one tip or none, the buttons are hidden and the
// plain caption is used.
void CPopupTipDialog::RefreshPage() {
    const int count = static_cast<int>(m_tips.size());
    const bool paged = count > 1;
    if (m_pageUp != nullptr && m_pageDown != nullptr) {
        m_pageUp->SetVisible(paged);
        m_pageDown->SetVisible(paged);
        m_pageUp->SetEnabled(m_index > 0);
        m_pageDown->SetEnabled(m_index < count - 1);
    }
    if (m_title != nullptr) {
        DuiLib::CDuiString title = kNoticeCaption;
        if (paged) {
            title.Format(L"提示(%d/%d)", m_index + 1, count);
        }
        m_title->SetText(title);
    }
}

void CPopupTipDialog::OnFadeTimer(UINT_PTR id) {
    if (id == ProgramTimer::kPopupTipWait) {
        // Windows timers repeat, so the wait is ended by hand before the fade starts.
        KillTimer(m_hWnd, ProgramTimer::kPopupTipWait);
        SetTimer(m_hWnd, ProgramTimer::kPopupTipFade, kFadeStepMs, nullptr);
        return;
    }
    int opacity = m_PaintManager.GetTransparent();
    // An opacity above kFadeStart drops straight to it on the first tick; each later tick takes
    // off kFadeStep.
    opacity = opacity > kFadeStart ? kFadeStart : opacity - kFadeStep;
    m_PaintManager.SetTransparent(opacity);
    if (opacity <= kFadeEnd) {
        // Stopped before closing, so that no further tick asks to close again.
        KillTimer(m_hWnd, ProgramTimer::kPopupTipFade);
        Close();
    }
}

void CPopupTipDialog::OnMouseMove(bool left) {
    // The flag makes only the first move after entering stop the timers; later moves cost nothing.
    if (!m_hovering) {
        KillTimer(m_hWnd, ProgramTimer::kPopupTipFade);
        KillTimer(m_hWnd, ProgramTimer::kPopupTipWait);
        m_PaintManager.SetTransparent(kOpaque);
        m_hovering = true;
    }
    // A leave seen while not hovering passes through both blocks: the timers are stopped, the
    // window turns opaque and a fresh wait begins. A leave reported twice therefore only restarts
    // the wait.
    if (left) {
        SetTimer(m_hWnd, ProgramTimer::kPopupTipWait, kLeaveWaitMs, nullptr);
        m_hovering = false;
    }
}

void CPopupTipDialog::OnGone() {
    if (g_popupTip == this) {
        g_popupTip = nullptr;
    }
}

void CPopupTipDialog::InitWindow() {
    // The base class goes first, so the controls are looked up after its own set-up. A control
    // missing from the skin stays null, which the methods using it check for.
    CSkinnedWindow::InitWindow();
    m_text = m_PaintManager.FindControl(L"retipinfo");
    m_pageUp = m_PaintManager.FindControl(L"btnpageup");
    m_pageDown = m_PaintManager.FindControl(L"btnpagedown");
    m_title = m_PaintManager.FindControl(L"lbTitle");
    RefreshPage();
}

void CPopupTipDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
            bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        }
        // Uses the same timer id as AddTip, and setting an id again replaces the earlier timer, so
        // whichever call comes last decides the wait.
        SetTimer(m_hWnd, ProgramTimer::kPopupTipWait, kFirstWaitMs, nullptr);
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        return;
    }
    if (IsNamed(msg, L"closebtn")) {
        Close();
    } else if (IsNamed(msg, L"minbtn")) {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (IsNamed(msg, L"maxbtn")) {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (IsNamed(msg, L"restorebtn")) {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (IsNamed(msg, L"btnpagedown")) {
        NextTip();
    } else if (IsNamed(msg, L"btnpageup")) {
        PrevTip();
    }
}

LRESULT CPopupTipDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    // Only the two timers of this window are consumed. Mouse messages are noted but left
    // unhandled, so the toolkit still gets them for its buttons.
    if (uMsg == WM_TIMER &&
        (wParam == ProgramTimer::kPopupTipWait || wParam == ProgramTimer::kPopupTipFade)) {
        OnFadeTimer(wParam);
        bHandled = TRUE;
    } else if (uMsg == WM_MOUSEMOVE) {
        OnMouseMove(lParam == kMouseLeftPosition);
    } else if (uMsg == WM_MOUSELEAVE) {
        OnMouseMove(true);
    }
    return 0;
}
