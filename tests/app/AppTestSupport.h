// Shared by the app tests: waiting for a worker's result without sleeping, and a stopped clock.
#pragma once

#include <windows.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <thread>

namespace apptest {

// True as soon as the condition holds; false when it still does not after the real time-out (the
// worker is stuck). The condition is checked between yields, never after a fixed sleep.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Stops the program's clock for the test and gives the real clock back afterwards.
struct ManualClock {
    explicit ManualClock(int64_t epochSeconds = 1700000000) { win32::clock::SetManual(epochSeconds); }
    ~ManualClock() { win32::clock::ResetToReal(); }
};

// A socket of the type bound to an ephemeral port on loopback, and that port.
inline int BoundLoopbackSocket(int type, unsigned short* port) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (port != nullptr) {
        *port = ntohs(address.sin_port);
    }
    return fd;
}

}  // namespace apptest
