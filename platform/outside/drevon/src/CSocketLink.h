// The socket steps every transfer is made of: listen, accept, connect, and whole-buffer send and
// receive. Every wait looks at the stop flag at least every tick, so destroying a transfer never waits
// long for its thread; a peer that sends nothing for the idle limit counts as gone.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

class CSocketLink {
public:
    using StopFlag = std::atomic<bool>;
    static constexpr int kTickMs = 100;
    static constexpr int kIdleLimitMs = 60000;
    // Whether an accepted connection is the one the listener waits for; what fails it is closed.
    using Vetting = std::function<bool(int fd)>;

    // A listening socket on an ephemeral port of the address; -1 when none can be opened.
    static int Listen(const std::string& address, int& port);
    // The first connection within the time that passes the vetting; every other one is closed and the
    // wait goes on. -1 when none came in time.
    static int Accept(int listener, const StopFlag& stop, int timeoutMs, const Vetting& vetting);
    // A connected socket to host (name or dotted address) and port within the time; -1 otherwise.
    static int Connect(const std::string& host, int port, const StopFlag& stop, int timeoutMs);
    static bool SendAll(int fd, const void* data, size_t size, const StopFlag& stop);
    static bool RecvAll(int fd, void* data, size_t size, const StopFlag& stop);
    // The same, all of it within the time however the peer spreads it.
    static bool RecvAll(int fd, void* data, size_t size, const StopFlag& stop, int timeoutMs);
    // Up to size bytes as soon as some arrive; 0 at the peer's end, -1 on failure or stop.
    static long RecvSome(int fd, void* data, size_t size, const StopFlag& stop);
    static void Close(int& fd);
    // The dotted IPv4 address a host name stands for; empty when it resolves to none.
    static std::string Resolve(const std::string& host);

private:
    static bool WaitReady(int fd, short events, const StopFlag& stop, int timeoutMs);
};
