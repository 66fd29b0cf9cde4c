/*
 * Keeps a clock that runs on by the tick count from a base pair (a clock value and the tick at
 * which it held) and replaces that pair when an SNTP server answers. Start seeds the pair from the
 * PC's time and opens a loopback socket; Run then recounts about once a second and, when a
 * synchronisation is due, goes through the servers. Readers on other threads take the atomic
 * m_clock or call Now, which computes from the pair under m_baseLock. Stop sets the stop signal
 * and sends a datagram to the loopback socket, so that a poll in progress returns early.
 */
#include "core/workers/CTimeSync.h"

#include <chrono>
#include <cstring>

#include <poll.h>

namespace {

// Public time servers, tried in this order.
const char* const kDefaultServers[] = {"162.159.200.1", "216.239.35.0", "129.6.15.28", "132.163.97.1",
                                       "216.239.35.4"};
constexpr WORD kSocketsVersion = MAKEWORD(2, 2);
// Larger than a reply, so a longer datagram is seen as longer and not cut to size.
constexpr int kReceiveBytes = 512;

sockaddr_in LoopbackAddress(unsigned short port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

CTimeSync::CTimeSync()
    : CThread(L"CTimeSync"), m_servers(std::begin(kDefaultServers), std::end(kDefaultServers)) {}

CTimeSync::~CTimeSync() {
    CloseWakeSocket();
}

CTimeSync& CTimeSync::Instance() {
    static CTimeSync instance;
    return instance;
}

void CTimeSync::SetServers(const std::vector<std::string>& servers, unsigned short port) {
    m_servers = servers;
    m_port = port;
}

void CTimeSync::SetQueryTimeoutMs(DWORD timeoutMs) {
    m_queryTimeoutMs = timeoutMs;
}

int CTimeSync::Start() {
    WSADATA data;
    // Each successful WSAStartup needs one WSACleanup; the flag keeps a repeated Start from adding
    // a second one that Stop would not balance.
    if (!m_socketsStarted && WSAStartup(kSocketsVersion, &data) == 0) {
        if (data.wVersion == kSocketsVersion) {
            m_socketsStarted = true;
        } else {
            // WSAStartup can succeed while offering a lower version, so that success has to be
            // balanced here too.
            WSACleanup();
        }
    }
    CloseWakeSocket();
    m_wakeSocket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_wakeSocket != INVALID_SOCKET) {
        // Port 0 lets the system pick a free port; getsockname then writes the chosen one into
        // m_wakeAddress, which Stop uses as the destination.
        m_wakeAddress = LoopbackAddress(0);
        socklen_t length = sizeof m_wakeAddress;
        if (bind(m_wakeSocket, reinterpret_cast<sockaddr*>(&m_wakeAddress), sizeof m_wakeAddress) != 0 ||
            getsockname(m_wakeSocket, reinterpret_cast<sockaddr*>(&m_wakeAddress), &length) != 0) {
            // Queries work without the wake socket; Stop then has to wait until the current query
            // runs into its time-out.
            CloseWakeSocket();
        }
    }
    m_stop.Reset();
    {
        std::lock_guard<std::mutex> base(m_baseLock);
        m_baseClock = _time64(nullptr);
        m_baseTickMs = GetTickCount64();
        m_clock.store(m_baseClock);
    }
    // With 0 here the clock is far more than kResyncSeconds ahead, so the first pass, about a
    // second after Start, already tries to synchronise.
    m_lastSync = 0;
    m_nextPassMs = m_baseTickMs + kPassMs;
    return CThread::Start();
}

void CTimeSync::Stop() {
    // The signal comes before the datagram, so the woken worker finds itself stopped. The sockets
    // are closed only after Join, because the worker may use them until then.
    m_stop.Stop();
    if (m_wakeSocket != INVALID_SOCKET) {
        const char wake = 0;
        sendto(m_wakeSocket, &wake, 1, 0, reinterpret_cast<const sockaddr*>(&m_wakeAddress),
               sizeof m_wakeAddress);
    }
    Join();
    m_stop.Release();
    CloseWakeSocket();
    if (m_socketsStarted) {
        WSACleanup();
        m_socketsStarted = false;
    }
}

void CTimeSync::CloseWakeSocket() {
    if (m_wakeSocket != INVALID_SOCKET) {
        closesocket(m_wakeSocket);
        m_wakeSocket = INVALID_SOCKET;
    }
}

int64_t CTimeSync::ServerTimeOf(const unsigned char* reply) {
    const unsigned char* p = reply + kTransmitSecondsOffset;
    // The field is big-endian. The first bytes are widened to 32 bits unsigned before the shift,
    // so a high top byte cannot reach a sign bit.
    const uint32_t seconds1900 =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    // The subtraction wraps modulo 2^32. A field of 2208989800 gives 1000; after the era wrap a
    // field of 0 gives 4294967296 - 2208988800 = 2085978496, which lies in 2036.
    return static_cast<int64_t>(static_cast<uint32_t>(seconds1900 - kSeconds1900To1970));
}

int64_t CTimeSync::QuerySntpServer(const char* ip) {
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(m_port);
    if (ip == nullptr || inet_pton(AF_INET, ip, &server.sin_addr) != 1) {
        return 0;
    }
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) {
        return 0;
    }
    unsigned char request[kPacketBytes] = {kRequestMode};
    int64_t result = 0;
    if (sendto(s, reinterpret_cast<const char*>(request), kPacketBytes, 0,
               reinterpret_cast<sockaddr*>(&server), sizeof server) == kPacketBytes) {
        // One deadline covers the whole wait, so stray datagrams that send the loop round again
        // cannot prolong the query.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_queryTimeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_stop.IsStopped()) {
                break;
            }
            // poll, not select: with many pictures downloading this socket may be numbered past what an
            // fd_set holds.
            pollfd watched[2] = {{s, POLLIN, 0}, {m_wakeSocket, POLLIN, 0}};
            const nfds_t count = m_wakeSocket != INVALID_SOCKET ? 2 : 1;
            // Rounded up to whole milliseconds: 400 microseconds left give (400 + 999) / 1000 = 1,
            // where plain division would give 0 and make poll return without waiting.
            const int waitMs = static_cast<int>((left.count() + 999) / 1000);
            if (poll(watched, count, waitMs) <= 0 || (count == 2 && watched[1].revents != 0)) {
                break;
            }
            unsigned char reply[kReceiveBytes];
            sockaddr_in from = {};
            int fromLength = sizeof from;
            const int got = recvfrom(s, reinterpret_cast<char*>(reply), kReceiveBytes, 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (got < 0) {
                break;
            }
            // Anything else on this port (another sender, a short or padded datagram) is not the answer.
            if (got != kPacketBytes || from.sin_addr.s_addr != server.sin_addr.s_addr ||
                from.sin_port != server.sin_port) {
                continue;
            }
            result = ServerTimeOf(reply);
            break;
        }
    }
    closesocket(s);
    return result > 0 ? result : 0;
}

void CTimeSync::CountClock() {
    // Once the worker runs, it alone stores to m_clock, so a recount cannot overwrite a newer
    // synchronised value.
    m_clock.store(Now());
}

int64_t CTimeSync::Now() const {
    std::lock_guard<std::mutex> base(m_baseLock);
    if (m_baseTickMs == 0 && m_baseClock == 0) {
        return 0;
    }
    // Whole seconds only: with base clock 1000 at tick 5000, tick 7900 gives 1000 + 2900 / 1000 =
    // 1002.
    return m_baseClock + static_cast<int64_t>((GetTickCount64() - m_baseTickMs) / 1000);
}

// Asks the servers in order, for up to kRounds passes, and ends at the first answer. With five
// silent servers and a one-second time-out this takes about 25 seconds.
bool CTimeSync::SynchroniseOnce() {
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& server : m_servers) {
            if (m_stop.IsStopped()) {
                return false;
            }
            // A pass over servers that do not answer takes many seconds: the clock keeps counting
            // meanwhile instead of standing still until the last one has timed out.
            CountClock();
            const int64_t serverTime = QuerySntpServer(server.c_str());
            if (serverTime > 0) {
                {
                    // Clock and tick must change together under the lock; otherwise Now could add
                    // the ticks since the old base to the new time.
                    std::lock_guard<std::mutex> base(m_baseLock);
                    m_baseClock = serverTime;
                    m_baseTickMs = GetTickCount64();
                    m_clock.store(serverTime);
                }
                m_lastSync = serverTime;
                if (m_firstSync.load() == 0) {
                    m_firstSync.store(serverTime);
                }
                return true;
            }
        }
    }
    return false;
}

unsigned CTimeSync::Run() {
    while (m_stop.WaitUntil(m_nextPassMs)) {
        CountClock();
        // A failed synchronisation leaves m_lastSync as it was, so the next attempt follows on the
        // next pass and not after another 500 seconds.
        if (m_clock.load() - m_lastSync >= kResyncSeconds) {
            SynchroniseOnce();
        }
        // Counted from the end of the pass, so a long synchronisation is not followed by a burst
        // of overdue passes.
        m_nextPassMs = GetTickCount64() + kPassMs;
    }
    return 0;
}
