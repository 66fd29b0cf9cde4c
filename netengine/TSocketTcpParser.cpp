#include "netengine/TSocketTcpParser.h"

#include <algorithm>
#include <cstring>

#include "win32/NetFrame.h"

namespace netcommon {

namespace {

int Refuse(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
    return -1;
}

}  // namespace

TSocketTcpParser::TSocketTcpParser()
    : recvHeader(new unsigned char[netframe::kHeaderBytes]),
      sendHeader(new unsigned char[netframe::kHeaderBytes]),
      headerSize(netframe::kHeaderBytes),
      maxPayloadLength(netframe::kMaxFrameLength),
      readAhead(new char[kReadAheadBytes]),
      readAheadBegin(0),
      readAheadEnd(0) {}

TSocketTcpParser::~TSocketTcpParser() {
    delete[] recvHeader;
    delete[] sendHeader;
    delete[] readAhead;
}

bool TSocketTcpParser::SetSocket(SOCKET s) {
    if (socket.HasSocket() || s == 0 || s == INVALID_SOCKET) {
        return false;
    }
    socket.Adopt(s);
    DropReadAhead();
    return true;
}

bool TSocketTcpParser::Connect(const char* host, int port, int timeoutMs) {
    if (host == nullptr || !socket.Create(-1, -1)) {
        return false;
    }
    bool connected =
        timeoutMs == -1 ? socket.Connect(host, port) : socket.ConnectTimeout(host, port, timeoutMs);
    if (!connected) {
        socket.Close();
    }
    DropReadAhead();
    return connected;
}

void TSocketTcpParser::Close() {
    // The read-ahead is left to the receiving side: a close from another thread ends a receive that is
    // still running, and only that thread may touch what it has read.
    socket.Close();
}

int TSocketTcpParser::Send(const char* data, int n, int* error) {
    if (error != nullptr) {
        *error = 0;
    }
    if ((data == nullptr && n > 0) || n < 0 || sendHeader == nullptr) {
        return Refuse(error, netframe::kErrorBadArgument);
    }
    netframe::WriteHeader(sendHeader, static_cast<uint32_t>(n));
    return socket.SendFrame(reinterpret_cast<const char*>(sendHeader), headerSize, data, n, error);
}

int TSocketTcpParser::RecvExactly(char* buffer, int n, int* error) {
    // An empty frame ends the receive with 0, like a close by the peer. No call is made for it: a receive
    // of 0 bytes would wait here for the next data instead of returning.
    int received = 0;
    while (received < n) {
        if (readAheadBegin < readAheadEnd) {
            int take = std::min(n - received, readAheadEnd - readAheadBegin);
            std::memcpy(buffer + received, readAhead + readAheadBegin, static_cast<size_t>(take));
            readAheadBegin += take;
            received += take;
            continue;
        }
        if (waitHook != nullptr) {
            u_long ready = 0;
            if (ioctlsocket(socket.GetSocket(), FIONREAD, &ready) != 0 || ready == 0) {
                waitHook(waitHookContext);
            }
        }
        int missing = n - received;
        // A large remainder goes straight to the caller's buffer; a small one fills the read-ahead.
        bool direct = missing >= kReadAheadBytes;
        int result = direct ? socket.Recv(buffer + received, missing, error)
                            : socket.Recv(readAhead, kReadAheadBytes, error);
        if (result <= 0) {
            return result;
        }
        if (direct) {
            received += result;
        } else {
            readAheadBegin = 0;
            readAheadEnd = result;
        }
    }
    return received;
}

int TSocketTcpParser::Recv(char* buffer, int size, int* error) {
    if (buffer == nullptr || size < 1) {
        if (error != nullptr) {
            *error = 0;
        }
        return Refuse(error, netframe::kErrorBadArgument);
    }
    uint32_t length = 0;
    int result = RecvHeader(&length, error);
    if (result <= 0) {
        return result;
    }
    if (length > static_cast<uint32_t>(size)) {
        return Refuse(error, netframe::kErrorFrameTooLarge);
    }
    return RecvPayload(buffer, length, error);
}

int TSocketTcpParser::RecvHeader(uint32_t* length, int* error) {
    if (error != nullptr) {
        *error = 0;
    }
    if (length == nullptr || recvHeader == nullptr) {
        return Refuse(error, netframe::kErrorBadArgument);
    }
    if (!socket.HasSocket()) {
        DropReadAhead();  // bytes of a closed connection are never handed out
    }
    int result = RecvExactly(reinterpret_cast<char*>(recvHeader), headerSize, error);
    if (result <= 0) {
        return result;
    }
    uint32_t magic = netframe::GetU32(recvHeader);
    *length = netframe::GetU32(recvHeader + 4);
    if (magic != netframe::kMagic || *length > maxPayloadLength) {
        return Refuse(error, netframe::kErrorBadHeader);
    }
    return 1;
}

int TSocketTcpParser::RecvPayload(char* buffer, uint32_t length, int* error) {
    int result = RecvExactly(buffer, static_cast<int>(length), error);
    if (result <= 0) {
        return result;
    }
    return static_cast<int>(length);
}

}  // namespace netcommon
