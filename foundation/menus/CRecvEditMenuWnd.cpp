/*
 * Runs the edit menu of a message view: Show disables what the caller's flags rule out, and Notify
 * turns the released item into a command for the owner's window.
 */
#include "foundation/menus/CRecvEditMenuWnd.h"

#include "foundation/menus/MenuItems.h"

CRecvEditMenuWnd::CRecvEditMenuWnd() : CMenuWnd(kSkinFile) {}

CRecvEditMenuWnd::~CRecvEditMenuWnd() = default;

void CRecvEditMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y, bool bCanCopy, bool bCanSave,
                            bool bCanClear) {
    Init(pOwner, x, y);
    // The flags only switch items off; a true flag leaves the item as the skin made it. Select all
    // has no flag.
    if (!bCanCopy) {
        EnableItem(L"Menu_Copy", false);
    }
    if (!bCanSave) {
        EnableItem(L"Menu_SaveAs", false);
    }
    if (!bCanClear) {
        EnableItem(L"Menu_ClearALL", false);
    }
}

void CRecvEditMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    static const edit_menu::Row kRows[] = {{L"Menu_Copy", edit_menu::kCopy},
                                           {L"Menu_SelAll", edit_menu::kSelectAll},
                                           {L"Menu_SaveAs", edit_menu::kSaveAs},
                                           {L"Menu_ClearALL", edit_menu::kClearAll}};
    // Close works through the message queue as well, so the command posted here is taken before
    // the close when both windows belong to one thread.
    edit_menu::PostCommand(item, kRows, m_pOwner->GetHWND());
    Close(1);
}
