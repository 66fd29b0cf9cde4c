// The main window's side of a signed-in period: the sign-in result, the hand-over of the socket to
// the network engine, the loading chain's arrival at the main panel, the timers 1002 to 1007, the
// reconnection back-off, own presence, logout, exit and close.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <filesystem>
#include <new>

#include "core/CAppContext.h"
#include "core/config/CClientConfig.h"
#include "core/config/CLoginInfoDB.h"
#include "core/wire/CMsgUploadTask.h"
#include "core/wire/COperatorApp.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "core/session/CSignInRecords.h"
#include "core/workers/CSystemFreeListen.h"
#include "foundation/CWindowRegistry.h"
#include "core/config/ClientVersion.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/mainwindow/MainFrame.h"
#include "core/interfaces/IStockUpload.h"
#include "core/mainwindow/MainWindowRights.h"
#include "core/dialogs/CNewVerMessageBox.h"
#include "core/wire/CPendingSink.h"
#include "foundation/FileSystemHelper.h"
#include "core/workers/ReconnectBackoff.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/TextConvert.h"
#include "netengine/INetSocket.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr int kBoxNotice = 0;
constexpr int kBoxConfirm = 1;
// Indices for HasRight, read by ShowRightsControls, where the management right outweighs that of a
// department's administrator.
constexpr int kRightDepartmentAdmin = 5;
constexpr int kRightManagement = 6;

// Reads the session data, so the answer is the signed-in user's only between ApplySignIn and
// ClearForLogout.
int MyId() {
    return CSessionData::Instance().GetMyUserInfo().memid();
}

// The idle listener's thread gets copies of what it reads, never the configuration or the session data.
void PublishIdleInputs() {
    CSystemFreeListen& listen = CSystemFreeListen::Instance();
    listen.SetIdleMinutes(CClientConfig::Instance().idleMinutes);
    listen.SetOwnMemId(MyId());
}

// One open window of any of the four kinds is enough for Logout and Exit to ask the user first.
bool AnyChatWindowOpen() {
    const CWindowRegistry& registry = CWindowRegistry::Instance();
    return registry.HasTempChatDialogs() || registry.HasChatDialogs() || registry.HasCommChatDialogs() ||
           registry.HasGroupChatDialogs();
}

void CloseAllChatWindows() {
    CWindowRegistry& registry = CWindowRegistry::Instance();
    registry.CloseAllTempChatDialogs();
    registry.CloseAllChatDialogs();
    registry.CloseAllCommChatDialogs();
    registry.CloseAllGroupChatDialogs();
}

// The per-user values of the configuration go back to their defaults, so the next user of this
// program inherits nothing from the previous one. The servers and the plain font stay.
void ResetPerUserConfig() {
    CClientConfig& config = CClientConfig::Instance();
    // A newly built configuration supplies the defaults, so they are written down in one place
    // only. A new per-user setting needs its own line below, or the next user inherits it.
    const CClientConfig defaults;
    config.chatFont.CopyFrom(defaults.chatFont);
    config.localIp = defaults.localIp;
    config.receivedFilesFolder = defaults.receivedFilesFolder;
    config.picturesFolder = defaults.picturesFolder;
    config.voiceFolder = defaults.voiceFolder;
    config.autoStart = defaults.autoStart;
    config.idleMinutes = defaults.idleMinutes;
    config.closeHides = defaults.closeHides;
    config.showMainHotKeyOn = defaults.showMainHotKeyOn;
    config.captureHotKeyOn = defaults.captureHotKeyOn;
    config.nextMessageHotKeyOn = defaults.nextMessageHotKeyOn;
    // The idle limit is back at its default by now. Without this call the listener's thread would
    // go on with the previous user's copy. Logout has cleared the session data before it comes
    // here, so the old id is not published again either.
    PublishIdleInputs();
    config.showMainHotKey = defaults.showMainHotKey;
    config.captureHotKey = defaults.captureHotKey;
    config.nextMessageHotKey = defaults.nextMessageHotKey;
    config.loginTip = defaults.loginTip;
    config.bulletinTip = defaults.bulletinTip;
    config.offlineFileTip = defaults.offlineFileTip;
    config.inquiryTip = defaults.inquiryTip;
    config.quotationTip = defaults.quotationTip;
    config.sound = defaults.sound;
    config.qqPurchaseTip = defaults.qqPurchaseTip;
    config.visitorClickTip = defaults.visitorClickTip;
    config.localMail = defaults.localMail;
    config.localMailProgram = defaults.localMailProgram;
    config.webMailPage = defaults.webMailPage;
    config.lastSearchText = defaults.lastSearchText;
    config.captureHidesWindow = defaults.captureHidesWindow;
    config.enterSends = defaults.enterSends;
    config.showLunarDates = defaults.showLunarDates;
    config.schedulesAtSignIn = defaults.schedulesAtSignIn;
    // The parser holds switches of its own, filled from the configuration in OnListsLoaded.
    // Resetting the configuration alone would leave the previous user's choice at work there.
    CParserApp::Tips() = TipSwitches();
}

// Windows finds a hot key by the window and this number, so the three numbers must be those under
// which the keys were registered.
void UnregisterHotKeys(HWND window) {
    UnregisterHotKey(window, 598);
    UnregisterHotKey(window, 600);
    UnregisterHotKey(window, 599);
}

// Stored under the user's own id, so it has to run while the session still knows the user and the
// record store is still open.
void StoreLastSearchText() {
    std::string text = WideToUtf8String(CClientConfig::Instance().lastSearchText);
    UpdateLastSearchInfo(MyId(), text);
}

}  // namespace

// The state is worked out from the flags at each call and not kept anywhere. Whoever changes one
// of the flags changes the state with it.
SignInStates::State MainFrame::LifeState() const {
    KORVANE_DCHECK_UI_THREAD();
    return SignInStates::FromFlags({m_signedIn, m_onLoginPage, m_signInRunning}, m_reconnectPending);
}

void MainFrame::OnReconnectResult(WPARAM success, LPARAM errorCode) {
    KORVANE_DCHECK_UI_THREAD();
    if (success != 0) {
        ContinueSignIn(false);
        return;
    }
    // Set on a refusal as well, although no timer is started then: OnSetMyState needs this flag to
    // let the user reconnect by hand.
    m_reconnectPending = true;
    if (errorCode == CLoginThread::kRefused) {
        // The password no longer holds: no further attempt until the user chooses online or logs out.
        ShowMessageBox(m_hWnd, kBoxNotice, L"登录失败，用户名或密码错误!", kNoticeCaption);
        return;
    }
    SetTimer(m_hWnd, ProgramTimer::kReconnect, ReconnectBackoff::DelayForAttempts(m_reconnectAttempts),
             nullptr);
}

// A sign-in from the login page (fresh) and a successful reconnection meet here. The first loads
// everything that belongs to the user. The second keeps what is already loaded and only ends the
// back-off.
void MainFrame::ContinueSignIn(bool fresh) {
    KORVANE_DCHECK_UI_THREAD();
    CSignInRecords& records = CSignInRecords::Instance();
    // Has to come first: MyId and the checks of rights further down read the session data that
    // this call fills.
    CSessionData::Instance().ApplySignIn(records.GetMyUserInfo(), records.GetMyCompanyInfo());
    if (fresh) {
        CheckNewVersion();
        ShowWorkSign();
        ShowCompanyShortName();
        // This also opens the user's record store, ahead of the font, the search text and the
        // switches that are read below.
        PrepareUserFolders();
        StartStockRefreshThread();
        LoadMyFont();
        LoadMyApps();
        const int myId = MyId();
        std::string text;
        if (GetLastSearchInfo(myId, text)) {
            std::wstring wide;
            if (Utf8ToWide(text.c_str(), wide)) {
                CClientConfig::Instance().lastSearchText = wide;
            }
        }
        CClientConfig& config = CClientConfig::Instance();
        int screen = 0;
        int chat = 0;
        // When nothing is stored the call fails and the two settings keep the values they had.
        if (GetScreenAndChatInfo(myId, screen, chat)) {
            config.captureHidesWindow = screen;
            config.enterSends = chat;
        }
        int today = 0;
        int lunar = 0;
        if (GetSchedlueSetInfo(myId, today, lunar)) {
            config.schedulesAtSignIn = today;
            config.showLunarDates = lunar;
        }
    } else {
        // The next loss of the connection starts its waiting times from the beginning again.
        m_reconnectAttempts = 0;
        m_reconnectPending = false;
    }
    // Needed after a reconnection too, because the rights may have changed while the client was
    // off line.
    ShowRightsControls();

    // A fresh sign-in has left its socket in m_signedInSocket, while a reconnection's is still
    // with the login thread. The member is cleared at once so that the socket has a single owner:
    // HandOverSocket, which closes it when the engine does not take it.
    SOCKET socket = fresh ? m_signedInSocket : m_loginThread.TakeSocket();
    m_signedInSocket = INVALID_SOCKET;
    if (!HandOverSocket(socket, fresh)) {
        return;
    }
}

// Takes over the socket in every case. True means the engine runs on it; false means the socket is
// closed and the way back, login page or timer, has already been prepared.
bool MainFrame::HandOverSocket(SOCKET socket, bool fresh) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // Only records the local address. inet_ntoa writes IPv4 addresses, hence the check of the
    // family. A failure leaves localIp as it was and does not stop the hand-over.
    if (socket != INVALID_SOCKET &&
        getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&local), &length) == 0 &&
        local.sin_family == AF_INET) {
        std::wstring address;
        if (Utf8ToWide(inet_ntoa(local.sin_addr), address)) {
            CClientConfig::Instance().localIp = address;
        }
    }
    // A factory that has been set supplies the engine in place of CreateNetSocket. Without a valid
    // socket no engine is made at all, and the branch below treats that like a refusal.
    INetSocket* engine =
        socket != INVALID_SOCKET ? (m_engineFactory ? m_engineFactory() : CreateNetSocket()) : nullptr;
    if (engine == nullptr || engine->Attach(socket) == 0) {
        if (socket != INVALID_SOCKET) {
            closesocket(socket);
        }
        if (engine != nullptr) {
            engine->Release();
        }
        // Refused by the engine: a fresh sign-in goes back to a usable login page with the failure
        // text, a reconnection waits for its next attempt.
        if (fresh) {
            BackToLoginPage(LoginPageRules::TextForCode(CLoginThread::kLoginServerFailed).text);
        } else {
            m_reconnectPending = true;
            SetTimer(m_hWnd, ProgramTimer::kReconnect,
                     ReconnectBackoff::DelayForAttempts(m_reconnectAttempts), nullptr);
        }
        return false;
    }
    // The order matters: the sender gets its window and engine and the parser is added before the
    // first request goes out. A reply that came earlier would find no parser to read it.
    COperatorApp& sender = COperatorApp::Instance();
    sender.SetNotifyWindow(m_hWnd);
    sender.SetEngine(engine);
    auto* parser = new CParserApp(sender, CSessionData::Instance(), m_hWnd, this);
    parser->AddRef();
    engine->AddParser(parser);
    if (fresh) {
        const CSessionData& session = CSessionData::Instance();
        sender.SendOrganizeRequest(static_cast<int>(session.GetMyCompanyInfo().compid()), MyId());
        // Now neither signed in nor on the login page: that is how the loading phase is told
        // apart. EnterMainPanel ends it by setting m_signedIn; OnLoadingFailed and
        // OnConnectionLost recognise it by these flags.
        m_onLoginPage = false;
    } else {
        // After a reconnection the panel is still up, so the signed-in period resumes at once,
        // without the loading chain and EnterMainPanel.
        m_signedIn = true;
        PublishIdleInputs();
        CAppContext::Instance().signedIn = true;
        // The server took the reconnection as a sign-in on line and tells nobody back, not even this
        // client: the own state shows on line again here, or it would stay grey for the whole session.
        if (COrgMemData* me = CSessionData::Instance().GetMyMember()) {
            me->DeskState = kStateOnline;
        }
        m_awayByHand = false;
        CAppContext::Instance().awayByHand = false;
        SetPresence(kStateOnline);
        // OnConnectionLost has shown all contacts off line, so their login states are asked for
        // afresh.
        sender.SendGetAllContactLoginInfoRequest();
    }
    return true;
}

// The text is shown last, when flags, timer and page already fit the login page. A null text means
// going back without a message.
void MainFrame::BackToLoginPage(const wchar_t* failureText) {
    COperatorApp::Instance().Close();
    m_onLoginPage = true;
    m_signedIn = false;
    m_signInRunning = false;
    m_reconnectPending = false;
    KillTimer(m_hWnd, ProgramTimer::kReconnect);
    SwitchPage(false);
    if (failureText != nullptr) {
        ShowMessageBox(m_hWnd, kBoxNotice, failureText, kNoticeCaption);
    }
}

void MainFrame::OnLoadingFailed() {
    KORVANE_DCHECK_UI_THREAD();
    // All three flags false means that the loading after a fresh sign-in is under way. In any
    // other state a late failure report changes nothing.
    if (!m_signedIn && !m_onLoginPage && !m_signInRunning) {
        BackToLoginPage(LoginPageRules::TextForCode(CLoginThread::kLoginServerFailed).text);
    }
}

void MainFrame::EnterMainPanel() {
    KORVANE_DCHECK_UI_THREAD();
    // A repeated arrival changes nothing, so the page, the presence and the first-run timer are
    // set once in each signed-in period.
    if (m_signedIn) {
        return;
    }
    m_signedIn = true;
    PublishIdleInputs();
    CAppContext::Instance().signedIn = true;
    SetPresence(kStateOnline);
    if (DuiLib::CControlUI* name = Find(L"mainMemName")) {
        const COrgMemData* me = CSessionData::Instance().GetMyMember();
        // Without an own member record the name is left blank rather than showing the previous
        // user's.
        name->SetText(me != nullptr ? me->GetName().c_str() : L"");
    }
    const Msg::CompanyInfo& company = CSessionData::Instance().GetMyCompanyInfo();
    if (company.has_logourl() && !company.logourl().empty()) {
        std::wstring url;
        Utf8ToWide(company.logourl().c_str(), url);
        ShowCompanyLogo(url);
    }
    SwitchPage(true);
    ShowToday();
    // The check for a first run comes a little later, from OnLifeTimer, when the panel is already
    // on screen.
    SetTimer(m_hWnd, ProgramTimer::kFirstRun, kFirstRunDelayMs, nullptr);
}

void MainFrame::StartOfflineRequestTimer() {
    KORVANE_DCHECK_UI_THREAD();
    SetTimer(m_hWnd, ProgramTimer::kOfflineRequest, kOfflineRequestDelayMs, nullptr);
}

void MainFrame::OnListsLoaded() {
    KORVANE_DCHECK_UI_THREAD();
    RebuildOrganizeList();
    RebuildContactList();
    RebuildRecentList(true);
    CClientConfig& config = CClientConfig::Instance();
    // This switch was read from the store in ContinueSignIn, so it already holds the user's own
    // choice.
    if (config.schedulesAtSignIn) {
        ShowTodaySchedules();
    }
    const int myId = MyId();
    int autoStart = 0;
    int idle = 0;
    int closeIsExit = 0;
    int hotShow = 0;
    int hotCapture = 0;
    int hotMessage = 0;
    std::string showText;
    std::string captureText;
    std::string messageText;
    // Mind the order: the switches run show, capture, message, but the texts run show, message,
    // capture. All are of the same types, so the compiler would not notice a mix-up.
    if (GetSysSetNormal(myId, autoStart, idle, closeIsExit, hotShow, hotCapture, hotMessage, showText,
                        messageText, captureText)) {
        config.autoStart = autoStart != 0;
        config.idleMinutes = idle;
        config.closeHides = closeIsExit != 0;  // the column holds 1 for "hide to the tray"
        config.showMainHotKeyOn = hotShow;
        config.captureHotKeyOn = hotCapture;
        config.nextMessageHotKeyOn = hotMessage;
        Utf8ToWide(showText.c_str(), config.showMainHotKey);
        Utf8ToWide(captureText.c_str(), config.captureHotKey);
        Utf8ToWide(messageText.c_str(), config.nextMessageHotKey);
    }
    // Called after the user's row has been read, so the listener gets his idle limit.
    // EnterMainPanel could only publish the default.
    PublishIdleInputs();
    // The keys are registered once their texts and switches are in the configuration.
    RegisterHotKeys();
    // The places in the array are the store's order and must match the assignments below: tips[0]
    // is the sign-in tip, tips[5] the sound, tips[7] the visitor's click.
    int tips[8] = {};
    if (GetSysSetTip(myId, tips[0], tips[1], tips[2], tips[3], tips[4], tips[5], tips[6], tips[7])) {
        config.loginTip = tips[0] != 0;
        config.bulletinTip = tips[1] != 0;
        config.offlineFileTip = tips[2] != 0;
        config.inquiryTip = tips[3] != 0;
        config.quotationTip = tips[4] != 0;
        config.sound = tips[5] != 0;
        config.qqPurchaseTip = tips[6] != 0;
        config.visitorClickTip = tips[7] != 0;
    }
    // Without a row the defaults hold, not what the previous user of this program chose.
    CParserApp::SetTipsFromConfig(config);
    int useMail = 0;
    std::string program;
    std::string page;
    if (GetSysSetEmail(myId, useMail, program, page)) {
        config.localMail = useMail != 0;
        Utf8ToWide(program.c_str(), config.localMailProgram);
        Utf8ToWide(page.c_str(), config.webMailPage);
    }
    // A user already entered in the store, or a hidden window, gets the stored placement, with the
    // workspace only if its value is above 0. A user not entered yet, in a visible window, sees
    // the workspace at once. The entry itself is made by the first-run timer.
    if (IsExistMyId() || !IsWindowVisible(m_hWnd)) {
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        int workspace = 0;
        LoadWindowPlacement(width, height, x, y, workspace);
        if (workspace > 0) {
            ShowWorkspace();
        }
    } else {
        ShowWorkspace();
    }
}

// True means the timer was one of those handled here, false leaves it to the caller. Windows
// repeats a timer until it is killed, so each case kills its own first and thereby fires once.
bool MainFrame::OnLifeTimer(UINT_PTR id) {
    KORVANE_DCHECK_UI_THREAD();
    switch (id) {
        case ProgramTimer::kFirstRun:
            KillTimer(m_hWnd, id);
            // The user is entered in the same step in which the feature tips are started, so the
            // walk does not begin again at a later sign-in.
            if (!IsExistMyId()) {
                InsertMyId(MyId());
                m_firstRun = true;
                ::PostMessageW(m_hWnd, ProgramMessage::kFunctionTip, 0, 0);
            }
            return true;
        case ProgramTimer::kContactsMark:
            KillTimer(m_hWnd, id);
            if (m_contactgetted != nullptr) {
                m_contactgetted->SetVisible(false);
            }
            return true;
        case ProgramTimer::kGroupsMark:
            KillTimer(m_hWnd, id);
            if (m_groupgetted != nullptr) {
                m_groupgetted->SetVisible(false);
            }
            return true;
        case ProgramTimer::kReconnect:
            KillTimer(m_hWnd, id);
            StartReconnect();
            // Counted for every attempt started. A lost connection starts the first and makes the
            // count 1, so its failure waits DelayForAttempts(1). This timer then starts the second
            // and makes it 2, which sets the wait after the next failure.
            ++m_reconnectAttempts;
            return true;
        case ProgramTimer::kNewVersion:
            KillTimer(m_hWnd, id);
            m_newVersionPending = false;
            ShowNewVersionBox();
            return true;
        case ProgramTimer::kOfflineRequest:
            KillTimer(m_hWnd, id);
            COperatorApp::Instance().SendOfflineMessageRequest();
            COperatorApp::Instance().SendGetOfflineQqBuyInfo();
            return true;
        default:
            return false;
    }
}

// Turns waiting into running. With m_signInRunning set and m_reconnectPending cleared,
// OnSetMyState does not start a second attempt beside this one.
void MainFrame::StartReconnect() {
    m_reconnectPending = false;
    m_loginThread.Start();
    m_signInRunning = true;
}

// Reason 0 is a lost connection and starts a reconnection at once. Reason 1 means the account
// signed in elsewhere and ends in a forced logout. With any other reason a signed-in user is shown
// off line and nothing further is started.
void MainFrame::OnConnectionLost(WPARAM reason) {
    KORVANE_DCHECK_UI_THREAD();
    COperatorApp::Instance().Close();
    if (!m_signedIn) {
        // Lost while loading after a fresh sign-in: the login page comes back, usable again.
        if (!m_onLoginPage && !m_signInRunning && !m_reconnectPending) {
            BackToLoginPage(reason == 1 ? L"发现该账号在其它地方登录，您已被挤下线!"
                                        : LoginPageRules::TextForCode(CLoginThread::kLoginServerFailed).text);
        }
        return;
    }
    SaveWindowPlacement();
    m_signedIn = false;
    CAppContext::Instance().signedIn = false;
    ShowPresenceOffline();
    CSessionData& session = CSessionData::Instance();
    session.SetAllMembersOffline();
    session.SetAllUserBriefsOffline();
    session.SetAllTempUsersOffline();
    // The two lists are rebuilt only after everybody has been marked off line, so that they show
    // the new states.
    RebuildOrganizeList();
    RebuildContactList();
    if (reason == 0) {
        StartReconnect();
        ++m_reconnectAttempts;
    } else if (reason == 1) {
        // Forced, so the user is not asked and cannot decline. The message comes afterwards, when
        // the login page is already back.
        Logout(true);
        ShowMessageBox(m_hWnd, kBoxNotice, L"发现该账号在其它地方登录，您已被挤下线!", kNoticeCaption);
    }
}

void MainFrame::ShowPresenceOffline() {
    KORVANE_DCHECK_UI_THREAD();
    SetPresence(kStateOffline);
}

// While signed in, the choice goes to the server and SetPresence is not called here. Choosing
// online has a second use: after a lost connection it cuts the wait for the next attempt short.
void MainFrame::OnSetMyState(WPARAM state) {
    KORVANE_DCHECK_UI_THREAD();
    COperatorApp& sender = COperatorApp::Instance();
    switch (state) {
        case kStateLeave:
            if (m_signedIn) {
                sender.SendMemberStateNotify(kStateLeave);
                // The flag is kept twice, in this window and in CAppContext, and both copies must
                // change together.
                m_awayByHand = true;
                CAppContext::Instance().awayByHand = true;
            }
            return;
        case kStateBusy:
            if (m_signedIn) {
                sender.SendMemberStateNotify(kStateBusy);
            }
            return;
        case kStateOnline:
            if (m_signedIn) {
                sender.SendMemberStateNotify(kStateOnline);
                m_awayByHand = false;
                CAppContext::Instance().awayByHand = false;
            } else if (!m_signInRunning && m_reconnectPending) {
                // Off line after a lost connection: reconnect now. On the login page (or while the
                // first loading runs) there is no session to restore, so nothing signs in silently.
                KillTimer(m_hWnd, ProgramTimer::kReconnect);
                StartReconnect();
            }
            return;
        default:
            return;
    }
}

// On the login page this is the login button's action. Elsewhere it posts the choice of online, by
// which OnSetMyState reconnects if an attempt is due.
void MainFrame::OnLoginOrReconnect() {
    KORVANE_DCHECK_UI_THREAD();
    if (m_onLoginPage) {
        OnLoginClick();
    } else {
        ::PostMessageW(m_hWnd, ProgramMessage::kSetMyState, kStateOnline, 0);
    }
}

// False only when the user declines the question, and then nothing has been changed. A forced
// logout skips the question.
bool MainFrame::Logout(bool forced) {
    KORVANE_DCHECK_UI_THREAD();
    if (!forced && AnyChatWindowOpen() &&
        ShowMessageBox(m_hWnd, kBoxConfirm, L"您要注销ZE吗?所有窗口将被关闭。", kNoticeCaption) !=
            CMessageBoxEx::kResultOk) {
        return false;
    }
    CloseAllChatWindows();
    CWindowRegistry::Instance().CloseOtherDialogs();
    // Whatever had the main window waiting (the feature tips, a dialog) is gone now.
    ::EnableWindow(m_hWnd, TRUE);
    // The panel is closed below for the login page: what the user left open or closed is what the
    // next sign-in shows.
    if (IsMainPanelShown()) {
        SaveWindowPlacement();
        // Noted before HideWorkspace further down closes the panel; afterwards the user's choice
        // could no longer be read.
        m_workspaceLeftOpen = m_workspaceShown;
    }
    if (m_signInRunning) {
        // A reconnection still under way ends here; its result, should one still be queued, finds no
        // sign-in running and is dropped.
        m_loginThread.Cancel();
        m_loginThread.Stop();
        // Fetched after the thread has been stopped, so a connection the attempt still managed to
        // make is found and closed here instead of staying open with nobody using it.
        SOCKET late = m_loginThread.TakeSocket();
        if (late != INVALID_SOCKET) {
            closesocket(late);
        }
    }
    m_onLoginPage = true;
    m_signedIn = false;
    CAppContext::Instance().signedIn = false;
    // A timer left running would start a reconnection while the login page is up.
    KillTimer(m_hWnd, ProgramTimer::kReconnect);
    m_reconnectPending = false;
    m_signInRunning = false;
    ShowPresenceOffline();
    // Has to come before ClearForLogout, which takes away the own id, and before CloseRecordTabel,
    // which closes the store written to.
    StoreLastSearchText();
    COperatorApp::Instance().Close();
    CSessionData::Instance().ClearForLogout();
    // The lists are rebuilt from the session data just cleared, so nothing of this user remains in
    // them when the next one signs in.
    RebuildOrganizeList();
    RebuildContactList();
    RebuildDiscGroupList();
    RebuildCommunityList();
    RebuildRecentList(false);
    SwitchPage(false);
    // The account just signed out, newly saved by this sign-in, is offered with the others.
    FillAccountList();
    UnregisterHotKeys(m_hWnd);
    m_awayByHand = false;
    CAppContext::Instance().awayByHand = false;
    HideWorkspace();
    // The user's store is written out and closed, and the per-user settings forgotten, so the next
    // account signed in here starts from nothing of this one's.
    CloseRecordTabel();
    ResetPerUserConfig();
    // What waited for this user waits in the store for the next sign-in, not on the tray meanwhile,
    // whether the user signed out or the server ended the session.
    if (CPendingSink* pending = CPendingSink::Get()) {
        pending->Clear();
    }
    return true;
}

// Asks only when chat windows are open. Declining leaves everything as it was.
void MainFrame::Exit() {
    KORVANE_DCHECK_UI_THREAD();
    if (AnyChatWindowOpen()) {
        if (ShowMessageBox(m_hWnd, kBoxConfirm, L"您要退出ZE吗?所有窗口将被关闭。", kNoticeCaption) !=
            CMessageBoxEx::kResultOk) {
            return;
        }
        CloseAllChatWindows();
    }
    CWindowRegistry::Instance().CloseOtherDialogs();
    SaveWindowPlacement();
    // The closing leads to OnClose, where the stores and the connection are shut down. The
    // placement is saved before that, while the record store is still open.
    Close(1);
}

LRESULT MainFrame::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    KORVANE_DCHECK_UI_THREAD();
    // After a logout the search text has already been stored and there is no own id left to store
    // it under.
    if (m_signedIn) {
        StoreLastSearchText();
    }
    // Closing ends the uploads; their messages are not sent.
    CMsgUploadTask::StopAndDestroyAll(m_uploadTasks);
    CloseRecordTabel();
    CLoginInfoDB::Instance().Close();
    COperatorApp::Instance().Stop();
    COperatorApp::Instance().Close();
    UnregisterHotKeys(m_hWnd);
    // The base class comes last, since it carries the closing through and the steps above still
    // need the window and its handle.
    return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

void MainFrame::CheckNewVersion() {
    KORVANE_DCHECK_UI_THREAD();
    const CSignInRecords& records = CSignInRecords::Instance();
    // A newer version is announced only when the server also named an address to get it from. The
    // box itself comes later, from the timer, and not in the middle of the sign-in.
    if (ClientVersion::IsNewer(records.GetServerVersion()) && !records.GetDownloadUrl().empty()) {
        m_newVersionPending = true;
        SetTimer(m_hWnd, ProgramTimer::kNewVersion, kNewVersionDelayMs, nullptr);
    }
}

void MainFrame::ShowNewVersionBox() {
    KORVANE_DCHECK_UI_THREAD();
    CWindowRegistry& registry = CWindowRegistry::Instance();
    // The user may have logged out during the delay, since Logout does not kill this timer. A box
    // that is still up is not opened a second time.
    if (!m_signedIn || registry.newVerMessageBox.IsOpen()) {
        return;
    }
    auto* box = new (std::nothrow) CNewVerMessageBox();
    if (box == nullptr ||
        box->Create(nullptr, L"发现新版本啦！", CSkinnedDialog::kDialogStyle, 0, 0, 0, 0, 0) == nullptr) {
        return;
    }
    // Registered so that the check above finds it open. The box is not modal: this call returns
    // while it stays on screen.
    registry.newVerMessageBox.Set(box);
    box->CenterWindow();
    box->ShowAndActivate();
}

void MainFrame::PrepareUserFolders() {
    KORVANE_DCHECK_UI_THREAD();
    // Messages, pictures and files of one user: nobody else on the machine may read them.
    const std::wstring base = DataFolder() + L"UserData/" + std::to_wstring(MyId()) + L"/";
    MakeUserOnlyFolder(DataFolder() + L"UserData/");
    // From the outside in, so that each folder's parent is there first. For user 42 this makes
    // UserData/42/ with img, audio and file inside it.
    MakeUserOnlyFolder(base);
    for (const wchar_t* sub : {L"img", L"audio", L"file"}) {
        MakeUserOnlyFolder(base + sub);
    }
    CClientConfig& config = CClientConfig::Instance();
    config.picturesFolder = base + L"img/";
    config.voiceFolder = base + L"audio/";
    config.receivedFilesFolder = base + L"file/";
    // Received pictures, voice and files are named inside these folders.
    SetUserFileFolders(config.receivedFilesFolder, config.picturesFolder, config.voiceFolder);
    std::string store = WideToUtf8String(base + L"plugs.dll");
    // Despite its ending, plugs.dll is opened as the user's record store. Each user has his own in
    // his own folder.
    OpenRecordTabel(store);
}

void MainFrame::ShowRightsControls() {
    KORVANE_DCHECK_UI_THREAD();
    // Read again whenever the own rights string changes, so a granted or withdrawn right shows at once.
    const CSessionData& session = CSessionData::Instance();
    DuiLib::CControlUI* mgnlayout = Find(L"mgnlayout");
    DuiLib::CControlUI* departMgn = Find(L"btnDepartMgn");
    const bool management = session.HasRight(kRightManagement);
    if (mgnlayout != nullptr) {
        mgnlayout->SetVisible(management);
    }
    if (departMgn != nullptr) {
        // The two controls exclude each other: a user with both rights sees only the management
        // layout, one with the department right alone only this button.
        departMgn->SetVisible(!management && session.HasRight(kRightDepartmentAdmin));
    }
}

void MainFrame::StartStockRefreshThread() {
    KORVANE_DCHECK_UI_THREAD();
    IStockUpload* stock = IStockUpload::Installed();
    // Without the right this returns before the worker is touched, so a user who lacks it starts
    // no refresh.
    if (stock == nullptr || !CSessionData::Instance().HasRight(MainWindowRights::kStockRefresh))
        return;
    st_AutoRefresh schedule;
    const bool stored = GetAutoRefreshInfo(&schedule, MyId());
    // With no stored schedule the worker is restarted with a null pointer, not with the schedule
    // that was left unfilled.
    stock->RestartRefreshWorker(stored ? &schedule : nullptr);
}

void MainFrame::LoadMyFont() {
    KORVANE_DCHECK_UI_THREAD();
    int family = 0;
    int size = 0;
    int weight = 0;
    int underline = 0;
    int italic = 0;
    int colour = 0;
    if (!GetMyFontInfo(MyId(), family, size, weight, underline, italic, colour)) {
        return;
    }
    // A damaged row must not put a value the protocol does not know into every chat message.
    if (!Msg::FontFamily_IsValid(family) || !Msg::FontSize_IsValid(size) ||
        !Msg::FontWeight_IsValid(weight) || !Msg::FontUnderLine_IsValid(underline) ||
        !Msg::FontItalic_IsValid(italic)) {
        return;
    }
    // A reference into the configuration, so the setters below change the font in place. They run
    // only after every enum value has passed the check, so a damaged row never leaves half a font
    // behind.
    ChatMsgPack::TxtFontAttr& font = CClientConfig::Instance().chatFont;
    font.set_fontfam(static_cast<Msg::FontFamily>(family));
    font.set_fontsz(static_cast<Msg::FontSize>(size));
    font.set_fontwei(static_cast<Msg::FontWeight>(weight));
    font.set_fontline(static_cast<Msg::FontUnderLine>(underline));
    font.set_fontitalic(static_cast<Msg::FontItalic>(italic));
    font.set_fontcolor(static_cast<uint32_t>(colour));
    COperatorApp::Instance().SetChatFont(font);
}

// A value of 0 shows the mark for loading. Any other value hides it and shows the mark for loaded,
// which the kContactsMark timer takes away again.
void MainFrame::OnContactsLoading(WPARAM done) {
    KORVANE_DCHECK_UI_THREAD();
    if (m_contactgetting != nullptr) {
        m_contactgetting->SetVisible(done == 0);
    }
    if (done != 0) {
        if (m_contactgetted != nullptr) {
            m_contactgetted->SetVisible(true);
        }
        SetTimer(m_hWnd, ProgramTimer::kContactsMark, kLoadingMarkDelayMs, nullptr);
    }
}

// The same exchange of marks for the groups. It has a timer of its own, because contacts and
// groups may finish close together and each mark needs its full time.
void MainFrame::OnGroupsLoading(WPARAM done) {
    KORVANE_DCHECK_UI_THREAD();
    if (m_groupgetting != nullptr) {
        m_groupgetting->SetVisible(done == 0);
    }
    if (done != 0) {
        if (m_groupgetted != nullptr) {
            m_groupgetted->SetVisible(true);
        }
        SetTimer(m_hWnd, ProgramTimer::kGroupsMark, kLoadingMarkDelayMs, nullptr);
    }
}
