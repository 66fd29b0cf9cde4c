#include "trade/CNorvexManageDialog.h"

#include "core/config/CWebSignInLinks.h"
#include "core/mainwindow/WebLinkValuesNow.h"

namespace {
CNorvexManageDialog* g_norvexDialog = nullptr;
}  // namespace

CNorvexManageDialog::CNorvexManageDialog(int page)
    : CWebPageWindow(L"SysTipDialog", L"norvexmanage.xml", false), m_page(page) {}

CNorvexManageDialog* CNorvexManageDialog::Current() {
    return g_norvexDialog;
}

CNorvexManageDialog* CNorvexManageDialog::Show(int page) {
    if (g_norvexDialog != nullptr) {
        g_norvexDialog->m_page = page;
        g_norvexDialog->NavigateToPage();
    }
    return OpenOnce(g_norvexDialog, nullptr, L"网站后台", page);
}

void CNorvexManageDialog::Forget() {
    if (g_norvexDialog == this)
        g_norvexDialog = nullptr;
}

std::wstring CNorvexManageDialog::PageAddress() {
    return CWebSignInLinks::SupplierCentre(WebLinkValuesNow(false, m_page));
}

bool CNorvexManageDialog::OnPageClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"refreshbtn") != 0)
        return false;
    m_page = 0;
    NavigateToPage();
    return true;
}
