// The office subsystem (schedule reminders, the pop-up tip window) sits above the core. The main window
// reaches it through this interface, which the program's entry installs at start-up. UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/ObserverImpl.h"

class IOfficeWindows {
public:
    virtual ~IOfficeWindows() = default;

    // The pop-up tip at the lower right of the screen: made on the first text (registered with the
    // observer), later texts queue in it. Its window, or null when none could be made.
    virtual HWND ShowPopupTip(const std::wstring& text, ObserverImpl<int, SkinChangedParam>& observer) = 0;
    // The open pop-up tip, or null.
    virtual HWND PopupTipWindow() const = 0;

    // The reminder worker's cache takes the signed-in user's schedules from the store.
    virtual void LoadSchedules() = 0;
    // The title of a cached schedule; false when the worker does not know the id.
    virtual bool FindScheduleTitle(int scheduleId, std::wstring& title) = 0;
    // A reminder of the schedule again, that many minutes from the synchronised clock.
    virtual void AddSnoozeReminder(int scheduleId, int minutes) = 0;

    // The approvals page: made on first use (centred), brought to the front when open. Its window.
    virtual HWND ShowApproceDialog() { return nullptr; }

    // The installed windows, or null before the entry installs them.
    static IOfficeWindows* Installed();
    static void Install(IOfficeWindows* windows);
};
