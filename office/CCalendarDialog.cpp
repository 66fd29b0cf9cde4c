/*
 * Keeps at most one calendar popup registered in the shared window registry and leaves the drawing
 * to a month view. Show creates, registers and places the window, the window-init notice fills the
 * view with today's month, and later clicks go to the view unless a named button takes them.
 * OnGone clears the registry entry, so the next Show builds a new popup.
 */
#include "office/CCalendarDialog.h"

#include <new>

#include "foundation/CWindowRegistry.h"
#include "office/BesidePlacement.h"
#include "office/COfficeWindows.h"
#include "office/CSchduleTipThread.h"

namespace {

constexpr DWORD kCalendarStyle = 0x90cf0000;

bool IsNamed(DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

}  // namespace

CCalendarDialog::~CCalendarDialog() = default;

CCalendarDialog* CCalendarDialog::Current() {
    return CWindowRegistry::Instance().calendarDialog.Get();
}

// A popup that is already open keeps the main window it was created with and is not moved again;
// it is just shown and activated.
CCalendarDialog* CCalendarDialog::Show(HWND mainWindow) {
    CSingleWindow<CCalendarDialog>& single = CWindowRegistry::Instance().calendarDialog;
    CCalendarDialog* calendar = single.Get();
    if (calendar == nullptr) {
        calendar = new (std::nothrow) CCalendarDialog;
        if (calendar == nullptr) {
            return nullptr;
        }
        calendar->m_mainWindow = mainWindow;
        // WS_VISIBLE is taken out so that the popup does not appear at its zero position before
        // BesidePlacement has moved it.
        if (calendar->Create(nullptr, L"日历", kCalendarStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;  // the window has ended itself
        }
        single.Set(calendar);
        BesidePlacement::Move(calendar->GetHWND(), mainWindow);
    }
    calendar->ShowAndActivate();
    return calendar;
}

void CCalendarDialog::OnGone() {
    CSingleWindow<CCalendarDialog>& single = CWindowRegistry::Instance().calendarDialog;
    if (single.Get() == this) {
        single.Clear();
    }
}

void CCalendarDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        m_calendar.Attach(m_PaintManager);
        m_calendar.SetLunarLine(true);
        // Today has to be set before DrawMonth, whose arguments are read back from the view.
        m_calendar.SetToday(CSchduleTipThread::Instance().Now());
        m_calendar.DrawMonth(m_calendar.TodayYear(), m_calendar.TodayMonth());
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        m_calendar.OnSelectChanged(msg.pSender);
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        return;
    }
    if (IsNamed(msg, L"closebtn")) {
        Close();
    } else if (IsNamed(msg, L"btn_Lunar")) {
        COfficeWindows::Instance().ShowDaySchedule(m_mainWindow);
    } else if (IsNamed(msg, L"btnReturnNow")) {
        m_calendar.ReturnToToday(CSchduleTipThread::Instance().Now());
    } else {
        // Clicks that match none of the names above belong to the view.
        m_calendar.OnClick(msg.pSender);
    }
}

LRESULT CCalendarDialog::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_KILLFOCUS) {
        Close();
    }
    return 0;
}
