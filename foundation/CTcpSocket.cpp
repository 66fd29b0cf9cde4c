/*
 * Wraps one IPv4 stream socket through its life: create, connect, exchange bytes, then close or
 * detach. The handle has three states: 0 for none, INVALID_SOCKET after a failed creation, or a
 * real socket. Connecting, sending and receiving need the third, while Create needs the first.
 * Nothing closes the socket on destruction, so the owner must call Close or Detach.
 */
#include "foundation/CTcpSocket.h"

#include "win32/SocketCalls.h"

namespace socketcalls = netcommon::socketcalls;

namespace {

constexpr int kMsPerSecond = 1000;

bool Holds(SOCKET s) {
    return s != 0 && s != INVALID_SOCKET;
}

int Report(int* error, int code, int result) {
    if (error != nullptr) {
        *error = code;
    }
    return result;
}

}  // namespace

int CTcpSocket::Create(int sendBufferSize, int recvBufferSize) {
    // After any failure below the handle is non-zero, so Close must come before another attempt.
    if (socketHandle != 0) {
        return 0;
    }
    socketHandle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socketHandle == INVALID_SOCKET) {
        return 0;  // the failed value stays held until Close
    }
    bool ok = true;
    if (recvBufferSize >= 0) {
        ok = setsockopt(socketHandle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&recvBufferSize),
                        sizeof(int)) == 0;
    }
    // A failed receive size skips this step, so a later success cannot hide it; the socket stays
    // held.
    if (sendBufferSize >= 0 && ok) {
        ok = setsockopt(socketHandle, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBufferSize),
                        sizeof(int)) == 0;
    }
    return ok ? 1 : 0;
}

int CTcpSocket::Close() {
    if (socketHandle == 0) {
        return 0;
    }
    SOCKET s = socketHandle;
    // Cleared before closing, so a repeated Close returns 0 instead of closing the same handle
    // value twice.
    socketHandle = 0;
    if (s == INVALID_SOCKET) {
        return SOCKET_ERROR;
    }
    // closesocket shuts the socket down first, which wakes a wait or receive of the sign-in worker when
    // another thread cancels it.
    return closesocket(s);
}

// The caller becomes responsible for closing the result, which may be 0 or INVALID_SOCKET.
SOCKET CTcpSocket::Detach() {
    SOCKET s = socketHandle;
    socketHandle = 0;
    return s;
}

int CTcpSocket::ConnectTimeout(const char* host, int port, int timeoutSeconds) {
    sockaddr_in address;
    if (!Holds(socketHandle) || !socketcalls::ResolveIpv4(host, port, &address)) {
        return 0;
    }
    return socketcalls::ConnectWithin(socketHandle, address, timeoutSeconds * kMsPerSecond) ? 1 : 0;
}

int CTcpSocket::Send(const char* data, int length, int* error) {
    if (!Holds(socketHandle)) {
        return Report(error, 0, -1);
    }
    int code = 0;
    int sent = socketcalls::SendAll(socketHandle, data, length, 0, &code);
    return Report(error, code, sent);
}

int CTcpSocket::Recv(void* buffer, int size, int timeoutSeconds, int* error) {
    if (!Holds(socketHandle)) {
        return Report(error, 0, -1);
    }
    short ready = 0;
    // Only a zero result ends here; any other goes on to the receive call, whose count and code
    // the caller gets.
    if (socketcalls::WaitReady(socketHandle, POLLIN, timeoutSeconds * kMsPerSecond, &ready) == 0) {
        return Report(error, 0, -1);  // the wait expired; the error stays 0
    }
    int code = 0;
    int received = socketcalls::RecvOnce(socketHandle, static_cast<char*>(buffer), size, &code);
    return Report(error, code, received);
}
