/*
 * Marks the current send key with a check and, when an item is released, writes the chosen key
 * into the shared user settings, stores them and broadcasts the change. Show reads the settings
 * through CMenuHost once Init has built the items. Notify closes the menu before anything else,
 * and without a host it changes nothing.
 */
#include "foundation/menus/CChatSendSetMenu.h"

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr LPCTSTR kByEnter = L"按 Enter 键发送";
constexpr LPCTSTR kByCtrlEnter = L"按 Ctrl+Enter 键发送";

}  // namespace

CChatSendSetMenu::CChatSendSetMenu(HWND hChatWnd) : CMenuWnd(kSkinFile), m_hChatWnd(hChatWnd) {}

CChatSendSetMenu::~CChatSendSetMenu() = default;

void CChatSendSetMenu::Show(DuiLib::CWindowWnd* pOwner, int x, int y) {
    Init(pOwner, x, y);
    CMenuHost* host = CMenuHost::Get();
    const bool byEnter = host != nullptr && host->UserSettings().sendKey != 0;
    SetCheckItem(L"menu_send_by_enter", kByEnter, byEnter);
    // Exactly one item is meant to be checked: sendKey 1 checks Enter and 0 checks Ctrl+Enter,
    // which is also what shows without a host.
    SetCheckItem(L"menu_send_by_ctrl_enter", kByCtrlEnter, !byEnter);
}

void CChatSendSetMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    Close(1);
    CMenuHost* host = CMenuHost::Get();
    if (host == nullptr) {
        return;
    }
    if (menu_items::Is(item, L"menu_send_by_enter")) {
        host->UserSettings().sendKey = 1;
    } else if (menu_items::Is(item, L"menu_send_by_ctrl_enter")) {
        host->UserSettings().sendKey = 0;
    } else {
        return;
    }
    // The broadcast carries no value, so sendKey has to be changed before it goes out.
    host->StoreScreenAndChatInfo();
    host->PostAndBroadcast(ProgramMessage::kSendKeyChanged, 0, 0);
}
