// Real loopback TCP connections for the socket tests: a listener on an ephemeral 127.0.0.1 port, a
// connected pair, frame bytes, and a way to make a reader see a stream split exactly where we want.
#pragma once

#include <winsock2.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "win32/NetFrame.h"

namespace loopback {

class Listener {
public:
    explicit Listener(int backlog = 8) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd, backlog);
        socklen_t size = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener() { close(fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    SOCKET Accept() { return ::accept(fd, nullptr, static_cast<socklen_t*>(nullptr)); }

    SOCKET fd;
    int port;
};

// A blocking client connection to the port, or -1.
inline SOCKET ConnectTo(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<unsigned short>(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// A port on which nothing listens (bound once, then released).
inline int ClosedPort() {
    Listener probe;
    return probe.port;
}

struct Pair {
    SOCKET client = -1;  // the side under test
    SOCKET peer = -1;    // the side the test writes and reads as the server
    Pair() {
        Listener listener;
        client = ConnectTo(listener.port);
        peer = listener.Accept();
        int on = 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    }
    ~Pair() {
        CloseClient();
        ClosePeer();
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;
    void CloseClient() {
        if (client >= 0) {
            close(client);
        }
        client = -1;
    }
    void ClosePeer() {
        if (peer >= 0) {
            close(peer);
        }
        peer = -1;
    }
    void ResetPeer();
    // Hands the client side over to code that will close it.
    SOCKET TakeClient() {
        SOCKET s = client;
        client = -1;
        return s;
    }
};

// Closes with a reset instead of an orderly end, as a crashed or cut-off server does.
inline void ResetAndClose(SOCKET s) {
    linger abort = {1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    close(s);
}

inline void Pair::ResetPeer() {
    if (peer >= 0) {
        ResetAndClose(peer);
    }
    peer = -1;
}

inline std::string Header(uint32_t magic, uint32_t length) {
    unsigned char bytes[netframe::kHeaderBytes];
    netframe::PutU32(bytes, magic);
    netframe::PutU32(bytes + 4, length);
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

inline std::string Frame(const std::string& payload) {
    return Header(netframe::kMagic, static_cast<uint32_t>(payload.size())) + payload;
}

inline bool WriteAll(SOCKET s, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(s, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly n bytes (or what arrives before the peer closes).
inline std::string ReadExactly(SOCKET s, size_t n) {
    std::string out(n, '\0');
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::recv(s, &out[done], n - done, 0);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    out.resize(done);
    return out;
}

// Returns once the reader has taken every byte written so far (or after a generous bound), so that the
// next write reaches it as a segment of its own.
inline void WaitDrained(SOCKET reader) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        int pending = 0;
        if (ioctl(reader, FIONREAD, &pending) != 0 || pending == 0 ||
            std::chrono::steady_clock::now() > deadline) {
            return;
        }
        sched_yield();
    }
}

inline bool IsOpen(SOCKET s) {
    return fcntl(s, F_GETFD) != -1;
}

}  // namespace loopback
