// The options window of the signed-in user lives in the settings subsystem above the core; the main
// window opens it through this interface, installed at start-up. UI thread only.
#pragma once

#include "core/interfaces/InstalledInterface.h"

#include <windows.h>

#include <string>

#include "foundation/ObserverImpl.h"

class ISettingsWindows : public InstalledInterface<ISettingsWindows> {
public:
    virtual ~ISettingsWindows() = default;

    // Opens the one options window (made on first use with the main window's background, registered
    // with the observer, centred) and selects the page (0 general, 1 my information, 2 notifications,
    // 3 mail; other values 0). The hot keys it edits are registered on `mainWindow`. Its window, or null.
    virtual HWND ShowSystemSetDialog(int page, HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer,
                                     const std::wstring& background, DWORD colour) = 0;
};
