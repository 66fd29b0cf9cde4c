/*
 * Gives the popup menus their common path: Notify reads the released control's name and calls the
 * concrete OnItem, which looks it up in its own table and may fall back on CommonItem. The
 * handlers then call the main window, post to it, or go through the menu host. The main window is
 * fetched anew for each action and may be null, in which case the action does nothing.
 */
#include "core/menus/CMainWindowMenu.h"

#include <optional>

#include "core/CAppContext.h"
#include "core/session/CSessionData.h"
#include "foundation/menus/CMenuHost.h"
#include "foundation/CWindowRegistry.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CommonHelper.h"
#include "Msg.pb.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"

CMainWindowMenu::CMainWindowMenu(LPCTSTR pszSkinFile, int id, int kind)
    : CMenuWnd(pszSkinFile), m_id(id), m_kind(kind) {}

MainFrame* CMainWindowMenu::Main() {
    return CAppContext::Instance().mainWindow;
}

int CMainWindowMenu::MyMemberId() {
    return CSessionData::Instance().GetMyUserInfo().memid();
}

// Null covers three cases: no such item, an item that is not a container, and a container without
// children.
DuiLib::CControlUI* CMainWindowMenu::FirstChildOf(LPCTSTR item) {
    DuiLib::CControlUI* control = m_PaintManager.FindControl(item);
    // GetInterface returns an untyped pointer, so the cast must name exactly the interface that
    // was asked for.
    auto* container = control != nullptr
                          ? static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"))
                          : nullptr;
    return container != nullptr && container->GetCount() > 0 ? container->GetItemAt(0) : nullptr;
}

void CMainWindowMenu::Notify(DuiLib::TNotifyUI& msg) {
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_BUTTONUP) != 0 || msg.pSender == nullptr)
        return;
    // The name is copied out of the control, so the text stays valid for OnItem whichever way
    // round closing and acting go.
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

// Posting returns at once and the handler runs later, when this menu may already be deleted. Pass
// ids and codes here, never pointers into the menu.
void CMainWindowMenu::PostToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    MainFrame* main = Main();
    if (main != nullptr && ::IsWindow(main->GetHWND()))
        main->PostMessage(message, wParam, lParam);
}

void CMainWindowMenu::ShowPellithAndSelect(int kindCode) {
    if (CMenuHost* host = CMenuHost::Get())
        host->ShowPellithFor(m_id, kindCode);
}

// A message of 0 means just open the page. ShowSystemSetPage(0, 0) posts nothing, while page 1
// with a message lets two items share the page and differ in what is posted.
void CMainWindowMenu::ShowSystemSetPage(int page, UINT message) {
    MainFrame* main = Main();
    if (main == nullptr)
        return;
    main->ShowSystemSetDialog(page);
    // The handle is asked for only after the dialog has been requested, and is null if it did not
    // open.
    HWND settings = main->SystemSetDialogWindow();
    if (settings != nullptr && message != 0)
        ::PostMessageW(settings, message, 0, 0);
}

// True means that the name was recognised, not that anything happened: without a main window the
// handler does nothing and the result is still true. Only "menu_see_pellith" uses pellithKind, so
// callers handling other items may pass 0.
bool CMainWindowMenu::CommonItem(const std::wstring& item, int pellithKind) {
    using Menu = CMainWindowMenu;
    static const NamedRow<void(Menu&, int)> kItems[] = {
        {L"menu_msg",
         [](Menu& m, int) {
             if (MainFrame* main = Main())
                 main->OpenChatDialog(m.m_id);
         }},
        {L"menu_see_pellith", [](Menu& m, int kind) { m.ShowPellithAndSelect(kind); }},
        {L"menu_file",
         [](Menu& m, int) {
             if (MainFrame* main = Main())
                 main->OpenChatToSendFile(m.m_id);
         }},
        {L"menu_email", &OpenMailItem},
        {L"menu_send_email", &OpenMailItem},
        {L"menu_copy_account", [](Menu& m, int) { m.CopyAccount(); }},
        {L"menu_add_contact", [](Menu& m, int) { m.PostToMain(ProgramMessage::kOpenAddContact, 0, 0); }},
    };
    auto* handle = NamedRow<void(Menu&, int)>::Find(kItems, item.c_str());
    if (handle == nullptr)
        return false;
    handle(*this, pellithKind);
    return true;
}

// Both parameters are ignored; they are there so that the function fits the table's handler type
// and can serve two item names.
void CMainWindowMenu::OpenMailItem(CMainWindowMenu&, int) {
    if (MainFrame* main = Main())
        main->OpenMail();
}

void CMainWindowMenu::CopyAccount() {
    const CSessionData& session = CSessionData::Instance();
    std::optional<std::wstring> account;
    // The brief record is consulted only when the session has no member with this id.
    if (const COrgMemData* member = session.FindMember(m_id)) {
        account = member->UserName;
    } else if (const CUserBriefData* brief = session.FindUserBrief(m_id)) {
        account = brief->UserName;
    }
    // An id unknown to both lookups leaves the clipboard as it was. The window handle is still
    // usable although Close has been called, because closing is only posted.
    if (account)
        CopyTextToClipboard(*account, m_hWnd);
}
