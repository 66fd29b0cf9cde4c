// The program's one top-level window: the "mainswitch" tab holds the login page (page 0) and the main
// panel (page 1). It owns the sign-in worker, the observer every dialog and chat window registers with,
// and the sign-in state flags the sign-in life cycle drives.
#pragma once

#include <list>
#include <string>

#include <win32/ui_thread.h>

#include "core/wire/CLoginThread.h"
#include "core/session/CPendingContactRequests.h"
#include "core/interfaces/IChatHost.h"
#include "core/interfaces/IContactDialogs.h"
#include "core/interfaces/ITradeHost.h"
#include "core/interfaces/MainWindowCalls.h"
#include "core/wire/SignInStates.h"
#include "core/mainwindow/CWorkSpaceDialog.h"
#include "foundation/CWndShadowEx.h"
#include "foundation/ObserverImpl.h"
#include "foundation/ProgramMessages.h"

struct CSavedLogin;
class INetSocket;
class CMsgUploadTask;
class CMainMenuHost;
namespace PushPack {
class XunjiaInfo_s2c;
}

// The workspace panel (its buttons, areas and shortcuts) is the main window's base, with its own share of
// the clicks and of message 1230.
class MainFrame : public CWorkSpaceDialog,
                  public ReceiverImpl<int, SkinChangedParam>,
                  public MainWindowCalls,
                  public IChatHost,
                  public ITradeHost {
public:
    static constexpr UINT kAutoLoginDelayMs = 400;
    static constexpr int kLoginPage = 0;
    static constexpr int kMainPanelPage = 1;
    // The running view of "logintab" while a sign-in is in progress.
    static constexpr int kLoginFormTab = 0;
    static constexpr int kLoginRunningTab = 1;

    MainFrame();
    ~MainFrame() override;

    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // The login page.
    void OnWindowInit();
    void OnLoginClick();
    void OnLoginCancel();
    void FillSavedLogins();
    bool OnRemoveAccountEvent(void* param);
    void OnRemoveSavedLogin(WPARAM userId);
    // The login page's part of the sign-in result (1124).
    void OnLoginResult(WPARAM success, LPARAM errorCode);
    // Writes the signed-in account to the saved-login database and the in-memory list.
    void SaveSignedInLogin();
    bool SwitchPage(bool mainPanel);
    void SetLoginPageBackground();
    void SetMainPanelBackground();
    bool OpenLoginInfoDB();
    void ShowCompanyLogo(const std::wstring& logoUrl);
    void OnSignUpClick();

    // ---- Window placement and server configuration --------------------------------------------------
    // Declared here by the start-up work (LoadWindowPlacement, SaveWindowPlacement, LoadServerConfig),
    // implemented in MainFrame_Placement.cpp. Until then OnWindowInit gives the sign-in worker the
    // access-layer endpoint set with SetAccessServer.
    // Folder of the shipped server file: the program folder's "Config\".
    static std::wstring ConfigFolder();
    // The placement file, in the data folder's "Config\" (the program folder's unless a test set its own).
    std::wstring PlacementFilePath() const;
    // The main panel, not the login page, is the page on the screen.
    bool IsMainPanelShown();
    void LoadWindowPlacement(int& width, int& height, int& x, int& y, int& workspace);
    void SaveWindowPlacement();
    void LoadServerConfig();
    // ---- end of placement and server configuration --------------------------------------------------

    // ---- Signed-in life cycle and the main window's messages -----------------------------------------
    // The life cycle after a sign-in (MainFrame_Lifecycle.cpp) and the custom-message table with
    // PostAndBroadcast (MainFrame_Messages.cpp).
    static constexpr UINT kFirstRunDelayMs = 500;
    static constexpr UINT kLoadingMarkDelayMs = 2000;
    static constexpr UINT kNewVersionDelayMs = 100000;
    static constexpr UINT kOfflineRequestDelayMs = 5000;

    // Posts the message to the main window from any thread; the main window hands it on to every
    // registered window on its own thread. False when it could not be posted.
    BOOL PostAndBroadcast(UINT message, WPARAM wParam, LPARAM lParam);
    // One row of the custom-message table (dispatched by HandleCustomMessage).
    struct MessageRow {
        UINT message;
        void (*handle)(MainFrame& frame, WPARAM wParam, LPARAM lParam);
        bool handled;    // sets handled to true
        bool broadcast;  // handed on to every registered window as well
    };
    static const MessageRow* FindMessageRow(UINT message);

    void OnReconnectResult(WPARAM success, LPARAM errorCode);
    // What a successful sign-in does after the login page saved it: the user's folders and settings,
    // the management entry, and the socket handed to a new engine.
    void ContinueSignIn(bool fresh);
    void OnConnectionLost(WPARAM reason);
    void EnterMainPanel() override;
    void OnListsLoaded();
    void OnLoadingFailed() override;
    bool OnLifeTimer(UINT_PTR id);
    void OnSetMyState(WPARAM state);
    void OnLoginOrReconnect();
    bool Logout(bool forced);
    void Exit();
    void CheckNewVersion();
    void ShowNewVersionBox();
    void PrepareUserFolders();
    void StartStockRefreshThread();
    void LoadMyFont();
    void StartOfflineRequestTimer() override;
    void OnVoiceDecoderData(HWND sender, const COPYDATASTRUCT* data);
    void ShowPresenceOffline();
    SignInStates::State LifeState() const;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    int ReconnectAttempts() const { return m_reconnectAttempts; }
    bool IsNewVersionPending() const { return m_newVersionPending; }
    // Where a new engine comes from (the engine library's factory unless a test replaces it).
    using EngineFactory = INetSocket* (*)();
    void SetEngineFactory(EngineFactory factory) { m_engineFactory = factory; }

    // The main panel's side, called by the life cycle and the receive handlers: each rebuilds its list
    // through the panel lists the entry installs (MainFrame_Panel.cpp).
    void RebuildOrganizeList() override;
    void RebuildContactList() override;
    void RebuildCommunityList() override;
    void RebuildDiscGroupList() override;
    void RebuildRecentList(bool readStore);
    void ShowWorkSign() override;
    void ShowCompanyShortName();
    void ShowToday();
    void SetPresence(int state);
    void OnMemberChanged(WPARAM memId);
    // The main panel's management buttons, shown by the own rights.
    void ShowRightsControls();
    void OnContactsLoading(WPARAM done);
    void OnGroupsLoading(WPARAM done);
    void ShowWorkspace();
    void HideWorkspace();
    void ShowTodaySchedules();
    // The office windows: the calendar popup, the schedule window and the notebook.
    void ShowCalendarDialog();
    void ShowDayScheduleDialog();
    void ShowNoteBookDialog();
    void RegisterHotKeys();
    void ShowTip(const std::wstring& text) override;
    void OnGetAppInfoResponse(const LoginMsgPack::GetAppInfoResponse& answer) override;
    void OnWebNotifyArrived(const ChatMsgPack::WebNotifyMsg_s2c& message) override;
    void OnWebNotifyRefused(int errorCode) override;
    // ---- end of the life cycle and messages -------------------------------------------------------------

    // ---- Main panel, its menus and the windows they open ---------------------------------------------
    // The menus' and the chat windows' targets (MainFrame_Menus.cpp). The discussion-group dialog, the
    // message manager, the mail entry and the settings dialog are not in the program: these open nothing
    // and report no window.
    void ShowCreateDiscGroupDialog();
    void ShowCreateDiscGroupDialog(const std::set<int>& preselected) override;
    void ShowPellithDialog() override;
    // The message manager opened on one of its fixed entries (ITradeHost's request kinds of message 1225).
    void ShowPellithEntry(LPARAM request) override;
    // The record button's and the pages' way in: the Ravelto inquiries.
    void OpenPellith() { ShowPellithEntry(kPellithRavelto); }
    void OpenMail() override;
    void ShowSystemSetDialog(int page) override;
    HWND PellithDialogWindow() const override;
    HWND SystemSetDialogWindow() const;
    HWND ChatDialogWindow(int memId) const;
    // The tray icon's menu request: the menu opens at the cursor by the tray menu's placement rule.
    void ShowTrayMenu(POINT cursor);
    // Someone asks to add the user as a contact: one request dialog per requester (the dialog itself,
    // CRequestAddContactDialog, comes with the contact dialogs and closes its entry when answered).
    // False when that requester's dialog is already open.
    bool ShowRequestAddContactDialog(const PendingContactRequest& request) override;
    void SetXunbaoRecUnread(bool unread) override;
    CPendingContactRequests& PendingContactRequestDialogs() { return m_pendingContactRequests; }
    // WM_HOTKEY for the three hot keys, and the tray icon's mouse messages (callback 1126).
    void OnHotKey(int id);
    void OnTrayNotify(UINT mouseMessage);
    // Opens the newest pending conversation; with none pending the main window comes to the front.
    void OpenNextPending();
    // The main panel's control events (MainFrame_Panel.cpp); true when the event was the panel's.
    bool OnPanelNotify(DuiLib::TNotifyUI& msg);
    void OnSignatureKillFocus();
    void ApplyWorkspace(bool show);
    // Whether the workspace panel is open (its show button's visibility also drops while the login page
    // hides the main panel, so the state is kept here).
    bool IsWorkspaceShown() const { return m_workspaceShown; }
    bool m_workspaceShown = false;
    CPendingContactRequests m_pendingContactRequests;
    // The targets of the menus' and workers' messages (MainFrame_Dialogs.cpp). Those whose dialog is
    // not built yet keep their names and do what can be done without it.
    void ShowCreateCommDialog();                              // 1129
    void OnCreateContactGroup(WPARAM w, LPARAM l);            // 1133
    void OnRenameContactGroup(WPARAM w, LPARAM l);            // 1134
    void OnDeleteContactGroup(int groupId);                   // 1135
    void OnAddMemberToContacts(int memId);                    // 1136
    void OnDeleteContact(int contactId);                      // 1137
    void OnAddContact();                                      // 1138
    void ShowApplyToCommDialog();                             // 1141
    void OnSystemMenu(int action);                            // 1228
    void OnLeaveDiscGroup(int groupId);                       // 1235
    void OnLeaveCommunity(int communityId);                   // 1236
    int ShowCommunitySetDialog(int communityId, HWND owner) override;  // 1237
    void OnShowCard(bool department, int id);                 // 1238
    void ShowCardAt(bool department, int id, POINT anchorInWindow);
    // WM_MOUSEHOVER: resting on a picture in the organisation or contact tab shows that row's card.
    void OnPointerRests(POINT point);
    // The pointer over a row's picture asks to hear when it rests there; leaving the picture (or the
    // window) starts the open card's one-second close.
    void OnPointerMoved(bool inWindow, POINT point);
    bool m_pointerOnPicture = false;
    void OnMoveContact(int contactId);                        // 1239
    void ShowAboutDialog();                                   // 1246
    void ShowWebNotifyDialog(int receiverId, int kind);       // 1251
    void ShowVersionInfoDialog();
    // True (and the refusal shown) when the user lacks the right a window needs.
    bool RefusedRight(unsigned right);
    void OnScheduleDue(int scheduleId);                   // 1263
    void OnSnoozeReminder(int minutes, int scheduleId);   // 1264
    void OnSpiderResult(WPARAM success, LPARAM fetcher);  // 1266
    // The web pages shown inside the program (MainFrame_WebPages.cpp) and the page fetch they ask for.
    void ShowApproceDialog() override;
    void ShowStockDialog();
    // The stock import window; the stock auto-refresh settings (right 12), modal.
    void ShowUploadStoreDialog();
    void ShowAutoRefreshDialog();
    void ShowManageDialog();
    // The inquiry window and the latest urgent purchases (MainFrame_Trade.cpp).
    void ShowXunjiaDialog();
    void ShowBuyIcDialog();
    // The quotation window for a received inquiry, after the right and age checks.
    void ShowBaojiaDialog(const PushPack::XunjiaInfo_s2c& inquiry);
    void ShowNorvexManageDialog(int page) override;
    void StartSpider(const std::wstring& url, int kind);
    void OnShowFunctionTip(int step);                     // 1269
    void OnScreenShotDone(WPARAM result);                 // 5024
    void StartScreenShotFromHotKey();
    // At 2038: the pending messages and the schedules of the signed-in user's store.
    void LoadPendingAndSchedules();
    // The main window's background picture and colour, which the dialogs it opens take over.
    IContactDialogs::Look DialogLook();
    // ---- end of the main panel and its menus ------------------------------------------------------------

    // ---- Conversations (MainFrame_Chat.cpp) -----------------------------------------------------------
    // Opening a conversation's window; each brings an open one to the front. Null when none was opened
    // (the own id, or a window kind the chat subsystem does not make yet).
    HWND OpenChatDialog(int memId) override;
    HWND OpenTempChatDialog(int visitorId);
    HWND OpenGroupChatDialog(int groupId);
    HWND OpenCommChatDialog(int communityId);
    // The member's window opens (or comes to the front) and is asked to choose a file to send (1233).
    void OpenChatToSendFile(int memId);
    // A shake from the member: its window opens (or comes to the front) and is told to shake (1142).
    void OnShakeReceived(int memId) override;
    // The chat windows hand a message with local pictures here to be sent after the uploads.
    void StartMsgUploadTask(int chatType, int receiverId, const std::wstring& markup,
                            const std::list<std::wstring>& pictures) override;
    // 21525: an upload of a message picture ended (index, success).
    void OnMsgUploadResult(int index, bool success);
    // ---- end of conversations ---------------------------------------------------------------------------

    // ---- Recent list and locating in the panel (MainFrame_Panel.cpp) ----------------------------------
    // The chat windows call this whenever a message is sent or received in a conversation.
    void AddRecentConversation(int id, int conversationType) override;
    void ShowRecentOnTop(int id, int conversationType, const std::wstring& name);
    void OnPeerChosen(int id, int kind);  // 1225
    void LocateInPanel(int id, int kind);
    void OnLocateMyself();                              // 1241
    void OnRemoveRecent(int id, int conversationType);  // 1240: id 0 removes every row
    void OnWebVisitorChanged(int visitorId);            // 2056
    void OnCompanyInfoChanged(WPARAM changed);          // 2051
    void OnCompanyLogoChanged();
    void ShowNoRecentTip();
    // The rows of the panel's lists: a double click opens the conversation or folds the tree row, a
    // click on the expander folds it, and a right click opens the row's menu.
    void OnRowActivated(DuiLib::CControlUI* row);
    void OnRowClicked(DuiLib::CControlUI* row, POINT cursor);
    void OnListMenu(DuiLib::CControlUI* list, POINT cursor);
    // The search box and its popup (1224 keys to it, 1143 and 1226 back from it).
    void ShowSearchPopup(const std::wstring& text);
    void OnSearchKillFocus();
    void OnFocusSearchEdit();   // 1143
    void OnFocusSearchClose();  // 1226
    // A press on the window's frame takes the focus out of the search and signature boxes.
    void OnNcLButtonDown();
    HWND SearchPopupWindow() const;
    // 1230 from the logo download: the remembered logo shows once it is on disk.
    void OnLogoDownloaded(WPARAM cookie, LPARAM success);
    // Where downloaded company logos are kept: the data folder's "UserData\logo\".
    std::wstring LogoFolder() const;
    const std::wstring& CompanyLogoPath() const { return m_companyLogoPath; }
    // The chat and tool menus' host, installed from the window's start to its end.
    void InstallMenuHost();
    void RemoveMenuHost();
    CMainMenuHost* m_menuHost = nullptr;
    // ---- end of the recent list and locating ------------------------------------------------------------

    void SetAccessServer(const std::string& host, int port);
    // Where "Config\config.dll" and "UserData\" live: the program folder unless set (tests use their
    // own folder). Ends with a separator.
    void SetDataFolder(const std::wstring& folder) { m_dataFolder = folder; }
    std::wstring DataFolder() const;

    CLoginThread& LoginThread() { return m_loginThread; }
    ObserverImpl<int, SkinChangedParam>& Observer() { return m_observer; }
    bool IsSignedIn() const override { return m_signedIn; }
    // What the chat windows ask of the main window besides the calls above.
    HWND MainWindowHandle() const override { return m_hWnd; }
    bool MainBackgroundColor(DWORD& color) const override;
    void AddSkinReceiver(ReceiverImpl<int, SkinChangedParam>* receiver) override {
        m_observer.AddReceiver(receiver);
    }
    bool IsOnLoginPage() const { return m_onLoginPage; }
    bool IsSignInRunning() const { return m_signInRunning; }
    int GetPresence() const { return m_presence; }
    bool IsFirstRun() const { return m_firstRun; }
    void SetFirstRun(bool firstRun) { m_firstRun = firstRun; }
    // The socket of the last successful sign-in from the login page, until the engine takes it.
    SOCKET SignedInSocket() const { return m_signedInSocket; }
    // The background picture name handed to dialogs ("bg0.png"), empty when "bg" has no picture.
    std::wstring DialogBackgroundName();

    HWND GetNotifyWnd() override { return m_hWnd; }
    int Receive(SkinChangedParam param) override;

protected:
    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFolder() override;
    DuiLib::CDuiString GetSkinFile() override;
    LRESULT ResponseDefaultKeyEvent(WPARAM wParam) override;
    DuiLib::UILIB_RESOURCETYPE GetResourceType() const override;
    LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    // Fills the form from one saved login; the auto-login timer starts only when asked.
    void FillForm(const CSavedLogin* login, bool startAutoLogin);
    // The drop-down of saved accounts from the in-memory list, the form left as it is.
    void FillAccountList();
    void ClearForm();
    void OnAccountSelected();
    void ShowLoginRunning(bool running);
    void FocusEditAtEnd(LPCTSTR name);
    DuiLib::CControlUI* Find(LPCTSTR name);
    // The main panel's control events (MainFrame_Panel.cpp).
    bool SelectListTab(int index);
    bool SelectGroupsPage(bool communities);
    void ShowLeftPanel(DuiLib::CControlUI* pressed, bool show);
    void OnCreateGroupClick(DuiLib::TNotifyUI& msg);
    void OnSignatureTipClick(DuiLib::CControlUI* tip);
    void OnSearchTipClick(DuiLib::CControlUI* tip);
    void OnSearchCloseClick(DuiLib::CControlUI* close);
    void ShowGroupListOrTip(const wchar_t* listName, const wchar_t* tipName, bool communities);
    DuiLib::CControlUI* BuildSubSkin(LPCTSTR skinFile);

    int m_backgroundIndex = 0;
    ObserverImpl<int, SkinChangedParam> m_observer;
    std::list<CMsgUploadTask*> m_uploadTasks;
    std::wstring m_companyLogoPath;
    int m_companyLogoCookie = -1;
    DuiLib::CControlUI* m_complogo = nullptr;
    DuiLib::CControlUI* m_contactgetting = nullptr;
    DuiLib::CControlUI* m_contactgetted = nullptr;
    DuiLib::CControlUI* m_groupgetting = nullptr;
    DuiLib::CControlUI* m_groupgetted = nullptr;
    DuiLib::CControlUI* m_btnDepartMgn = nullptr;
    DuiLib::CControlUI* m_btnregedit = nullptr;
    DuiLib::CControlUI* m_txtVersion = nullptr;
    DuiLib::CControlUI* m_btnDailay = nullptr;
    DuiLib::CControlUI* m_btnapprove = nullptr;
    DuiLib::CControlUI* m_btnXunbaoRec = nullptr;
    DuiLib::CControlUI* m_btnShowSpace = nullptr;
    DuiLib::CControlUI* m_btnHideSpace = nullptr;
    DuiLib::CControlUI* m_rigWorkspace = nullptr;
    DuiLib::CControlUI* m_bottomSetbtn = nullptr;
    bool m_awayByHand = false;
    CLoginThread m_loginThread;
    bool m_signedIn = false;
    int m_presence = 3;
    bool m_onLoginPage = true;
    int m_reconnectAttempts = 0;
    bool m_signInRunning = false;
    bool m_firstRun = false;

    SOCKET m_signedInSocket = INVALID_SOCKET;
    std::wstring m_dataFolder;
    std::string m_accessHost;
    int m_accessPort = 0;
    // Life cycle (MainFrame_Lifecycle.cpp).
    bool HandOverSocket(SOCKET socket, bool fresh);
    void StartReconnect();
    void BackToLoginPage(const wchar_t* failureText);
    bool m_reconnectPending = false;  // timer 1005 runs, or a refused reconnection waits for the user
    // Whether the workspace panel was open when the main panel was last left (or as the placement file
    // last said): what a placement saved from the login page records for the next sign-in.
    bool m_workspaceLeftOpen = false;
    bool m_newVersionPending = false;
    HWND m_newVersionBox = nullptr;
    HWND m_screenShot = nullptr;  // the capture the hot key opened, until its 5024
    EngineFactory m_engineFactory = nullptr;

    // Keeps the parsed item mark-up, so every saved-account item after the first reuses it.
    DuiLib::CDialogBuilder m_comboItemBuilder;
};
