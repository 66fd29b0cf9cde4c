/*
 * Runs the edit menu of a chat window's input box: Show disables what the flags rule out and
 * Notify turns the released item into a command. The command numbers come from the enum the
 * message view's menu also uses, so the owner receives one message and tells commands apart by
 * wParam.
 */
#include "foundation/menus/CSendEditMenuWnd.h"

#include "foundation/menus/MenuItems.h"

CSendEditMenuWnd::CSendEditMenuWnd() : CMenuWnd(kSkinFile) {}

CSendEditMenuWnd::~CSendEditMenuWnd() = default;

void CSendEditMenuWnd::Show(DuiLib::CWindowWnd* pOwner, int x, int y, bool bHasSelection, bool bCanSave,
                            bool bCanPaste) {
    Init(pOwner, x, y);
    // Cut and copy both need selected content, so one flag governs the pair.
    if (!bHasSelection) {
        EnableItem(L"Menu_Cut", false);
        EnableItem(L"Menu_Copy", false);
    }
    if (!bCanSave) {
        EnableItem(L"Menu_SaveAs", false);
    }
    if (!bCanPaste) {
        EnableItem(L"Menu_Paste", false);
    }
}

void CSendEditMenuWnd::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    static const edit_menu::Row kRows[] = {{L"Menu_Cut", edit_menu::kCut},
                                           {L"Menu_Copy", edit_menu::kCopy},
                                           {L"Menu_Paste", edit_menu::kPaste},
                                           {L"Menu_SelAll", edit_menu::kSelectAll},
                                           {L"Menu_SaveAs", edit_menu::kSaveAs}};
    // m_pOwner is not tested because Init creates no window without an owner, and then no item can
    // be released.
    edit_menu::PostCommand(item, kRows, m_pOwner->GetHWND());
    Close(1);
}
