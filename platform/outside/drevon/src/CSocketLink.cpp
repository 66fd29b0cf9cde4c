/*
 * Opens IPv4 TCP connections and moves whole buffers over them on non-blocking sockets. A call
 * that finds its socket not ready waits in one shared poll loop, which wakes every 100 ms to look
 * at the caller's stop flag, and is then tried again. The socket Listen returns is what Accept
 * waits on; the sockets Accept and Connect return are what the send and receive functions work on.
 * Failures come back as -1 or false, and a returned descriptor belongs to the caller, who has to
 * close it.
 */
#include "CSocketLink.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// F_SETFL replaces the whole set of status flags, so the present ones are read first and kept.
void SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

using Clock = std::chrono::steady_clock;

// Zero or negative once the deadline has passed. A rest below one millisecond is cut to 0, so
// callers take anything not above 0 as out of time.
int MsLeft(Clock::time_point deadline) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

bool ToAddress(const std::string& dotted, int port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<uint16_t>(port));
    // Only a well-formed dotted address gives 1, so the empty string that Resolve returns on
    // failure is turned down here.
    return inet_pton(AF_INET, dotted.c_str(), &out.sin_addr) == 1;
}

}  // namespace

std::string CSocketLink::Resolve(const std::string& host) {
    in_addr plain{};
    // A dotted address goes back unchanged without asking the resolver, which may block.
    if (inet_pton(AF_INET, host.c_str(), &plain) == 1) {
        return host;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    char text[INET_ADDRSTRLEN] = {};
    // Only the first result is used. The hints ask for AF_INET alone, which is what makes the cast
    // to sockaddr_in right, and the text has to be copied out before the list is freed.
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

int CSocketLink::Listen(const std::string& address, int& port) {
    port = 0;
    sockaddr_in local{};
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    if (!ToAddress(Resolve(address), 0, local)) {
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    socklen_t length = sizeof local;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        close(fd);
        return -1;
    }
    // A waiting connection can disappear between poll and accept4; on a blocking listener accept4
    // would then hang without seeing the stop flag.
    SetNonBlocking(fd);
    port = ntohs(local.sin_port);
    return fd;
}

bool CSocketLink::WaitReady(int fd, short events, const StopFlag& stop, int timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    while (!stop.load()) {
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, kTickMs);
        // Errors and hang-ups count as ready too, since poll reports them unasked; the caller's
        // next call on the socket then meets the failure.
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
        // The time is checked after each poll, so a wait can overrun by up to a tick: with 250 ms
        // on a silent socket, the polls end at about 100, 200 and 300 ms, and the third gives up.
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited.count() >= timeoutMs) {
            return false;
        }
    }
    return false;
}

int CSocketLink::Accept(int listener, const StopFlag& stop, int timeoutMs, const Vetting& vetting) {
    // One deadline covers all attempts, so a connection that fails the vetting does not start the
    // wait anew.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (listener >= 0 && !stop.load()) {
        const int left = MsLeft(deadline);
        if (left <= 0 || !WaitReady(listener, POLLIN, stop, left)) {
            return -1;
        }
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so both
        // flags are asked for again.
        int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (vetting(fd)) {
            return fd;
        }
        Close(fd);
    }
    return -1;
}

int CSocketLink::Connect(const std::string& host, int port, const StopFlag& stop, int timeoutMs) {
    sockaddr_in remote{};
    // The range is checked before ToAddress narrows the port to 16 bits, where 65536 would turn
    // into 0.
    if (port < 1 || port > 65535 || !ToAddress(Resolve(host), port, remote)) {
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        // A non-blocking connect normally ends in EINPROGRESS. The socket turns writable when the
        // attempt is over, whether it worked or not, so SO_ERROR has to tell which.
        if (errno != EINPROGRESS || !WaitReady(fd, POLLOUT, stop, timeoutMs)) {
            close(fd);
            return -1;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return -1;
        }
    }
    const int one = 1;
    // Without Nagle's delay, small messages such as the header and the one-byte answer leave at
    // once.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool CSocketLink::SendAll(int fd, const void* data, size_t size, const StopFlag& stop) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        // With MSG_NOSIGNAL a closed peer gives an error here instead of a SIGPIPE, which would
        // end the process by default.
        const ssize_t sent = send(fd, at, size, MSG_NOSIGNAL);
        if (sent > 0) {
            at += sent;
            size -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // The idle limit starts afresh with each wait, so a slow peer is kept as long as it takes
        // some bytes within every 60 seconds.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitReady(fd, POLLOUT, stop, kIdleLimitMs)) {
            continue;
        }
        return false;
    }
    return true;
}

long CSocketLink::RecvSome(int fd, void* data, size_t size, const StopFlag& stop) {
    for (;;) {
        const ssize_t got = recv(fd, data, size, 0);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno == EINTR) {
            continue;
        }
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitReady(fd, POLLIN, stop, kIdleLimitMs)) {
            continue;
        }
        return -1;
    }
}

bool CSocketLink::RecvAll(int fd, void* data, size_t size, const StopFlag& stop) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const long got = RecvSome(fd, at, size, stop);
        // A peer that closes before the buffer is full is a failure here, the same as an error.
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool CSocketLink::RecvAll(int fd, void* data, size_t size, const StopFlag& stop, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = recv(fd, at, size, 0);
        if (got > 0) {
            at += got;
            size -= static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The time left comes from one deadline set at the start, so bytes that trickle in do not
        // prolong it.
        const int left = MsLeft(deadline);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left > 0 &&
            WaitReady(fd, POLLIN, stop, left)) {
            continue;
        }
        return false;
    }
    return true;
}

// Takes the descriptor by reference and sets it to -1, so closing twice does nothing and cannot
// hit a number the system has since given to another file.
void CSocketLink::Close(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}
