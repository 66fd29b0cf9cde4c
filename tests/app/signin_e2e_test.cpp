// The real Korvane against the test server over loopback, driven through its automation channel: the
// window's width and the workspace panel across sign-ins, logouts and starts, the saved accounts of the
// drop-down, and what the own state, the tray icon and its tip say while the server is away and after
// it came back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "core/wire/CLoginThread.h"
#include "core/config/CWindowPlacementFile.h"
#include "foundation/Md5.h"
#include "tests/app/ProgramHarness.h"
#include "tools/testserver/TestServer.h"

namespace {

using namespace std::chrono_literals;
using programtest::Fields;
using programtest::Program;
using programtest::ProgramFolderCopy;

constexpr const char* kMain = "ZEGuiMainFrame";
constexpr int kZhangsan = 1001;

bool IsOk(const Fields& answer) {
    return !answer.empty() && answer[0] == "ok";
}

std::unique_ptr<testserver::TestServer> StartServer(uint16_t accessPort = 0, uint16_t loginPort = 0) {
    testserver::Fixture fixture;
    std::string error;
    EXPECT_TRUE(testserver::LoadFixture(
        std::string(KORVANE_SOURCE_DIR) + "/tools/testserver/demo-company.xml", &fixture, &error))
        << error;
    testserver::Options options;
    options.accessPort = accessPort;
    options.loginPort = loginPort;
    auto server = std::make_unique<testserver::TestServer>(fixture, options);
    EXPECT_TRUE(server->Start(&error)) << error;
    return server;
}

// Width and height of the main window's picture, as the PNG header gives them.
std::pair<int, int> WindowSize(Program& program, const std::string& picture) {
    if (!IsOk(program.Ask("png\t" + std::string(kMain) + "\t" + picture))) {
        return {0, 0};
    }
    std::ifstream png(picture, std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    auto big = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {big(16), big(20)};
}

// One program in its own folder, signing in and out as a person does.
struct Client {
    Client(const std::string& tag, int accessPort) : folder(tag, accessPort), tag(tag) {}

    bool Start(const std::string& run) {
        program = std::make_unique<Program>(folder, tag + run);
        return program->Connect() && program->MainWindowShown();
    }
    // SIGTERM, as the session's end closes the program: the placement is written on the way out.
    bool Stop() {
        kill(program->Pid(), SIGTERM);
        return program->WaitForExit(10s) == 0;
    }
    Fields Ask(const std::string& line) { return program->Ask(line); }
    bool AskUntil(const std::string& line, const std::function<bool(const Fields&)>& done) {
        return program->AskUntil(line, done);
    }

    // The form as it stands (the remembered account and password fill it); typed when empty.
    bool SignIn() {
        const std::string main = kMain;
        if (Ask("text\t" + main + "\tusername") != Fields({"ok", "zhangsan"}) &&
            !IsOk(Ask("type\t" + main + "\tusername\tzhangsan")))
            return false;
        if (Ask("text\t" + main + "\tuserpwd") == Fields({"ok", ""}) &&
            !IsOk(Ask("type\t" + main + "\tuserpwd\tdemo123")))
            return false;
        if (!IsOk(Ask("click\t" + main + "\tbtnlogin")) ||
            !AskUntil("text\t" + main + "\tmainMemName",
                      [](const Fields& f) { return f.size() == 2 && f[1] == "张三"; }))
            return false;
        // The first sign-in in this folder walks through the feature tips over a disabled main window.
        if (!signedInBefore) {
            signedInBefore = true;
            return program->CloseFeatureTips();
        }
        return true;
    }
    bool signedInBefore = false;
    // The lists have loaded when the company row counts the colleague who was on line before: the
    // count comes from the presence answer, which the main window takes in the same step as its
    // decision about the workspace panel.
    bool ListsLoaded(const std::string& count) {
        return AskUntil("rows\t" + std::string(kMain) + "\torganize", [&](const Fields& f) {
            return f.size() >= 3 && f[2].find(count) != std::string::npos;
        });
    }
    bool ChooseFromStateMenu(const std::string& item) {
        const std::string main = kMain;
        return apptest::WaitFor([&] {
            if (!IsOk(Ask("click\t" + main + "\tmainmemstate")))
                return false;
            // The item is disabled while a sign-in runs: closed again and asked once more.
            const Fields found = Ask("find\tMenuWnd\t" + item);
            if (found.size() != 4 || found[0] != "ok" || found[3] != "1") {
                Ask("key\tMenuWnd\tESCAPE");
                return false;
            }
            return IsOk(Ask("menu\t" + item));
        });
    }
    int Width() { return WindowSize(*program, folder.Folder() + "window.png").first; }
    bool WidthBecomes(int width) {
        return apptest::WaitFor([&] { return Width() == width; }, 5s);
    }
    Fields AccountRows() { return Ask("rows\t" + std::string(kMain) + "\tcomboaccount"); }
    WindowPlacement PlacementFile() {
        std::ifstream in(folder.Folder() + "Config/MainWndConfig.dll");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return CWindowPlacementFile::Parse(text, 1280);
    }
    // The user's first sign-in on this computer is recorded in the user's store; from then on the
    // placement file decides about the workspace panel.
    bool FirstSignInRecorded() {
        const std::string path = folder.Folder() + "UserData/" + std::to_string(kZhangsan) + "/plugs.dll";
        return apptest::WaitFor([&] {
            sqlite3* db = nullptr;
            int rows = 0;
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* statement = nullptr;
                if (sqlite3_prepare_v2(db, "select count(*) from ze_my_id", -1, &statement, nullptr) ==
                        SQLITE_OK &&
                    sqlite3_step(statement) == SQLITE_ROW)
                    rows = sqlite3_column_int(statement, 0);
                sqlite3_finalize(statement);
            }
            sqlite3_close(db);
            return rows > 0;
        });
    }

    ProgramFolderCopy folder;
    std::string tag;
    std::unique_ptr<Program> program;
};

// A colleague signed in on another device for the whole test; its connection stays open.
std::unique_ptr<CLoginThread> SignInElsewhere(int accessPort, const char* account) {
    auto other = std::make_unique<CLoginThread>();
    other->SetServer("127.0.0.1", accessPort, nullptr);
    other->SetAccount(account, Md5HexUpper("demo123"));
    other->Start();
    other->Stop();
    return other;
}

struct SocketsUp {
    SocketsUp() {
        WSADATA data;
        WSAStartup(2, &data);
    }
    ~SocketsUp() { WSACleanup(); }
};

}  // namespace

TEST(SignInEndToEnd, WorkspaceChoiceAndSavedAccountsHoldAcrossSignInsAndStarts) {
    SocketsUp sockets;
    auto server = StartServer();
    auto lisi = SignInElsewhere(server->AccessPort(), "lisi");
    ASSERT_TRUE(server->WaitOnline(1002, true, 5s));
    Client client("place", server->AccessPort());
    const std::string main = kMain;

    // First start: no placement file, the login page's own size.
    ASSERT_TRUE(client.Start("1"));
    EXPECT_EQ(WindowSize(*client.program, client.folder.Folder() + "w.png"), std::make_pair(300, 660));
    ASSERT_TRUE(IsOk(client.Ask("click\t" + main + "\tchkremeberpwd")));
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.ListsLoaded("[2/4]"));
    // The first sign-in on this computer opens the workspace panel.
    EXPECT_TRUE(client.WidthBecomes(900));
    ASSERT_TRUE(client.FirstSignInRecorded());

    // The user closes the panel and signs out: the drop-down offers the account that just signed in.
    ASSERT_TRUE(IsOk(client.Ask("click\t" + main + "\tbtnHideSpace")));
    EXPECT_TRUE(client.WidthBecomes(300));
    ASSERT_TRUE(client.ChooseFromStateMenu("menu_log_out"));
    ASSERT_TRUE(client.AskUntil("state\t" + main + "\tbtnlogin",
                                [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }));
    EXPECT_EQ(client.AccountRows(), Fields({"ok", "1", "zhangsan"}));
    EXPECT_EQ(client.Width(), 300);

    // Signed in again: the panel the user closed stays closed.
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.ListsLoaded("[2/4]"));
    EXPECT_EQ(client.Width(), 300);

    // Opened and the program ended: the file holds the whole width with the panel's flag.
    ASSERT_TRUE(IsOk(client.Ask("click\t" + main + "\tbtnShowSpace")));
    EXPECT_TRUE(client.WidthBecomes(900));
    ASSERT_TRUE(client.Stop());
    const WindowPlacement stored = client.PlacementFile();
    EXPECT_EQ(stored.width, 900);
    EXPECT_EQ(stored.workspace, 1);

    // Next start: the login window without the panel's width, the saved account in the drop-down,
    // and after sign-in the panel the user left open.
    ASSERT_TRUE(client.Start("2"));
    EXPECT_EQ(WindowSize(*client.program, client.folder.Folder() + "w.png"), std::make_pair(300, 660));
    EXPECT_EQ(client.AccountRows(), Fields({"ok", "1", "zhangsan"}));
    EXPECT_EQ(client.Ask("text\t" + main + "\tusername"), Fields({"ok", "zhangsan"}));
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.ListsLoaded("[2/4]"));
    EXPECT_TRUE(client.WidthBecomes(900));

    // Signed out with the panel open and the program ended from the login page: still open next time.
    ASSERT_TRUE(client.ChooseFromStateMenu("menu_log_out"));
    EXPECT_TRUE(client.WidthBecomes(300));
    ASSERT_TRUE(client.Stop());
    EXPECT_EQ(client.PlacementFile().width, 900);
    EXPECT_EQ(client.PlacementFile().workspace, 1);
    server->Stop();
}

TEST(SignInEndToEnd, OffLineWhileTheServerIsAwayAndOnLineAgainAfterItCameBack) {
    auto server = StartServer();
    const uint16_t accessPort = server->AccessPort();
    const uint16_t loginPort = server->LoginPort();
    Client client("away", accessPort);
    const std::string main = kMain;
    const Fields online = {"ok", "102", "102", "ZIzEDE - 张三<在线>"};
    const Fields offline = {"ok", "102", "105", "ZIzEDE - 未登录"};
    const Fields onlineLook = {"ok", "我在线上", "btn_state_online.png"};
    const Fields offlineLook = {"ok", "未登录", "btn_state_offline.png"};

    ASSERT_TRUE(client.Start("1"));
    EXPECT_EQ(client.Ask("tray"), offline);
    ASSERT_TRUE(client.SignIn());
    ASSERT_TRUE(client.ListsLoaded("[1/4]"));
    EXPECT_EQ(client.Ask("tray"), online);
    EXPECT_EQ(client.Ask("look\t" + main + "\tmainmemstate"), onlineLook);

    // The server goes away: the own state, the tray icon and its tip say so; the panel stays.
    server->Stop();
    server.reset();
    EXPECT_TRUE(client.AskUntil("tray", [&](const Fields& f) { return f == offline; }));
    EXPECT_EQ(client.Ask("look\t" + main + "\tmainmemstate"), offlineLook);
    EXPECT_TRUE(client.ListsLoaded("[0/4]"));
    EXPECT_EQ(client.Ask("text\t" + main + "\tmainMemName"), Fields({"ok", "张三"}));

    // Back on the same ports; the user chooses on line rather than waiting for the next attempt.
    server = StartServer(accessPort, loginPort);
    ASSERT_TRUE(client.ChooseFromStateMenu("menu_online"));
    EXPECT_TRUE(server->WaitOnline(kZhangsan, true, 10s));
    EXPECT_TRUE(client.AskUntil("tray", [&](const Fields& f) { return f == online; }));
    EXPECT_EQ(client.Ask("look\t" + main + "\tmainmemstate"), onlineLook);
    EXPECT_TRUE(client.ListsLoaded("[1/4]"));
    EXPECT_TRUE(client.Stop());
    server->Stop();
}
