/*
 * Moves length-prefixed frames over one socket. A frame is a header, with a magic number at offset
 * 0 and the payload length at offset 4, followed by that many payload bytes. Connect comes first;
 * then each Send or Recv handles one whole frame through a header buffer that the object reuses,
 * so two threads must not run the same call on one object at once.
 */
#include "foundation/TSocketTcpParser.h"

#include "win32/NetFrame.h"

TSocketTcpParser::TSocketTcpParser()
    : recvHeader(new unsigned char[netframe::kHeaderBytes]),
      sendHeader(new unsigned char[netframe::kHeaderBytes]),
      headerSize(netframe::kHeaderBytes),
      maxPayloadLength(static_cast<int>(netframe::kMaxFrameLength)) {}

TSocketTcpParser::~TSocketTcpParser() {
    delete[] recvHeader;
    recvHeader = nullptr;
    delete[] sendHeader;
    sendHeader = nullptr;
}

int TSocketTcpParser::Connect(const char* host, int port, int timeoutSeconds) {
    if (host == nullptr || !socket.Create(-1, -1)) {
        return 0;
    }
    int connected = socket.ConnectTimeout(host, port, timeoutSeconds);
    if (!connected) {
        socket.Close();
    }
    return connected;
}

int TSocketTcpParser::Close() {
    return socket.Close();
}

// Returns -1 so that Recv can pass the refusal straight on. The socket is closed because the
// unread rest of the frame would otherwise be taken for the next header.
int TSocketTcpParser::Refuse(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
    socket.Close();
    return -1;
}

int TSocketTcpParser::Send(const char* payload, int length, int* error) {
    if (error != nullptr) {
        *error = 0;
    }
    if (length < 0 || IsBadReadPtr(payload, static_cast<UINT_PTR>(length)) || sendHeader == nullptr) {
        return -1;
    }
    netframe::WriteHeader(sendHeader, static_cast<uint32_t>(length));
    int headerSent = socket.Send(reinterpret_cast<const char*>(sendHeader), headerSize, error);
    // Once a send has failed the peer may hold part of a frame, and nothing sent later could be
    // told apart from its missing bytes.
    if (headerSent == -1) {
        socket.Close();
        return -1;
    }
    int payloadSent = socket.Send(payload, length, error);
    if (payloadSent == -1) {
        socket.Close();
        return -1;
    }
    return headerSent + payloadSent;
}

int TSocketTcpParser::RecvExactly(char* buffer, int n, int timeoutSeconds, int* error) {
    int received = 0;
    while (received < n) {
        // Asks for the missing bytes alone: with n = 10 and 4 received, it requests 6 at buffer +
        // 4 and leaves the next frame unread.
        int result = socket.Recv(buffer + received, n - received, timeoutSeconds, error);
        if (result <= 0) {
            return result;
        }
        received += result;
    }
    return received;
}

int TSocketTcpParser::Recv(char* buffer, int size, int timeoutSeconds, int* error) {
    if (error != nullptr) {
        *error = 0;
    }
    if (size < 0 || IsBadWritePtr(buffer, static_cast<UINT_PTR>(size)) || recvHeader == nullptr) {
        return -1;
    }
    int result = RecvExactly(reinterpret_cast<char*>(recvHeader), headerSize, timeoutSeconds, error);
    if (result <= 0) {
        return result;
    }
    uint32_t magic = netframe::GetU32(recvHeader);
    uint32_t length = netframe::GetU32(recvHeader + 4);
    // Compared unsigned, before the cast below: a length of 0xFFFFFFFF would become -1 there and
    // pass the size check.
    if (magic != netframe::kMagic || length > static_cast<uint32_t>(maxPayloadLength)) {
        return Refuse(error, netframe::kErrorBadHeader);
    }
    if (static_cast<int>(length) > size) {
        return Refuse(error, netframe::kErrorFrameTooLarge);
    }
    // An empty frame (never sent by a peer) reads as 0, like the engine's.
    result = RecvExactly(buffer, static_cast<int>(length), timeoutSeconds, error);
    if (result <= 0) {
        return result;
    }
    return static_cast<int>(length);
}
