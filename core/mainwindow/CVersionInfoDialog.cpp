#include "core/mainwindow/CVersionInfoDialog.h"

#include "foundation/FileHelper.h"

namespace {
CVersionInfoDialog* g_versionInfoDialog = nullptr;
}  // namespace

CVersionInfoDialog::CVersionInfoDialog() : CWebPageWindow(L"AddAppDialog", L"versioninfo.xml", true) {
    // The local page has no sign-in step before it.
    RevealOnFirstNavigation();
}

CVersionInfoDialog* CVersionInfoDialog::Current() {
    return g_versionInfoDialog;
}

CVersionInfoDialog* CVersionInfoDialog::Show(HWND owner) {
    return OpenOnce(g_versionInfoDialog, owner, L"新版本特性");
}

void CVersionInfoDialog::Forget() {
    if (g_versionInfoDialog == this)
        g_versionInfoDialog = nullptr;
}

std::wstring CVersionInfoDialog::PageAddress() {
    return GetModuleDir() + L"html/versioninfo.html";
}
