// The automation channel against clients that misbehave: one that asks and never reads its answers
// is dropped after the answer time-out, the next client is served, and stopping the server does not
// wait on a client stuck that way.
#include <duilib/UIAutomation.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

using DuiLib::testing::AutomationServer;
namespace drv = DuiLib::testing;

namespace {

using Clock = std::chrono::steady_clock;

int Connect(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

class AutomationChannel : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        char tmpl[] = "/tmp/korvane-automation-XXXXXX";
        folder = mkdtemp(tmpl);
        path = folder + "/socket";
        std::string error;
        ASSERT_TRUE(server.Start(path, &error)) << error;
    }
    void TearDown() override {
        server.Stop();
        std::system(("rm -rf '" + folder + "'").c_str());
        win32::testing::Reset();
    }

    // Sends requests and never reads, running the UI thread meanwhile, until the server has stopped
    // taking them for a while (it is stuck on an answer). Returns the socket.
    int Hog() {
        int fd = Connect(path);
        EXPECT_GE(fd, 0);
        const std::string request = "no-such-operation\n";
        const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
        Clock::time_point progress = Clock::now();
        while (Clock::now() - progress < std::chrono::milliseconds(300) && Clock::now() < until) {
            bool wrote = false;
            while (send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0)
                wrote = true;
            if (errno == EPIPE || errno == ECONNRESET)
                return fd;  // already dropped
            if (drv::Pump() > 0 || wrote)
                progress = Clock::now();
        }
        return fd;
    }

    // Waits, running the UI thread, until the peer closed the socket (its writes fail).
    static bool DroppedWithin(int fd, std::chrono::seconds bound) {
        const Clock::time_point until = Clock::now() + bound;
        const char request[] = "windows\n";
        while (Clock::now() < until) {
            if (send(fd, request, sizeof request - 1, MSG_NOSIGNAL) < 0 &&
                (errno == EPIPE || errno == ECONNRESET))
                return true;
            drv::Pump();
        }
        return false;
    }

    // One request and its answer line, running the UI thread while it waits.
    std::string Ask(const std::string& line) {
        int fd = Connect(path);
        if (fd < 0)
            return "no connection";
        std::string request = line + "\n", answer;
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
        char c = 0;
        while (Clock::now() < until) {
            const ssize_t n = read(fd, &c, 1);
            if (n == 1 && c == '\n')
                break;
            if (n == 1)
                answer += c;
            else if (n == 0)
                break;
            else
                drv::Pump();
        }
        close(fd);
        return answer;
    }

    AutomationServer server;
    std::string folder, path;
};

TEST_F(AutomationChannel, AClientThatNeverReadsIsDroppedAndTheNextIsServed) {
    server.SetAnswerTimeout(200);
    const int hog = Hog();
    EXPECT_TRUE(DroppedWithin(hog, std::chrono::seconds(20)));
    close(hog);
    EXPECT_EQ(Ask("windows").substr(0, 2), "ok");
}

TEST_F(AutomationChannel, StoppingDoesNotWaitForAClientThatNeverReads) {
    server.SetAnswerTimeout(600000);
    const int hog = Hog();
    const Clock::time_point before = Clock::now();
    server.Stop();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(10));
    close(hog);
}

}  // namespace
