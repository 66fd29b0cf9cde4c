// What arrives, where, and for whom, between two real programs: received files keep their name and never
// replace one another, a stranger at the sender's listener gets nothing, and a file that cannot be
// written ends its row with the cause.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "ChatMsg.pb.h"
#include "DuplexMsg.pb.h"
#include "Msg.pb.h"
#include "proto/PeerSignal.h"
#include "tests/transfer_e2e/TransferFixture.h"

namespace transfere2e {

namespace {

// Every file a view's "saved at" lines name, once there are `count` of them.
std::vector<std::string> SavedPaths(Member& m, const std::string& chat, size_t count) {
    std::vector<std::string> paths;
    m.program->AskUntil(
        "text\t" + chat + "\tview_richedit",
        [&](const Fields& f) {
            paths.clear();
            const std::string marker = "保存在：“";
            for (size_t at = f.size() == 2 ? f[1].find(marker) : std::string::npos; at != std::string::npos;
                 at = f[1].find(marker, at + 1)) {
                const size_t start = at + marker.size();
                paths.push_back(f[1].substr(start, f[1].find("”", start) - start));
            }
            return paths.size() >= count;
        },
        60s);
    return paths;
}

std::string ReceivedFolder(Member& m, int id) {
    return m.folder.Folder() + "UserData/" + std::to_string(id) + "/file/";
}

// The direct offer (101) a member sent through the server: its address and port, once it came.
bool SentDirectOffer(testserver::TestServer& server, int from, DuplexMsg::DuplexSendFileByTCP& offer) {
    return apptest::WaitFor(
        [&] {
            for (const testserver::RecordedPacket& p : server.Received()) {
                ChatMsgPack::FullDuplex_c2s msg;
                uint32_t type = 0;
                std::string body;
                if (p.type == Msg::Full_Duplex_c2s && p.memberId == from && msg.ParseFromString(p.body) &&
                    SplitPeerSignal(msg.msgctn(), &type, &body) &&
                    type == DuplexMsg::Duplex_Send_File_By_TCP && offer.ParseFromString(body)) {
                    return true;
                }
            }
            return false;
        },
        10s);
}

}  // namespace

// Two different files of one name, sent at once: both arrive with their own bytes, one under the
// offered name and one under the next free name, beside each other in the received-files folder. What
// a receive ended by a kill had left there is gone once the receiver signed in.
TEST_F(TransferEndToEnd, TwoFilesOfOneNameBothArriveUnderTheirOwnNames) {
    auto a = NewMember("na");
    auto b = NewMember("nb");
    const std::string folderB = ReceivedFolder(*b, kLisi);
    std::filesystem::create_directories(folderB);
    std::ofstream(folderB + ".报价单.txt.part-Q7x2Lm") << "left by a killed receive";
    const std::string chatA = SignInBothAndOpenChat(*a, *b);
    ASSERT_FALSE(chatA.empty());
    EXPECT_FALSE(std::filesystem::exists(folderB + ".报价单.txt.part-Q7x2Lm"));

    std::filesystem::create_directories(folder + "/one");
    std::filesystem::create_directories(folder + "/two");
    const std::string first = MakeFile("one/报价单.txt", 8 * 1024 * 1024);
    const std::string second = MakeFile("two/报价单.txt", 8 * 1024 * 1024 + 1);
    ASSERT_TRUE(Offer(*a, chatA, first));
    ASSERT_TRUE(Offer(*a, chatA, second));
    const std::string chatB = b->OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(b->program->AskUntil("find\t" + chatB + "\tBtnStartRecv#1", IsOk, 10s));
    // Accepted one right after the other, the second usually before the first arrived: both were given
    // the same free name then, and the second to arrive finds it taken. The second row first, so the
    // first row's button keeps its number whenever the other row goes.
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv#1")));
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv#0")));

    const std::vector<std::string> saved = SavedPaths(*b, chatB, 2);
    ASSERT_EQ(saved.size(), 2u);
    std::set<std::string> names;
    std::set<std::string> contents;
    for (const std::string& path : saved) {
        EXPECT_EQ(path.find('\\'), std::string::npos) << path;
        EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(folderB).parent_path());
        names.insert(std::filesystem::path(path).filename().string());
        contents.insert(Bytes(path));
    }
    EXPECT_EQ(names, (std::set<std::string>{"报价单.txt", "报价单(1).txt"}));
    EXPECT_EQ(contents, (std::set<std::string>{Bytes(first), Bytes(second)}));
}

// Someone who finds the sender's listener before the colleague (a port scan of the sender's address)
// gets its challenge and nothing of the file; the colleague still receives the file, and the sender
// says so once.
TEST_F(TransferEndToEnd, AStrangerAtTheListenerGetsNothingAndTheColleagueTheFile) {
    auto a = NewMember("sa");
    auto b = NewMember("sb");
    const std::string chatA = SignInBothAndOpenChat(*a, *b);
    ASSERT_FALSE(chatA.empty());
    server->ClearReceived();
    const std::string path = MakeFile("报价单.xlsx", 2 * 1024 * 1024);
    ASSERT_TRUE(Offer(*a, chatA, path));
    DuplexMsg::DuplexSendFileByTCP offer;
    ASSERT_TRUE(SentDirectOffer(*server, kZhangsan, offer));

    const int stranger = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(offer.port()));
    ASSERT_EQ(inet_pton(AF_INET, offer.strip().c_str(), &address.sin_addr), 1);
    timeval limit{20, 0};
    setsockopt(stranger, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ASSERT_EQ(connect(stranger, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string guess(64, '\x11');
    send(stranger, guess.data(), guess.size(), MSG_NOSIGNAL);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = recv(stranger, buffer, sizeof buffer, 0)) > 0;)
        got.append(buffer, static_cast<size_t>(n));
    close(stranger);
    EXPECT_LE(got.size(), 36u) << "a challenge at most, no byte of the file";
    EXPECT_FALSE(a->ViewShows(chatA, "成功发送文件")) << "nobody has the file yet";

    const std::string chatB = OpenOffer(*b);
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv")));
    const std::string saved = SavedPath(*b, chatB);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(Bytes(saved), Bytes(path));
    EXPECT_TRUE(a->ViewShows(chatA, "成功发送文件“报价单.xlsx”"));
    EXPECT_EQ(server->Transfers().Meeting().RelayedBytes(), 0u) << "it went the direct path";
}

// A received-files folder that cannot take the file: the row does not stay "传输连接中..." but ends with
// a notice that names the cause, and the sender is told.
TEST_F(TransferEndToEnd, AFileThatCannotBeWrittenEndsTheRowWithTheCause) {
    auto a = NewMember("wa");
    auto b = NewMember("wb");
    const std::string chatA = SignInBothAndOpenChat(*a, *b);
    ASSERT_FALSE(chatA.empty());
    ASSERT_TRUE(Offer(*a, chatA, MakeFile("bom.csv", 100000)));
    const std::string chatB = OpenOffer(*b);
    ASSERT_FALSE(chatB.empty());
    // The folder gone from under the program (a removed disk, a folder deleted by hand).
    const std::string folderB = ReceivedFolder(*b, kLisi);
    std::filesystem::remove_all(folderB);
    ASSERT_TRUE(IsOk(b->program->Ask("click\t" + chatB + "\tBtnStartRecv")));
    EXPECT_TRUE(b->ViewShows(chatB, "接收文件“bom.csv”失败：接收文件夹不存在"));
    EXPECT_TRUE(b->program->AskUntil(
        "find\t" + chatB + "\tBtnToCancel", [](const Fields& f) { return !IsOk(f); }, 5s));
    EXPECT_TRUE(a->ViewShows(chatA, "对方已取消接收“bom.csv”"));
}

}  // namespace transfere2e
