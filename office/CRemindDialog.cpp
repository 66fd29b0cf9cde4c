/*
 * Shows the reminder popup of a schedule, at most one per id through CWindowRegistry, and makes it
 * shake. Remind finds or creates the window and posts it kStartShaking; a one-time timer then
 * leads to a second timer that steps m_shake. The texts come from the cache of CSchduleTipThread
 * when the window reports its init. OnGone takes the popup out of the registry again, so the next
 * reminder of that id makes a new window.
 */
#include "office/CRemindDialog.h"

#include <new>

#include "foundation/CWindowRegistry.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "foundation/menus/CDelayedRemindMenu.h"
#include "office/BesidePlacement.h"
#include "office/CSchduleTipThread.h"

namespace {

constexpr DWORD kRemindStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kMenuLeftShiftPx = 3;
constexpr int kMenuGapPx = 2;

bool IsNamed(DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// A control that the skin lacks is passed over, so callers can hand in the result of FindControl
// unchecked.
void SetUtf8Text(DuiLib::CControlUI* control, const std::string& utf8) {
    if (control != nullptr) {
        std::wstring text;
        Utf8ToWide(utf8.c_str(), text);
        control->SetText(text.c_str());
    }
}

}  // namespace

CRemindDialog::~CRemindDialog() = default;

// An open popup is reused as it stands: it keeps its texts and its own late flag, and only the
// shake is asked for again.
CRemindDialog* CRemindDialog::Remind(int scheduleId, HWND mainWindow, bool late) {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    CRemindDialog* popup = registry.FindRemindDialog(scheduleId);
    if (popup == nullptr) {
        popup = new (std::nothrow) CRemindDialog(scheduleId, late);
        if (popup == nullptr) {
            return nullptr;
        }
        // Registration waits for a successful Create, so the registry never gets a window that
        // failed. After a failure the pointer must be neither used nor deleted here.
        if (popup->Create(nullptr, L"提醒", kRemindStyle, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;  // the window has ended itself
        }
        registry.AddRemindDialog(scheduleId, popup);
        // The window was created at 0,0 with no size, so it is moved into place before it is
        // shown. Showing it without focus leaves the user's typing where it was.
        BesidePlacement::Move(popup->GetHWND(), mainWindow);
        popup->ShowWindow(true, false);
    }
    ::PostMessageW(popup->GetHWND(), ProgramMessage::kStartShaking, 0, 0);
    return popup;
}

void CRemindDialog::CloseFor(int scheduleId) {
    if (CRemindDialog* popup = CWindowRegistry::Instance().FindRemindDialog(scheduleId)) {
        // The registry entry is not touched here; OnGone removes it when the window ends.
        popup->Close();
    }
}

void CRemindDialog::OnGone() {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // The entry goes only if it still points to this window, so a popup registered later under the
    // same id stays findable.
    if (registry.FindRemindDialog(m_scheduleId) == this) {
        registry.RemoveRemindDialog(m_scheduleId);
    }
}

void CRemindDialog::ShowSchedule() {
    // A schedule deleted before the popup came up leaves the texts empty; the popup still closes.
    const st_Schedule* schedule = CSchduleTipThread::Instance().FindSchedule(m_scheduleId);
    if (schedule == nullptr) {
        return;
    }
    wchar_t text[64];
    if (DuiLib::CControlUI* time = m_PaintManager.FindControl(L"txtTime")) {
        // Both parts are padded to two digits: 9 and 5 give "09:05".
        std::swprintf(text, 64, L"%02d:%02d", schedule->sch_hours, schedule->sch_minute);
        time->SetText(text);
    }
    if (DuiLib::CControlUI* date = m_PaintManager.FindControl(L"txtDate")) {
        std::swprintf(text, 64, L"%d-%02d-%02d", schedule->sch_year, schedule->sch_month, schedule->sch_day);
        date->SetText(text);
    }
    SetUtf8Text(m_PaintManager.FindControl(L"txtTitle"), schedule->sch_title);
    SetUtf8Text(m_PaintManager.FindControl(L"reSchCtn"), schedule->sch_tag);
}

void CRemindDialog::Notify(DuiLib::TNotifyUI& msg) {
    // The controls are looked up by name, so filling them has to wait for this notification.
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowSchedule();
        if (m_late) {
            if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"lbTitle")) {
                title->SetText(kLateTitle);
            }
        }
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        return;
    }
    if (IsNamed(msg, L"ButtonOK")) {
        Close();
    } else if (IsNamed(msg, L"ButtonTip")) {
        const RECT rc = msg.pSender->GetPos();
        // The menu opens just below the button: with its left at 100 and bottom at 60, the client
        // point is 97,62, which is then turned into screen coordinates.
        POINT at{rc.left - kMenuLeftShiftPx, rc.bottom + kMenuGapPx};
        ::ClientToScreen(m_hWnd, &at);
        (new CDelayedRemindMenu(m_scheduleId))->Show(this, at.x, at.y);
    }
}

LRESULT CRemindDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == ProgramMessage::kStartShaking) {
        // Setting a timer id that is already running restarts it, so reminders arriving within the
        // delay end in one shake.
        SetTimer(m_hWnd, ProgramTimer::kShake, kShakeDelayMs, nullptr);
        bHandled = TRUE;
    } else if (uMsg == WM_TIMER && wParam == ProgramTimer::kShake) {
        // A Windows timer repeats until killed; this one is meant to fire once.
        KillTimer(m_hWnd, ProgramTimer::kShake);
        m_shake.Start(m_hWnd, ProgramTimer::kShakeMotion);
        bHandled = TRUE;
    } else if (uMsg == WM_TIMER && wParam == ProgramTimer::kShakeMotion) {
        m_shake.Step(m_hWnd, ProgramTimer::kShakeMotion);
        bHandled = TRUE;
    }
    return 0;
}
