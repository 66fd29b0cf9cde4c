// The windows the main window's menus open (the chat windows open through MainFrame_Chat.cpp). The
// discussion-group dialogs, the message manager and the settings dialog belong to their own
// subsystems, which fill these in; until they exist a click opens nothing.
#include "core/interfaces/ICommunityDialogs.h"
#include "core/menus/CMainMenuHost.h"
#include "core/menus/CTrayIconMenu.h"
#include "foundation/CWindowRegistry.h"
#include "core/interfaces/IContactDialogs.h"
#include "core/interfaces/ISettingsWindows.h"
#include "core/interfaces/IHistoryWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "core/mainwindow/MainWindowRights.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/config/CClientConfig.h"

namespace {

HWND HandleOf(DuiLib::CWindowWnd* window) {
    return window != nullptr && ::IsWindow(window->GetHWND()) ? window->GetHWND() : nullptr;
}

}  // namespace

// The discussion-group dialogs fill in the window itself; the right is checked here.
void MainFrame::ShowCreateDiscGroupDialog() {
    ShowCreateDiscGroupDialog(std::set<int>());
}
void MainFrame::ShowCreateDiscGroupDialog(const std::set<int>& preselected) {
    KORVANE_DCHECK_UI_THREAD();
    if (RefusedRight(MainWindowRights::kCreateDiscGroup)) {
        return;
    }
    if (ICommunityDialogs* dialogs = ICommunityDialogs::Installed()) {
        dialogs->ShowCreateDiscGroup(preselected);
    }
}
void MainFrame::ShowPellithDialog() {
    KORVANE_DCHECK_UI_THREAD();
    if (IHistoryWindows* history = IHistoryWindows::Installed())
        history->ShowPellith(m_observer);
}
void MainFrame::ShowPellithEntry(LPARAM request) {
    ShowPellithDialog();
    if (HWND manager = PellithDialogWindow())
        ::PostMessageW(manager, ProgramMessage::kPeerChosen, 0, request);
}
void MainFrame::OpenMail() {
    KORVANE_DCHECK_UI_THREAD();
    const CClientConfig& config = CClientConfig::Instance();
    // The web mail is a setting the user typed: only a web address goes to the shell.
    if (config.localMail) {
        ::ShellExecuteW(m_hWnd, L"open", L"mailto:", nullptr, nullptr, SW_SHOWNORMAL);
    } else if (LoginPageRules::IsWebAddress(config.webMailPage)) {
        ::ShellExecuteW(m_hWnd, L"open", config.webMailPage.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}
// The options window opens only while signed in: its pages show and change the signed-in user.
void MainFrame::ShowSystemSetDialog(int page) {
    KORVANE_DCHECK_UI_THREAD();
    ISettingsWindows* settings = ISettingsWindows::Installed();
    if (!m_signedIn || settings == nullptr)
        return;
    const IContactDialogs::Look look = DialogLook();
    settings->ShowSystemSetDialog(page, m_hWnd, m_observer, look.background, look.colour);
}

HWND MainFrame::PellithDialogWindow() const {
    KORVANE_DCHECK_UI_THREAD();
    return HandleOf(CWindowRegistry::Instance().pellithDialog.Window());
}

HWND MainFrame::SystemSetDialogWindow() const {
    KORVANE_DCHECK_UI_THREAD();
    return HandleOf(CWindowRegistry::Instance().systemSetDialog.Window());
}

void MainFrame::ShowTrayMenu(POINT cursor) {
    KORVANE_DCHECK_UI_THREAD();
    const POINT at = CTrayIconMenu::PlaceAtCursor(cursor, ::GetSystemMetrics(SM_CXSCREEN));
    (new CTrayIconMenu())->Show(this, at.x, at.y);
}

bool MainFrame::ShowRequestAddContactDialog(const PendingContactRequest& request) {
    KORVANE_DCHECK_UI_THREAD();
    if (!m_pendingContactRequests.Open(request))
        return false;
    IContactDialogs* dialogs = IContactDialogs::Installed();
    const bool shown =
        dialogs != nullptr &&
        dialogs->ShowRequestDialog(m_hWnd, m_observer, DialogLook(), request,
                                   [this](int requesterId) { m_pendingContactRequests.Close(requesterId); });
    if (!shown)
        m_pendingContactRequests.Close(request.memId);
    return shown;
}

void MainFrame::InstallMenuHost() {
    KORVANE_DCHECK_UI_THREAD();
    if (m_menuHost == nullptr)
        m_menuHost = new CMainMenuHost(*this);
    CMenuHost::Install(m_menuHost);
}

void MainFrame::RemoveMenuHost() {
    KORVANE_DCHECK_UI_THREAD();
    if (CMenuHost::Get() == m_menuHost)
        CMenuHost::Install(nullptr);
    delete m_menuHost;
    m_menuHost = nullptr;
}
