// The supplier centre ("网站后台") of the company site, signed in for the user, on a page its opener
// names. Its page has no script bridge.
#pragma once

#include <string>

#include "foundation/CWebPageWindow.h"

class CNorvexManageDialog : public CWebPageWindow {
public:
    explicit CNorvexManageDialog(int page);

    static CNorvexManageDialog* Current();
    // An open window takes the page, loads again and comes to the front; otherwise one is made.
    static CNorvexManageDialog* Show(int page);

    int Page() const { return m_page; }

protected:
    std::wstring PageAddress() override;
    bool OnPageClick(const DuiLib::CDuiString& name) override;

private:
    int m_page;
};
