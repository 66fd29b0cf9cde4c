// The synchronised clock against an SNTP responder on loopback.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "core/workers/CTimeSync.h"

namespace {

constexpr uint32_t kTransmit = 3906250000u;  // 1,697,261,200 seconds since 1970

enum class Reply { Right, Short, Long, OtherPort, None };

// Answers every request in the chosen way until destroyed.
class SntpResponder {
public:
    explicit SntpResponder(Reply mode) : m_mode(mode) {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = Bind(&m_port);
        m_other = Bind(nullptr);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SntpResponder() {
        m_stop = true;
        // The shutdown wakes the receive; the socket closes only once the thread is out of it, so its
        // number cannot be reused under a receive still running.
        shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        closesocket(m_socket);
        closesocket(m_other);
        WSACleanup();
    }
    unsigned short Port() const { return m_port; }
    int Requests() const { return m_requests.load(); }

private:
    static SOCKET Bind(unsigned short* port) { return apptest::BoundLoopbackSocket(SOCK_DGRAM, port); }
    void Serve() {
        while (!m_stop) {
            unsigned char request[64];
            sockaddr_in from = {};
            int fromLength = sizeof from;
            const int got = recvfrom(m_socket, reinterpret_cast<char*>(request), sizeof request, 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got <= 0) {
                return;
            }
            ++m_requests;
            unsigned char reply[60] = {0x1C};
            reply[40] = kTransmit >> 24;
            reply[41] = (kTransmit >> 16) & 0xFF;
            reply[42] = (kTransmit >> 8) & 0xFF;
            reply[43] = kTransmit & 0xFF;
            int length = 48;
            SOCKET via = m_socket;
            switch (m_mode) {
                case Reply::Right:
                    break;
                case Reply::Short:
                    length = 47;
                    break;
                case Reply::Long:
                    length = 60;
                    break;
                case Reply::OtherPort:
                    via = m_other;
                    break;
                case Reply::None:
                    continue;
            }
            sendto(via, reinterpret_cast<char*>(reply), length, 0, reinterpret_cast<sockaddr*>(&from),
                   fromLength);
        }
    }

    Reply m_mode;
    SOCKET m_socket = INVALID_SOCKET;
    SOCKET m_other = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

// Holds every free descriptor below `count`, so the next socket the process opens is numbered past what
// an fd_set can hold.
class LowDescriptorsTaken {
public:
    explicit LowDescriptorsTaken(int count) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_cur < rlim_t(count) + 64 && limit.rlim_max >= rlim_t(count) + 64) {
            limit.rlim_cur = count + 64;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        for (;;) {
            const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                break;
            }
            if (fd >= count) {
                close(fd);
                break;
            }
            m_taken.push_back(fd);
        }
    }
    ~LowDescriptorsTaken() {
        for (int fd : m_taken) {
            close(fd);
        }
    }

private:
    std::vector<int> m_taken;
};

struct SocketsUp {
    SocketsUp() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~SocketsUp() { WSACleanup(); }
};

}  // namespace

TEST(TimeSync, TransmitTimestampReadsAsUnsignedSeconds) {
    unsigned char reply[48] = {};
    auto at = [&](uint32_t seconds1900) {
        reply[40] = seconds1900 >> 24;
        reply[41] = (seconds1900 >> 16) & 0xFF;
        reply[42] = (seconds1900 >> 8) & 0xFF;
        reply[43] = seconds1900 & 0xFF;
        return CTimeSync::ServerTimeOf(reply);
    };
    EXPECT_EQ(at(kTransmit), 1697261200);
    // 2040-01-01 lies past the 2036 era wrap (transmit 123,010,304) and past the signed 32-bit limit.
    EXPECT_EQ(at(123010304u), 2208988800);
    EXPECT_EQ(at(2208988800u), 0);  // exactly 1970: not a usable time
}

TEST(TimeSync, QueryAcceptsOnlyAWholeReplyFromTheServerAsked) {
    SocketsUp sockets;
    struct Case {
        Reply mode;
        int64_t expected;
    };
    const Case cases[] = {{Reply::Right, 1697261200},
                          {Reply::Short, 0},
                          {Reply::Long, 0},
                          {Reply::OtherPort, 0},
                          {Reply::None, 0}};
    for (const Case& c : cases) {
        SntpResponder responder(c.mode);
        CTimeSync sync;
        sync.SetServers({"127.0.0.1"}, responder.Port());
        // A right answer ends the wait as soon as it comes; the others wait out the time-out.
        sync.SetQueryTimeoutMs(c.mode == Reply::Right ? 10000 : 200);
        EXPECT_EQ(sync.QuerySntpServer("127.0.0.1"), c.expected) << int(c.mode);
        EXPECT_TRUE(apptest::WaitFor([&] { return responder.Requests() == 1; }));
    }
    CTimeSync sync;
    EXPECT_EQ(sync.QuerySntpServer("not an address"), 0);
}

TEST(TimeSync, QueryWorksOnASocketNumberedPastTheSelectLimit) {
    SocketsUp sockets;
    SntpResponder responder(Reply::Right);
    CTimeSync sync;
    sync.SetServers({"127.0.0.1"}, responder.Port());
    sync.SetQueryTimeoutMs(10000);
    LowDescriptorsTaken taken(FD_SETSIZE + 16);
    const int probe = open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, FD_SETSIZE);
    close(probe);
    EXPECT_EQ(sync.QuerySntpServer("127.0.0.1"), 1697261200);
}

TEST(TimeSync, SynchronisesAtOnceThenCountsRealElapsedTime) {
    apptest::ManualClock clock(1000);
    SntpResponder responder(Reply::Right);
    CTimeSync sync;
    sync.SetServers({"127.0.0.1"}, responder.Port());
    sync.SetQueryTimeoutMs(10000);
    sync.Start();
    EXPECT_EQ(sync.GetClock(), 1000);  // the PC's time until a server answers
    win32::clock::Advance(1000);
    ASSERT_TRUE(apptest::WaitFor([&] { return sync.GetFirstSyncStamp() != 0; }));
    EXPECT_EQ(sync.GetClock(), 1697261200);
    EXPECT_EQ(sync.GetFirstSyncStamp(), 1697261200);
    // Twelve seconds in one step: the clock follows the elapsed time, not the number of passes.
    win32::clock::Advance(12000);
    ASSERT_TRUE(apptest::WaitFor([&] { return sync.GetClock() == 1697261212; }));
    EXPECT_EQ(responder.Requests(), 1);  // the next synchronisation is 500 s away
    sync.Stop();
}

TEST(TimeSync, WithoutAnswersTheClockRunsOnAndTheStampStaysZero) {
    apptest::ManualClock clock(5000);
    SntpResponder responder(Reply::None);
    CTimeSync sync;
    sync.SetServers({"127.0.0.1", "127.0.0.1"}, responder.Port());
    sync.SetQueryTimeoutMs(1);
    sync.Start();
    win32::clock::Advance(3000);
    // Every pass asks the whole list five times over.
    ASSERT_TRUE(apptest::WaitFor([&] { return responder.Requests() >= 10; }));
    EXPECT_EQ(sync.GetClock(), 5003);
    EXPECT_EQ(sync.GetFirstSyncStamp(), 0);
    sync.Stop();
}

TEST(TimeSync, StopEndsAQueryInProgressAtOnce) {
    apptest::ManualClock clock;
    SntpResponder responder(Reply::None);
    CTimeSync sync;
    sync.SetServers({"127.0.0.1"}, responder.Port());
    sync.SetQueryTimeoutMs(20000);
    sync.Start();
    win32::clock::Advance(1000);
    ASSERT_TRUE(apptest::WaitFor([&] { return responder.Requests() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    sync.Stop();
    const auto took = std::chrono::steady_clock::now() - before;
    // Far below the query's 20 s time-out: the stop did not wait for the reply.
    EXPECT_LT(took, std::chrono::milliseconds(500));
}
