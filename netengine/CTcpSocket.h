// A thin blocking IPv4 TCP socket. Every send and close is traced in the engine's log.
#pragma once

#include <winsock2.h>

namespace netcommon {

class CTcpSocket {
public:
    CTcpSocket() : socketHandle(0) {}

    // A negative size keeps the system's default for that buffer.
    bool Create(int sendBufferSize, int recvBufferSize);
    bool Connect(const char* host, int port);
    bool ConnectTimeout(const char* host, int port, int timeoutMs);
    // Writes all n bytes (a short write is continued); the count, or -1 with the socket error.
    // moreFollows lets the system hold a frame header back until its payload is written.
    int Send(const char* data, int n, int* error, bool moreFollows = false);
    // A frame header and its payload: the two traced sends while the log has a reader, else one
    // system call for both. The count of both, or -1 with the socket error.
    int SendFrame(const char* header, int headerSize, const char* data, int n, int* error);
    // One receive call: the count, 0 when the peer has closed, or -1 with the socket error.
    int Recv(char* buffer, int n, int* error);
    // Ends both directions without releasing the handle: a receive blocked in another thread returns.
    void Shutdown();
    void Close();

    SOCKET GetSocket() const { return socketHandle; }
    bool HasSocket() const { return socketHandle != 0 && socketHandle != INVALID_SOCKET; }
    void Adopt(SOCKET s) { socketHandle = s; }
    // Forgets the socket without closing it; the caller takes it over.
    SOCKET Detach();

private:
    SOCKET socketHandle;
};

}  // namespace netcommon
