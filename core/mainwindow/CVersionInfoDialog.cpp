/*
 * Points a web page window at an HTML file under the module's directory and opens it through the
 * slot in CWindowRegistry that Current reads back.
 */
#include "core/mainwindow/CVersionInfoDialog.h"

#include "foundation/FileHelper.h"

CVersionInfoDialog::CVersionInfoDialog() : CWebPageWindow(L"AddAppDialog", L"versioninfo.xml", true) {
    // The local page has no sign-in step before it.
    RevealOnFirstNavigation();
}

CVersionInfoDialog* CVersionInfoDialog::Current() {
    return CWindowRegistry::Instance().versionInfoDialog.Get();
}

CVersionInfoDialog* CVersionInfoDialog::Show(HWND owner) {
    return OpenOnce(CWindowRegistry::Instance().versionInfoDialog, owner, L"新版本特性");
}

std::wstring CVersionInfoDialog::PageAddress() {
    return GetModuleDir() + L"html/versioninfo.html";
}
