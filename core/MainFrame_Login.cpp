// The login page: saved accounts, remembered password, automatic sign-in, removal of a saved account,
// the login and cancel buttons and the texts shown for each sign-in result.
#include "core/MainFrame.h"

void MainFrame::OnWindowInit() {}
void MainFrame::OnLoginClick() {}
void MainFrame::OnLoginCancel() {}
void MainFrame::FillSavedLogins() {}
bool MainFrame::OnRemoveAccountEvent(void*) {
    return true;
}
void MainFrame::OnRemoveSavedLogin(WPARAM) {}
void MainFrame::OnLoginResult(WPARAM, LPARAM) {}
void MainFrame::SaveSignedInLogin() {}
bool MainFrame::SwitchPage(bool) {
    return false;
}
void MainFrame::SetLoginPageBackground() {}
void MainFrame::SetMainPanelBackground() {}
bool MainFrame::OpenLoginInfoDB() {
    return false;
}
void MainFrame::ShowCompanyLogo(const std::wstring&) {}
void MainFrame::OnSignUpClick() {}
void MainFrame::SetAccessServer(const std::string& host, int port) {
    m_accessHost = host;
    m_accessPort = port;
}
void MainFrame::FillForm(const CSavedLogin*, bool) {}
void MainFrame::ClearForm() {}
void MainFrame::OnAccountSelected() {}
void MainFrame::ShowLoginRunning(bool) {}
void MainFrame::FocusEditAtEnd(LPCTSTR) {}
