// The settings subsystem's windows as the core reaches them.
#pragma once

#include "core/interfaces/ISettingsWindows.h"

class CSettingsWindows : public ISettingsWindows {
public:
    static CSettingsWindows& Instance();

    HWND ShowSystemSetDialog(int page, HWND mainWindow, ObserverImpl<int, SkinChangedParam>& observer,
                             const std::wstring& background, DWORD colour) override;
};
