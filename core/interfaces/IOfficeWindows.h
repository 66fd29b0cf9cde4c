// The office subsystem (schedule reminders, the pop-up tip window) sits above the core. The main window
// reaches it through this interface, which the program's entry installs at start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include <string>

#include "foundation/ObserverImpl.h"

namespace ChatMsgPack {
class WebNotifyMsg_s2c;
class GetNotifyReceiptResp;
}  // namespace ChatMsgPack

class IOfficeWindows : public InstalledInterface<IOfficeWindows> {
public:
    virtual ~IOfficeWindows() = default;

    // The pop-up tip at the lower right of the screen: made on the first text (registered with the
    // observer), later texts queue in it. Its window, or null when none could be made.
    virtual HWND ShowPopupTip(const std::wstring& text, ObserverImpl<int, SkinChangedParam>& observer) = 0;
    // The open pop-up tip, or null.
    virtual HWND PopupTipWindow() const = 0;

    // The reminder worker's cache takes the signed-in user's schedules from the store; reminders that
    // came due while the program was closed show once, marked late, beside the main window. The user's
    // folder (ending in a separator) keeps the worker's note of the last minute it checked.
    virtual void LoadSchedules(HWND mainWindow, const std::wstring& userFolder) = 0;
    // A reminder of the schedule again, that many minutes from the synchronised clock.
    virtual void AddSnoozeReminder(int scheduleId, int minutes) = 0;

    // The office windows the main window opens; each exists once and an open one is shown and
    // activated. `mainWindow` is the main window, which the pop-ups open beside; the windows that follow
    // the skin register with `observer`.
    virtual void ShowCalendar(HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer) = 0;
    virtual void ShowDaySchedule(HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer) = 0;
    virtual void ShowNoteBook(ObserverImpl<int, SkinChangedParam>& observer) = 0;
    // Today's schedules, when the cache holds any for today's date.
    virtual void ShowTodaySchedules(HWND mainWindow) = 0;
    // A due reminder of a cached schedule: its popup is made (or the open one shakes again).
    virtual void ShowReminder(int scheduleId, HWND mainWindow) = 0;
    // Closes the reminder popup of the schedule, if one is open.
    virtual void CloseReminder(int scheduleId) = 0;
    // The approvals page: made on first use (centred), brought to the front when open. Its window.
    virtual HWND ShowApproceDialog() { return nullptr; }
    // The bulletin window: made with the receiver to preselect (kind 9: none), or only raised when open.
    virtual void ShowWebNotify(int, int, ObserverImpl<int, SkinChangedParam>&) {}
    // A bulletin from the server: the bulletin window is made or raised, and stores and lists it.
    virtual void ShowReceivedBulletin(const ChatMsgPack::WebNotifyMsg_s2c&, ObserverImpl<int, SkinChangedParam>&) {}
    // The server's receipts of a sent bulletin, for the open receipt viewer; dropped when none is open.
    virtual void OnNotifyReceiptAnswer(const ChatMsgPack::GetNotifyReceiptResp&) {}
};
