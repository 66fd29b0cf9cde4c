/*
 * Opens the window through its registry slot, the same slot Current reads, and builds the
 * signed-in address from the present link values whenever PageAddress is called.
 */
#include "office/CApproceDialog.h"

#include "core/config/CWebSignInLinks.h"
#include "core/mainwindow/WebLinkValuesNow.h"

CApproceDialog::CApproceDialog() : CWebPageWindow(L"ErpCumtomerDialog", L"approcemanage.xml", true) {}

CApproceDialog* CApproceDialog::Current() {
    return CWindowRegistry::Instance().approceDialog.Get();
}

CApproceDialog* CApproceDialog::Show() {
    return OpenOnce(CWindowRegistry::Instance().approceDialog, nullptr, L"流程审批");
}

std::wstring CApproceDialog::PageAddress() {
    return CWebSignInLinks::Approvals(WebLinkValuesNow(false));
}
