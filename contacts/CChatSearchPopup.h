// The process-wide people-search popup, a CSearchDialog, as the main window and the chat windows open
// it; installed by the program's entry behind IChatSearchPopup.
#pragma once

#include "core/interfaces/IChatSearchPopup.h"

class CChatSearchPopup : public IChatSearchPopup {
public:
    static CChatSearchPopup& Instance();

    bool IsOpen() const override;
    HWND Window() const override;
    bool Open(HWND notifyWindow, HWND resultWindow, const RECT& screenRect, bool growUpward,
              bool fitToResults) override;
    void Search(int communityId, const std::wstring& text, HWND focusWindow) override;
    void SearchIn(Scope scope, const std::wstring& text, HWND focusWindow, int communityId) override;
};
