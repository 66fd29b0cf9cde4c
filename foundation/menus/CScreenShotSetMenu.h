// The drop-down of a chat window's screenshot button: capture now, the capture settings, and
// whether the chat window hides while capturing.
#pragma once

#include "foundation/menus/CMenuWnd.h"
#include "foundation/ProgramMessages.h"

class CScreenShotSetMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"screen_set_menu.xml";

    explicit CScreenShotSetMenu(HWND hChatWnd);
    void Show(DuiLib::CWindowWnd* pOwner, int x, int y);
    ~CScreenShotSetMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    HWND m_hChatWnd;
};
