/*
 * Tracks the About window on screen through a file-local pointer: InitWindow sets it, OnGone
 * clears it and Current hands it out. A click on either button is matched by name without regard
 * to case, and the version label is filled once, if the skin has it.
 */
#include "core/dialogs/CAboutDialog.h"

#include "core/config/CClientConfig.h"
#include "core/config/ClientVersion.h"
#include "core/mainwindow/LoginPageRules.h"

namespace {
CAboutDialog* g_about = nullptr;
}

CAboutDialog::CAboutDialog() : CSkinnedDialog(L"auto", L"aboutme.xml") {}

CAboutDialog* CAboutDialog::Current() {
    return g_about;
}

void CAboutDialog::InitWindow() {
    CSkinnedDialog::InitWindow();
    g_about = this;
    m_version = m_PaintManager.FindControl(L"lbversion");
    if (m_version != nullptr) {
        m_version->SetText(ClientVersion::AboutLabel().c_str());
    }
}

bool CAboutDialog::OnClick(const DuiLib::CDuiString& name) {
    if (name.CompareNoCase(L"applybtn") == 0) {
        Close(kClosedOk);
        return true;
    }
    if (name.CompareNoCase(L"btnMyWebsite") == 0) {
        // The address is a setting; only a web address is handed to the shell.
        const std::wstring& site = CClientConfig::Instance().makerWebsite;
        if (LoginPageRules::IsWebAddress(site)) {
            ::ShellExecuteW(m_hWnd, L"open", site.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
        return true;
    }
    return false;
}

void CAboutDialog::OnGone() {
    // Cleared only while it still names this window, so a late OnGone cannot drop a newer window's
    // entry.
    if (g_about == this) {
        g_about = nullptr;
    }
}
