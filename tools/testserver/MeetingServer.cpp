/*
 * Pairs connections that name the same key, on a relay port and on a rendezvous port. An accept
 * thread per port hands each socket to a worker thread running Serve, which reads the hello. The
 * first side is parked in waiting_ and its worker ends; the worker of the second side takes both
 * sockets, pipes between them or passes the address on, and closes both. lock_ guards waiting_ and
 * workers_, and connections_ counts the open sockets, parked ones included.
 */
#include "tools/testserver/MeetingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testserver {

namespace {

constexpr char kRelayHello[4] = {'D', 'R', 'V', 'F'};
constexpr char kRendezvousHello[4] = {'D', 'R', 'V', 'P'};
constexpr int kHelloTimeoutMs = 10000;
constexpr size_t kPipeBufferBytes = 256 * 1024;

// port is read and written: 0 lets the system choose, and the port really bound comes back. On
// failure it stays as it was and the result is -1.
int ListenOn(const std::string& host, uint16_t& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Exactly size bytes within the time, or false.
bool ReadExact(int fd, void* data, size_t size, int timeoutMs) {
    char* at = static_cast<char*>(data);
    // timeoutMs bounds each wait for more bytes, not the read as a whole. A size of 0 succeeds
    // without waiting.
    while (size > 0) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) <= 0) {
            return false;
        }
        const ssize_t got = recv(fd, at, size, 0);
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a peer that has gone into an error here instead of a SIGPIPE that
        // could end the process.
        const ssize_t sent = send(fd, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        at += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

}  // namespace

MeetingServer::~MeetingServer() {
    Stop();
}

bool MeetingServer::Start(const std::string& host, uint16_t relayPort, uint16_t rendezvousPort) {
    relayListener_ = ListenOn(host, relayPort);
    rendezvousListener_ = ListenOn(host, rendezvousPort);
    if (relayListener_ < 0 || rendezvousListener_ < 0) {
        // A listener that did open stays in its member, and Stop closes it.
        return false;
    }
    relayPort_ = relayPort;
    rendezvousPort_ = rendezvousPort;
    acceptors_.emplace_back([this] { AcceptLoop(relayListener_, true); });
    acceptors_.emplace_back([this] { AcceptLoop(rendezvousListener_, false); });
    return true;
}

void MeetingServer::Stop() {
    if (stop_.exchange(true)) {
        return;
    }
    // The acceptors are joined first, so no worker can be added after the list is taken below.
    for (std::thread& t : acceptors_) {
        t.join();
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& entry : waiting_) {
            shutdown(entry.second.fd, SHUT_RDWR);
        }
    }
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Taken out under the lock but joined without it: a worker in Serve needs lock_ to finish,
        // so holding it during the join could deadlock.
        workers.swap(workers_);
    }
    for (std::thread& t : workers) {
        t.join();
    }
    for (auto& entry : waiting_) {
        close(entry.second.fd);
    }
    waiting_.clear();
    for (int fd : {relayListener_, rendezvousListener_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void MeetingServer::AcceptLoop(int listener, bool relay) {
    while (!stop_.load()) {
        pollfd entry{listener, POLLIN, 0};
        // The 100 ms limit lets the loop see stop_ soon after it is set, without a connection to
        // wake it.
        if (poll(&entry, 1, 100) <= 0) {
            continue;
        }
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (connections_.load() >= kMaxConnections) {
            close(fd);
            continue;
        }
        ++connections_;
        std::lock_guard<std::mutex> guard(lock_);
        workers_.emplace_back([this, fd, relay] { Serve(fd, relay); });
    }
}

void MeetingServer::Serve(int fd, bool relay) {
    char head[6] = {};
    std::string key;
    std::string extra;
    bool ok = ReadExact(fd, head, sizeof head, kHelloTimeoutMs) &&
              std::memcmp(head, relay ? kRelayHello : kRendezvousHello, 4) == 0 &&
              (head[4] == 'S' || head[4] == 'R');
    if (ok) {
        // The key length is one unsigned byte, so keys have 1 to 255 bytes; 0 is turned away.
        key.resize(static_cast<unsigned char>(head[5]));
        ok = !key.empty() && ReadExact(fd, key.data(), key.size(), kHelloTimeoutMs);
    }
    if (ok && !relay && head[4] == 'S') {
        unsigned char portAndLength[3] = {};
        ok = ReadExact(fd, portAndLength, 3, kHelloTimeoutMs);
        extra.assign(reinterpret_cast<char*>(portAndLength), 3);
        std::string address(portAndLength[2], '\0');
        ok = ok && ReadExact(fd, address.data(), address.size(), kHelloTimeoutMs);
        extra += address;
    }
    if (!ok) {
        close(fd);
        --connections_;
        return;
    }
    // The prefix keeps equal keys on the two ports apart.
    const std::string slot = (relay ? "r" : "p") + key;
    Waiting partner;
    {
        std::lock_guard<std::mutex> guard(lock_);
        auto found = waiting_.find(slot);
        // A second socket in the same role replaces the one waiting. The worker then returns with
        // its socket still open and counted; the socket now belongs to waiting_.
        if (found == waiting_.end() || found->second.role == head[4]) {
            if (found != waiting_.end()) {
                close(found->second.fd);
                --connections_;
            }
            waiting_[slot] = Waiting{head[4], fd, extra};
            return;
        }
        partner = found->second;
        // Removed under the lock, so exactly one worker owns the pair from here on.
        waiting_.erase(found);
    }
    const int sender = head[4] == 'S' ? fd : partner.fd;
    const int receiver = head[4] == 'S' ? partner.fd : fd;
    if (relay) {
        Pipe(sender, receiver);
    } else {
        const std::string& offer = head[4] == 'S' ? extra : partner.extra;
        // port (u16), length (u8), address -> length, address, port
        std::string answer;
        answer += offer[2];
        answer += offer.substr(3);
        if (refuseDirect_.load()) {
            answer += std::string(2, '\0');
        } else {
            answer += offer.substr(0, 2);
        }
        const char paired = 1;
        WriteAll(receiver, answer.data(), answer.size());
        WriteAll(sender, &paired, 1);
    }
    close(sender);
    close(receiver);
    connections_ -= 2;
}

uint16_t MeetingServer::WaitingSenderPort() {
    std::lock_guard<std::mutex> guard(lock_);
    for (const auto& entry : waiting_) {
        const std::string& extra = entry.second.extra;
        // The port has its low byte first: 0x90, 0x1F gives 0x1F90, which is 8080. With several
        // senders waiting, the first in key order is reported.
        if (entry.first[0] == 'p' && entry.second.role == 'S' && extra.size() >= 2) {
            return static_cast<uint16_t>(static_cast<unsigned char>(extra[0]) |
                                         (static_cast<unsigned char>(extra[1]) << 8));
        }
    }
    return 0;
}

void MeetingServer::Pipe(int sender, int receiver) {
    std::vector<char> buffer(kPipeBufferBytes);
    pollfd ends[2] = {{sender, POLLIN, 0}, {receiver, POLLIN, 0}};
    while (!stop_.load()) {
        if (poll(ends, 2, 100) < 0 && errno != EINTR) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up or error is read as well, since recv then delivers what is left or reports
            // the end, which finishes the pipe.
            if ((ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            const ssize_t got = recv(ends[i].fd, buffer.data(), buffer.size(), 0);
            if (got <= 0 || !WriteAll(ends[1 - i].fd, buffer.data(), static_cast<size_t>(got))) {
                return;
            }
            // Both directions are carried, but just the sender's bytes are counted.
            if (i == 0) {
                relayed_ += static_cast<uint64_t>(got);
            }
        }
    }
}

}  // namespace testserver
