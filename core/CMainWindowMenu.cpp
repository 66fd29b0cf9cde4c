/*
 * Carries out what the main window's popup menus share. Notify takes the name of a released item
 * and passes it to the concrete menu's OnItem, which calls back into the helpers here: PostToMain
 * for work the main window does, ShowPellithAndSelect for the message manager, and CommonItem for
 * items that several menus have.
 */
#include "core/CMainWindowMenu.h"

#include <optional>

#include "core/CAppContext.h"
#include "core/CSessionData.h"
#include "foundation/CMenuHost.h"
#include "foundation/CWindowRegistry.h"
#include "core/MainFrame.h"
#include "foundation/CommonHelper.h"
#include "Msg.pb.h"
#include "foundation/ProgramMessages.h"

CMainWindowMenu::CMainWindowMenu(LPCTSTR pszSkinFile, int id, int kind)
    : CMenuWnd(pszSkinFile), m_id(id), m_kind(kind) {}

MainFrame* CMainWindowMenu::Main() {
    return CAppContext::Instance().mainWindow;
}

int CMainWindowMenu::MyMemberId() {
    return CSessionData::Instance().GetMyUserInfo().memid();
}

DuiLib::CControlUI* CMainWindowMenu::FirstChildOf(LPCTSTR item) {
    DuiLib::CControlUI* control = m_PaintManager.FindControl(item);
    // GetInterface gives null for a control that is not a container, so a missing item, a plain
    // control and an empty container all end in null.
    auto* container = control != nullptr
                          ? static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))
                          : nullptr;
    return container != nullptr && container->GetCount() > 0 ? container->GetItemAt(0) : nullptr;
}

void CMainWindowMenu::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_BUTTONUP) != 0 || msg.pSender == nullptr)
        return;
    // The name is copied before the close, so OnItem does not depend on the sender.
    const std::wstring item = msg.pSender->GetName().str();
    // Closing only posts WM_CLOSE: the menu is still whole while it acts.
    if (ActsBeforeClosing()) {
        OnItem(item);
        Close(1);
        return;
    }
    Close(1);
    OnItem(item);
}

void CMainWindowMenu::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    MainFrame* main = Main();
    // The message is queued, so the menu does not wait for its handler; without a live main window
    // it is dropped.
    if (main != nullptr && ::IsWindow(main->GetHWND()))
        main->PostMessage(message, wParam, lParam);
}

void CMainWindowMenu::ShowPellithAndSelect(int kindCode) {
    if (CMenuHost* host = CMenuHost::Get())
        host->ShowPellithFor(m_id, kindCode);
}

void CMainWindowMenu::ShowSystemSetPage(int page, UINT message) {
    MainFrame* main = Main();
    if (main == nullptr)
        return;
    // The dialog has to be shown first, since its window handle is read afterwards; message 0
    // means open the page only.
    main->ShowSystemSetDialog(page);
    HWND settings = main->SystemSetDialogWindow();
    if (settings != nullptr && message != 0)
        ::PostMessageW(settings, message, 0, 0);
}

bool CMainWindowMenu::CommonItem(const std::wstring& item, int pellithKind) {
    MainFrame* main = Main();
    if (item == L"menu_msg") {
        if (main != nullptr)
            main->OpenChatDialog(m_id);
    } else if (item == L"menu_see_pellith") {
        ShowPellithAndSelect(pellithKind);
    } else if (item == L"menu_file") {
        // The item still counts as handled without a main window, so the result depends on the
        // name alone.
        if (main == nullptr)
            return true;
        main->OpenChatToSendFile(m_id);
    } else if (item == L"menu_email" || item == L"menu_send_email") {
        if (main != nullptr)
            main->OpenMail();
    } else if (item == L"menu_copy_account") {
        const CSessionData& session = CSessionData::Instance();
        std::optional<std::wstring> account;
        // Outside people are searched only when the id is not a member's. When neither list has
        // it, the clipboard is left as it is.
        if (const COrgMemData* member = session.FindMember(m_id)) {
            account = member->UserName;
        } else if (const CUserBriefData* brief = session.FindUserBrief(m_id)) {
            account = brief->UserName;
        }
        if (account)
            CopyTextToClipboard(*account, m_hWnd);
    } else if (item == L"menu_add_contact") {
        PostToMain(ProgramMessage::kOpenAddContact, 0, 0);
    } else {
        return false;
    }
    return true;
}
