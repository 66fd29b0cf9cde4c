// The server-synchronised clock: a worker counts the seconds and sets the clock by SNTP every 500
// seconds. Everyone reads it (seconds since 1970, UTC); only the worker writes it.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CStopWait.h"
#include "foundation/CThread.h"

class CTimeSync : public CThread {
public:
    static constexpr int kRounds = 5;               // passes over the server list per synchronisation
    static constexpr int64_t kResyncSeconds = 500;  // from one success to the next attempt
    static constexpr uint64_t kPassMs = 1000;       // the clock is brought up to date once a second
    static constexpr DWORD kQueryTimeoutMs = 1000;  // per server
    static constexpr unsigned short kSntpPort = 123;
    static constexpr int kPacketBytes = 48;
    static constexpr unsigned char kRequestMode = 0x0B;  // leap 0, version 1, mode 3 (client)
    static constexpr int kTransmitSecondsOffset = 40;
    static constexpr uint32_t kSeconds1900To1970 = 2208988800u;

    CTimeSync();
    ~CTimeSync() override;

    static CTimeSync& Instance();

    // Starts sockets, sets the clock to the PC's time and starts the worker.
    int Start() override;
    // Ends the worker at once (also in the middle of a query) and waits for it.
    void Stop();

    // Seconds since 1970 of one server's reply, 0 on failure. A reply counts only when it is 48 bytes
    // long and comes from the address and port asked.
    int64_t QuerySntpServer(const char* ip);
    // The server time a reply's transmit timestamp gives. The 32-bit seconds are read unsigned, so the
    // NTP era wrap in 2036 and the signed 32-bit limit in 2038 give later times, not failures.
    static int64_t ServerTimeOf(const unsigned char* reply);

    int64_t GetClock() const { return m_clock.load(); }
    // The synchronised time at this moment, counted on from the last setting by the tick count: unlike
    // GetClock it does not wait for the worker's next pass, which a slow server query holds up. 0 while
    // the worker has not started.
    int64_t Now() const;
    // Low 32 bits, as most readers keep them.
    uint32_t GetClock32() const { return static_cast<uint32_t>(m_clock.load()); }
    // The server time of this run's first successful synchronisation; 0 until then.
    int64_t GetFirstSyncStamp() const { return m_firstSync.load(); }

    // Before Start: the servers asked (dotted IPv4), their port and the time-out per query.
    void SetServers(const std::vector<std::string>& servers, unsigned short port = kSntpPort);
    void SetQueryTimeoutMs(DWORD timeoutMs);

    unsigned Run() override;

private:
    bool SynchroniseOnce();
    // The last synchronised time plus the seconds counted since.
    void CountClock();
    void CloseWakeSocket();

    std::atomic<int64_t> m_clock{0};
    std::atomic<int64_t> m_firstSync{0};
    // The clock runs on from a base by the tick count, so time spent in queries is not lost.
    // Guards the base pair, which Now reads from other threads.
    mutable std::mutex m_baseLock;
    int64_t m_baseClock = 0;
    uint64_t m_baseTickMs = 0;
    int64_t m_lastSync = 0;
    uint64_t m_nextPassMs = 0;

    std::vector<std::string> m_servers;
    unsigned short m_port = kSntpPort;
    DWORD m_queryTimeoutMs = kQueryTimeoutMs;
    bool m_socketsStarted = false;

    CStopWait m_stop;
    // Stop sends one datagram here, which ends a query's wait for its reply at once.
    SOCKET m_wakeSocket = INVALID_SOCKET;
    sockaddr_in m_wakeAddress = {};
};
