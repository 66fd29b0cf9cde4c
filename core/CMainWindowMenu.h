// The base of the main window's popup menus: an item released is handed to the concrete menu by name,
// then the menu closes (a menu deletes itself when its window goes, so nothing of it is used after). The
// menus do no work of their own: they open a window through the main window or post it a message whose
// handler does the work.
#pragma once

#include <string>

#include "foundation/CMenuWnd.h"

class MainFrame;

// Messages the menus post, as (wParam, lParam) the receivers read them.
namespace MenuMessage {
constexpr UINT kOpenCreateDiscGroup = 1128;   // (0, 0)
constexpr UINT kOpenCreateCommunity = 1129;   // (0, 0)
constexpr UINT kCreateContactGroup = 1133;    // (group or root id, kind)
constexpr UINT kRenameContactGroup = 1134;    // (group id, 0)
constexpr UINT kDeleteContactGroup = 1135;    // (group id, 0)
constexpr UINT kAddMemberAsContact = 1136;    // (member id, 0)
constexpr UINT kDeleteContact = 1137;         // (contact id, 0)
constexpr UINT kOpenAddContact = 1138;        // (0, 0)
constexpr UINT kOpenApplyToCommunity = 1141;  // (0, 0)
constexpr UINT kSystemCommand = 1228;         // (0 options, 1 receive folder, 2 tips, 6 feedback, 0)
constexpr UINT kChooseFileToSend = 1233;      // to a chat window: (0, 0)
constexpr UINT kLeaveDiscGroup = 1235;        // (group id, 0)
constexpr UINT kLeaveCommunity = 1236;        // (community id, 1 when dismissing it)
constexpr UINT kCommunitySettings = 1237;     // (community id, 0)
constexpr UINT kShowCard = 1238;              // (0 member or 1 department, id)
constexpr UINT kMoveContact = 1239;           // (contact id, 0)
constexpr UINT kRemoveRecent = 1240;          // (0, 0) all, or (id, kind code) one row
constexpr UINT kLocateMyself = 1241;          // (0, 0)
constexpr UINT kShowPicturePage = 1242;       // to the settings dialog: (0, 0)
constexpr UINT kShowPasswordPage = 1243;      // to the settings dialog: (0, 0)
constexpr UINT kLoginOrReconnect = 1244;      // (0, 0)
constexpr UINT kExit = 1245;                  // (0, 0)
constexpr UINT kAbout = 1246;                 // (0, 0)
constexpr UINT kLogout = 1247;                // (0, 0)
constexpr UINT kSetMyState = 1250;            // (0 online, 1 away, 2 busy, 0)
constexpr UINT kOpenBulletin = 1251;          // (id, target kind)
}  // namespace MenuMessage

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
