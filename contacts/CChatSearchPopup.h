// The process-wide people-search popup as the chat windows open it: a CSearchDialog made for the chat
// window and the main window, installed by the program's entry behind IChatSearchPopup.
#pragma once

#include "core/IChatSearchPopup.h"

class CChatSearchPopup : public IChatSearchPopup {
public:
    static CChatSearchPopup& Instance();

    bool IsOpen() const override;
    bool Open(HWND chatWindow, HWND mainWindow, const RECT& screenRect, bool growUpward) override;
    void Search(int communityId, const std::wstring& text, HWND focusWindow) override;
};
