#include "office/COfficeWindows.h"

#include "office/CApproceDialog.h"

#include "foundation/TextConvert.h"
#include "office/CPopupTipDialog.h"
#include "office/CSchduleTipThread.h"

COfficeWindows& COfficeWindows::Instance() {
    static COfficeWindows windows;
    return windows;
}

HWND COfficeWindows::ShowPopupTip(const std::wstring& text, ObserverImpl<int, SkinChangedParam>& observer) {
    CPopupTipDialog* tip = CPopupTipDialog::ShowFor(text, observer);
    return tip != nullptr ? tip->GetHWND() : nullptr;
}

HWND COfficeWindows::PopupTipWindow() const {
    CPopupTipDialog* tip = CPopupTipDialog::Current();
    return tip != nullptr ? tip->GetHWND() : nullptr;
}

void COfficeWindows::LoadSchedules() {
    CSchduleTipThread::Instance().LoadSchedules();
}

bool COfficeWindows::FindScheduleTitle(int scheduleId, std::wstring& title) {
    const st_Schedule* schedule = CSchduleTipThread::Instance().FindSchedule(scheduleId);
    if (schedule == nullptr) {
        return false;
    }
    title.clear();
    Utf8ToWide(schedule->sch_title.c_str(), title);
    return true;
}

void COfficeWindows::AddSnoozeReminder(int scheduleId, int minutes) {
    CSchduleTipThread::Instance().AddSnoozeReminder(scheduleId, minutes);
}

HWND COfficeWindows::ShowApproceDialog() {
    CApproceDialog* dialog = CApproceDialog::Show();
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}
