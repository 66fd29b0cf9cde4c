// The management centre behind the core's interface.
#pragma once

#include "core/interfaces/IManageWindows.h"

class CManageWindows : public IManageWindows {
public:
    static CManageWindows& Instance();
    HWND ShowManageDialog(ObserverImpl<int, SkinChangedParam>& observer, const std::wstring& background,
                          DWORD colour) override;
};
