/*
 * Starts a capture, opens the settings dialog, or flips whether the chat window hides while
 * capturing. The capture request is posted to the chat window given at construction and needs no
 * host; the other two go through CMenuHost and do nothing without one.
 */
#include "foundation/menus/CScreenShotSetMenu.h"

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr LPCTSTR kHideWindow = L"截图时隐藏对话窗口";
constexpr int kOptionsPage = 0;

}  // namespace

CScreenShotSetMenu::CScreenShotSetMenu(HWND hChatWnd) : CMenuWnd(kSkinFile), m_hChatWnd(hChatWnd) {}

CScreenShotSetMenu::~CScreenShotSetMenu() = default;

void CScreenShotSetMenu::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    CMenuHost* host = CMenuHost::Get();
    SetCheckItem(L"menu_screen_hide_wnd", kHideWindow,
                 host != nullptr && host->UserSettings().captureHidesWindow != 0);
}

void CScreenShotSetMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    // Closing comes first, so the menu's own close is queued ahead of the capture request when
    // both windows belong to one thread.
    Close(1);
    CMenuHost* host = CMenuHost::Get();
    if (menu_items::Is(item, L"menu_screen")) {
        ::PostMessageW(m_hChatWnd, ProgramMessage::kStartScreenShot, 0, 0);
    } else if (host == nullptr) {
        return;
    } else if (menu_items::Is(item, L"menu_screen_set")) {
        host->ShowSystemSetDialog(kOptionsPage);
    } else if (menu_items::Is(item, L"menu_screen_hide_wnd")) {
        // The reference changes the host's settings in place, which must happen before the store
        // call since that takes no value. Any nonzero value counts as on and turns to 0.
        int& hides = host->UserSettings().captureHidesWindow;
        hides = hides == 0 ? 1 : 0;
        host->StoreScreenAndChatInfo();
    }
}
