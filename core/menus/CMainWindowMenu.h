// The base of the main window's popup menus: an item released is handed to the concrete menu by name,
// then the menu closes (a menu deletes itself when its window goes, so nothing of it is used after). The
// menus do no work of their own: they open a window through the main window or post it a message whose
// handler does the work.
#pragma once

#include <string>

#include "foundation/menus/CMenuWnd.h"

class MainFrame;

class CMainWindowMenu : public CMenuWnd {
public:
    CMainWindowMenu(LPCTSTR pszSkinFile, int id, int kind);

    int GetId() const { return m_id; }
    int GetKind() const { return m_kind; }

protected:
    void Notify(DuiLib::TNotifyUI& msg) override;
    // The tray menu acts on an item before it closes; every other menu closes first.
    virtual bool ActsBeforeClosing() const { return false; }
    virtual void OnItem(const std::wstring& item) = 0;

    // The items every menu that has them treats alike; true when `item` was one of them.
    // `pellithKind` is the kind code the message manager is given for this menu's peer.
    bool CommonItem(const std::wstring& item, int pellithKind);
    static void OpenMailItem(CMainWindowMenu& menu, int pellithKind);
    // "menu_copy_account": the row's account to the clipboard, when the session knows it.
    void CopyAccount();
    void PostToMain(UINT message, WPARAM wParam, LPARAM lParam);
    // Opens the message manager and has it select the peer.
    void ShowPellithAndSelect(int kindCode);
    // Opens the settings dialog at the page, then posts it the message when it is open.
    void ShowSystemSetPage(int page, UINT message);
    // The label of an item (its first child), or null.
    DuiLib::CControlUI* FirstChildOf(LPCTSTR item);
    static MainFrame* Main();
    static int MyMemberId();

    int m_id;
    int m_kind;
};
