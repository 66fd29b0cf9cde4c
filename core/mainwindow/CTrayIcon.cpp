/*
 * Keeps one shell notification entry in step with a presence icon, a tip and a blink. Add
 * registers the entry from m_data, and SetTip and Show then modify that same structure, narrowing
 * uFlags to the field they change. LoadIcons has to run first, or the icons handed to the shell
 * are null. Blinking runs on a timer whose callback finds its object through a shared map and
 * alternates between no icon and m_blinkIcon until StopBlink or Delete.
 */
#include "core/mainwindow/CTrayIcon.h"

#include <UIlib.h>

#include <cwchar>
#include <map>
#include "foundation/ProgramMessages.h"

namespace {

// Window-less timers call back with their id only; this finds the icon that started each.
std::map<UINT_PTR, CTrayIcon*>& BlinkTimers() {
    static std::map<UINT_PTR, CTrayIcon*> timers;
    return timers;
}

}  // namespace

CTrayIcon::CTrayIcon() {
    m_data.cbSize = NOTIFYICONDATAW_V3_SIZE;
}

CTrayIcon::~CTrayIcon() {
    if (m_added) {
        Shell_NotifyIconW(NIM_DELETE, &m_data);
    }
    KillBlinkTimer();
    for (HICON& icon : m_icons) {
        if (icon != nullptr) {
            DestroyIcon(icon);
            icon = nullptr;
        }
    }
}

CTrayIcon& CTrayIcon::Instance() {
    static CTrayIcon instance;
    return instance;
}

void CTrayIcon::LoadIcons() {
    HINSTANCE module = DuiLib::CPaintManagerUI::GetInstance();
    for (int i = 0; i < kIconCount; ++i) {
        if (m_icons[i] == nullptr) {
            m_icons[i] = LoadIconW(module, MAKEINTRESOURCEW(kFirstIconResource + i));
        }
    }
    m_currentIcon = Icon(kIconOffline);
}

HICON CTrayIcon::Icon(int resource) const {
    const int index = resource - kFirstIconResource;
    return (index >= 0 && index < kIconCount) ? m_icons[index] : nullptr;
}

int CTrayIcon::Add(HWND owner, UINT id, const wchar_t* tip, UINT callbackMessage) {
    if (callbackMessage == 0) {
        callbackMessage = m_callbackMessage;
    }
    if (owner == nullptr || id == 0) {
        return static_cast<int>(callbackMessage);
    }
    m_callbackMessage = callbackMessage;
    m_data.hWnd = owner;
    m_data.uID = id;
    m_data.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
    m_data.uCallbackMessage = callbackMessage;
    m_data.hIcon = m_currentIcon;
    // Zeroing the whole field and copying at most one character fewer than it holds keeps the last
    // one zero, since wcsncpy adds no terminator to a tip that fills the count.
    std::wmemset(m_data.szTip, L'\0', NOTIFYICON_TIP_CHARS);
    if (tip != nullptr) {
        std::wcsncpy(m_data.szTip, tip, kMaxTipChars);
    }
    const BOOL result = Shell_NotifyIconW(NIM_ADD, &m_data);
    m_added = true;  // whatever the shell answered, as later calls rely on
    return result;
}

bool CTrayIcon::SetTip(const std::wstring& tip) {
    std::wmemset(m_data.szTip, L'\0', NOTIFYICON_TIP_CHARS);
    std::wcsncpy(m_data.szTip, tip.c_str(), kMaxTipChars);
    if (!m_added) {
        return false;
    }
    m_data.uFlags = NIF_TIP;
    return Shell_NotifyIconW(NIM_MODIFY, &m_data) != FALSE;
}

void CTrayIcon::Show(HICON icon) {
    if (!m_added) {
        return;
    }
    m_data.uFlags = NIF_ICON;
    m_data.hIcon = icon;
    Shell_NotifyIconW(NIM_MODIFY, &m_data);
}

void CTrayIcon::SetStateIcon(int state) {
    // Presence order differs from resource order: state 1 picks resource 104, which Icon turns
    // into index 2.
    static const int kStateIcons[] = {kIconOnline, kIconAway, kIconBusy, kIconOffline};
    if (state < 0 || state > 3) {
        return;
    }
    m_currentIcon = Icon(kStateIcons[state]);
    // During a blink only m_currentIcon changes, and StopBlink shows it later.
    if (!m_blinking) {
        Show(m_currentIcon);
        m_showNext = false;
    }
}

void CTrayIcon::StartBlink(int resource) {
    m_blinkIcon = Icon(resource);  // also while blinking: the later call decides the icon
    if (m_blinking || !m_added) {
        return;
    }
    // With no window, SetTimer picks the id itself. m_showNext is false here, so the first tick,
    // after about 400 ms, blanks the entry and the second shows the blink icon.
    m_timerId = SetTimer(nullptr, 0, kBlinkPeriodMs, BlinkTimerProc);
    if (m_timerId != 0) {
        BlinkTimers()[m_timerId] = this;
        m_blinking = true;
    }
}

void CTrayIcon::StartGroupBlink() {
    StartBlink(kIconGroupBlink);
}

void CTrayIcon::StartPersonalBlink() {
    StartBlink(kIconPersonalBlink);
}

void CTrayIcon::StopBlink() {
    m_blinking = false;
    KillBlinkTimer();
    Show(m_currentIcon);
    m_showNext = false;
}

void CTrayIcon::KillBlinkTimer() {
    if (m_timerId != 0) {
        KillTimer(nullptr, m_timerId);
        BlinkTimers().erase(m_timerId);
        // Zero marks "no timer", so a repeated call does nothing.
        m_timerId = 0;
    }
}

void CTrayIcon::Delete() {
    Shell_NotifyIconW(NIM_DELETE, &m_data);
    // A blink timer left running would start a second one at the next blink.
    KillBlinkTimer();
    // m_currentIcon is kept, so the next Add shows the last presence again, while a callback
    // message given to an earlier Add is forgotten.
    m_added = false;
    m_showNext = false;
    m_blinking = false;
    m_callbackMessage = ProgramMessage::kTrayNotify;
}

void CTrayIcon::OnBlinkTimer() {
    if (m_showNext) {
        Show(m_blinkIcon);
        m_showNext = false;
    } else {
        Show(nullptr);
        m_showNext = true;
    }
}

void CALLBACK CTrayIcon::BlinkTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = BlinkTimers().find(id);
    if (it != BlinkTimers().end()) {
        it->second->OnBlinkTimer();
    }
}
