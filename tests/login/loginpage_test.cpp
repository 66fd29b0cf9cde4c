// The login page of the real main window, built from the real skins and driven by control name, with
// the saved-login database in a folder of the test's own and the test server over loopback.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>
#include <win32/clock.h>
#include <win32/shell.h>
#include <win32/testing.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoServer.h"
#include "LoginTempDir.h"
#include "core/config/CLoginInfoDB.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSignInRecords.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CMessageBoxEx.h"
#include "tests/dialogs/dialog_fixture.h"
#include "foundation/ProgramMessages.h"

namespace {

namespace ui = DuiLib::testing;

// These tests run the real MainFrame against the test server and reach its controls by name. Seed
// puts rows into the saved-login file before Open builds the window, which reads them. Input is
// sent with the ui helpers and messages are pumped to let it take effect; a sign-in runs on its
// own thread, so FinishSignIn lets it end and then pumps its result. AnswerNextBox has to come
// before the action that raises a box. Time stands still unless a test advances it. The open
// database and login list are shared by the process, so TearDown closes and empties them.
class LoginPageTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        win32::clock::SetManual(1767225600);
        win32::testing::ClearShellCalls();
        server = StartDemoServer();
        std::filesystem::create_directories(dir.File("Config"));
    }
    void TearDown() override {
        // A test may have closed the window already, so both the pointer and the handle are
        // checked. The sign-in is cancelled before its window goes, since its result is sent
        // there.
        if (frame != nullptr && IsWindow(frame->GetHWND())) {
            frame->LoginThread().Cancel();
            DestroyWindow(frame->GetHWND());
        }
        CLoginInfoDB::Instance().Close();
        CSavedLoginList::Instance().Clear();
        DialogTest::TearDown();
        win32::clock::ResetToReal();
        server->Stop();
    }

    // Rows written before the program starts, newest last.
    void Seed(int userId, const char* account, const char* password, bool remember, bool autoLogin) {
        // A connection of its own, closed before the window opens the same file. The second added
        // afterwards gives the next row a later sign-in, so the account seeded last heads the
        // list.
        CLoginInfoDB db;
        ASSERT_TRUE(db.Open(dir.File("Config/config.dll")));
        ASSERT_TRUE(db.Save(userId, account, password, remember, autoLogin, "", 1, "演示电子有限公司", ""));
        db.Close();
        win32::clock::Advance(1000);
    }

    void Open() {
        frame = new MainFrame();
        // Widens byte by byte, which is right for the plain ASCII path of the temporary folder.
        // Folder, server and timeouts are set before Create, because building the page already
        // reads the saved logins.
        frame->SetDataFolder(std::wstring(dir.Path().begin(), dir.Path().end()) + L"/");
        frame->SetAccessServer("127.0.0.1", server->AccessPort());
        frame->LoginThread().SetTimeouts({1, 1, 1});
        ASSERT_NE(frame->Create(nullptr, L"Korvane", WS_POPUP | WS_CLIPCHILDREN, 0), nullptr);
        frame->ShowWindow(true);
        ui::Pump();
    }

    // A picture of the window for people to look at, kept when KORVANE_SNAPSHOT_DIR names a folder.
    void Snapshot(const std::string& name) {
        const char* folder = std::getenv("KORVANE_SNAPSHOT_DIR");
        const std::string path = (folder != nullptr ? std::string(folder) : dir.Path()) + "/" + name;
        EXPECT_TRUE(ui::SaveWindowPng(frame->GetHWND(), std::wstring(path.begin(), path.end())));
    }
    DuiLib::CControlUI* Control(const wchar_t* name) { return ui::FindControl(frame->GetHWND(), name); }
    std::wstring Text(const wchar_t* name) {
        DuiLib::CControlUI* control = Control(name);
        // A missing control gives a text that can't be mistaken for an empty one, so the
        // comparison fails with a clear message instead of a crash.
        return control != nullptr ? std::wstring(control->GetText().GetData()) : L"<missing>";
    }
    bool Checked(const wchar_t* name) { return static_cast<DuiLib::CCheckBoxUI*>(Control(name))->GetCheck(); }
    std::wstring Focused() {
        DuiLib::CControlUI* focus = ui::ManagerOf(frame->GetHWND())->GetFocus();
        return focus != nullptr ? std::wstring(focus->GetName().GetData()) : L"";
    }
    int LoginTab() { return static_cast<DuiLib::CTabLayoutUI*>(Control(L"logintab"))->GetCurSel(); }

    // Answers the next message box with `answer` and keeps its text. The script holds the text itself,
    // so a box that never comes leaves nothing of this test behind.
    void AnswerNextBox(UINT answer) {
        // The placeholder stays until a box really appears, which sets no box apart from a box
        // with empty text.
        boxText = std::make_shared<std::wstring>(L"<none>");
        std::shared_ptr<std::wstring> text = boxText;
        ui::OnNextModal([text, answer](DuiLib::CWindowWnd* box) {
            DuiLib::CControlUI* tip = ui::FindControl(box->GetHWND(), L"TipMsg");
            *text = tip != nullptr ? tip->GetText().GetData() : L"";
            // Ends the box's modal loop, so the page code that raised it goes on with this answer;
            // in the removal test 1 confirms and 2 declines.
            ui::EndModal(box, answer);
        });
    }
    std::wstring BoxText() const { return boxText != nullptr ? *boxText : L"<none>"; }
    // Lets the running sign-in end and its result arrive.
    void FinishSignIn() {
        // Stop waits for the run instead of breaking it off, or the tests that expect success
        // would fail. Pumping comes second: until then the window has not handled the result.
        frame->LoginThread().Stop();
        ui::Pump();
    }
    void Type(const wchar_t* name, const std::wstring& text) {
        Control(name)->SetText(L"");
        ui::TypeText(Control(name), text);
    }

    std::vector<win32::testing::ShellCall> SignInTooOld(const char* url);

    LoginTempDir dir;
    std::unique_ptr<testserver::TestServer> server;
    MainFrame* frame = nullptr;
    std::shared_ptr<std::wstring> boxText;
};

TEST_F(LoginPageTest, EmptyFieldsAskForBothAndFocusTheEmptyOne) {
    Open();
    EXPECT_EQ(Focused(), L"username");
    // The box opens while the click is being handled, so the answer must already be in place.
    AnswerNextBox(1);
    ui::Click(Control(L"btnlogin"));
    ui::Pump();
    EXPECT_EQ(BoxText(), L"请输入用户名或密码!");
    EXPECT_EQ(Focused(), L"username");
    EXPECT_FALSE(frame->IsSignInRunning());

    Type(L"username", L"zhangsan");
    AnswerNextBox(1);
    // Enter takes the same path as the button. With a name given the text stays the same, but the
    // focus moves to the password, now the empty field.
    ui::PressKey(frame->GetHWND(), VK_RETURN);
    ui::Pump();
    EXPECT_EQ(BoxText(), L"请输入用户名或密码!");
    EXPECT_EQ(Focused(), L"userpwd");
}

TEST_F(LoginPageTest, VersionLabelAndLoginPageBackground) {
    Open();
    EXPECT_EQ(Text(L"txtVersion"), L"当前版本：5.3.001");
    EXPECT_EQ(Text(L"lbcompsimple"), L"vADI");
    EXPECT_FALSE(Control(L"setbtn")->IsVisible());
    EXPECT_EQ(std::wstring(Control(L"bg")->GetBkImage()), L"file='login_bk.png' corner='2,228,2,2'");
    EXPECT_EQ(std::wstring(Control(L"complogo")->GetBkImage()), L"ze.png");
    EXPECT_EQ(frame->DialogBackgroundName(), L"bg0.png");
}

TEST_F(LoginPageTest, NewestSavedLoginFillsTheFormAndOthersFillItWhenChosen) {
    Seed(1002, "lisi", "demo123", true, false);
    Seed(1001, "zhangsan", "demo123", false, false);  // remember off: its stored password is not shown
    Open();
    auto* combo = static_cast<DuiLib::CComboUI*>(Control(L"comboaccount"));
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(Text(L"username"), L"zhangsan");
    EXPECT_EQ(Text(L"userpwd"), L"");
    EXPECT_EQ(Text(L"logcompname"), L"演示电子有限公司");
    EXPECT_FALSE(Checked(L"chkremeberpwd"));
    auto* item = static_cast<DuiLib::CContainerUI*>(combo->GetItemAt(1));
    EXPECT_EQ(std::wstring(item->FindSubControl(L"TxtLoginUserName")->GetText().GetData()), L"lisi");

    Snapshot("login-saved-accounts.png");

    ui::SelectItem(combo, 1);
    ui::Pump();
    EXPECT_EQ(Text(L"username"), L"lisi");
    EXPECT_EQ(Text(L"userpwd"), L"demo123");
    EXPECT_TRUE(Checked(L"chkremeberpwd"));
    EXPECT_FALSE(frame->IsSignInRunning());  // choosing never signs in by itself

    // Ticking auto-login ticks remember too.
    static_cast<DuiLib::CCheckBoxUI*>(Control(L"chkremeberpwd"))->SetCheck(false);
    // Choosing lisi had ticked remember, so it is unticked first; otherwise the click could not
    // show that auto-login turns it on.
    ui::Click(Control(L"chkautologin"));
    ui::Pump();
    EXPECT_TRUE(Checked(L"chkautologin"));
    EXPECT_TRUE(Checked(L"chkremeberpwd"));
}

TEST_F(LoginPageTest, AutoLoginStartsFourHundredMillisecondsAfterTheFormIsFilled) {
    Seed(1001, "zhangsan", "demo123", true, true);
    Open();
    EXPECT_TRUE(Checked(L"chkautologin"));
    // Open has pumped messages, but the clock stood still, so none of the delay has passed. After
    // 399 ms the timer is still one short; the next millisecond makes it 400 and starts the run.
    EXPECT_FALSE(frame->IsSignInRunning());
    win32::clock::Advance(399);
    ui::Pump();
    EXPECT_FALSE(frame->IsSignInRunning());
    win32::clock::Advance(1);
    ui::Pump();
    FinishSignIn();
    EXPECT_FALSE(frame->IsSignInRunning());
    EXPECT_FALSE(frame->IsOnLoginPage());  // the engine took the signed-in socket
    // The page is left once the socket is handed over; the server may learn of the user a little
    // later, hence the wait of up to five seconds.
    EXPECT_TRUE(server->WaitOnline(1001, true, std::chrono::seconds(5)));
}

TEST_F(LoginPageTest, RemovingAccountsKeepsOrClearsTheFormAndDeletesTheirData) {
    Seed(1002, "lisi", "demo123", true, false);
    Seed(1001, "zhangsan", "demo123", true, false);
    const std::string lisiFolder = dir.File("UserData/1002");
    // A nested folder, so removing the account's data has to go through the whole tree.
    std::filesystem::create_directories(lisiFolder + "/sub");
    Open();
    auto* combo = static_cast<DuiLib::CComboUI*>(Control(L"comboaccount"));
    combo->SelectItem(0);
    ui::Pump();

    // Not confirmed: nothing changes.
    AnswerNextBox(2);
    PostMessageW(frame->GetHWND(), ProgramMessage::kRemoveSavedLogin, 1002, 0);
    ui::Pump();
    EXPECT_EQ(BoxText(), L"您要删除【lisi】的所有记录吗");
    EXPECT_EQ(combo->GetCount(), 2);

    // An account that is not selected goes without touching the form.
    AnswerNextBox(1);
    PostMessageW(frame->GetHWND(), ProgramMessage::kRemoveSavedLogin, 1002, 0);
    ui::Pump();
    EXPECT_EQ(combo->GetCount(), 1);
    EXPECT_EQ(Text(L"username"), L"zhangsan");
    EXPECT_EQ(Text(L"userpwd"), L"demo123");
    // Removal reaches three places: the user's data folder, the table and the list in memory.
    EXPECT_FALSE(std::filesystem::exists(lisiFolder));
    EXPECT_FALSE(CLoginInfoDB::Instance().Exists(1002));
    EXPECT_EQ(CSavedLoginList::Instance().FindSavedLogin(1002), nullptr);

    // An account already gone: nothing, not even a question.
    boxText.reset();
    PostMessageW(frame->GetHWND(), ProgramMessage::kRemoveSavedLogin, 1002, 0);
    ui::Pump();
    EXPECT_EQ(BoxText(), L"<none>");

    // The last one, through its own remove button: the whole form is cleared.
    AnswerNextBox(1);
    auto* item = static_cast<DuiLib::CContainerUI*>(combo->GetItemAt(0));
    // The button sits in the closed drop-down list: its release event is sent as the list would.
    DuiLib::TEventUI release;
    release.Type = DuiLib::UIEVENT_BUTTONUP;
    release.pSender = item->FindSubControl(L"btnRemoveAll");
    ASSERT_NE(release.pSender, nullptr);
    release.pSender->Event(release);
    ui::Pump();
    EXPECT_EQ(BoxText(), L"您要删除【zhangsan】的所有记录吗");
    EXPECT_EQ(combo->GetCount(), 0);
    for (const wchar_t* name : {L"username", L"userpwd", L"logomemname", L"logcompname"}) {
        EXPECT_EQ(Text(name), L"") << name;
    }
    EXPECT_EQ(std::wstring(Control(L"complogo")->GetBkImage()), L"ze.png");
    EXPECT_FALSE(Checked(L"chkremeberpwd"));
    EXPECT_FALSE(Checked(L"chkautologin"));
}

TEST_F(LoginPageTest, SuccessfulSignInSavesTheAccountWithItsPasswordProtected) {
    Open();
    Type(L"username", L"zhangsan");
    Type(L"userpwd", L"demo123");
    ui::Click(Control(L"chkremeberpwd"));
    ui::Click(Control(L"btnlogin"));
    FinishSignIn();
    ASSERT_FALSE(frame->IsOnLoginPage());  // the engine took the signed-in socket
    EXPECT_TRUE(server->WaitOnline(1001, true, std::chrono::seconds(5)));

    // Loaded anew into a separate list, because the shared one could hold the account even if
    // nothing had reached the table.
    CSavedLoginList reloaded;
    CLoginInfoDB::Instance().LoadAll(reloaded);
    ASSERT_NE(reloaded.FindSavedLogin(1001), nullptr);
    EXPECT_STREQ(reloaded.FindSavedLogin(1001)->UserPwd, "demo123");
    EXPECT_EQ(reloaded.FindSavedLogin(1001)->RemeberPwd, 1);
    // In memory the account keeps the typed password for the signed-in web pages.
    EXPECT_EQ(CSavedLoginList::Instance().GetSavedLoginPassword(1001), "demo123");
}

TEST_F(LoginPageTest, RunningViewAndNoSecondRunWhileOneIsUnderWay) {
    server->SetLoginSilent(true);
    Open();
    // Open has set short timeouts. Longer ones keep the run waiting on the silent server while the
    // checks below are made.
    frame->LoginThread().SetTimeouts({5, 30, 30});
    Type(L"username", L"zhangsan");
    Type(L"userpwd", L"demo123");
    ui::Click(Control(L"btnlogin"));
    // Once this packet has arrived the run is surely under way and waiting for a reply, so the
    // checks don't race with the thread.
    ASSERT_TRUE(server->WaitForPacket(1033, -1, std::chrono::seconds(5)).has_value());
    EXPECT_TRUE(frame->IsSignInRunning());
    EXPECT_TRUE(Control(L"loginrun")->IsVisible());
    EXPECT_EQ(LoginTab(), MainFrame::kLoginRunningTab);
    Snapshot("login-running.png");
    // Enter and the auto-login timer while running start nothing.
    ui::PressKey(frame->GetHWND(), VK_RETURN);
    PostMessageW(frame->GetHWND(), WM_TIMER, ProgramTimer::kAutoLogin, 0);
    ui::Pump();
    // A run sends one packet of type 1035, so a count of 1 after Enter and the timer message shows
    // that no second run began.
    size_t accessRequests = 0;
    for (const auto& packet : server->Received()) {
        accessRequests += packet.type == 1035 ? 1 : 0;
    }
    EXPECT_EQ(accessRequests, 1u);
    ui::Click(Control(L"btnlogcancel"));
    FinishSignIn();
    EXPECT_FALSE(frame->IsSignInRunning());
}

TEST_F(LoginPageTest, FailedSignInsShowTheirTextsAndCancelShowsNone) {
    Open();
    Type(L"username", L"zhangsan");
    Type(L"userpwd", L"wrong");
    AnswerNextBox(1);
    ui::Click(Control(L"btnlogin"));
    FinishSignIn();
    EXPECT_EQ(BoxText(), L"登录失败，用户名或密码错误!");
    EXPECT_EQ(LoginTab(), MainFrame::kLoginFormTab);
    EXPECT_FALSE(Control(L"loginrun")->IsVisible());
    EXPECT_EQ(Focused(), L"userpwd");

    server->SetLoginSilent(true);
    frame->LoginThread().SetTimeouts({5, 30, 30});
    // The first attempt may have left a packet of type 1033 behind, and the wait below would take
    // it for the new one.
    server->ClearReceived();
    Type(L"userpwd", L"demo123");
    ui::Click(Control(L"btnlogin"));
    ASSERT_TRUE(server->WaitForPacket(1033, -1, std::chrono::seconds(5)).has_value());
    ui::Click(Control(L"btnlogcancel"));
    boxText.reset();
    FinishSignIn();
    EXPECT_EQ(BoxText(), L"<none>");
    EXPECT_EQ(LoginTab(), MainFrame::kLoginFormTab);
    EXPECT_EQ(Focused(), L"userpwd");
    EXPECT_EQ(frame->SignedInSocket(), INVALID_SOCKET);
}

// A client too old for the server: the text, the download address when it is a web address, then the
// program ends. Returns the shell calls made.
std::vector<win32::testing::ShellCall> LoginPageTest::SignInTooOld(const char* url) {
    server->SetServerVersion("6.0.0.1");
    server->SetDownloadUrl(url);
    Open();
    // Kept apart from frame, since frame may no longer be used once its window is closed.
    const HWND window = frame->GetHWND();
    Type(L"username", L"zhangsan");
    Type(L"userpwd", L"demo123");
    AnswerNextBox(1);
    ui::Click(Control(L"btnlogin"));
    // The result may already have closed the window while the click was handled.
    if (IsWindow(window)) {
        FinishSignIn();
    }
    ui::Pump();
    EXPECT_EQ(BoxText(), L"当前客户端版本太低，请下载最新版本后登录!");
    EXPECT_FALSE(IsWindow(window));
    // Tells TearDown that nothing is left to cancel or destroy.
    frame = nullptr;
    return win32::testing::ShellCalls();
}

TEST_F(LoginPageTest, OldClientOpensTheWebDownloadAddressThenCloses) {
    const auto calls = SignInTooOld("https://download.example.invalid/setup");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handedOn, "https://download.example.invalid/setup");
}

TEST_F(LoginPageTest, OldClientOpensNoOtherKindOfAddress) {
    // The helper has already checked that the text was shown and the window closed; only the
    // address is held back, because it is no web address.
    EXPECT_TRUE(SignInTooOld("file:///etc/passwd").empty());
}

TEST_F(LoginPageTest, SignUpLinkOpensTheSignUpPage) {
    Open();
    ui::Click(Control(L"btnregedit"));
    const auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_NE(calls[0].file.find(L"preregedit.aspx"), std::wstring::npos);
}

TEST_F(LoginPageTest, DamagedSavedLoginFileStillOpensTheLoginPage) {
    {
        FILE* file = std::fopen(dir.File("Config/config.dll").c_str(), "wb");
        // An SQLite file begins with a fixed 16-byte header, which this text does not match.
        std::fputs("this is not a database, just some text that is long enough to look like a header", file);
        std::fclose(file);
    }
    Open();
    // The damaged file is kept under an added suffix and an empty database takes its place, so the
    // page opens with no accounts.
    EXPECT_TRUE(std::filesystem::exists(dir.File("Config/config.dll.damaged")));
    EXPECT_TRUE(CLoginInfoDB::Instance().IsOpen());
    EXPECT_EQ(static_cast<DuiLib::CComboUI*>(Control(L"comboaccount"))->GetCount(), 0);
}

}  // namespace
