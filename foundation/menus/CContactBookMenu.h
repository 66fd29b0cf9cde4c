// The address book's tool menu: add, import, save the import template, remove all.
#pragma once

#include "foundation/menus/CMenuWnd.h"

class CContactBookMenu : public CMenuWnd {
public:
    static constexpr LPCTSTR kSkinFile = L"contact_book_menu.xml";

    explicit CContactBookMenu(HWND hContactBook);
    ~CContactBookMenu() override;

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;

private:
    HWND m_hContactBook;
};
