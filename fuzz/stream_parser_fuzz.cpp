// Arbitrary bytes from a peer through both stream framers (the engine's and the sign-in socket's): no
// input may crash them, read outside the buffer, or return a length the buffer cannot hold.
#include <winsock2.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/TSocketTcpParser.h"
#include "netengine/TSocketTcpParser.h"

namespace {

void WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// The engine's framer reads through a real socket: the input is written to one end of a pair and that
// end closed.
bool MakeStream(const uint8_t* data, size_t size, int* reader) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return false;
    }
    WriteAll(ends[1], data, size);
    close(ends[1]);
    *reader = ends[0];
    return true;
}

struct LoopbackListener {
    int fd = -1;
    int port = 0;
    LoopbackListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 4) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
};

void Check(int n, int bufferSize) {
    if (n > bufferSize || n < -1) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Bounded so that the whole input fits the socket pair's buffer and is written before it is read.
    constexpr size_t kMaxInput = 16 * 1024;
    if (size == 0 || size > kMaxInput) {
        return 0;
    }
    // The first byte picks the receive buffer size: the engine's 2 MB when its top bit is set, else a
    // small one, so that small buffers meet large frames.
    int bufferSize = (data[0] & 0x80) != 0 ? 0x200000 : 1 + data[0] * 3;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));

    int engineSide = -1;
    if (MakeStream(data + 1, size - 1, &engineSide)) {
        netcommon::TSocketTcpParser framer;
        framer.SetSocket(engineSide);
        for (;;) {
            int error = 0;
            int n = framer.Recv(buffer.data(), bufferSize, &error);
            Check(n, bufferSize);
            if (n <= 0) {
                break;
            }
        }
        framer.Close();
    }

    // The sign-in framer makes its own connection, so it reads through a loopback listener.
    static LoopbackListener listener;
    TSocketTcpParser login;
    if (listener.port != 0 && login.Connect("127.0.0.1", listener.port, 1)) {
        int server = ::accept(listener.fd, nullptr, static_cast<socklen_t*>(nullptr));
        if (server >= 0) {
            WriteAll(server, data + 1, size - 1);
            close(server);
            for (;;) {
                int error = 0;
                int n = login.Recv(buffer.data(), bufferSize, 1, &error);
                Check(n, bufferSize);
                if (n <= 0) {
                    break;
                }
            }
        }
        login.Close();
    }
    return 0;
}
