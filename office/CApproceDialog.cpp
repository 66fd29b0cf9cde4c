#include "office/CApproceDialog.h"

#include "core/config/CWebSignInLinks.h"
#include "core/mainwindow/WebLinkValuesNow.h"

namespace {
CApproceDialog* g_approceDialog = nullptr;
}  // namespace

CApproceDialog::CApproceDialog() : CWebPageWindow(L"ErpCumtomerDialog", L"approcemanage.xml", true) {}

CApproceDialog* CApproceDialog::Current() {
    return g_approceDialog;
}

CApproceDialog* CApproceDialog::Show() {
    return OpenOnce(g_approceDialog, nullptr, L"流程审批");
}

void CApproceDialog::Forget() {
    if (g_approceDialog == this)
        g_approceDialog = nullptr;
}

std::wstring CApproceDialog::PageAddress() {
    return CWebSignInLinks::Approvals(WebLinkValuesNow(false));
}
