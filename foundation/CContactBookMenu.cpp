/*
 * Turns a released item of the contact book's menu into a message posted to the contact book
 * window; the menu changes no contacts itself.
 */
#include "foundation/CContactBookMenu.h"

#include "foundation/MenuItems.h"

CContactBookMenu::CContactBookMenu(HWND hContactBook) : CMenuWnd(kSkinFile), m_hContactBook(hContactBook) {}

CContactBookMenu::~CContactBookMenu() = default;

void CContactBookMenu::Notify(DuiLib::TNotifyUI& msg) {
    const DuiLib::CDuiString item = menu_items::Released(msg);
    if (item.IsEmpty()) {
        return;
    }
    // Closing comes before the lookup, so an item missing from kRows also closes the menu, with
    // nothing posted.
    Close(1);
    struct Row {
        LPCTSTR item;
        UINT message;
    };
    static const Row kRows[] = {{L"menu_cb_removeall", 1257},  // remove all entries
                                {L"menu_cb_import", 1258},
                                {L"menu_cb_module", 1259},  // save the import template
                                {L"menu_cb_add", 1260}};
    for (const Row& row : kRows) {
        if (menu_items::Is(item, row.item)) {
            ::PostMessageW(m_hContactBook, row.message, 0, 0);
            return;
        }
    }
}
