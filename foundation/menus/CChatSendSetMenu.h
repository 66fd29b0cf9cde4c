// The chat windows' send-key menu: Enter or Ctrl+Enter sends, checked by the current setting.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CChatSendSetMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"chat_send_set_menu.xml";

    explicit CChatSendSetMenu(HWND hChatWnd);
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);
    ~CChatSendSetMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    HWND m_hChatWnd;
};
