// The program's blocking TCP socket for the short sign-in connections; every wait is bounded by a
// time-out in seconds. It stays apart from the engine's netcommon::CTcpSocket on purpose: the sign-in
// code reads int results and second time-outs, traces nothing, and must not need the engine library
// (the foundation sits beside the engine, not above it).
#pragma once

#include <winsock2.h>

class CTcpSocket {
public:
    CTcpSocket() : socketHandle(0) {}

    // A negative size keeps the system's default. 0 when a socket is held already, when no socket can be
    // made, or when an option asked for cannot be set.
    int Create(int sendBufferSize, int recvBufferSize);
    // The result of closing, or 0 when no socket is held.
    int Close();
    // Non-zero when connected within the time-out.
    int ConnectTimeout(const char* host, int port, int timeoutSeconds);
    // Writes all length bytes (a short write is continued); the count, or -1 with the socket error.
    int Send(const char* data, int length, int* error);
    // Waits up to timeoutSeconds for data, then makes one receive call: the count, 0 when the peer has
    // closed, or -1 (error 0 when the wait expired).
    int Recv(void* buffer, int size, int timeoutSeconds, int* error);

    SOCKET GetSocket() const { return socketHandle; }
    // Forgets the socket without closing it: the sign-in worker hands it to the engine this way.
    SOCKET Detach();

private:
    SOCKET socketHandle;
};
