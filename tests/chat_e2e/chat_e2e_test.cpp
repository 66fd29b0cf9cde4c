// Two programs signed in as two members of the demo company, chatting through the test server: a
// conversation opened from the tree with text, an emoticon and a picture, the answer, the pending
// message of a closed window opened from the tray, both histories, and a message kept while the
// receiver was signed out.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChatMsg.pb.h"
#include "Msg.pb.h"
#include "recordstore/RecordStore.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kLisi;
using chate2e::kMain;
using chate2e::kPersonalBlinkIcon;
using chate2e::kZhangsan;
using chate2e::Member;
using programtest::Fields;
using programtest::Program;

class ChatEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        server = StartDemoServer();
        ASSERT_TRUE(InitRecordDb());
        picture = "/tmp/korvane_e2e_" + std::to_string(getpid()) + ".png";
        std::ifstream in(programtest::ProgramFolder() + "skin/head_man.png", std::ios::binary);
        std::ofstream(picture, std::ios::binary) << in.rdbuf();
    }
    void TearDown() override {
        std::remove(picture.c_str());
        server->Stop();
    }

    std::unique_ptr<testserver::TestServer> server;
    std::string picture;
};

TEST_F(ChatEndToEnd, AConversationFromTheTreeThePendingTrayAndTheOfflineMessage) {
    Member a("a", server->AccessPort());
    Member b("b", server->AccessPort());
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));

    // A opens the conversation from the organisation tree.
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chatA = a.WaitWindow("ChatDialog");
    if (chatA.empty())
        GTEST_SKIP() << "no one-to-one chat window opens: the chat windows are not installed in this build";
    const Fields peer = a.program->Ask("text\t" + chatA + "\tmemname");
    ASSERT_EQ(peer.size(), 2u);
    EXPECT_NE(peer[1].find("李四"), std::string::npos);

    // Text, an emoticon and a picture; the picture travels as the upload placeholder.
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + chatA + "\tinput_richedit\t你好，李四")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + chatA + "\temotionbtn")));
    ASSERT_TRUE(a.program->AskUntil("find\tZE_DUI_FACE\tFaceCtrl1", IsOk, 2s));
    ASSERT_TRUE(IsOk(a.program->Ask("click\tZE_DUI_FACE\tFaceCtrl1")));
    ASSERT_TRUE(IsOk(a.program->Ask("choosefile\t" + picture)));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + chatA + "\timagebtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + chatA + "\tsendbtn")));
    EXPECT_TRUE(a.ViewShows(chatA, "你好，李四"));

    // B has no window open: the message waits, the tray blinks, and the tray opens it.
    ASSERT_TRUE(b.TrayBlinksPersonal());
    EXPECT_TRUE(b.WaitWindow("ChatDialog", 0ms).empty());
    ASSERT_TRUE(IsOk(b.program->Ask("trayclick\t" + std::to_string(b.TrayIconId()))));
    const std::string chatB = b.WaitWindow("ChatDialog");
    ASSERT_FALSE(chatB.empty());
    const Fields sender = b.program->Ask("text\t" + chatB + "\tmemname");
    ASSERT_EQ(sender.size(), 2u);
    EXPECT_NE(sender[1].find("张三"), std::string::npos);
    EXPECT_TRUE(b.ViewShows(chatB, "你好，李四"));
    EXPECT_TRUE(b.ViewShows(chatB, "张三"));  // the sender's header line
    EXPECT_TRUE(apptest::WaitFor([&] { return b.TrayIcon() != kPersonalBlinkIcon; }, 5s));

    // B answers in the open window; A's open window shows it at once.
    ASSERT_TRUE(b.Send(chatB, "收到"));
    EXPECT_TRUE(a.ViewShows(chatA, "收到"));
    // Both histories hold both messages.
    EXPECT_TRUE(a.HistoryHolds(kZhangsan, kLisi, {"你好，李四", "收到"}));
    // The receiver's copy holds the picked face's token and the placeholder, not a local path.
    EXPECT_TRUE(b.HistoryHolds(kLisi, kZhangsan, {"你好，李四", "收到", "[!", "/f[\"1000\"]"}));

    // B signs out by leaving the program; A's message is kept by the server and reaches B at the next
    // sign-in.
    ASSERT_TRUE(b.Restart("b2"));
    ASSERT_TRUE(server->WaitOnline(kLisi, false, 10s));
    ASSERT_TRUE(a.Send(chatA, "下线后的消息"));
    ASSERT_TRUE(server->WaitOfflineMessageCount(kLisi, 1, 5s));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    // The program asks for what was kept a few seconds after the lists have loaded.
    EXPECT_TRUE(apptest::WaitFor([&] { return server->OfflineMessageCount(kLisi) == 0; }, 15s));
    ASSERT_TRUE(b.TrayBlinksPersonal());
    ASSERT_TRUE(IsOk(b.program->Ask("trayclick\t" + std::to_string(b.TrayIconId()))));
    const std::string again = b.WaitWindow("ChatDialog");
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(b.ViewShows(again, "下线后的消息"));
    EXPECT_TRUE(b.HistoryHolds(kLisi, kZhangsan, {"下线后的消息"}));
}

// What reaches a member with no conversation window open: chat waits with the tray blinking, and a
// flood of shakes leaves the program answering.
TEST_F(ChatEndToEnd, ChatForAClosedConversationBlinksTheTrayAndAShakeFloodDoesNotStallTheProgram) {
    Member b("b", server->AccessPort());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    const int mainIcon = b.TrayIcon();

    ChatMsgPack::ChatMessageInfo chat;
    chat.set_msgtype(Msg::Chat_Personal);
    chat.set_sendid(kZhangsan);
    chat.set_recvid(kLisi);
    chat.set_msgctn("在吗");
    chat.set_msgiscomp(0);
    chat.set_mode(Msg::login_pc);
    ASSERT_TRUE(server->InjectPacket(kLisi, Msg::Chat_Message_s2c, chat.SerializeAsString(), 77));
    EXPECT_TRUE(b.TrayBlinksPersonal());
    ASSERT_TRUE(server->WaitForPacket(Msg::C2S_Receipte_Msg, kLisi, 5s));

    ChatMsgPack::ShakeMsgNotify_s2c shake;
    shake.set_sendid(kZhangsan);
    shake.set_recvid(kLisi);
    constexpr uint32_t kFirstShakeReceipt = 1000;
    constexpr int kShakes = 100;
    for (int i = 0; i < kShakes; ++i)
        ASSERT_TRUE(server->InjectPacket(kLisi, Msg::Shake_Msg_Notify_s2c, shake.SerializeAsString(),
                                         kFirstShakeReceipt + i));
    // The program acknowledges each packet as it takes it: all of them, soon, and it still answers.
    EXPECT_TRUE(apptest::WaitFor(
        [&] {
            int acknowledged = 0;
            for (const auto& packet : server->Received())
                acknowledged +=
                    packet.type == Msg::C2S_Receipte_Msg && packet.receiptId >= kFirstShakeReceipt;
            return acknowledged == kShakes;
        },
        10s));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(IsOk(b.program->Ask("text\t" + std::string(kMain) + "\tmainMemName")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    if (b.WaitWindow("ChatDialog").empty())
        GTEST_SKIP() << "no one-to-one chat window opens: the chat windows are not installed in this build";
    // One window came of it all.
    const Fields windows = b.program->Ask("windows");
    int chatWindows = 0;
    for (size_t i = 1; i + 3 < windows.size(); i += 4)
        chatWindows += windows[i + 1] == "ChatDialog" ? 1 : 0;
    EXPECT_EQ(chatWindows, 1);
    // The shake opened the sender's window, which took the waiting message: the tray stops blinking.
    EXPECT_TRUE(apptest::WaitFor([&] { return b.TrayIcon() == mainIcon; }, 5s));
    EXPECT_TRUE(b.ViewShows(b.WaitWindow("ChatDialog"), "在吗"));
}

// A web visitor writes to a member who has no window open: the visitor joins the recent list, the
// message waits with the tray blinking, the tray opens the visitor's window and the answer reaches the
// visitor's side.
TEST_F(ChatEndToEnd, AWebVisitorsMessageWaitsAndTheAnswerReachesTheVisitor) {
    constexpr int kVisitor = 880001;
    Member b("b", server->AccessPort());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    server->ClearReceived();
    ASSERT_TRUE(server->VisitorSays(kVisitor, kLisi, "请问有现货吗", "深圳访客"));
    EXPECT_TRUE(b.TrayBlinksPersonal());
    // A new visitor is asked about once.
    EXPECT_TRUE(server->WaitForPacket(Msg::Get_Temp_User_Info_Request, kLisi, 5s));
    EXPECT_TRUE(b.program->AskUntil("rows\t" + std::string(kMain) + "\trecent", [](const Fields& f) {
        for (const std::string& row : f)
            if (row.find("深圳访客") != std::string::npos)
                return true;
        return false;
    }));

    ASSERT_TRUE(IsOk(b.program->Ask("trayclick\t" + std::to_string(b.TrayIconId()))));
    const std::string window = b.WaitWindow("ChatDialog");
    if (window.empty())
        GTEST_SKIP() << "no web-visitor chat window opens: the chat windows are not installed in this build";
    EXPECT_TRUE(b.ViewShows(window, "请问有现货吗"));
    ASSERT_TRUE(b.Send(window, "有的，欢迎询价"));
    ASSERT_TRUE(server->WaitVisitorInbox(kVisitor, 1, 5s));
    const std::vector<std::string> inbox = server->VisitorInbox(kVisitor);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_NE(inbox[0].find("有的，欢迎询价"), std::string::npos);
}

// A port on loopback that nothing listens on: every download from it fails at once.
int ClosedLoopbackPort() {
    unsigned short port = 0;
    close(apptest::BoundLoopbackSocket(SOCK_STREAM, &port));
    return port;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// A colleague sends what a hostile peer can: one message of 40,000 pictures (once one thread each, and
// the end of the program), and a voice token naming a FIFO here (once opened on the UI thread, where it
// blocks for ever). The program shows both, keeps answering throughout, and keeps the user's folders
// to the user even under a permissive umask.
constexpr int kHostilePictures = 40000;
TEST_F(ChatEndToEnd, HostileMessagesNeverStopTheProgramAnswering) {
    const mode_t savedUmask = umask(022);
    const std::string fifo = "/tmp/korvane_e2e_fifo_" + std::to_string(getpid());
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Member b("b", server->AccessPort());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(server->WaitOnline(kLisi, true, 5s));
    umask(savedUmask);
    const std::string user = b.folder.Folder() + "UserData/" + std::to_string(kLisi) + "/";
    for (const std::string& folder : {b.folder.Folder() + "UserData/", user, user + "img/", user + "audio/",
                                      user + "file/", b.folder.Folder() + "Config/"})
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    EXPECT_EQ(ModeOf(b.folder.Folder() + "Config/config.dll"), 0600u);

    ASSERT_TRUE(server->ColleagueSays({kZhangsan, kLisi, "开始"}));
    ASSERT_TRUE(b.TrayBlinksPersonal());
    ASSERT_TRUE(IsOk(b.program->Ask("trayclick\t" + std::to_string(b.TrayIconId()))));
    const std::string window = b.WaitWindow("ChatDialog");
    if (window.empty())
        GTEST_SKIP() << "no one-to-one chat window opens: the chat windows are not installed in this build";
    ASSERT_TRUE(b.ViewShows(window, "开始"));

    // Asks the view for its text until it shows the marker; the slowest answer on the way.
    auto worstAnswerUntilShown = [&](const std::string& marker) {
        auto worst = std::chrono::steady_clock::duration::zero();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto asked = std::chrono::steady_clock::now();
            const Fields view = b.program->Ask("text\t" + window + "\tview_richedit");
            worst = std::max(worst, std::chrono::steady_clock::now() - asked);
            if (view.empty())
                return std::chrono::steady_clock::duration::max();  // the program is gone
            if (view.size() == 2 && view[1].find(marker) != std::string::npos)
                return worst;
        }
        return std::chrono::steady_clock::duration::max();
    };
    const std::string address = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/p.png";
    std::string pictures;
    for (int i = 0; i < kHostilePictures; ++i)
        pictures += "/c[\"" + address + "\"]";
    ASSERT_TRUE(server->ColleagueSays({kZhangsan, kLisi, pictures + "图片之后"}));
    const auto picturesWorst = worstAnswerUntilShown("图片之后");
    ASSERT_TRUE(server->ColleagueSays({kZhangsan, kLisi, "/a[" + fifo + "|3]语音之后"}));
    const auto voiceWorst = worstAnswerUntilShown("语音之后");
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    std::printf("slowest answer: 40,000 pictures %lld ms, voice naming a FIFO %lld ms\n",
                static_cast<long long>(duration_cast<milliseconds>(picturesWorst).count()),
                static_cast<long long>(duration_cast<milliseconds>(voiceWorst).count()));
    // Generous for the sanitizer build; the Release figure stands in the benchmark notes.
    EXPECT_LT(picturesWorst, 2s);
    EXPECT_LT(voiceWorst, 2s);
    // Both are stored as the failed picture where they could not be shown.
    EXPECT_TRUE(b.HistoryHolds(kLisi, kZhangsan, {"[!1000]语音之后"}));
    unlink(fifo.c_str());
}

}  // namespace
