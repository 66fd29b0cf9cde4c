/*
 * Forwards the main window's requests to the office windows and the reminder worker, turning
 * window objects into plain handles where the caller needs one. Its only state is the observer
 * last handed in with the calendar, schedule or notebook, kept so that windows opened from inside
 * the office can register with it too. Loading schedules also catches up on reminders missed since
 * the last checkpoint.
 */
#include "office/COfficeWindows.h"

#include "office/CApproceDialog.h"

#include "foundation/TextConvert.h"
#include "office/CCalendarDialog.h"
#include "office/CDayScheduleDialog.h"
#include "office/CNoteBookDialog.h"
#include "office/CNowSchduleDialog.h"
#include "office/CPopupTipDialog.h"
#include "office/CRemindDialog.h"
#include "office/CShowReceiptDialog.h"
#include "office/CWebNotifyDialog.h"
#include "office/CSchduleTipThread.h"

namespace {

// Beside the user's store: the last minute the reminder worker checked.
constexpr const char* kCheckpointFile = "schedulecheck.dat";

}  // namespace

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

// The order matters: the cache is filled and the checkpoint path set before the missed reminders
// are taken, since they are worked out from both.
void COfficeWindows::LoadSchedules(HWND mainWindow, const std::wstring& userFolder) {
    CSchduleTipThread& worker = CSchduleTipThread::Instance();
    worker.LoadSchedules();
    std::string folder;
    WideToUtf8(userFolder.c_str(), folder);
    // The file name is appended as it is, so the folder must end with its own separator:
    // "C:\data\" gives "C:\data\schedulecheck.dat". An empty folder gives an empty path, not a
    // file in the current directory.
    worker.SetCheckpointPath(folder.empty() ? std::string() : folder + kCheckpointFile);
    for (int id : worker.TakeMissedReminders(worker.Now())) {
        CRemindDialog::Remind(id, mainWindow, true);
    }
}

void COfficeWindows::AddSnoozeReminder(int scheduleId, int minutes) {
    CSchduleTipThread::Instance().AddSnoozeReminder(scheduleId, minutes);
}

void COfficeWindows::ShowCalendar(HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer) {
    // The calendar does not receive the observer itself; it is stored for a schedule window opened
    // later through the overload without one. Only the pointer is kept, so the observer must
    // outlive its use here.
    m_observer = &observer;
    CCalendarDialog::Show(mainWindow);
}

void COfficeWindows::ShowDaySchedule(HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer) {
    m_observer = &observer;
    CDayScheduleDialog::Show(mainWindow, m_observer);
}

// Passes on whatever observer was stored last, which is null until a calendar, schedule or
// notebook call has supplied one.
void COfficeWindows::ShowDaySchedule(HWND mainWindow) {
    CDayScheduleDialog::Show(mainWindow, m_observer);
}

void COfficeWindows::ShowNoteBook(ObserverImpl<int, SkinChangedParam>& observer) {
    m_observer = &observer;
    CNoteBookDialog::Show(m_observer);
}

void COfficeWindows::ShowTodaySchedules(HWND mainWindow) {
    // The result is dropped: null is the normal outcome on a day without schedules.
    CNowSchduleDialog::ShowIfAnyToday(mainWindow);
}

void COfficeWindows::ShowReminder(int scheduleId, HWND mainWindow) {
    // A reminder of a schedule deleted since the worker saw it is dropped here.
    if (CSchduleTipThread::Instance().FindSchedule(scheduleId) != nullptr) {
        CRemindDialog::Remind(scheduleId, mainWindow);
    }
}

void COfficeWindows::CloseReminder(int scheduleId) {
    CRemindDialog::CloseFor(scheduleId);
}

HWND COfficeWindows::ShowApproceDialog() {
    CApproceDialog* dialog = CApproceDialog::Show();
    return dialog != nullptr ? dialog->GetHWND() : nullptr;
}

// Hands the observer straight on and leaves the stored one unchanged.
void COfficeWindows::ShowWebNotify(int receiverId, int kind, ObserverImpl<int, SkinChangedParam>& observer) {
    CWebNotifyDialog::Show(receiverId, kind, &observer);
}

void COfficeWindows::ShowReceivedBulletin(const ChatMsgPack::WebNotifyMsg_s2c& message,
                                          ObserverImpl<int, SkinChangedParam>& observer) {
    // Opened with receiver 0 and no preset, because the window is wanted for the incoming message;
    // if it cannot be opened, the message is not shown.
    if (CWebNotifyDialog* window = CWebNotifyDialog::Show(0, CWebNotifyDialog::kNoPreset, &observer)) {
        window->OnNotifyReceived(message);
    }
}

void COfficeWindows::OnNotifyReceiptAnswer(const ChatMsgPack::GetNotifyReceiptResp& answer) {
    // An answer that arrives after the viewer has closed is dropped; no window is opened for it.
    if (CShowReceiptDialog* viewer = CShowReceiptDialog::Current()) {
        viewer->ShowReceiptState(answer);
    }
}
