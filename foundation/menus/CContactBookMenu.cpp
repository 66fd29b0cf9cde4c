/*
 * Turns the released item of the address book's menu into a message posted to the address book
 * window. Notify looks the name up in a fixed table and posts the paired message without
 * parameters, so the work itself is left to that window.
 */
#include "foundation/menus/CContactBookMenu.h"

#include "foundation/menus/MenuItems.h"
#include "foundation/ProgramMessages.h"

CContactBookMenu::CContactBookMenu(HWND hContactBook) : CMenuWnd(kSkinFile), m_hContactBook(hContactBook) {}

CContactBookMenu::~CContactBookMenu() = default;

void CContactBookMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    // The object lives until this notification returns, so m_hContactBook can still be read below.
    Close(1);
    struct Row {
        LPCTSTR item;
        UINT message;
    };
    static const Row kRows[] = {{L"menu_cb_removeall", ProgramMessage::kContactBookRemoveAll},
                                {L"menu_cb_import", ProgramMessage::kContactBookImport},
                                {L"menu_cb_module", ProgramMessage::kContactBookTemplate},
                                {L"menu_cb_add", ProgramMessage::kContactBookAdd}};
    // A name that is not in the table posts nothing, though the menu has closed by then all the
    // same.
    for (const Row& row : kRows) {
        if (menu_items::Is(item, row.item)) {
            ::PostMessageW(m_hContactBook, row.message, 0, 0);
            return;
        }
    }
}
