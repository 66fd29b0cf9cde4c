// The management centre sits above the core; the main window opens it through this interface, installed
// at start-up. UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "core/interfaces/InstalledInterface.h"
#include "foundation/ObserverImpl.h"

class IManageWindows : public InstalledInterface<IManageWindows> {
public:
    virtual ~IManageWindows() = default;

    // Brings the open centre to the front, or opens one with the main window's look, registered with
    // the main window's broadcaster. Its window, or null when none could be made.
    virtual HWND ShowManageDialog(ObserverImpl<int, SkinChangedParam>& observer,
                                  const std::wstring& background, DWORD colour) = 0;
};
