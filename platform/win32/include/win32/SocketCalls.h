// The system socket calls as both TCP wrappers make them (the engine's and the program's sign-in
// socket): a send that finishes a short write, a receive that retries an interrupted call, name
// resolution to the first IPv4 address, and a connect bounded by a time-out.
#pragma once

#include <winsock2.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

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

// Two buffers one after the other in as few calls as the system takes (one, as a rule), or -1 with
// the socket error in *errorCode.
inline int SendAllParts(SOCKET s, const char* first, int firstSize, const char* second, int secondSize,
                        int* errorCode) {
    iovec parts[2] = {{const_cast<char*>(first), static_cast<size_t>(firstSize)},
                      {const_cast<char*>(second), static_cast<size_t>(secondSize)}};
    int index = parts[0].iov_len == 0 ? 1 : 0;
    int sent = 0;
    while (index < 2 && parts[index].iov_len > 0) {
        msghdr message;
        std::memset(&message, 0, sizeof message);
        message.msg_iov = parts + index;
        message.msg_iovlen = static_cast<size_t>(2 - index);
        ssize_t result = ::sendmsg(s, &message, MSG_NOSIGNAL);
        if (result < 0) {
            int code = WSAGetLastError();
            if (code == WSAEINTR) {
                continue;
            }
            *errorCode = code;
            return -1;
        }
        sent += static_cast<int>(result);
        for (size_t left = static_cast<size_t>(result); left > 0 && index < 2;) {
            size_t take = left < parts[index].iov_len ? left : parts[index].iov_len;
            parts[index].iov_base = static_cast<char*>(parts[index].iov_base) + take;
            parts[index].iov_len -= take;
            left -= take;
            if (parts[index].iov_len == 0) {
                ++index;
            }
        }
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
