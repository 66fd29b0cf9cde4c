// The message manager sits above the core in its own subsystem; the main window opens it through this
// interface, which the program's entry installs at start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include "foundation/ObserverImpl.h"

class IHistoryWindows : public InstalledInterface<IHistoryWindows> {
public:
    virtual ~IHistoryWindows() = default;

    // The one message manager: made, centred, shown and registered with `observer` the first time;
    // brought to the front and activated afterwards. Its window, or null when none could be made.
    virtual HWND ShowPellith(ObserverImpl<int, SkinChangedParam>& observer) = 0;
};
