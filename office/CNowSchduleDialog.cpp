/*
 * Shows today's schedules in a single window and lets the user change or delete them. The window
 * registry holds the open instance, from successful creation until OnGone. The list control is
 * found when the window initialises and is filled once from the reminder worker's cache; after
 * that, rows are only taken out. A delete made here goes to the record store, the cache, the list
 * and the open schedule window in turn, while a delete reported by a kScheduleChanged message
 * touches just the list and the empty tip.
 */
#include "office/CNowSchduleDialog.h"

#include <new>
#include <vector>

#include "foundation/CWindowRegistry.h"
#include "foundation/ProgramMessages.h"
#include "foundation/menus/CScheduleSetMenu.h"
#include "office/BesidePlacement.h"
#include "office/CDayScheduleDialog.h"
#include "office/COfficeWindows.h"
#include "office/CSchduleContainerElementUI.h"
#include "office/CSchduleList.h"
#include "office/CSchduleTipThread.h"
#include "recordstore/RecordStore.h"

namespace {

constexpr DWORD kDialogStyle = 0x90cf0000;
constexpr int kMenuLeftShiftPx = 10;
constexpr int kMenuGapPx = 2;
constexpr int kSettingsMenuHeightPx = 37;

bool IsNamed(DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// Today is the worker's own Now() turned into local time, so the list goes by the same clock as
// the reminders.
std::vector<st_Schedule*> TodaysSchedules() {
    const ReminderTime today = CSchduleTipThread::LocalTimeOf(CSchduleTipThread::Instance().Now());
    std::vector<st_Schedule*> schedules;
    CSchduleTipThread::Instance().GetSchedulesOnDate(today.year, today.month, today.day, schedules);
    return schedules;
}

}  // namespace

CNowSchduleDialog::~CNowSchduleDialog() = default;

CNowSchduleDialog* CNowSchduleDialog::Current() {
    return CWindowRegistry::Instance().nowSchduleDialog.Get();
}

// The check for schedules applies only to a new window: an open one is activated even if its list
// has become empty. Null also comes back when allocation or creation fails.
CNowSchduleDialog* CNowSchduleDialog::ShowIfAnyToday(HWND mainWindow) {
    CSingleWindow<CNowSchduleDialog>& single = CWindowRegistry::Instance().nowSchduleDialog;
    CNowSchduleDialog* dialog = single.Get();
    if (dialog == nullptr) {
        if (TodaysSchedules().empty()) {
            return nullptr;
        }
        dialog = new (std::nothrow) CNowSchduleDialog;
        if (dialog == nullptr) {
            return nullptr;
        }
        dialog->m_mainWindow = mainWindow;
        // Created without WS_VISIBLE so that it can be moved beside the main window before
        // ShowAndActivate reveals it.
        if (dialog->Create(nullptr, L"今日日程", kDialogStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0) == nullptr) {
            return nullptr;
        }
        single.Set(dialog);
        BesidePlacement::Move(dialog->GetHWND(), mainWindow);
    }
    dialog->ShowAndActivate();
    return dialog;
}

// Returns null for any class other than these two, compared with exact case. The list is bound to
// the paint manager of the window that asked.
DuiLib::CControlUI* CNowSchduleDialog::CreateScheduleControl(LPCTSTR pstrClass,
                                                             DuiLib::CPaintManagerUI& manager) {
    if (std::wcscmp(pstrClass, L"SchduleList") == 0) {
        return new DuiLib::CSchduleList(&manager);
    }
    if (std::wcscmp(pstrClass, L"SchduleContainerElement") == 0) {
        return new DuiLib::CSchduleContainerElementUI;
    }
    return nullptr;
}

void CNowSchduleDialog::OnGone() {
    CSingleWindow<CNowSchduleDialog>& single = CWindowRegistry::Instance().nowSchduleDialog;
    // A window that failed to be created was never registered, so it must not clear a slot it does
    // not hold.
    if (single.Get() == this) {
        single.Clear();
    }
}

DuiLib::CControlUI* CNowSchduleDialog::CreateControl(LPCTSTR pstrClass) {
    return CreateScheduleControl(pstrClass, m_PaintManager);
}

// Shows either the tip or the list holder, never both; a missing list counts as empty. It counts
// rows, so call it after the rows have changed.
void CNowSchduleDialog::ShowEmptyTip() {
    const bool empty = m_list == nullptr || m_list->GetCount() == 0;
    if (DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"hl_recenttip")) {
        tip->SetVisible(empty);
    }
    if (DuiLib::CControlUI* holder = m_PaintManager.FindControl(L"hl_recentlst")) {
        holder->SetVisible(!empty);
    }
}

void CNowSchduleDialog::BuildToday() {
    if (m_list != nullptr) {
        // Clearing first keeps a second call from doubling the rows.
        m_list->RemoveAll();
        m_list->AddSchedules(TodaysSchedules(), nullptr, this);
    }
    ShowEmptyTip();
}

void CNowSchduleDialog::DeleteSchedule(int id) {
    DeleteSchduleInfoById(id);
    // The cache is reloaded after the store has changed, so later lookups such as FindSchedule no
    // longer rest on the old data.
    CSchduleTipThread::Instance().LoadSchedules();
    if (m_list != nullptr) {
        m_list->RemoveScheduleRows(id);
    }
    ShowEmptyTip();
    // The schedule window is told by a posted message, which it handles after this method has
    // returned. wParam 0 marks a delete, the same form HandleCustomMessage accepts here.
    if (CDayScheduleDialog* schedules = CDayScheduleDialog::Current()) {
        ::PostMessageW(schedules->GetHWND(), ProgramMessage::kScheduleChanged, 0, static_cast<LPARAM>(id));
    }
}

void CNowSchduleDialog::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_WINDOWINIT) == 0) {
        if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
            bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
        }
        // Until this runs m_list is null, and it stays null if the control is missing or of
        // another class; hence the null checks in the other methods.
        m_list = dynamic_cast<DuiLib::CSchduleList*>(m_PaintManager.FindControl(L"lstRecentSchdule"));
        BuildToday();
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) != 0) {
        return;
    }
    // The tag is a schedule id only on the modify and delete buttons; the other branches ignore
    // it.
    const int id = static_cast<int>(msg.pSender->GetTag());
    if (IsNamed(msg, L"closebtn")) {
        Close();
    } else if (IsNamed(msg, L"btnModifySchdule")) {
        // The list is not rebuilt, so a row may outlive its schedule; a click on such a row does
        // nothing.
        if (CSchduleTipThread::Instance().FindSchedule(id) != nullptr) {
            COfficeWindows::Instance().ShowDaySchedule(m_mainWindow);
            if (CDayScheduleDialog* schedules = CDayScheduleDialog::Current()) {
                ::PostMessageW(schedules->GetHWND(), ProgramMessage::kScheduleChanged, 1,
                               static_cast<LPARAM>(id));
            }
        }
    } else if (IsNamed(msg, L"btnDeleteSchdule")) {
        DeleteSchedule(id);
    } else if (IsNamed(msg, L"scheset")) {
        const RECT rc = msg.pSender->GetPos();
        // A button with left 200 and bottom 30 puts the menu at client point (190, 32), which is
        // then converted because the menu is placed in screen coordinates.
        POINT at{rc.left - kMenuLeftShiftPx, rc.bottom + kMenuGapPx};
        ::ClientToScreen(m_hWnd, &at);
        auto* menu = new CScheduleSetMenu(m_hWnd);
        menu->Show(this, at.x, at.y);
        // Show has set the menu's position and width; both are kept and only the height is forced
        // to 37 pixels.
        RECT menuRect{};
        ::GetWindowRect(menu->GetHWND(), &menuRect);
        ::SetWindowPos(menu->GetHWND(), nullptr, 0, 0, menuRect.right - menuRect.left, kSettingsMenuHeightPx,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CNowSchduleDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    // Only wParam 0, a delete, is consumed. Other values, like the 1 that the modify button posts
    // to the schedule window, pass through unhandled.
    if (uMsg == ProgramMessage::kScheduleChanged && wParam == 0) {
        if (m_list != nullptr) {
            m_list->RemoveScheduleRows(static_cast<int>(lParam));
        }
        ShowEmptyTip();
        bHandled = TRUE;
    }
    return 0;
}
