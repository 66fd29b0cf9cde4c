// The message manager as the core reaches it.
#pragma once

#include "core/interfaces/IHistoryWindows.h"

class CHistoryWindows : public IHistoryWindows {
public:
    static CHistoryWindows& Instance();

    HWND ShowPellith(ObserverImpl<int, SkinChangedParam>& observer) override;
};
