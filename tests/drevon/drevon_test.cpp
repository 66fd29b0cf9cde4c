// The file-transfer library end to end over loopback: every path against the test server's relay,
// rendezvous and file server, and the faults a peer can cause, with a fake peer speaking the stream.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "Drevon.h"
#include "win32/utf8.h"
#include "tools/testserver/FileServer.h"
#include "tools/testserver/MeetingServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binary mode keeps every byte as stored, so the result can be compared with the source string
// directly. A path that cannot be opened gives an empty string and no error, so a missing file
// shows up as a mismatch in the caller's comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The seed is the size itself, so a given size yields the same bytes on each run and a failure can
// be repeated. It also means two calls with the same size return equal content; a test that needs
// two different files of one size must change one of them.
std::string RandomBytes(size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// A class name can be registered only once per process, while each test makes a window of its own,
// hence the static flag. The window procedure does nothing special: the reports are taken straight
// from the message queue and are never dispatched to it.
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
    // Keyed by message number, each list in order of arrival: front() is the first report of that
    // kind, back() the latest, and the size tells whether a report came more than once.
    std::map<UINT, std::vector<std::pair<WPARAM, LPARAM>>> byMessage;

    // True when each of the end messages arrived within the time.
    bool Await(HWND window, std::initializer_list<UINT> ends, std::chrono::seconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            MSG msg{};
            // The whole queue is emptied before the end reports are looked for, and messages
            // nobody awaits, such as progress, are kept as well. What is collected stays between
            // calls, so a second Await on the same object is also satisfied by a report that an
            // earlier call already took off the queue.
            while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
                byMessage[msg.message].emplace_back(msg.wParam, msg.lParam);
            }
            bool all = true;
            // One report of each kind is enough, whatever its result: a transfer that failed also
            // ends the wait. The caller must look at Result to tell success from failure.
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
    // The first report's WPARAM, which these tests expect to be 1 for success and 0 for failure.
    // at() throws when no such message was collected, so call it only after Await has returned
    // true for that message.
    WPARAM Result(UINT end) const { return byMessage.at(end).front().first; }
};

// Each test gets its own temporary folder, servers and report window, so nothing set on the
// servers carries over to the next test. Sources are written to the folder itself and receivers
// write to its "in" subfolder, which lets a test check for leftovers by listing "in" alone.
class Drevon : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so this has to be a writable array and not a
        // pointer to a string literal.
        char pattern[] = "/tmp/korvane-drevon-XXXXXX";
        folder_ = mkdtemp(pattern);
        fs::create_directories(folder_ / "in");
        ASSERT_TRUE(meeting_.Start("127.0.0.1"));
        ASSERT_TRUE(files_.Start("127.0.0.1", 0, (folder_ / "server").string(), "upload_file.php"));
        window_ = MakeReportWindow();
        ASSERT_NE(window_, nullptr);
    }
    // GoogleTest runs this after a failed ASSERT as well, so the tests need no clean-up of their
    // own for the window, the servers or the folder.
    void TearDown() override {
        DestroyWindow(window_);
        files_.Stop();
        meeting_.Stop();
        fs::remove_all(folder_);
    }
    fs::path Source(const std::string& bytes, const std::string& name = "stock list.xlsx") {
        const fs::path path = folder_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed to a transfer.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Names beginning with a dot are listed too, so an empty result proves that no temporary file
    // was left either. The order is whatever the file system gives.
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

// One row of the table below: the two end messages to wait for and the call that starts both
// sides. In each row the sender gets the number 1 and the receiver 2, which come back as the
// LPARAM of their reports.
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
    // 3145745 bytes: one full 2 MiB block and a short one of 1048593 bytes, so the stream's
    // checksum covers more than one block and an uneven end.
    const std::string bytes = RandomBytes(3 * 1024 * 1024 + 17);
    const fs::path source = Source(bytes);
    const uint16_t relay = meeting_.RelayPort();
    const uint16_t rendezvous = meeting_.RendezvousPort();
    const int filePort = files_.Port();
    const PathCase cases[] = {
        {"direct", DrevonReport::kTcpSend, DrevonReport::kTcpRecv,
         [](Drevon&, const fs::path& s, const fs::path& t, uint64_t size, HWND w, DrevonHandle& send,
            DrevonHandle& recv) {
             // The sender has to be started first, because its call fills in the port it listens
             // on and the receiver needs that port to connect.
             int port = 0;
             send = InitTcpSendTrans(s.wstring().c_str(), 1, w, L"127.0.0.1", port, "key-direct");
             recv = StartTcpRecvTrans(t.wstring().c_str(), L"127.0.0.1", port, size, 2, w, "key-direct");
             return send != nullptr && port > 0 && recv != nullptr;
         }},
        {"peer to peer", DrevonReport::kP2pSend, DrevonReport::kP2pRecv,
         [rendezvous](Drevon&, const fs::path& s, const fs::path& t, uint64_t size, HWND w,
                      DrevonHandle& send, DrevonHandle& recv) {
             // No port passes between the two sides here: they find each other by giving the same
             // rendezvous port and the same key.
             send = StartP2PSendTrans("127.0.0.1", "127.0.0.1", rendezvous, "key-p2p", s.wstring().c_str(), 1,
                                      w);
             recv = StartP2PRecvTrans("127.0.0.1", "127.0.0.1", rendezvous, "key-p2p", t.wstring().c_str(),
                                      size, 2, w);
             return send != nullptr && recv != nullptr;
         }},
        {"relay", DrevonReport::kRelaySend, DrevonReport::kRelayRecv,
         [relay](Drevon&, const fs::path& s, const fs::path& t, uint64_t size, HWND w, DrevonHandle& send,
                 DrevonHandle& recv) {
             // Both sides connect to the relay, which pairs them by the key. Note that the
             // receiver takes the size as its last argument, unlike the receivers of the other two
             // paths.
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
        // The LPARAM is the number given when the receive was started, so this tells the
        // receiver's report from one that carries the sender's 1.
        EXPECT_EQ(reports.byMessage[c.recvEnd].front().second, 2);
        // Both sides post progress to the same window under one message number, so the last value
        // seen may come from either of them.
        EXPECT_EQ(reports.byMessage[DrevonReport::kProgress].back().first, 100u);
        EXPECT_EQ(ReadAll(target), bytes);
        // This pair of calls ends the handles of all three paths, not only the direct one. The
        // handle is passed by reference and set to null, which the next check relies on.
        DestoryTcpSendTrans(send);
        DestoryTcpRecvTrans(recv);
        EXPECT_EQ(send, nullptr);
        fs::remove(target);
        EXPECT_TRUE(Received().empty());
    }
    // Shows that the relay case really went through the relay. The count may exceed the file's
    // size because the stream carries more than the file's bytes.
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
    // Create, Init and Start are separate steps for the offline sessions, and the reports begin
    // only after Start. At the end Stop comes before Destory.
    ASSERT_TRUE(StartOfflineFileUp(up));
    Reports reports;
    ASSERT_TRUE(reports.Await(window_, {DrevonReport::kOfflineUp}));
    ASSERT_EQ(reports.Result(DrevonReport::kOfflineUp), 1u);
    char address[2048] = {};
    // The address is read while the session still exists, since it is the handle that is asked for
    // it; after the Destory call below there is nothing left to ask.
    ASSERT_GT(GetUploadUrl(up, address, sizeof address), 0);
    EXPECT_EQ(std::string(address).rfind("files/", 0), 0u);
    StopOfflineFileUp(up);
    DestoryOfflineFileUp(up);

    // Widened one byte at a time, which is right only for plain ASCII text.
    const std::wstring url(address, address + std::strlen(address));
    // Everything before the '#' is the path on the server. Without a '#', find returns npos and
    // substr keeps the whole address, so the next check would fail, as it should.
    const std::string plain = std::string(address).substr(0, std::string(address).find('#'));
    EXPECT_NE(plain, address) << "the address carries the checksum of what was sent";
    EXPECT_EQ(fs::path(plain).extension(), ".csv");
    EXPECT_EQ(ReadAll(files_.LocalPath(plain)), bytes);
    std::string changed = bytes;
    // One flipped bit leaves the size as it was, so only the checksum in the address can tell this
    // content from the file that was sent.
    changed[1000] ^= 1;
    struct Case {
        const char* name;
        std::wstring url;
        uint64_t size;
        // A pointer, so the table does not copy a megabyte for each row; `bytes` and `changed`
        // both outlive it.
        const std::string* served;
        WPARAM result;
    } cases[] = {{"right size", url, bytes.size(), &bytes, 1},
                 {"offered smaller", url, bytes.size() - 1, &bytes, 0},
                 {"offered larger", url, bytes.size() + 1, &bytes, 0},
                 {"other bytes of the size on the server", url, bytes.size(), &changed, 0},
                 {"an address without the checksum", std::wstring(plain.begin(), plain.end()), bytes.size(),
                  &bytes, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case puts its own content on the server, so a row does not depend on what the one
        // before it served. The stream closes at the end of the statement, before the download
        // starts.
        std::ofstream(files_.LocalPath(plain), std::ios::binary | std::ios::trunc) << *c.served;
        const fs::path target = folder_ / "in" / "bom.csv";
        DrevonHandle down = CreateOfflineFileDownSession();
        ASSERT_NE(InitOfflineFileDownSession(down, target.wstring().c_str(), L"127.0.0.1", files_.Port(),
                                             c.url.c_str(), c.size, 6, window_),
                  0);
        ASSERT_TRUE(StartOfflineFileDown(down));
        Reports got;
        ASSERT_TRUE(got.Await(window_, {DrevonReport::kOfflineDown}));
        EXPECT_EQ(got.Result(DrevonReport::kOfflineDown), c.result);
        StopOfflineFileDown(down);
        DestoryOfflineFileDown(down);
        // Only a successful download may leave a file, and it is removed here so that the check
        // below can demand an empty folder in both outcomes.
        if (c.result == 1) {
            EXPECT_EQ(ReadAll(target), bytes);
            fs::remove(target);
        }
        EXPECT_TRUE(Received().empty());
    }
    // A folder that takes no file is reported with its cause.
    std::ofstream(files_.LocalPath(plain), std::ios::binary | std::ios::trunc) << bytes;
    // The right bytes are back on the server and the address and size are right, so the missing
    // folder "gone" is the only thing that can make this download fail.
    DrevonHandle down = CreateOfflineFileDownSession();
    ASSERT_NE(InitOfflineFileDownSession(down, (folder_ / "gone" / "bom.csv").wstring().c_str(), L"127.0.0.1",
                                         files_.Port(), url.c_str(), bytes.size(), 7, window_),
              0);
    ASSERT_TRUE(StartOfflineFileDown(down));
    Reports got;
    ASSERT_TRUE(got.Await(window_, {DrevonReport::kOfflineDown}));
    EXPECT_EQ(got.Result(DrevonReport::kOfflineDown), 0u);
    // Asked before the session is destroyed, because the cause is kept with the handle while the
    // report itself says only 0.
    EXPECT_EQ(GetRecvFileError(down), ENOENT);
    StopOfflineFileDown(down);
    DestoryOfflineFileDown(down);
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
    // The first value is the result and the second the upload index passed to the start call, by
    // which the program can tell several uploads on one window apart.
    EXPECT_EQ(reports.byMessage[DrevonReport::kMessageUpload].front(), std::make_pair(WPARAM(1), LPARAM(41)));
    char path[2048] = {};
    ASSERT_GT(GetMessageFileUploadUrl(upload, path, sizeof path), 0);
    EXPECT_EQ(ReadAll(files_.LocalPath(path)), bytes) << "a message file's address is the server's own";
    // The source is named "photo.PNG": the extension reaches the server in lower case.
    EXPECT_EQ(fs::path(path).extension(), ".png");
    StopMessageFileUpload(upload);
    DestoryMessageFileSession(upload);
    EXPECT_EQ(upload, nullptr);

    EXPECT_EQ(StartMessageFileUpload((folder_ / "gone.png").wstring().c_str(), L"127.0.0.1", files_.Port(),
                                     L"upload_file.php", 42, window_),
              nullptr);
    // Port 0 stands for the unusable server. Here, as with the missing file, the caller learns of
    // it from the null handle, so there is no session to destroy.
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

// Length of each side's random challenge. The greeting is 4 + 32 = 36 bytes and the receiver's
// answer 2 * 32 = 64.
constexpr size_t kChallengeBytes = 32;

// The proof of the transfer key as a client gives it, written here from the wire's description.
void Mac(const std::string& key, char role, const unsigned char* first, const unsigned char* second,
         unsigned char* out) {
    // sizeof counts the closing zero, so 22 bytes are hashed for these 21 characters, and the zero
    // separates the label from the key. Hashing only the characters would derive another proof
    // key, and each proof would be refused.
    const char label[] = "Drevon transfer proof";
    // The transfer key can have any length; hashing the label and then the key turns it into the
    // fixed 32 bytes that the HMAC takes.
    unsigned char proofKey[32];
    crypto_generichash_state derive;
    crypto_generichash_init(&derive, nullptr, 0, sizeof proofKey);
    crypto_generichash_update(&derive, reinterpret_cast<const unsigned char*>(label), sizeof label);
    crypto_generichash_update(&derive, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_generichash_final(&derive, proofKey, sizeof proofKey);
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, proofKey, sizeof proofKey);
    // The role byte goes in first, so a proof made for one side is not valid for the other, even
    // over the same two challenges in the same order.
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(&role), 1);
    crypto_auth_hmacsha256_update(&state, first, kChallengeBytes);
    crypto_auth_hmacsha256_update(&state, second, kChallengeBytes);
    crypto_auth_hmacsha256_final(&state, out);
}

bool ReadExact(int fd, void* data, size_t size) {
    // MSG_WAITALL makes one call wait for the full size. It returns less when the peer closes
    // early and -1 on an error, and both come out as false.
    return recv(fd, data, size, MSG_WAITALL) == static_cast<ssize_t>(size);
}

// The sender's side of the proof on a blocking socket, under `key`.
void ProveAsSender(int peer, const std::string& key) {
    // Four fixed bytes, then a fresh random challenge, so that a proof from an earlier connection
    // does not fit this one.
    unsigned char greeting[4 + kChallengeBytes] = {'D', 'R', 'V', '2'};
    randombytes_buf(greeting + 4, kChallengeBytes);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it SIGPIPE
    // would end the whole test program.
    send(peer, greeting, sizeof greeting, MSG_NOSIGNAL);
    unsigned char answer[2 * kChallengeBytes];
    // A receiver that hangs up before its 64 bytes are complete gets no proof.
    if (!ReadExact(peer, answer, sizeof answer)) {
        return;
    }
    unsigned char reply[32];
    // The receiver's challenge goes first and the sender's own second; swapping them gives a
    // different proof. Only the first 32 bytes of the answer are used, the rest is not checked by
    // this fake.
    Mac(key, 'S', answer, greeting + 4, reply);
    send(peer, reply, sizeof reply, MSG_NOSIGNAL);
}

// A peer that listens like a TCP sender, proves `key`, writes whatever the case gives it, then closes.
class FakeSender {
public:
    // The socket is already listening when the constructor returns, so a receiver may connect at
    // once, even before the thread has reached accept.
    explicit FakeSender(std::string stream, std::string key = "bad-stream") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 1);
        // bind was given port 0, so the system picked a free one; it has to be read back before
        // Port() can tell the receiver where to connect.
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // The stream and key are captured by value, since the constructor's arguments are gone
        // long before the thread has finished with them.
        thread_ = std::thread([this, stream, key] {
            const int peer = accept(fd_, nullptr, nullptr);
            ProveAsSender(peer, key);
            send(peer, stream.data(), stream.size(), MSG_NOSIGNAL);
            // Closes only the sending direction: the receiver sees the end of the stream right
            // after its last byte, while this side can still read.
            shutdown(peer, SHUT_WR);
            char drain[64];
            // Reads until the receiver has closed. Closing a socket that still holds unread data
            // can reset the connection, and the receiver could then lose bytes of the stream it
            // had not read yet.
            while (recv(peer, drain, sizeof drain, 0) > 0) {
            }
            close(peer);
        });
    }
    // The thread waits in accept until someone connects and then until that peer closes, so a test
    // must let a receiver connect and end it before this object goes out of scope, or the join
    // never returns.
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

// Twelve bytes: the mark and the size with its lowest byte first. A size of 1000 (0x3E8) is
// written as E8 03 followed by six zero bytes.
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
    // A checksum of zeros that does not match, used where the stream is to be refused.
    const std::string noChecksum(32, '\0');
    std::string rightChecksum(32, '\0');
    {
        // The stream's checksum of one block: the generic hash of the block's generic hash.
        unsigned char block[32];
        crypto_generichash(block, sizeof block, reinterpret_cast<const unsigned char*>(body.data()),
                           body.size(), nullptr, 0);
        crypto_generichash(reinterpret_cast<unsigned char*>(rightChecksum.data()), 32, block, sizeof block,
                           nullptr, 0);
    }
    struct Case {
        const char* name;
        std::string stream;
        // The key the fake sender proves. The receiver holds "bad-stream" in all cases, so only
        // the last one fails at the proof; its size, body and checksum are right, which leaves the
        // key as the one reason to refuse it.
        std::string key;
    } cases[] = {
        {"closes mid-way", Header(1000) + body.substr(0, 400), "bad-stream"},
        {"more than offered", Header(5000) + std::string(5000, 'b') + noChecksum, "bad-stream"},
        {"wrong checksum", Header(1000) + body + noChecksum, "bad-stream"},
        {"not the stream", "HTTP/1.1 200 OK\r\n\r\n", "bad-stream"},
        {"a sender without the key", Header(1000) + body + rightChecksum, "another key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSender peer(c.stream, c.key);
        const fs::path target = folder_ / "in" / "x.bin";
        // 1000 is the size offered in all cases, so the "more than offered" stream disagrees with
        // it in its header already: that one announces 5000.
        DrevonHandle recv = StartTcpRecvTrans(target.wstring().c_str(), L"127.0.0.1", peer.Port(), 1000, 3,
                                              window_, "bad-stream");
        ASSERT_NE(recv, nullptr);
        Reports reports;
        ASSERT_TRUE(reports.Await(window_, {DrevonReport::kTcpRecv}));
        EXPECT_EQ(reports.Result(DrevonReport::kTcpRecv), 0u);
        // Ends the receive before `peer` is destroyed at the end of the loop body, since the fake
        // sender's thread waits for this side to close.
        DestoryTcpRecvTrans(recv);
        EXPECT_TRUE(Received().empty());
    }
}

// A sender whose receiver never comes is ended by destroying it: at once, and without a report.
TEST_F(Drevon, DestroyingAWaitingTransferEndsItSilently) {
    const fs::path source = Source(RandomBytes(100));
    int port = 0;
    DrevonHandle send = InitTcpSendTrans(source.wstring().c_str(), 9, window_, L"127.0.0.1", port, "k");
    ASSERT_NE(send, nullptr);
    EXPECT_GE(port, 1024);
    DestoryTcpSendTrans(send);
    EXPECT_EQ(send, nullptr);
    DrevonHandle none = nullptr;
    // A null handle is accepted, so a caller need not check whether its transfer was ever started.
    DestoryTcpSendTrans(none);
    MSG msg{};
    // Looks only for the sender's end message, and after the destroy call has returned, so a
    // report posted while the transfer was being ended would be found too.
    EXPECT_FALSE(PeekMessageW(&msg, window_, DrevonReport::kTcpSend, DrevonReport::kTcpSend, PM_REMOVE));
    // A listener on an address that is not ours opens nothing.
    EXPECT_EQ(InitTcpSendTrans(source.wstring().c_str(), 9, window_, L"203.0.113.9", port, "k"), nullptr);
    // `port` still held the first listener's number before this call, so the zero shows that a
    // failed start clears it and leaves no stale port behind.
    EXPECT_EQ(port, 0);
    // Nor does one without a key to prove.
    EXPECT_EQ(InitTcpSendTrans(source.wstring().c_str(), 9, window_, L"127.0.0.1", port, ""), nullptr);
    EXPECT_EQ(InitTcpSendTrans(source.wstring().c_str(), 9, window_, L"127.0.0.1", port, nullptr), nullptr);
}

namespace {

// A connection from someone who knows neither the key nor anything else: it answers the greeting with
// `answer` (nothing: it stays silent) and keeps what the listener sends until it is dropped.
class Stranger {
public:
    Stranger(int port, std::string answer) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // A limit of 20 seconds on each read, so a listener that never drops the connection cannot
        // hang the test.
        timeval limit{20, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (connected_ && !answer.empty()) {
            send(fd_, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
    ~Stranger() { close(fd_); }
    bool Connected() const { return connected_; }
    // All the listener sent until it closed the connection.
    std::string Got() {
        // Ends when the listener closes, on an error, or after 20 seconds without data, and
        // returns what had come by then. The caller is blocked until one of these happens.
        std::string got;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = recv(fd_, buffer, sizeof buffer, 0)) > 0) {
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace

// A stranger who finds a sender's listener first gets its challenge and nothing of the file, whether it
// answers wrongly or stalls; the listener drops it and still serves the receiver that holds the key.
TEST_F(Drevon, AStrangerAtAListenerGetsNothingAndTheReceiverStillGetsTheFile) {
    const std::string bytes = RandomBytes(200000);
    const fs::path source = Source(bytes);
    // 64 bytes, the length of a genuine answer, so what is wrong with it is its content and not
    // its size.
    const std::string wrongAnswer(64, '\x5a');
    struct Case {
        const char* name;
        bool peerToPeer;
        std::string answer;
    } cases[] = {
        {"direct, a wrong answer", false, wrongAnswer},
        {"direct, silent", false, ""},
        {"peer to peer, connected before the meeting", true, wrongAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder_ / "in" / "offer.xlsx";
        DrevonHandle send = nullptr;
        DrevonHandle recv = nullptr;
        std::unique_ptr<Stranger> stranger;
        const UINT sendEnd = c.peerToPeer ? DrevonReport::kP2pSend : DrevonReport::kTcpSend;
        const UINT recvEnd = c.peerToPeer ? DrevonReport::kP2pRecv : DrevonReport::kTcpRecv;
        if (c.peerToPeer) {
            send = StartP2PSendTrans("127.0.0.1", "127.0.0.1", meeting_.RendezvousPort(), "K-P2P",
                                     source.wstring().c_str(), 1, window_);
            ASSERT_NE(send, nullptr);
            uint16_t port = 0;
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            // The start call does not return the sender's port, so the test server is polled until
            // the sender has registered there. The receiver is started only after the stranger has
            // connected, which makes the stranger the first to reach the listener.
            while ((port = meeting_.WaitingSenderPort()) == 0 &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(5ms);
            }
            ASSERT_NE(port, 0);
            stranger = std::make_unique<Stranger>(port, c.answer);
            ASSERT_TRUE(stranger->Connected());
            recv = StartP2PRecvTrans("127.0.0.1", "127.0.0.1", meeting_.RendezvousPort(), "K-P2P",
                                     target.wstring().c_str(), bytes.size(), 2, window_);
        } else {
            int port = 0;
            send = InitTcpSendTrans(source.wstring().c_str(), 1, window_, L"127.0.0.1", port, "K-DIRECT");
            ASSERT_NE(send, nullptr);
            stranger = std::make_unique<Stranger>(port, c.answer);
            ASSERT_TRUE(stranger->Connected());
            recv = StartTcpRecvTrans(target.wstring().c_str(), L"127.0.0.1", port, bytes.size(), 2, window_,
                                     "K-DIRECT");
        }
        ASSERT_NE(recv, nullptr);
        // Waits until the listener has dropped the stranger. The receiver is already started by
        // now, so the two compete for the same listener.
        const std::string got = stranger->Got();
        EXPECT_EQ(got.size(), 36u) << "the greeting and its challenge, nothing more";
        EXPECT_EQ(got.substr(0, 4), "DRV2");
        Reports reports;
        ASSERT_TRUE(reports.Await(window_, {sendEnd, recvEnd}));
        // Turning a stranger away must not produce an end report: the sender reports once, for the
        // receiver that got the file.
        EXPECT_EQ(reports.byMessage[sendEnd].size(), 1u);
        EXPECT_EQ(reports.Result(sendEnd), 1u);
        EXPECT_EQ(reports.Result(recvEnd), 1u);
        EXPECT_EQ(ReadAll(target), bytes);
        DestoryTcpSendTrans(send);
        DestoryTcpRecvTrans(recv);
        fs::remove(target);
    }
}

// A receiver that does not hold the key gets nothing from a listener, and the listener goes on waiting.
TEST_F(Drevon, AReceiverWithAnotherKeyGetsNothing) {
    const fs::path source = Source(RandomBytes(5000));
    int port = 0;
    DrevonHandle send = InitTcpSendTrans(source.wstring().c_str(), 1, window_, L"127.0.0.1", port, "right");
    const fs::path target = folder_ / "in" / "x.bin";
    DrevonHandle recv =
        StartTcpRecvTrans(target.wstring().c_str(), L"127.0.0.1", port, 5000, 2, window_, "wrong");
    Reports reports;
    ASSERT_TRUE(reports.Await(window_, {DrevonReport::kTcpRecv}));
    EXPECT_EQ(reports.Result(DrevonReport::kTcpRecv), 0u);
    // A refused receiver is neither a success nor a failure for the sender, which is still waiting
    // here and is ended by the destroy call below.
    EXPECT_EQ(reports.byMessage.count(DrevonReport::kTcpSend), 0u);
    EXPECT_TRUE(Received().empty());
    DestoryTcpRecvTrans(recv);
    DestoryTcpSendTrans(send);
}

namespace {

// The test's own next-name rule: "(2)" before the extension.
int SecondName(const char* taken, char* freePath, int bytes) {
    // Builds the new path in a string, then copies it to the caller's buffer and returns its
    // length, or 0 when it does not fit. "报价单.txt" becomes "报价单(2).txt"; a path without a dot gets
    // the "(2)" at its end.
    std::string path = taken;
    const size_t dot = path.rfind('.');
    path.insert(dot == std::string::npos ? path.size() : dot, "(2)");
    // Equal length is refused as well, because strcpy also writes the closing zero: a buffer of
    // 100 bytes takes a path of at most 99.
    if (path.size() >= static_cast<size_t>(bytes)) {
        return 0;
    }
    std::strcpy(freePath, path.c_str());
    return static_cast<int>(path.size());
}

bool OnlyLoopbackOne(const char* dotted, int) {
    return std::strcmp(dotted, "127.0.0.1") == 0;
}

}  // namespace

// A received file never replaces one that took its name while it arrived: it takes the program's next
// free name, says where it went, and without a rule it fails and leaves the other file alone. A name of
// 255 bytes is put in place too, and a folder that cannot take the file is reported with its cause.
TEST_F(Drevon, AReceivedFileNeverReplacesAnother) {
    const std::string bytes = RandomBytes(70000);
    const fs::path source = Source(bytes);
    std::string name255;
    // The character takes 3 bytes in UTF-8, so the loop stops at 83 of them, 249 bytes. Two 'a's
    // fill up to 251 and ".txt" makes 255, the longest file name Linux file systems commonly take.
    // A temporary name made by adding to it would be too long, which is why this length has a
    // case.
    while (name255.size() + 3 <= 251) {
        name255 += "\xe6\x8a\xa5";  // 报
    }
    name255 += std::string(251 - name255.size(), 'a') + ".txt";
    ASSERT_EQ(name255.size(), 255u);
    struct Case {
        const char* name;
        std::string target;
        bool taken;
        bool rule;
        WPARAM result;
        std::string expectedName;
        int error;
    } cases[] = {
        {"free name", "报价单.txt", false, true, 1, "报价单.txt", 0},
        {"taken meanwhile", "报价单.txt", true, true, 1, "报价单(2).txt", 0},
        {"taken, no rule", "报价单.txt", true, false, 0, "", EEXIST},
        {"255 bytes", name255, false, true, 1, name255, 0},
        {"no such folder", "missing/x.txt", false, true, 0, "", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is set for the whole program and not per transfer, so it must be in place
        // before the receive starts, and it is cleared after the loop so that other tests run
        // without one.
        SetFreeNameRule(c.rule ? &SecondName : nullptr);
        const fs::path target = folder_ / "in" / c.target;
        if (c.taken) {
            std::ofstream(target, std::ios::binary) << "the other file";
        }
        int port = 0;
        DrevonHandle send = InitTcpSendTrans(source.wstring().c_str(), 1, window_, L"127.0.0.1", port, "n");
        // Not fs::path's own conversion: the test runs in the "C" locale.
        const std::wstring wideTarget = win32::Utf8ToWideText(target.string());
        DrevonHandle recv =
            StartTcpRecvTrans(wideTarget.c_str(), L"127.0.0.1", port, bytes.size(), 2, window_, "n");
        Reports reports;
        // A folder that takes no file fails the receive before it connects: the sender hears nothing.
        ASSERT_TRUE(reports.Await(window_, {DrevonReport::kTcpRecv}));
        EXPECT_EQ(reports.Result(DrevonReport::kTcpRecv), c.result);
        if (c.error != ENOENT) {
            // Uses the same Reports object as the wait above, so it does not matter if the
            // sender's report came first and was collected there.
            ASSERT_TRUE(reports.Await(window_, {DrevonReport::kTcpSend}));
        }
        char placed[4096] = {};
        // Gives the place where the file really went, which differs from the requested target when
        // the name was taken. It returns 0 when nothing was put in place.
        const int length = GetRecvFilePath(recv, placed, sizeof placed);
        EXPECT_EQ(GetRecvFileError(recv), c.error);
        if (c.result == 1) {
            ASSERT_GT(length, 0);
            EXPECT_EQ(fs::path(placed).filename().string(), c.expectedName);
            EXPECT_EQ(ReadAll(placed), bytes);
        } else {
            EXPECT_EQ(length, 0);
        }
        if (c.taken) {
            EXPECT_EQ(ReadAll(target), "the other file");
        }
        // In the missing folder case the sender is still waiting for a receiver, and this is what
        // ends it.
        DestoryTcpSendTrans(send);
        DestoryTcpRecvTrans(recv);
        // Received() returns a list made beforehand, so files can be removed while going through
        // it. The removal matters: several cases use the same name and expect to find it free.
        for (const std::string& left : Received()) {
            EXPECT_EQ(left.find(".part-"), std::string::npos) << left;
            fs::remove(folder_ / "in" / left);
        }
    }
    SetFreeNameRule(nullptr);
}

// Addresses a receiver is handed pass the program's rule on the direct and the peer-to-peer path.
TEST_F(Drevon, AReceiverConnectsOnlyWhereTheRuleAllows) {
    const fs::path source = Source(RandomBytes(3000));
    // Like the free name rule, this applies to the whole program, so it is taken back at the end
    // of the test.
    SetDirectAddressRule(&OnlyLoopbackOne);
    DrevonHandle send = StartP2PSendTrans("127.0.0.2", "127.0.0.1", meeting_.RendezvousPort(), "rule",
                                          source.wstring().c_str(), 1, window_);
    DrevonHandle recv = StartP2PRecvTrans("127.0.0.1", "127.0.0.1", meeting_.RendezvousPort(), "rule",
                                          (folder_ / "in" / "p.bin").wstring().c_str(), 3000, 2, window_);
    Reports reports;
    ASSERT_TRUE(reports.Await(window_, {DrevonReport::kP2pRecv}));
    EXPECT_EQ(reports.Result(DrevonReport::kP2pRecv), 0u) << "the sender's own report named 127.0.0.2";
    DestoryP2PSendTrans(send);
    DestoryP2PRecvTrans(recv);

    int port = 0;
    send = InitTcpSendTrans(source.wstring().c_str(), 1, window_, L"127.0.0.2", port, "rule");
    ASSERT_NE(send, nullptr);
    recv = StartTcpRecvTrans((folder_ / "in" / "d.bin").wstring().c_str(), L"127.0.0.2", port, 3000, 3,
                             window_, "rule");
    Reports direct;
    ASSERT_TRUE(direct.Await(window_, {DrevonReport::kTcpRecv}));
    EXPECT_EQ(direct.Result(DrevonReport::kTcpRecv), 0u);
    EXPECT_EQ(direct.byMessage.count(DrevonReport::kTcpSend), 0u) << "nobody connected";
    DestoryTcpSendTrans(send);
    DestoryTcpRecvTrans(recv);
    SetDirectAddressRule(nullptr);
    EXPECT_TRUE(Received().empty());
}

// What receives ended by a kill left in a folder goes; a file a running receive holds, and everything
// that is not such a leftover, stays.
TEST_F(Drevon, StalePartFilesAreRemovedAndNothingElse) {
    const fs::path in = folder_ / "in";
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {".报价单.txt.part-Ab12Cd", true},
        {".x.part-000000", true},
        {".x.part-Ab12C", false},
        {"x.part-Ab12Cd", false},
        {".x.part-Ab12C!", false},
        {".x.part.Ab12Cd", false},
        {".hidden", false},
        {"报价单.txt", false},
    };
    for (const Case& c : cases) {
        std::ofstream(in / c.name) << "x";
    }
    // The names of this folder and the link below do fit the form, so they must be spared for not
    // being regular files.
    fs::create_directory(in / ".folder.part-abcdef");
    fs::create_symlink(folder_ / "stock list.xlsx", in / ".link.part-abcdef");
    // A receive that runs holds its temporary file locked.
    std::ofstream(in / ".running.part-Zz99zz") << "x";
    // flock belongs to the open file and not to the process, so a try at the lock through another
    // open of the same file is refused even though this same process holds it. That lets the test
    // play the running receive itself.
    const int running = open((in / ".running.part-Zz99zz").c_str(), O_RDONLY);
    ASSERT_EQ(flock(running, LOCK_EX), 0);

    RemoveStalePartFiles(in.wstring().c_str());
    for (const Case& c : cases) {
        EXPECT_EQ(!fs::exists(in / c.name), c.removed) << c.name;
    }
    EXPECT_TRUE(fs::exists(in / ".folder.part-abcdef"));
    // The link's target is not created in this test, and exists() follows links, so it would
    // report false even with the link in place. is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_symlink(in / ".link.part-abcdef"));
    EXPECT_TRUE(fs::exists(in / ".running.part-Zz99zz"));
    // Closing the only descriptor releases the lock, as the system does for a process that is
    // killed. The second pass then finds the same file unlocked and may remove it.
    close(running);
    RemoveStalePartFiles(in.wstring().c_str());
    EXPECT_FALSE(fs::exists(in / ".running.part-Zz99zz")) << "once its receive is gone";
    for (const auto& entry : fs::directory_iterator(in)) {
        fs::remove_all(entry.path());
    }
}
