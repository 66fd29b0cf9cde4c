// Small shared steps of the concrete menus' Notify and Show.
#pragma once

#include <UIlib.h>
#include "foundation/ProgramMessages.h"

namespace menu_items {

// The item the user released, or an empty name for every other notification.
inline DuiLib::CDuiString Released(const DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_BUTTONUP) != 0 || msg.pSender == nullptr) {
        return DuiLib::CDuiString();
    }
    return msg.pSender->GetName();
}

inline bool Is(const DuiLib::CDuiString& name, LPCTSTR item) {
    return !name.IsEmpty() && name.CompareNoCase(item) == 0;
}

// The visible text of an item lives in its first child.
inline void SetText(DuiLib::CControlUI* item, LPCTSTR text) {
    auto* container =
        item != nullptr ? static_cast<DuiLib::IContainerUI*>(item->GetInterface(L"IContainer")) : nullptr;
    if (container != nullptr && container->GetCount() > 0) {
        container->GetItemAt(0)->SetText(text);
    }
}

}  // namespace menu_items

// The rich-edit commands the two edit menus post to their owner's window as wParam of
// ProgramMessage::kEditMenuCommand.
namespace edit_menu {
enum Command : WPARAM { kCut = 0, kCopy = 1, kPaste = 2, kSelectAll = 3, kSaveAs = 4, kClearAll = 5 };

struct Row {
    LPCTSTR item;
    Command command;
};

// Posts the command of the released item to the owner's window; other items post nothing.
template <size_t N>
void PostCommand(const DuiLib::CDuiString& item, const Row (&rows)[N], HWND hOwner) {
    for (const Row& row : rows) {
        if (menu_items::Is(item, row.item)) {
            ::PostMessageW(hOwner, ProgramMessage::kEditMenuCommand, row.command, 0);
            return;
        }
    }
}

}  // namespace edit_menu
