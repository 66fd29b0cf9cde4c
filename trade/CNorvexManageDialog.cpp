/*
 * Hosts one company web page whose address is rebuilt from m_page at each load, so a different
 * page is shown by setting m_page first and calling NavigateToPage after.
 */
#include "trade/CNorvexManageDialog.h"

#include "core/config/CWebSignInLinks.h"
#include "core/mainwindow/WebLinkValuesNow.h"

CNorvexManageDialog::CNorvexManageDialog(int page)
    : CWebPageWindow(L"SysTipDialog", L"norvexmanage.xml", false), m_page(page) {}

CNorvexManageDialog* CNorvexManageDialog::Current() {
    return CWindowRegistry::Instance().norvexManageDialog.Get();
}

CNorvexManageDialog* CNorvexManageDialog::Show(int page) {
    if (CNorvexManageDialog* open = Current()) {
        open->m_page = page;
        open->NavigateToPage();
    }
    return OpenOnce(CWindowRegistry::Instance().norvexManageDialog, nullptr, L"网站后台", page);
}

std::wstring CNorvexManageDialog::PageAddress() {
    return CWebSignInLinks::SupplierCentre(WebLinkValuesNow(false, m_page));
}

bool CNorvexManageDialog::OnPageClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"refreshbtn") != 0)
        return false;
    // Refresh returns to page 0, even if the opener had asked for another page.
    m_page = 0;
    NavigateToPage();
    return true;
}
