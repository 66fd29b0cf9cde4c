/*
 * Wraps one socket handle in blocking calls that report failure as false, or as -1 with a socket
 * error code. Create or Adopt must supply a handle first; without one, connecting, sending and
 * receiving fail before any system call. The socketcalls helpers finish short writes and retry
 * interrupted calls. Close and Detach both leave the handle at 0, from where Create can start
 * again.
 */
#include "netengine/CTcpSocket.h"

#include "netengine/Log.h"
#include "win32/SocketCalls.h"

namespace netcommon {

namespace {

// Handle 0 means no socket here; never let it reach the system, where it is standard input.
int FailWithoutSocket(int* error) {
    if (error != nullptr) {
        *error = WSAENOTSOCK;
    }
    return -1;
}

}  // namespace

bool CTcpSocket::Create(int sendBufferSize, int recvBufferSize) {
    if (HasSocket()) {
        return false;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return false;
    }
    // The handle is kept from here on, even when a buffer option fails: Create then returns false
    // with a socket still open, which Close must release before Create can be called again.
    socketHandle = s;
    bool ok = true;
    if (recvBufferSize >= 0 && setsockopt(s, SOL_SOCKET, SO_RCVBUF,
                                          reinterpret_cast<const char*>(&recvBufferSize), sizeof(int)) != 0) {
        ok = false;
    }
    if (sendBufferSize >= 0 && setsockopt(s, SOL_SOCKET, SO_SNDBUF,
                                          reinterpret_cast<const char*>(&sendBufferSize), sizeof(int)) != 0) {
        ok = false;
    }
    return ok;
}

bool CTcpSocket::Connect(const char* host, int port) {
    sockaddr_in address;
    if (!HasSocket() || !socketcalls::ResolveIpv4(host, port, &address)) {
        return false;
    }
    return connect(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool CTcpSocket::ConnectTimeout(const char* host, int port, int timeoutMs) {
    sockaddr_in address;
    if (!HasSocket() || !socketcalls::ResolveIpv4(host, port, &address)) {
        return false;
    }
    // A negative timeoutMs counts as 0 in the wait, not as unlimited; Connect is the call without
    // a limit of its own.
    return socketcalls::ConnectWithin(socketHandle, address, timeoutMs);
}

int CTcpSocket::Send(const char* data, int n, int* error, bool moreFollows) {
    int code = 0;
    Log* log = GetNetLog();
    LogPrintf(log, "------Send data begin!(data size:%d)\r\n", n);
    // The error goes to a local first, so that the trace can print it even when the caller passes
    // no error pointer.
    int sent = HasSocket() ? socketcalls::SendAll(socketHandle, data, n, moreFollows ? MSG_MORE : 0, &code)
                           : FailWithoutSocket(&code);
    if (error != nullptr) {
        *error = code;
    }
    if (sent == -1) {
        LogPrintf(log, "------Send data error!(error:%d)\r\n", code);
        return -1;
    }
    LogPrintf(log, "------Send data end!(finish size:%d)\r\n", sent);
    return sent;
}

int CTcpSocket::SendFrame(const char* header, int headerSize, const char* data, int n, int* error) {
    // With a reader, each part gets its own trace lines. Without a socket, this path lets Send set
    // WSAENOTSOCK and return -1.
    if (GetNetLog()->HasReceiver() || !HasSocket()) {
        // The header is held back only if a payload follows; with n at 0 nothing would come to
        // push it out.
        int headerSent = Send(header, headerSize, error, n > 0);
        if (headerSent == -1) {
            return -1;
        }
        int payloadSent = Send(data, n, error);
        if (payloadSent == -1) {
            return -1;
        }
        return headerSent + payloadSent;
    }
    // Nobody reads the trace: the frame leaves in one call, as a frame written whole would.
    int code = 0;
    int sent = socketcalls::SendAllParts(socketHandle, header, headerSize, data, n, &code);
    if (error != nullptr) {
        *error = code;
    }
    return sent;
}

int CTcpSocket::Recv(char* buffer, int n, int* error) {
    int code = 0;
    int result =
        HasSocket() ? socketcalls::RecvOnce(socketHandle, buffer, n, &code) : FailWithoutSocket(&code);
    if (error != nullptr) {
        *error = code;
    }
    return result;
}

void CTcpSocket::Shutdown() {
    if (HasSocket()) {
        shutdown(socketHandle, SD_BOTH);
    }
}

void CTcpSocket::Close() {
    // Also turns INVALID_SOCKET into 0, and makes a repeated Close do nothing and trace nothing.
    if (!HasSocket()) {
        socketHandle = 0;
        return;
    }
    closesocket(socketHandle);  // shuts the socket down first
    socketHandle = 0;
    LogPrintf(GetNetLog(), "socket is closed by RizAruvoduvov!\r\n");
}

SOCKET CTcpSocket::Detach() {
    SOCKET s = socketHandle;
    socketHandle = 0;
    return s;
}

}  // namespace netcommon
