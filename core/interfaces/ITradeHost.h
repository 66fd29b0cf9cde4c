// What the trade windows and the message manager's inquiry records ask of the main window: its handle
// (refusals are owned by it), the skin observer, the message manager opened on an inquiry entry, the
// web pages the business reminders lead to, the settings page and the record button's unread state.
// The main window installs itself while it exists; with none installed (tests of the trade windows
// alone, or after the window is gone) these calls are skipped. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include "foundation/ObserverImpl.h"

class ITradeHost : public InstalledInterface<ITradeHost> {
public:
    // The message manager's fixed entries (the request kind of its message 1225).
    static constexpr LPARAM kPellithMyInquiries = 8;
    static constexpr LPARAM kPellithTerminalInquiries = 9;
    static constexpr LPARAM kPellithRavelto = 11;

    virtual HWND MainWindowHandle() const = 0;
    // The window follows the skin changes the main window announces.
    virtual void AddSkinReceiver(ReceiverImpl<int, SkinChangedParam>* receiver) = 0;
    // The message manager opened on one of its fixed entries.
    virtual void ShowPellithEntry(LPARAM request) = 0;
    virtual void ShowApproceDialog() = 0;
    virtual void ShowNorvexManageDialog(int page) = 0;
    virtual void ShowSystemSetDialog(int page) = 0;
    // The main panel's inquiry-record button: its unread picture while anything waits unread.
    virtual void SetXunbaoRecUnread(bool unread) = 0;

protected:
    virtual ~ITradeHost() = default;
};
