// The two sign-in exchanges against the test server over real loopback sockets, with short waits.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <windows.h>
#include <winsock2.h>

#include <memory>
#include <string>
#include <thread>

#include "core/wire/CLoginThread.h"
#include "DemoServer.h"
#include "core/session/CSignInRecords.h"
#include "tools/testserver/TestServer.h"
#include "foundation/ProgramMessages.h"

namespace {

// Runs the real worker against a local server and reads its outcome as window messages. The
// fixture points the worker at the server's access port and at a window that exists only to
// receive results; a run then sets the account, starts the worker, waits for its end and drains
// the queue. Collecting before the worker has ended could miss the result. A successful run also
// leaves an open socket, which the test must take and close. The tests vary what the server
// answers, or cancel midway, and expect exactly one result each time.
constexpr int kShortWaitSeconds = 1;

// The defaults mean that nothing was posted: success reports code 0, so -1 cannot be mistaken for
// it.
struct Result {
    int count = 0;
    WPARAM success = 0;
    LPARAM code = -1;
};

class LoginThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = StartDemoServer();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"LoginResultSink";
        // The result is not checked, since later tests in the same process register the same name
        // again; the check on the window below shows whether the class can be used.
        RegisterClassW(&wc);
        window =
            CreateWindowExW(0, L"LoginResultSink", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        worker.SetServer("127.0.0.1", server->AccessPort(), window);
        worker.SetTimeouts({kShortWaitSeconds, kShortWaitSeconds, kShortWaitSeconds});
    }
    void TearDown() override {
        // The worker has to end before its socket is taken and its window destroyed, as it may
        // still be using both.
        worker.Stop();
        SOCKET left = worker.TakeSocket();
        // Picks up a socket that a test left behind, for example after a failed assertion.
        if (left != INVALID_SOCKET && left != 0) {
            closesocket(left);
        }
        DestroyWindow(window);
        server->Stop();
    }

    // Runs one sign-in to its end and collects every result it posted.
    Result SignIn(const std::string& account, const std::string& password) {
        worker.SetAccount(account, testserver::PasswordDigest(password));
        EXPECT_EQ(worker.Start(), 1);
        // Waits for the run to finish by itself; ending it early is the job of Cancel.
        worker.Stop();
        return Collect();
    }
    Result Collect() {
        Result result;
        MSG msg;
        // Both ends of the filter are the same message, so other messages stay queued. Removing
        // each one makes the next run count from zero, and looping to the end exposes a result
        // posted twice.
        while (PeekMessageW(&msg, window, ProgramMessage::kLoginResult, ProgramMessage::kLoginResult,
                            PM_REMOVE)) {
            ++result.count;
            result.success = msg.wParam;
            result.code = msg.lParam;
        }
        return result;
    }
    // A port on which nothing listens.
    static uint16_t ClosedPort() {
        // Binding to port 0 lets the system choose a free port, which getsockname then reads back.
        // The socket is closed without ever listening, so a connection to that port is refused.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    std::unique_ptr<testserver::TestServer> server;
    HWND window = nullptr;
    CLoginThread worker;
};

TEST_F(LoginThreadTest, SuccessKeepsTheSocketOpenAndSetsTheOwnRecords) {
    const Result result = SignIn("zhangsan", "demo123");
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.success, 1u);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(CSignInRecords::Instance().GetMyUserInfo().memid(), 1001);
    EXPECT_FALSE(CSignInRecords::Instance().GetMyCompanyInfo().companyname().empty());
    EXPECT_EQ(CSignInRecords::Instance().GetServerVersion(), "5.5.3.001");
    SOCKET socket = worker.TakeSocket();
    ASSERT_NE(socket, INVALID_SOCKET);
    // The server notices the sign-in on its own threads, so the test waits up to five seconds
    // instead of asking once.
    EXPECT_TRUE(server->WaitOnline(1001, true, std::chrono::seconds(5)));
    EXPECT_EQ(worker.TakeSocket(), INVALID_SOCKET);  // handed over once
    closesocket(socket);
    // The request carried the digest, never the password.
    auto request = server->WaitForPacket(1033, -1, std::chrono::seconds(1));
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->body.find("demo123"), std::string::npos);
}

// Each case disturbs one thing, signs in and expects a single failure with its own code. An
// unknown account and a wrong password give the same code, and an empty server version counts as
// too old a client.
TEST_F(LoginThreadTest, FailuresGiveTheirCodes) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* account;
        const char* password;
        int code;
    };
    const uint16_t closed = ClosedPort();
    const Case cases[] = {
        {"wrong password", [] {}, "zhangsan", "wrong", CLoginThread::kRefused},
        {"unknown account", [] {}, "nobody", "demo123", CLoginThread::kRefused},
        {"access says no",
         [&] { server->SetAccessAnswer(false, std::string("127.0.0.1"), server->LoginPort()); }, "zhangsan",
         "demo123", CLoginThread::kAccessLayerFailed},
        {"access answer without ip",
         [&] { server->SetAccessAnswer(true, std::nullopt, server->LoginPort()); }, "zhangsan", "demo123",
         CLoginThread::kAccessLayerFailed},
        {"access layer down", [&] { worker.SetServer("127.0.0.1", closed, window); }, "zhangsan", "demo123",
         CLoginThread::kAccessLayerFailed},
        {"login server down", [&] { server->SetAccessAnswer(true, std::string("127.0.0.1"), closed); },
         "zhangsan", "demo123", CLoginThread::kLoginServerFailed},
        {"login server silent", [&] { server->SetLoginSilent(true); }, "zhangsan", "demo123",
         CLoginThread::kLoginServerFailed},
        {"access layer silent", [&] { server->SetSilent(true); }, "zhangsan", "demo123",
         CLoginThread::kAccessLayerFailed},
        {"old client", [&] { server->SetServerVersion("6.0.0.1"); }, "zhangsan", "demo123",
         CLoginThread::kVersionTooOld},
        {"empty server version", [&] { server->SetServerVersion(""); }, "zhangsan", "demo123",
         CLoginThread::kVersionTooOld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const Result result = SignIn(c.account, c.password);
        EXPECT_EQ(result.count, 1);
        EXPECT_EQ(result.success, 0u);
        EXPECT_EQ(result.code, c.code);
        // A failed run must not hand over a socket, even when it had already connected.
        EXPECT_EQ(worker.TakeSocket(), INVALID_SOCKET);
        // Undoes whatever the case arranged, so that the next one starts from a working server.
        // The worker's address is restored too, because one case points it at the closed port.
        server->ResetAccessAnswer();
        server->SetLoginSilent(false);
        server->SetSilent(false);
        server->SetServerVersion("5.5.3.001");
        worker.SetServer("127.0.0.1", server->AccessPort(), window);
    }
}

TEST_F(LoginThreadTest, OldVersionLeavesTheDownloadAddressAndSameMajorIsAccepted) {
    server->SetServerVersion("6.0.0.1");
    server->SetDownloadUrl("https://example.invalid/setup");
    EXPECT_EQ(SignIn("zhangsan", "demo123").code, CLoginThread::kVersionTooOld);
    EXPECT_EQ(CSignInRecords::Instance().GetDownloadUrl(), "https://example.invalid/setup");
    for (const char* version : {"5", "5.7.0.2"}) {
        server->SetServerVersion(version);
        const Result result = SignIn("zhangsan", "demo123");
        EXPECT_EQ(result.success, 1u) << version;
        // Each success hands over a new socket, which the test then owns and has to close.
        closesocket(worker.TakeSocket());
    }
}

// An answer with the right type but an unreadable body counts as a refusal; a fault in the type,
// size or framing counts as a failure of the login server.
TEST_F(LoginThreadTest, BadAnswersFromTheLoginServer) {
    // The length is given explicitly, and the frame and type are valid, so only the body is at
    // fault.
    const std::string notParsing =
        testserver::MakeFrame(testserver::MakePacket(1034, std::string("\xff\xff\xff", 3)));
    const std::string wrongType = testserver::MakeFrame(testserver::MakePacket(1035, ""));
    const std::string tooLarge = testserver::MakeFrame(testserver::MakePacket(1034, std::string(20000, 'a')));
    // The first ten bytes of a valid frame, so the worker is left waiting for a rest that never
    // comes.
    const std::string halfFrame = notParsing.substr(0, 10);
    // Eight bytes of 01 stand where a frame begins, followed by sixteen letters, so the data is
    // long enough and only its start is wrong.
    const std::string badMagic = std::string(8, '\x01') + "abcdefghijklmnop";
    const struct {
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"body does not parse", notParsing, CLoginThread::kRefused},
        {"wrong type", wrongType, CLoginThread::kLoginServerFailed},
        {"larger than the buffer", tooLarge, CLoginThread::kLoginServerFailed},
        {"closes after half a frame", halfFrame, CLoginThread::kLoginServerFailed},
        {"wrong magic", badMagic, CLoginThread::kLoginServerFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->SetLoginRawAnswer(c.bytes);
        const Result result = SignIn("zhangsan", "demo123");
        EXPECT_EQ(result.count, 1);
        EXPECT_EQ(result.code, c.code);
    }
}

// Unlike the login server's answers, an unreadable body here gives the same code as a broken
// frame.
TEST_F(LoginThreadTest, BadAnswersFromTheAccessLayerAllGiveCodeTwo) {
    const std::string notParsing =
        testserver::MakeFrame(testserver::MakePacket(1023, std::string("\xff\xff", 2)));
    const std::string noResult = testserver::MakeFrame(testserver::MakePacket(1023, ""));
    const std::string wrongType = testserver::MakeFrame(testserver::MakePacket(1034, ""));
    // 2000 bytes are already too many for this exchange; the login server's test uses 20000.
    const std::string tooLarge = testserver::MakeFrame(testserver::MakePacket(1023, std::string(2000, 'a')));
    // The frame is valid, but its three bytes are too few for a packet.
    const std::string shortPacket = testserver::MakeFrame("abc");
    for (const std::string& bytes :
         {notParsing, noResult, wrongType, tooLarge, shortPacket, notParsing.substr(0, 9)}) {
        server->SetAccessRawAnswer(bytes);
        const Result result = SignIn("zhangsan", "demo123");
        EXPECT_EQ(result.count, 1);
        // The size tells the cases apart in a failure message; the truncated frame, for example,
        // shows 9.
        EXPECT_EQ(result.code, CLoginThread::kAccessLayerFailed) << bytes.size();
    }
    // No login request was ever made.
    EXPECT_FALSE(server->WaitForPacket(1033, -1, std::chrono::milliseconds(0)).has_value());
}

// For the huge account only a single unsuccessful result is required, whatever its code. The
// account with control characters must be refused just like an unknown one.
TEST_F(LoginThreadTest, HugeAndControlCharacterAccountsAreRefusedCleanly) {
    const Result huge = SignIn(std::string(10000, 'a'), std::string(10000, 'b'));
    EXPECT_EQ(huge.count, 1);
    EXPECT_EQ(huge.success, 0u);
    const Result control = SignIn(std::string("zh\x01\n\x7f", 5), "demo123");
    EXPECT_EQ(control.code, CLoginThread::kRefused);
}

TEST_F(LoginThreadTest, CancelDuringEachStepGivesCodeOneOnce) {
    struct Step {
        const char* what;
        std::function<void()> arrange;
        // The packet type whose arrival at the server shows that the worker has reached this step.
        uint32_t waitFor;
    };
    const Step steps[] = {
        {"waiting for the access layer", [&] { server->SetSilent(true); }, 1035},
        {"waiting for the login server", [&] { server->SetLoginSilent(true); }, 1033},
    };
    // Long waits: only the cancel can end these runs quickly.
    worker.SetTimeouts({5, 30, 30});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Forgets the packets of earlier runs, so that the wait below can only be met by this one.
        server->ClearReceived();
        step.arrange();
        worker.SetAccount("zhangsan", testserver::PasswordDigest("demo123"));
        ASSERT_EQ(worker.Start(), 1);
        // Cancelling only after the request has arrived makes sure the worker is waiting for the
        // silent server, not still on its way there.
        ASSERT_TRUE(server->WaitForPacket(step.waitFor, -1, std::chrono::seconds(5)).has_value());
        worker.Cancel();
        worker.Cancel();  // a second cancel changes nothing
        worker.Stop();
        const Result result = Collect();
        EXPECT_EQ(result.count, 1);
        EXPECT_EQ(result.success, 0u);
        EXPECT_EQ(result.code, CLoginThread::kCancelled);
        EXPECT_EQ(worker.TakeSocket(), INVALID_SOCKET);
        server->SetSilent(false);
        server->SetLoginSilent(false);
    }
    // Cancelled before it starts connecting: the first cause still wins.
    worker.SetAccount("zhangsan", testserver::PasswordDigest("demo123"));
    ASSERT_EQ(worker.Start(), 1);
    worker.Cancel();
    worker.Stop();
    const Result early = Collect();
    EXPECT_EQ(early.count, 1);
    // The cancel races with a fast local sign-in, so either outcome is accepted, but still only
    // one result. If the sign-in won, its socket has to be closed.
    EXPECT_EQ(early.code == CLoginThread::kCancelled || early.success == 1u, true);
    if (early.success == 1u) {
        closesocket(worker.TakeSocket());
    }
}

}  // namespace
