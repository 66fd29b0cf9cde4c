// The transfer library's two meeting ports: the relay, which pairs a sender and a receiver by their
// transfer key and pipes the bytes between them, and the rendezvous, which tells the receiver where
// the sender listens so the two connect directly. The fault switch RefuseDirect makes the rendezvous
// give the receiver no usable port, so every peer-to-peer transfer fails and falls back to the relay.
//
// Bounded: at most kMaxConnections sockets at once (more are closed at accept), a side waits for its
// partner at most kPairWaitSeconds, and each pipe moves data through one fixed buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testserver {

class MeetingServer {
public:
    static constexpr int kMaxConnections = 64;
    static constexpr int kPairWaitSeconds = 120;

    MeetingServer() = default;
    ~MeetingServer();
    MeetingServer(const MeetingServer&) = delete;
    MeetingServer& operator=(const MeetingServer&) = delete;

    bool Start(const std::string& host, uint16_t relayPort = 0, uint16_t rendezvousPort = 0);
    void Stop();
    uint16_t RelayPort() const { return relayPort_; }
    uint16_t RendezvousPort() const { return rendezvousPort_; }
    void RefuseDirect(bool refuse) { refuseDirect_ = refuse; }
    // Bytes the relay carried from senders to receivers, for tests.
    uint64_t RelayedBytes() const { return relayed_.load(); }
    // The port a peer-to-peer sender that waits for its receiver reported, 0 when none waits: what a
    // stranger scanning the sender's ports would find, for tests.
    uint16_t WaitingSenderPort();

private:
    struct Waiting {
        char role = 0;
        int fd = -1;
        std::string extra;  // the rendezvous sender's port and address
    };
    void AcceptLoop(int listener, bool relay);
    void Serve(int fd, bool relay);
    void Pipe(int sender, int receiver);
    void Finish();

    std::atomic<bool> stop_{false};
    std::atomic<bool> refuseDirect_{false};
    std::atomic<int> connections_{0};
    std::atomic<uint64_t> relayed_{0};
    int relayListener_ = -1;
    int rendezvousListener_ = -1;
    uint16_t relayPort_ = 0;
    uint16_t rendezvousPort_ = 0;
    std::mutex lock_;
    std::map<std::string, Waiting> waiting_;  // "r" or "p" + key
    std::vector<std::thread> acceptors_;
    std::vector<std::thread> workers_;
};

}  // namespace testserver
