// The file-transfer library end to end over loopback: every path against the test server's relay,
// rendezvous and file server, and the faults a peer can cause, with a fake peer speaking the stream.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "Drevon.h"
#include "tools/testserver/FileServer.h"
#include "tools/testserver/MeetingServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string RandomBytes(size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

HWND MakeReportWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"DrevonReportTest";
        RegisterClassW(&wc);
        registered = true;
    }
    return CreateWindowExW(0, L"DrevonReportTest", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// What one window was told, collected until every awaited end report came.
struct Reports {
    std::map<UINT, std::vector<std::pair<WPARAM, LPARAM>>> byMessage;

    // True when each of the end messages arrived within the time.
    bool Await(HWND window, std::initializer_list<UINT> ends, std::chrono::seconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            MSG msg{};
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
                byMessage[msg.message].emplace_back(msg.wParam, msg.lParam);
            }
            bool all = true;
            for (UINT end : ends) {
                all = all && byMessage.count(end) > 0;
            }
            if (all) {
                return true;
            }
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    WPARAM Result(UINT end) const { return byMessage.at(end).front().first; }
};

class Drevon : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvane-drevon-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::create_directories(folder_ / "in");
        ASSERT_TRUE(meeting_.Start("127.0.0.1"));
        ASSERT_TRUE(files_.Start("127.0.0.1", 0, (folder_ / "server").string(), "upload_file.php"));
        window_ = MakeReportWindow();
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window_);
        files_.Stop();
        meeting_.Stop();
        fs::remove_all(folder_);
    }
    fs::path Source(const std::string& bytes, const std::string& name = "stock list.xlsx") {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::vector<std::string> Received() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "in")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
    testserver::MeetingServer meeting_;
    testserver::FileServer files_;
    HWND window_ = nullptr;
};

struct PathCase {
    const char* name;
    UINT sendEnd;
    UINT recvEnd;
    // Starts both sides; returns false when a side did not start.
    std::function<bool(Drevon&, const fs::path& source, const fs::path& target, uint64_t size, HWND window,
                       DrevonHandle& send, DrevonHandle& recv)>
        start;
};

}  // namespace

// A file of a few megabytes arrives byte for byte over each path, with one end report per side and the
// progress reaching 100.
TEST_F(Drevon, EveryPathDeliversTheFileWhole) {
    const std::string bytes = RandomBytes(3 * 1024 * 1024 + 17);
    const fs::path source = Source(bytes);
    const uint16_t relay = meeting_.RelayPort();
    const uint16_t rendezvous = meeting_.RendezvousPort();
    const int filePort = files_.Port();
    const PathCase cases[] = {
        {"direct", DrevonReport::kTcpSend, DrevonReport::kTcpRecv,
         [](Drevon&, const fs::path& s, const fs::path& t, uint64_t size, HWND w, DrevonHandle& send,
            DrevonHandle& recv) {
             int port = 0;
             send = InitTcpSendTrans(s.wstring().c_str(), 1, w, L"127.0.0.1", port);
             recv = StartTcpRecvTrans(t.wstring().c_str(), L"127.0.0.1", port, size, 2, w);
             return send != nullptr && port > 0 && recv != nullptr;
         }},
        {"peer to peer", DrevonReport::kP2pSend, DrevonReport::kP2pRecv,
         [rendezvous](Drevon&, const fs::path& s, const fs::path& t, uint64_t size, HWND w,
                      DrevonHandle& send, DrevonHandle& recv) {
             send = StartP2PSendTrans("127.0.0.1", "127.0.0.1", rendezvous, "key-p2p", s.wstring().c_str(), 1,
                                      w);
             recv = StartP2PRecvTrans("127.0.0.1", "127.0.0.1", rendezvous, "key-p2p", t.wstring().c_str(),
                                      size, 2, w);
             return send != nullptr && recv != nullptr;
         }},
        {"relay", DrevonReport::kRelaySend, DrevonReport::kRelayRecv,
         [relay](Drevon&, const fs::path& s, const fs::path& t, uint64_t size, HWND w, DrevonHandle& send,
                 DrevonHandle& recv) {
             send = StartFawardSendTrans(L"127.0.0.1", relay, "key-relay", s.wstring().c_str(), 1, w);
             recv = StartFawardRecvTrans(L"127.0.0.1", relay, "key-relay", t.wstring().c_str(), 2, w, size);
             return send != nullptr && recv != nullptr;
         }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder_ / "in" / (std::string(c.name) + ".xlsx");
        DrevonHandle send = nullptr;
        DrevonHandle recv = nullptr;
        ASSERT_TRUE(c.start(*this, source, target, bytes.size(), window_, send, recv));
        Reports reports;
        ASSERT_TRUE(reports.Await(window_, {c.sendEnd, c.recvEnd}));
        EXPECT_EQ(reports.Result(c.sendEnd), 1u);
        EXPECT_EQ(reports.Result(c.recvEnd), 1u);
        EXPECT_EQ(reports.byMessage[c.recvEnd].front().second, 2);
        EXPECT_EQ(reports.byMessage[DrevonReport::kProgress].back().first, 100u);
        EXPECT_EQ(ReadAll(target), bytes);
        DestoryTcpSendTrans(send);
        DestoryTcpRecvTrans(recv);
        EXPECT_EQ(send, nullptr);
        fs::remove(target);
        EXPECT_TRUE(Received().empty());
    }
    EXPECT_GE(meeting_.RelayedBytes(), bytes.size());
    (void)filePort;
}

// Offline: upload to the file server, read the address, download it again elsewhere.
TEST_F(Drevon, OfflineUploadThenDownload) {
    const std::string bytes = RandomBytes(1024 * 1024 + 3);
    const fs::path source = Source(bytes, "bom.csv");
    DrevonHandle up = CreateOfflineFileUpSession();
    ASSERT_NE(InitOfflineFileUpSession(up, source.wstring().c_str(), L"127.0.0.1", files_.Port(),
                                       L"upload_file.php", 5, window_),
              0);
    ASSERT_TRUE(StartOfflineFileUp(up));
    Reports reports;
    ASSERT_TRUE(reports.Await(window_, {DrevonReport::kOfflineUp}));
    ASSERT_EQ(reports.Result(DrevonReport::kOfflineUp), 1u);
    char address[2048] = {};
    ASSERT_GT(GetUploadUrl(up, address, sizeof address), 0);
    EXPECT_EQ(std::string(address).rfind("files/", 0), 0u);
    EXPECT_EQ(fs::path(address).extension(), ".csv");
    StopOfflineFileUp(up);
    DestoryOfflineFileUp(up);

    const std::wstring url(address, address + std::strlen(address));
    struct Case {
        const char* name;
        uint64_t size;
        WPARAM result;
    } cases[] = {{"right size", bytes.size(), 1},
                 {"offered smaller", bytes.size() - 1, 0},
                 {"offered larger", bytes.size() + 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder_ / "in" / "bom.csv";
        DrevonHandle down = CreateOfflineFileDownSession();
        ASSERT_NE(InitOfflineFileDownSession(down, target.wstring().c_str(), L"127.0.0.1", files_.Port(),
                                             url.c_str(), c.size, 6, window_),
                  0);
        ASSERT_TRUE(StartOfflineFileDown(down));
        Reports got;
        ASSERT_TRUE(got.Await(window_, {DrevonReport::kOfflineDown}));
        EXPECT_EQ(got.Result(DrevonReport::kOfflineDown), c.result);
        StopOfflineFileDown(down);
        DestoryOfflineFileDown(down);
        if (c.result == 1) {
            EXPECT_EQ(ReadAll(target), bytes);
            fs::remove(target);
        }
        EXPECT_TRUE(Received().empty());
    }
}

// A message picture: one 21525 with the upload index and a server path that serves the bytes; a
// missing file or an unusable server starts nothing.
TEST_F(Drevon, MessageFileUpload) {
    const std::string bytes = RandomBytes(40000);
    const fs::path source = Source(bytes, "photo.PNG");
    DrevonHandle upload = StartMessageFileUpload(source.wstring().c_str(), L"127.0.0.1", files_.Port(),
                                                 L"upload_file.php", 41, window_);
    ASSERT_NE(upload, nullptr);
    Reports reports;
    ASSERT_TRUE(reports.Await(window_, {DrevonReport::kMessageUpload}));
    EXPECT_EQ(reports.byMessage[DrevonReport::kMessageUpload].front(), std::make_pair(WPARAM(1), LPARAM(41)));
    char path[2048] = {};
    ASSERT_GT(GetMessageFileUploadUrl(upload, path, sizeof path), 0);
    EXPECT_EQ(ReadAll(files_.LocalPath(path)), bytes);
    EXPECT_EQ(fs::path(path).extension(), ".png");
    StopMessageFileUpload(upload);
    DestoryMessageFileSession(upload);
    EXPECT_EQ(upload, nullptr);

    EXPECT_EQ(StartMessageFileUpload((folder_ / "gone.png").wstring().c_str(), L"127.0.0.1", files_.Port(),
                                     L"upload_file.php", 42, window_),
              nullptr);
    EXPECT_EQ(
        StartMessageFileUpload(source.wstring().c_str(), L"127.0.0.1", 0, L"upload_file.php", 43, window_),
        nullptr);
}

// With the direct path refused at the rendezvous, both sides of a peer-to-peer transfer fail (the chat
// then takes the relay) and the receiver keeps nothing.
TEST_F(Drevon, RefusedDirectPathFailsBothSides) {
    meeting_.RefuseDirect(true);
    const fs::path source = Source(RandomBytes(5000));
    const fs::path target = folder_ / "in" / "x.xlsx";
    DrevonHandle send = StartP2PSendTrans("127.0.0.1", "127.0.0.1", meeting_.RendezvousPort(), "k",
                                          source.wstring().c_str(), 1, window_);
    DrevonHandle recv = StartP2PRecvTrans("127.0.0.1", "127.0.0.1", meeting_.RendezvousPort(), "k",
                                          target.wstring().c_str(), 5000, 2, window_);
    Reports reports;
    ASSERT_TRUE(reports.Await(window_, {DrevonReport::kP2pSend, DrevonReport::kP2pRecv}));
    EXPECT_EQ(reports.Result(DrevonReport::kP2pSend), 0u);
    EXPECT_EQ(reports.Result(DrevonReport::kP2pRecv), 0u);
    EXPECT_TRUE(Received().empty());
    DestoryP2PSendTrans(send);
    DestoryP2PRecvTrans(recv);
}

namespace {

// A peer that listens like a TCP sender and writes whatever the case gives it, then closes.
class FakeSender {
public:
    explicit FakeSender(std::string stream) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, stream] {
            const int peer = accept(fd_, nullptr, nullptr);
            send(peer, stream.data(), stream.size(), MSG_NOSIGNAL);
            shutdown(peer, SHUT_WR);
            char drain[64];
            while (recv(peer, drain, sizeof drain, 0) > 0) {
            }
            close(peer);
        });
    }
    ~FakeSender() {
        thread_.join();
        close(fd_);
    }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string Header(uint64_t size) {
    std::string header = "DRV1";
    for (int i = 0; i < 8; ++i) {
        header += static_cast<char>(size >> (8 * i));
    }
    return header;
}

}  // namespace

// What a peer can send wrongly ends the receive with failure and no file under the final name, nor a
// temporary one beside it.
TEST_F(Drevon, BadStreamsLeaveNoFile) {
    const std::string body(1000, 'b');
    const std::string noChecksum(32, '\0');
    struct Case {
        const char* name;
        std::string stream;
    } cases[] = {
        {"closes mid-way", Header(1000) + body.substr(0, 400)},
        {"more than offered", Header(5000) + std::string(5000, 'b') + noChecksum},
        {"wrong checksum", Header(1000) + body + noChecksum},
        {"not the stream", "HTTP/1.1 200 OK\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSender peer(c.stream);
        const fs::path target = folder_ / "in" / "x.bin";
        DrevonHandle recv =
            StartTcpRecvTrans(target.wstring().c_str(), L"127.0.0.1", peer.Port(), 1000, 3, window_);
        ASSERT_NE(recv, nullptr);
        Reports reports;
        ASSERT_TRUE(reports.Await(window_, {DrevonReport::kTcpRecv}));
        EXPECT_EQ(reports.Result(DrevonReport::kTcpRecv), 0u);
        DestoryTcpRecvTrans(recv);
        EXPECT_TRUE(Received().empty());
    }
}

// A sender whose receiver never comes is ended by destroying it: at once, and without a report.
TEST_F(Drevon, DestroyingAWaitingTransferEndsItSilently) {
    const fs::path source = Source(RandomBytes(100));
    int port = 0;
    DrevonHandle send = InitTcpSendTrans(source.wstring().c_str(), 9, window_, L"127.0.0.1", port);
    ASSERT_NE(send, nullptr);
    EXPECT_GE(port, 1024);
    DestoryTcpSendTrans(send);
    EXPECT_EQ(send, nullptr);
    DrevonHandle none = nullptr;
    DestoryTcpSendTrans(none);
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, window_, DrevonReport::kTcpSend, DrevonReport::kTcpSend, PM_REMOVE));
    // A listener on an address that is not ours opens nothing.
    EXPECT_EQ(InitTcpSendTrans(source.wstring().c_str(), 9, window_, L"203.0.113.9", port), nullptr);
    EXPECT_EQ(port, 0);
}
