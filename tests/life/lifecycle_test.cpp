// A whole signed-in period of the real main window against the test server over loopback: the real
// sign-in worker, engine, sender and receive handlers, with the clock injected so that the reconnection
// back-off is stepped, never waited for.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/clock.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "core/config/CClientConfig.h"
#include "core/config/CLoginInfoDB.h"
#include "core/wire/COperatorApp.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "foundation/CWindowRegistry.h"
#include "foundation/FileSystemHelper.h"
#include "core/mainwindow/MainFrame.h"
#include "core/mainwindow/LoginPageRules.h"
#include "core/workers/ReconnectBackoff.h"
#include "foundation/Md5.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/login/DemoServer.h"
#include "tests/login/LoginTempDir.h"
#include "foundation/ProgramMessages.h"

// A chat window of a later subsystem, as the window registry sees it: a real window that records how
// it was asked to close.
class ChatDialog : public DuiLib::CWindowWnd {
public:
    ChatDialog() { Create(nullptr, L"", WS_POPUP, 0, 0, 0, 100, 100); }
    ~ChatDialog() override {
        if (IsWindow(m_hWnd)) {
            DestroyWindow(m_hWnd);
        }
    }
    std::vector<WPARAM> closes;

protected:
    LPCTSTR GetWindowClassName() const override { return L"LifeTestChatWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CLOSE) {
            closes.push_back(wParam);
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

namespace {

// Longer than the slowest single pump (a sanitized build on a loaded machine repaints the panel in
// hundreds of milliseconds), so a test looking between pumps sees the state a late answer holds.
constexpr std::chrono::milliseconds kLateAnswer{2000};

namespace ui = DuiLib::testing;
using S = SignInStates;

class LifecycleTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        win32::clock::SetManual(1767225600);
        server = StartDemoServer();
        // The program's entry starts the sender thread once; the tests share that one sender.
        static const bool senderStarted = COperatorApp::Instance().Start() != 0;
        (void)senderStarted;
        std::filesystem::create_directories(dir.File("Config"));
        frame = new MainFrame();
        frame->SetDataFolder(std::wstring(dir.Path().begin(), dir.Path().end()) + L"/");
        frame->SetAccessServer("127.0.0.1", server->AccessPort());
        // Well above the late answer below, so a late answer is late, not lost to a time-out.
        frame->LoginThread().SetTimeouts({6, 6, 6});
        ASSERT_NE(frame->Create(nullptr, L"Korvane", WS_POPUP | WS_CLIPCHILDREN, 0), nullptr);
        frame->ShowWindow(true);
        ui::Pump();
    }
    void TearDown() override {
        if (frame != nullptr && IsWindow(frame->GetHWND())) {
            frame->LoginThread().Cancel();
            frame->LoginThread().Stop();
            COperatorApp::Instance().Close();
            DestroyWindow(frame->GetHWND());
        }
        CLoginInfoDB::Instance().Close();
        CSavedLoginList::Instance().Clear();
        CSessionData::Instance().ClearForLogout();
        DialogTest::TearDown();
        win32::clock::ResetToReal();
        server->Stop();
    }

    // Pumps the window's queue until the condition holds (network answers arrive on their own time).
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            ui::Pump();
            std::this_thread::yield();
        }
        return true;
    }
    // The chain's answers are handled on this thread, so waiting for the server means pumping.
    bool PumpForPacket(uint32_t type) {
        return PumpUntil(
            [&] { return server->WaitForPacket(type, 1001, std::chrono::milliseconds(0)).has_value(); });
    }
    DuiLib::CControlUI* Control(const wchar_t* name) { return ui::FindControl(frame->GetHWND(), name); }
    void SignIn() {
        Control(L"username")->SetText(L"");
        ui::TypeText(Control(L"username"), L"zhangsan");
        Control(L"userpwd")->SetText(L"");
        ui::TypeText(Control(L"userpwd"), L"demo123");
        ui::Click(Control(L"btnlogin"));
        const bool entered = PumpUntil([&] { return frame->LifeState() == S::kSignedIn; });
        std::string seen;
        for (const auto& packet : server->Received()) {
            seen += std::to_string(packet.type) + " ";
        }
        ASSERT_TRUE(entered) << S::Name(frame->LifeState()) << "; server saw " << seen;
    }
    void AnswerNextBox(UINT answer) {
        boxText = std::make_shared<std::wstring>(L"<none>");
        std::shared_ptr<std::wstring> text = boxText;
        ui::OnNextModal([text, answer](DuiLib::CWindowWnd* box) {
            DuiLib::CControlUI* tip = ui::FindControl(box->GetHWND(), L"TipMsg");
            *text = tip != nullptr ? tip->GetText().GetData() : L"";
            ui::EndModal(box, answer);
        });
    }

    // A second device signing in with an account of the demo company; its connection stays open.
    std::unique_ptr<CLoginThread> SignInElsewhere(const char* account) {
        auto other = std::make_unique<CLoginThread>();
        other->SetServer("127.0.0.1", server->AccessPort(), nullptr);
        other->SetAccount(account, Md5HexUpper("demo123"));
        other->Start();
        other->Stop();
        return other;
    }
    std::wstring BoxText() const { return boxText != nullptr ? *boxText : L"<none>"; }

    LoginTempDir dir;
    std::unique_ptr<testserver::TestServer> server;
    MainFrame* frame = nullptr;
    std::shared_ptr<std::wstring> boxText;
};

// A registered window, as every dialog is: sees what the main window hands on.
struct Watcher : ReceiverImpl<int, SkinChangedParam> {
    void OnNotify(UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == ProgramMessage::kListsLoaded) {
            ++listsLoaded;
        } else if (msg == ProgramMessage::kMemberCard) {
            lastCard = static_cast<int>(wParam);
        } else if (msg == ProgramMessage::kMemberChanged) {
            lastChanged = static_cast<int>(wParam);
        }
    }
    int listsLoaded = 0;
    int lastCard = 0;
    int lastChanged = 0;
};

TEST_F(LifecycleTest, SignInLoadsTheWholeChainAndEntersTheMainPanel) {
    Watcher watcher;
    frame->Observer().AddReceiver(&watcher);
    watcher.AddObserver(&frame->Observer());
    SignIn();
    // The chain ran in its order and ended with the presence request.
    ASSERT_TRUE(PumpForPacket(1428));
    ASSERT_TRUE(PumpUntil([&] { return CSessionData::Instance().GetMyMember() != nullptr; }));
    const CSessionData& session = CSessionData::Instance();
    EXPECT_FALSE(session.GetMembers().empty());
    EXPECT_FALSE(session.GetDepartments().empty());
    EXPECT_EQ(session.GetMyMember()->MemId, 1001);
    EXPECT_FALSE(frame->IsOnLoginPage());
    EXPECT_TRUE(std::filesystem::exists(dir.File("UserData/1001/plugs.dll")));
    // Received pictures and voice are named inside the signed-in user's own folders.
    const std::wstring userFolder = CClientConfig::Instance().picturesFolder;
    EXPECT_NE(userFolder.find(L"UserData/1001/img/"), std::wstring::npos);
    EXPECT_EQ(UniqueImagePath(L"http://pictures.example/abc").rfind(userFolder, 0), 0u);
    EXPECT_EQ(UniqueVoicePath(L"http://voice.example/v1").rfind(CClientConfig::Instance().voiceFolder, 0),
              0u);
    std::vector<uint32_t> order;
    for (const auto& packet : server->Received()) {
        if (packet.memberId == 1001 && packet.type >= 1003 && packet.type <= 1428) {
            order.push_back(packet.type);
        }
    }
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), 1003u);
    EXPECT_EQ(order.back(), 1428u);

    // Five seconds after the presence answer the offline messages are asked for.
    ASSERT_TRUE(PumpUntil([&] { return watcher.listsLoaded > 0; }));
    win32::clock::Advance(MainFrame::kOfflineRequestDelayMs);
    ui::Pump();
    EXPECT_TRUE(PumpForPacket(1403));
    EXPECT_FALSE(frame->IsNewVersionPending());  // the server runs the client's own version

    // Cards, own state and own signature go round the server and come back into the session.
    COperatorApp& sender = COperatorApp::Instance();
    ASSERT_TRUE(sender.SendMemberInfoRequest(1002));
    EXPECT_TRUE(PumpUntil([&] { return watcher.lastCard == 1002; }));
    frame->OnSetMyState(kStateLeave);
    EXPECT_TRUE(PumpUntil([&] { return CSessionData::Instance().GetMyMember()->DeskState == kStateLeave; }));
    EXPECT_EQ(watcher.lastChanged, 1001);
    ASSERT_TRUE(sender.SendUpdateMyWorkSign("今天有货"));
    EXPECT_TRUE(PumpUntil([&] { return CSessionData::Instance().GetMyUserInfo().worksign() == "今天有货"; }));
}

TEST_F(LifecycleTest, OnlyANewerServerVersionIsOfferedAfterSignIn) {
    server->SetServerVersion("5.5.4.000");
    SignIn();
    EXPECT_TRUE(frame->IsNewVersionPending());
}

TEST_F(LifecycleTest, DroppedConnectionReconnectsAtOnceAndRefusalsFollowTheBackOff) {
    SignIn();
    ASSERT_TRUE(PumpForPacket(1428));
    server->ClearReceived();

    // Dropped: off line at once, and the first attempt starts immediately and succeeds. The server
    // answers the attempt late, so one long pump (a repaint of the whole panel) cannot take the window
    // through the off-line state and back before the test looks.
    server->SetAnswerDelay(kLateAnswer);
    ASSERT_TRUE(server->DropConnection(1001));
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() != S::kSignedIn; }));
    EXPECT_EQ(frame->GetPresence(), kStateOffline);
    server->SetAnswerDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kSignedIn; }))
        << "state " << static_cast<int>(frame->LifeState()) << ", attempts " << frame->ReconnectAttempts();
    EXPECT_EQ(frame->ReconnectAttempts(), 0);
    // Back on line, and shown so: nothing from the server says it again.
    EXPECT_EQ(frame->GetPresence(), kStateOnline);
    EXPECT_EQ(Control(L"mainmemstate")->GetToolTip(), L"我在线上");
    EXPECT_EQ(CSessionData::Instance().GetMyMember()->DeskState, kStateOnline);
    // A reconnection refreshes presence only.
    ASSERT_TRUE(PumpForPacket(1428));
    EXPECT_FALSE(server->WaitForPacket(1003, 1001, std::chrono::milliseconds(0)));

    // Refused from now on: each failure waits by the back-off of the attempts made so far.
    server->SetAccessAnswer(false, std::nullopt, 0);
    ASSERT_TRUE(server->DropConnection(1001));
    for (int attempt = 1; attempt <= 12; ++attempt) {
        ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kOfflineWaiting; })) << attempt;
        EXPECT_EQ(frame->ReconnectAttempts(), attempt);
        const UINT wait = ReconnectBackoff::DelayForAttempts(attempt);
        win32::clock::Advance(wait - 1);
        ui::Pump();
        EXPECT_EQ(frame->LifeState(), S::kOfflineWaiting) << attempt;
        win32::clock::Advance(1);
        // The timer starts the next attempt; its refusal may come back within the same pump and put
        // the window back to waiting, one attempt further on.
        EXPECT_TRUE(PumpUntil([&] {
            return frame->LifeState() != S::kOfflineWaiting || frame->ReconnectAttempts() > attempt;
        })) << attempt;
    }
    // Choosing online while waiting reconnects at once, without the timer; success starts the count over.
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kOfflineWaiting; }));
    server->ResetAccessAnswer();
    frame->OnSetMyState(kStateOnline);
    EXPECT_EQ(frame->LifeState(), S::kReconnecting);
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kSignedIn; }));
    EXPECT_EQ(frame->ReconnectAttempts(), 0);
}

TEST_F(LifecycleTest, WorkspaceOpenedAtTheScreenEdgeKeepsTheWindowOnTheWorkAreaAndLogoutClosesIt) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    win32::testing::SetScreenSize(1280, 800);
    SetWindowPos(frame->GetHWND(), nullptr, 1000, 60, 300, 660, SWP_NOZORDER);
    // The first sign-in on this computer opens the panel, 600 pixels to the right.
    SignIn();
    ASSERT_TRUE(PumpUntil([&] { return frame->IsWorkspaceShown(); }));
    RECT rc = {};
    GetWindowRect(frame->GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 900);
    EXPECT_EQ(rc.right, 1280);
    EXPECT_EQ(rc.left, 380);
    // Logout closes it for the login page, which keeps the place the window was moved to.
    ASSERT_TRUE(frame->Logout(false));
    EXPECT_FALSE(frame->IsWorkspaceShown());
    GetWindowRect(frame->GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(rc.left, 380);
    win32::testing::SetScreenSize(screenWidth, screenHeight);
}

TEST_F(LifecycleTest, ChoosingOnlineOnTheLoginPageAfterLogoutSignsNobodyIn) {
    SignIn();
    ASSERT_TRUE(frame->Logout(false));
    EXPECT_EQ(frame->LifeState(), S::kLoginIdle);
    EXPECT_TRUE(CSessionData::Instance().GetMembers().empty());
    frame->OnSetMyState(kStateOnline);
    EXPECT_FALSE(frame->IsSignInRunning());
    EXPECT_EQ(frame->LifeState(), S::kLoginIdle);
}

TEST_F(LifecycleTest, SecondSignInElsewhereForcesThisOneOutWithTheKickText) {
    SignIn();
    ASSERT_TRUE(PumpForPacket(1428));
    AnswerNextBox(1);
    std::unique_ptr<CLoginThread> other = SignInElsewhere("zhangsan");
    ASSERT_EQ(other->GetErrorCode(), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kLoginIdle && BoxText() != L"<none>"; }));
    EXPECT_EQ(BoxText(), L"发现该账号在其它地方登录，您已被挤下线!");
    EXPECT_TRUE(CSessionData::Instance().GetMembers().empty());
    closesocket(other->TakeSocket());
}

TEST_F(LifecycleTest, PresenceOfAColleagueSigningInElsewhereReachesTheList) {
    SignIn();
    ASSERT_TRUE(PumpForPacket(1428));
    ASSERT_TRUE(PumpUntil([&] { return CSessionData::Instance().FindMember(1002) != nullptr; }));
    EXPECT_EQ(CSessionData::Instance().FindMember(1002)->DeskState, kStateOffline);
    std::unique_ptr<CLoginThread> other = SignInElsewhere("lisi");
    ASSERT_EQ(other->GetErrorCode(), 0);
    ASSERT_TRUE(
        PumpUntil([&] { return CSessionData::Instance().FindMember(1002)->DeskState == kStateOnline; }));
    closesocket(other->TakeSocket());
    ASSERT_TRUE(
        PumpUntil([&] { return CSessionData::Instance().FindMember(1002)->DeskState == kStateOffline; }));
}

TEST_F(LifecycleTest, ConnectionLostWhileLoadingGivesBackAUsableLoginPage) {
    server->DropOnRequest(1003);  // the organisation request: lost before the main panel
    ui::TypeText(Control(L"username"), L"zhangsan");
    ui::TypeText(Control(L"userpwd"), L"demo123");
    AnswerNextBox(1);
    ui::Click(Control(L"btnlogin"));
    ASSERT_TRUE(PumpUntil([&] { return BoxText() != L"<none>"; }));
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kLoginIdle; }));
    EXPECT_EQ(BoxText(), LoginPageRules::TextForCode(CLoginThread::kLoginServerFailed).text);
    // The page can be used again at once.
    server->DropOnRequest(0);
    server->ClearReceived();
    SignIn();
    EXPECT_TRUE(PumpForPacket(1428));
}

TEST_F(LifecycleTest, EngineRefusingTheSocketGivesBackAUsableLoginPage) {
    frame->SetEngineFactory([]() -> INetSocket* { return nullptr; });
    ui::TypeText(Control(L"username"), L"zhangsan");
    ui::TypeText(Control(L"userpwd"), L"demo123");
    AnswerNextBox(1);
    ui::Click(Control(L"btnlogin"));
    ASSERT_TRUE(PumpUntil([&] { return BoxText() != L"<none>"; })) << S::Name(frame->LifeState());
    EXPECT_EQ(frame->LifeState(), S::kLoginIdle);
    EXPECT_TRUE(server->WaitOnline(1001, false, std::chrono::seconds(5)));
    frame->SetEngineFactory(nullptr);
}

TEST_F(LifecycleTest, LogoutDuringAReconnectionSignsNobodyInLater) {
    SignIn();
    ASSERT_TRUE(PumpForPacket(1428));
    // Answered late, so the reconnection is still running when the user logs out.
    server->SetAnswerDelay(kLateAnswer);
    ASSERT_TRUE(server->DropConnection(1001));
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kReconnecting; }));
    ASSERT_TRUE(frame->Logout(true));
    server->SetAnswerDelay(std::chrono::milliseconds(0));
    for (int i = 0; i < 20; ++i) {
        ui::Pump();
    }
    EXPECT_EQ(frame->LifeState(), S::kLoginIdle);
    EXPECT_TRUE(server->WaitOnline(1001, false, std::chrono::seconds(5)));
}

TEST_F(LifecycleTest, ReconnectionRefusedForThePasswordStopsTryingUntilTheUserChoosesOnline) {
    SignIn();
    ASSERT_TRUE(PumpForPacket(1428));
    LoginMsgPack::LoginResponse refusal;
    refusal.set_result(false);
    refusal.set_errcode(1);
    server->SetLoginRawAnswer(
        testserver::MakeFrame(testserver::MakePacket(Msg::Login_Response_v2, refusal.SerializeAsString())));
    AnswerNextBox(1);
    ASSERT_TRUE(server->DropConnection(1001));
    ASSERT_TRUE(PumpUntil([&] { return BoxText() != L"<none>"; }));
    EXPECT_EQ(BoxText(), L"登录失败，用户名或密码错误!");
    EXPECT_EQ(frame->LifeState(), S::kOfflineWaiting);
    // No timer runs: even the longest wait starts nothing.
    win32::clock::Advance(3600000);
    ui::Pump();
    EXPECT_EQ(frame->LifeState(), S::kOfflineWaiting);
    server->SetLoginRawAnswer("");
    frame->OnSetMyState(kStateOnline);
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kSignedIn; }));
}

TEST_F(LifecycleTest, VoiceDecoderNoticesAreTakenOnlyFromThisProcessWindows) {
    COPYDATASTRUCT data{};
    data.dwData = 2;
    // No sender window: nothing at all.
    SendMessageW(frame->GetHWND(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(BoxText(), L"<none>");
    AnswerNextBox(1);
    SendMessageW(frame->GetHWND(), WM_COPYDATA, reinterpret_cast<WPARAM>(frame->GetHWND()),
                 reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(BoxText(), L"请插入扬声器");
}

TEST_F(LifecycleTest, LogoutWithAChatWindowOpenAsksAndClosesIt) {
    SignIn();
    ChatDialog chat;
    ASSERT_TRUE(CWindowRegistry::Instance().AddChatDialog(1002, &chat));
    AnswerNextBox(2);
    EXPECT_FALSE(frame->Logout(false));
    EXPECT_EQ(BoxText(), L"您要注销ZE吗?所有窗口将被关闭。");
    EXPECT_TRUE(chat.closes.empty());
    EXPECT_EQ(frame->LifeState(), S::kSignedIn);

    AnswerNextBox(1);
    EXPECT_TRUE(frame->Logout(false));
    ui::Pump();
    EXPECT_EQ(chat.closes, std::vector<WPARAM>{1});
    EXPECT_EQ(frame->LifeState(), S::kLoginIdle);
    EXPECT_TRUE(server->WaitOnline(1001, false, std::chrono::seconds(5)));
    // The next user starts from the defaults, not from this one's settings.
    EXPECT_TRUE(CClientConfig::Instance().picturesFolder.empty());
}

// Last: closing the window ends the sender for this process.
TEST_F(LifecycleTest, ExitAsksWithAChatWindowOpenAndThenClosesTheProgramWindow) {
    SignIn();
    {
        ChatDialog chat;
        ASSERT_TRUE(CWindowRegistry::Instance().AddChatDialog(1003, &chat));
        AnswerNextBox(2);
        frame->Exit();
        EXPECT_EQ(BoxText(), L"您要退出ZE吗?所有窗口将被关闭。");
        EXPECT_TRUE(IsWindow(frame->GetHWND()));
        EXPECT_TRUE(chat.closes.empty());
        CWindowRegistry::Instance().RemoveChatDialog(1003);
    }
    const HWND window = frame->GetHWND();
    frame->Exit();
    ui::Pump();
    EXPECT_FALSE(IsWindow(window));
    frame = nullptr;
}

}  // namespace
