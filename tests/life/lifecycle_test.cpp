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

#include "core/CLoginInfoDB.h"
#include "core/COperatorApp.h"
#include "core/CSavedLoginList.h"
#include "core/CSessionData.h"
#include "core/MainFrame.h"
#include "core/ReconnectBackoff.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/login/DemoServer.h"
#include "tests/login/LoginTempDir.h"

namespace {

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
        frame->LoginThread().SetTimeouts({2, 2, 2});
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

    LoginTempDir dir;
    std::unique_ptr<testserver::TestServer> server;
    MainFrame* frame = nullptr;
    std::shared_ptr<std::wstring> boxText;
};

// A registered window, as every dialog is: sees what the main window hands on.
struct Watcher : ReceiverImpl<int, SkinChangedParam> {
    void OnNotify(UINT msg, WPARAM, LPARAM) override {
        if (msg == MainFrame::kListsLoadedMessage) {
            ++listsLoaded;
        }
    }
    int listsLoaded = 0;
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
}

TEST_F(LifecycleTest, DroppedConnectionReconnectsAtOnceAndRefusalsFollowTheBackOff) {
    SignIn();
    ASSERT_TRUE(PumpForPacket(1428));
    server->ClearReceived();

    // Dropped: off line at once, and the first attempt starts immediately and succeeds.
    ASSERT_TRUE(server->DropConnection(1001));
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() != S::kSignedIn; }));
    EXPECT_EQ(frame->GetPresence(), kStateOffline);
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kSignedIn; }));
    EXPECT_EQ(frame->ReconnectAttempts(), 0);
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
        ui::Pump();
        EXPECT_NE(frame->LifeState(), S::kOfflineWaiting) << attempt;
    }
    // Accepted again: the count starts over.
    server->ResetAccessAnswer();
    ASSERT_TRUE(PumpUntil([&] { return frame->LifeState() == S::kSignedIn; }));
    EXPECT_EQ(frame->ReconnectAttempts(), 0);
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

}  // namespace
