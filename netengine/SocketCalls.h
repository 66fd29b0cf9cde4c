// The system socket calls as both TCP wrappers make them (the engine's and the program's sign-in
// socket): a send that finishes a short write, a receive that retries an interrupted call, name
// resolution to the first IPv4 address, and a connect bounded by a time-out.
#pragma once

#include <winsock2.h>
#include <poll.h>

#include <cstring>

namespace netcommon {
namespace socketcalls {

// All n bytes, or -1 with the socket error in *errorCode. A short write is not a sent frame.
inline int SendAll(SOCKET s, const char* data, int n, int flags, int* errorCode) {
    int sent = 0;
    while (sent < n) {
        int result = send(s, data + sent, n - sent, flags | MSG_NOSIGNAL);
        if (result == SOCKET_ERROR) {
            int code = WSAGetLastError();
            if (code == WSAEINTR) {
                continue;
            }
            *errorCode = code;
            return -1;
        }
        sent += result;
    }
    return sent;
}

// One receive call: the count, 0 when the peer has closed, or -1 with the socket error in *errorCode.
inline int RecvOnce(SOCKET s, char* buffer, int n, int* errorCode) {
    for (;;) {
        int result = recv(s, buffer, n, 0);
        if (result != SOCKET_ERROR) {
            return result;
        }
        int code = WSAGetLastError();
        if (code != WSAEINTR) {
            *errorCode = code;
            return -1;
        }
    }
}

// The system's name resolution (which takes a dotted address too); its first IPv4 address.
inline bool ResolveIpv4(const char* host, int port, sockaddr_in* address) {
    if (host == nullptr) {
        return false;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    std::memcpy(address, found->ai_addr, sizeof(sockaddr_in));
    freeaddrinfo(found);
    address->sin_port = htons(static_cast<unsigned short>(port));
    return true;
}

// Waits up to timeoutMs for the socket to be ready for events; > 0 ready, 0 time-out, < 0 failed.
inline int WaitReady(SOCKET s, short events, int timeoutMs, short* ready) {
    pollfd watch;
    watch.fd = s;
    watch.events = events;
    watch.revents = 0;
    int result = poll(&watch, 1, timeoutMs < 0 ? 0 : timeoutMs);
    *ready = watch.revents;
    return result;
}

// A non-blocking connect, a bounded wait until the socket is writable, and blocking mode again.
inline bool ConnectWithin(SOCKET s, const sockaddr_in& address, int timeoutMs) {
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    short ready = 0;
    int waited = WaitReady(s, POLLOUT, timeoutMs, &ready);
    u_long blocking = 0;
    ioctlsocket(s, FIONBIO, &blocking);
    if (waited <= 0 || (ready & POLLOUT) == 0) {
        return false;
    }
    // A refused connect also reports the socket writable; only its pending error tells.
    int pending = 0;
    socklen_t size = sizeof pending;
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size) != 0) {
        return false;
    }
    return pending == 0;
}

}  // namespace socketcalls
}  // namespace netcommon
