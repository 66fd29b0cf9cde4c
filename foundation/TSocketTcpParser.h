// The program's framing class for the sign-in connections: one blocking socket, the stream frame, and a
// time-out in seconds on every wait. Unlike the engine's, it gives the connection up itself (closes the
// socket) when a frame is refused or a send fails.
#pragma once

#include "foundation/CTcpSocket.h"

class TSocketTcpParser {
public:
    TSocketTcpParser();
    virtual ~TSocketTcpParser();

    TSocketTcpParser(const TSocketTcpParser&) = delete;
    TSocketTcpParser& operator=(const TSocketTcpParser&) = delete;

    // The bytes written, header included, or -1.
    virtual int Send(const char* payload, int length, int* error);
    // The payload length, 0 when the peer closed, or -1 (error 0x20000002/0x20000003 for a refused frame,
    // the socket error, or 0 for an expired wait or an unusable buffer).
    virtual int Recv(char* buffer, int size, int timeoutSeconds, int* error);

    // Non-zero when connected; the socket is closed when the connection is not made.
    int Connect(const char* host, int port, int timeoutSeconds);
    int Close();

    SOCKET GetSocket() const { return socket.GetSocket(); }
    // Hands the connected socket over (to the engine) and forgets it.
    SOCKET TakeSocket() { return socket.Detach(); }

private:
    // Reads exactly n bytes in as many receives as it takes, each waiting up to timeoutSeconds.
    int RecvExactly(char* buffer, int n, int timeoutSeconds, int* error);
    int Refuse(int* error, int code);

    CTcpSocket socket;
    unsigned char* recvHeader;
    unsigned char* sendHeader;
    int headerSize;
    int maxPayloadLength;
};
