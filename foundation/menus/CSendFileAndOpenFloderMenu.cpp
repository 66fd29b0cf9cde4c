/*
 * Passes a send-file request to the chat window or opens the receive folder in Explorer. Notify
 * closes the menu and then does the one chosen; sending needs only the window handle, while the
 * folder's path comes from the host.
 */
#include "foundation/menus/CSendFileAndOpenFloderMenu.h"

#include <shellapi.h>

#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

CSendFileAndOpenFloderMenu::CSendFileAndOpenFloderMenu(HWND hChatWnd)
    : CMenuWnd(kSkinFile), m_hChatWnd(hChatWnd) {}

CSendFileAndOpenFloderMenu::~CSendFileAndOpenFloderMenu() = default;

void CSendFileAndOpenFloderMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    Close(1);
    if (menu_items::Is(item, L"menu_send_file")) {
        ::PostMessageW(m_hChatWnd, ProgramMessage::kSendFile, 0, 0);
    } else if (menu_items::Is(item, L"menu_open_recv_floder")) {
        CMenuHost* host = CMenuHost::Get();
        if (host != nullptr) {
            // The local string keeps the path's buffer alive through the call below, where the
            // chat window serves as parent for any message the shell shows.
            const std::wstring folder = host->GetFileReceiveFolder();
            ShellExecuteW(m_hChatWnd, L"open", L"Explorer.exe", folder.c_str(), nullptr, SW_SHOWNORMAL);
        }
    }
}
