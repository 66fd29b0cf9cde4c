// The reminder of a due schedule: a small topmost window with the schedule's time, date, title and note,
// a button that ends it and one that brings it back later. One per schedule at a time, registered under
// the schedule's id; it shakes each time the reminder comes due while it is open.
#pragma once

#include "foundation/CWindowShake.h"
#include "foundation/CSkinnedWindow.h"

class CRemindDialog : public CSkinnedWindow {
public:
    static constexpr UINT kShakeDelayMs = 400;

    static constexpr const wchar_t* kLateTitle = L"日程提醒（程序关闭时到期）";

    CRemindDialog(int scheduleId, bool late)
        : CSkinnedWindow(L"CalendarDialog", L"RemindDialog.xml", kToolWindow | kKeepsItsSkin),
          m_scheduleId(scheduleId),
          m_late(late) {}
    ~CRemindDialog() override;

    // The popup of a due schedule: made, registered and placed beside the main window when none is open;
    // then asked to shake. `late`: the reminder came due while the program was closed.
    static CRemindDialog* Remind(int scheduleId, HWND mainWindow, bool late = false);
    // Closes the open popup of the schedule, if any.
    static void CloseFor(int scheduleId);

    int ScheduleId() const { return m_scheduleId; }

protected:
    void OnGone() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void ShowSchedule();

    int m_scheduleId;
    bool m_late;
    CWindowShake m_shake;
};
