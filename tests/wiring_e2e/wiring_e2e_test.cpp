// The real program, signed in against the test server and driven through its automation channel:
// what the main window reaches after the lists have loaded (the waiting messages of the store, the
// pop-up tip, the first-run feature tips, schedule reminders) and an organisation answer whose
// department chain is 20,000 levels deep.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "ChatMsg.pb.h"
#include "ContactMsg.pb.h"
#include "Msg.pb.h"
#include "recordstore/RecordStore.h"
#include "tests/app/ProgramHarness.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using programtest::Fields;
using programtest::Program;
using programtest::ProgramFolderCopy;

constexpr int kZhangsan = 1001;
constexpr int kLisi = 1002;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::kPersonalBlinkIcon;
constexpr const char* kPopupTip = "SysTipDialog";

bool Holds(const Fields& answer, const std::string& text) {
    for (const std::string& field : answer)
        if (field.find(text) != std::string::npos)
            return true;
    return false;
}

struct Member : chate2e::Member {
    Member(const std::string& tag, int accessPort) : chate2e::Member(tag, accessPort), tag(tag) {}

    bool TipShows(const std::string& text, std::chrono::milliseconds timeout = 5s) {
        return apptest::WaitFor(
            [&] {
                const std::string tip = program->VisibleWindow(kPopupTip);
                return !tip.empty() && Holds(program->Ask("text\t" + tip + "\tretipinfo"), text);
            },
            timeout);
    }

    bool Restart() { return chate2e::Member::Restart(tag + "2"); }

    // The user's store in the program's folder, opened by this process (the program has it closed or
    // shares it through SQLite's locking).
    std::string StorePath(int memberId) const {
        return folder.Folder() + "UserData/" + std::to_string(memberId) + "/plugs.dll";
    }

    std::string tag;
};

std::string ChatMessage(int from, int to, const std::string& text) {
    ChatMsgPack::ChatMessageInfo chat;
    chat.set_msgtype(Msg::Chat_Personal);
    chat.set_sendid(from);
    chat.set_recvid(to);
    chat.set_msgctn(text);
    chat.set_msgiscomp(0);
    chat.set_mode(Msg::login_pc);
    return chat.SerializeAsString();
}

class WiringEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        server = StartDemoServer();
        ASSERT_TRUE(InitRecordDb());
    }
    void TearDown() override {
        if (server)
            server->Stop();
    }
    std::unique_ptr<testserver::TestServer> server;
};

// Two messages reach a member with no conversation window open; the member signs out and in again, then
// the program is closed and started again: after each sign-in they still wait, the tray blinks, and
// opening delivers both in order.
TEST_F(WiringEndToEnd, MessagesWaitingBeforeARestartWaitAgainAndOpenInOrder) {
    Member b("b", server->AccessPort());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    ASSERT_TRUE(
        server->InjectPacket(kLisi, Msg::Chat_Message_s2c, ChatMessage(kZhangsan, kLisi, "第一条"), 71));
    ASSERT_TRUE(
        server->InjectPacket(kLisi, Msg::Chat_Message_s2c, ChatMessage(kZhangsan, kLisi, "第二条"), 72));
    ASSERT_TRUE(b.TrayBlinksPersonal());

    // Signing out from the settings menu: the tray stops blinking, and the next sign-in blinks again.
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + std::string(kMain) + "\tsetbtn")));
    ASSERT_TRUE(b.program->AskUntil("menu\tmenu_reboot", IsOk, 5s));
    EXPECT_TRUE(apptest::WaitFor([&] { return b.TrayIcon() != kPersonalBlinkIcon; }, 5s));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(b.TrayBlinksPersonal());

    ASSERT_TRUE(b.Restart());
    EXPECT_NE(b.TrayIcon(), kPersonalBlinkIcon);  // nothing is shown before the sign-in
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(b.TrayBlinksPersonal());
    ASSERT_TRUE(IsOk(b.program->Ask("trayclick\t" + std::to_string(b.TrayIconId()))));
    const std::string chat = b.WaitWindow("ChatDialog");
    if (chat.empty())
        GTEST_SKIP() << "no one-to-one chat window opens: the chat windows are not installed in this build";
    std::string view;
    ASSERT_TRUE(b.program->AskUntil("text\t" + chat + "\tview_richedit", [&](const Fields& f) {
        view = f.size() == 2 ? f[1] : std::string();
        return view.find("第二条") != std::string::npos;
    }));
    ASSERT_NE(view.find("第一条"), std::string::npos);
    EXPECT_LT(view.find("第一条"), view.find("第二条"));
    EXPECT_TRUE(apptest::WaitFor([&] { return b.TrayIcon() != kPersonalBlinkIcon; }, 5s));
}

// A first sign-in walks through the three feature tips; afterwards the server's notices show in the
// pop-up tip, which queues them and pages between them.
TEST_F(WiringEndToEnd, FeatureTipsOnTheFirstSignInThenServerNoticesInThePopupTip) {
    Member b("b", server->AccessPort());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四", false));
    for (const char* button : {"btnNext", "btnNext", "btnKnow"}) {
        const std::string tip = b.WaitWindow("functionTip");
        ASSERT_FALSE(tip.empty()) << button;
        ASSERT_TRUE(IsOk(b.program->Ask("click\t" + tip + "\t" + button))) << button;
        ASSERT_TRUE(apptest::WaitFor([&] { return b.program->VisibleWindow("functionTip") != tip; }, 5s));
    }
    EXPECT_TRUE(b.program->VisibleWindow("functionTip").empty());

    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    ContactPack::AddExternalContactResponse_s2dest refused;
    refused.set_reqgroupid(1);
    refused.set_responseaccount("outsider1");
    refused.set_reqsul(Msg::res_refuse);
    refused.set_responseid(3001);
    ASSERT_TRUE(server->InjectPacket(kLisi, Msg::Add_External_Contact_Response_s2dest,
                                     refused.SerializeAsString(), 81));
    EXPECT_TRUE(b.TipShows("【outsider1】拒绝添加你为联系人。"));
    refused.set_responseaccount("outsider2");
    ASSERT_TRUE(server->InjectPacket(kLisi, Msg::Add_External_Contact_Response_s2dest,
                                     refused.SerializeAsString(), 82));
    const std::string tip = b.WaitWindow(kPopupTip);
    ASSERT_FALSE(tip.empty());
    EXPECT_TRUE(b.program->AskUntil("text\t" + tip + "\tlbTitle",
                                    [](const Fields& f) { return f.size() == 2 && f[1] == "提示(1/2)"; }));
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + tip + "\tbtnpagedown")));
    EXPECT_TRUE(b.TipShows("【outsider2】拒绝添加你为联系人。"));
}

// A schedule stored for the user fires its reminder when the program's clock reaches it.
TEST_F(WiringEndToEnd, AStoredScheduleRemindsWhenTheProgramsClockReachesIt) {
    Member b("b", server->AccessPort());
    // The store exists before the first sign-in, holding one schedule three minutes ahead.
    std::filesystem::create_directories(b.folder.Folder() + "UserData/" + std::to_string(kLisi));
    std::string path = b.StorePath(kLisi);
    ASSERT_TRUE(OpenRecordTabel(path));
    const time_t due = time(nullptr) + 3 * 60;
    struct tm local {};
    localtime_r(&due, &local);
    ASSERT_TRUE(InsertSchduleInfo(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, "季度盘点", 0, "", 0, -1, -1, -1, 0));
    CloseRecordTabel();

    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    EXPECT_FALSE(b.TipShows("季度盘点", 0ms));
    // Minute by minute on the program's clock: the reminder worker checks each minute it reaches.
    bool shown = false;
    for (int minute = 0; minute < 8 && !shown; ++minute) {
        ASSERT_TRUE(IsOk(b.program->Ask("advance\t60000")));
        // The reminder popup comes with the schedule's title.
        shown = b.program->AskUntil(
            "text\tCalendarDialog|提醒\ttxtTitle",
            [](const Fields& f) { return f.size() == 2 && f[1] == "季度盘点"; }, 2s);
    }
    EXPECT_TRUE(shown);
}

// An organisation answer whose departments form one chain 20,000 levels deep: the program signs in,
// the company heads the tree under its own name, and the program keeps answering.
TEST(WiringDeepOrganisation, ATwentyThousandLevelChainLoadsAndTheProgramKeepsAnswering) {
    testserver::Fixture fixture;
    std::string error;
    ASSERT_TRUE(testserver::LoadFixture(
        std::string(KORVANE_SOURCE_DIR) + "/tools/testserver/demo-company.xml", &fixture, &error))
        << error;
    ASSERT_NE(testserver::AddDepartmentChain(&fixture, 20000), 0);
    testserver::TestServer server(fixture);
    ASSERT_TRUE(server.Start(&error)) << error;

    Member a("deep", server.AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(IsOk(a.program->Ask("text\t" + std::string(kMain) + "\tmainMemName")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    const Fields rows = a.program->Ask("rows\t" + std::string(kMain) + "\torganize");
    ASSERT_TRUE(IsOk(rows));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_NE(rows[2].find("华芯电子有限公司"), std::string::npos) << rows[2];
    EXPECT_TRUE(Holds(rows, "Level 1"));
    // Opening the first level of the chain answers at once as well. The lists are built again when
    // the loading ends, closing what was open, so the row is opened until its child shows.
    const std::string organize = "rows\t" + std::string(kMain) + "\torganize";
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            const Fields now = a.program->Ask(organize);
            for (size_t i = 1; i + 1 < now.size(); i += 2) {
                if (now[i + 1].find("Level 2") != std::string::npos)
                    return true;
            }
            for (size_t i = 1; i + 1 < now.size(); i += 2) {
                if (now[i + 1].find("Level 1") != std::string::npos) {
                    a.program->Ask("activate\t" + std::string(kMain) + "\torganize\t" +
                                   std::to_string((i - 1) / 2));
                    break;
                }
            }
            return false;
        },
        10s));
    kill(a.program->Pid(), SIGTERM);
    EXPECT_EQ(a.program->WaitForExit(20s), 0);
    server.Stop();
}

}  // namespace
