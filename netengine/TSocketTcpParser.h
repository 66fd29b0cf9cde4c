// Stream framing over one CTcpSocket: sends one frame per call and reads one whole frame at a time.
// One thread may send while another receives: the two directions own separate header buffers. The
// receive side reads ahead, so that a stream of small frames costs one system call per many frames.
#pragma once

#include "netengine/CTcpSocket.h"

namespace netcommon {

class TSocketTcpParser {
public:
    TSocketTcpParser();
    virtual ~TSocketTcpParser();

    TSocketTcpParser(const TSocketTcpParser&) = delete;
    TSocketTcpParser& operator=(const TSocketTcpParser&) = delete;

    // Adopts a connected socket; false when one is held already or the argument is 0.
    virtual bool SetSocket(SOCKET socket);
    // The bytes written, header included, or -1.
    virtual int Send(const char* data, int n, int* error);
    // The payload length, 0 when the peer closed (also for an empty frame), or -1 with the error.
    virtual int Recv(char* buffer, int size, int* error);
    // The two halves of Recv, for a caller that finds room for the payload once it knows its length:
    // the header gives 1 with the checked length, 0 when the peer closed, or -1 with the error; the
    // payload of that length then goes straight into the caller's buffer (Recv's results).
    int RecvHeader(uint32_t* length, int* error);
    int RecvPayload(char* buffer, uint32_t length, int* error);
    // Called on the receiving thread whenever a receive is about to wait for the peer: nothing of the
    // stream is read ahead or waiting in the socket.
    void SetWaitHook(void (*hook)(void* context), void* context) {
        waitHook = hook;
        waitHookContext = context;
    }

    // timeoutMs -1 connects blocking. On failure the socket is closed.
    bool Connect(const char* host, int port, int timeoutMs);
    void Close();
    void Shutdown() { socket.Shutdown(); }
    bool HasSocket() const { return socket.HasSocket(); }
    SOCKET GetSocket() const { return socket.GetSocket(); }
    SOCKET Detach() { return socket.Detach(); }

private:
    // Small enough that a large payload is read straight into the caller's buffer, not copied twice.
    static constexpr int kReadAheadBytes = 8 * 1024;

    // Reads exactly n bytes however the stream splits them; the last call's -1 or 0 otherwise.
    int RecvExactly(char* buffer, int n, int* error);
    // Forgets what was read ahead of a connection that ends.
    void DropReadAhead() { readAheadBegin = readAheadEnd = 0; }

    CTcpSocket socket;
    unsigned char* recvHeader;
    unsigned char* sendHeader;
    int headerSize;
    uint32_t maxPayloadLength;
    char* readAhead;
    int readAheadBegin;
    int readAheadEnd;
    void (*waitHook)(void*) = nullptr;
    void* waitHookContext = nullptr;
};

}  // namespace netcommon
