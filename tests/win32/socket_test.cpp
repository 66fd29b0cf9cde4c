/*
 * Drives the Winsock calls against real loopback sockets and checks that they answer with Windows
 * results and error codes on a POSIX system. The fixture starts Winsock before a test and cleans
 * it up after, and its helpers make a listener, a blocking connection or a non-blocking connect
 * followed by select. The tests then cover data exchange, refusal, time-outs, closing during a
 * receive and name lookup. The error test feeds errno values in and reads the translated codes
 * back. The last test needs no started library, as it exercises just the set macros.
 */
#include <winsock2.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

class Win32Socket : public ::testing::Test {
protected:
    // The assertion stops the test before its body when startup fails, since the socket calls
    // depend on it.
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    }
    void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }

    // A listening socket on an ephemeral loopback port.
    SOCKET Listen(u_short* port) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets bind choose a free one, so tests do not collide on a fixed
        // number. getsockname then reads the chosen port back.
        SOCKADDR_IN address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        EXPECT_EQ(bind(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(s, 4), 0);
        // An in-out argument: it gives the room available and comes back as the size written.
        int length = sizeof address;
        EXPECT_EQ(getsockname(s, reinterpret_cast<SOCKADDR*>(&address), &length), 0);
        *port = ntohs(address.sin_port);
        return s;
    }

    // Takes the port in host order, as Listen hands it out, and converts it to network order.
    static SOCKADDR_IN Loopback(u_short port) {
        SOCKADDR_IN address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        return address;
    }

    // A blocking connection to the port, INVALID_SOCKET when it cannot be made.
    static SOCKET Connect(u_short port) {
        SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        SOCKADDR_IN address = Loopback(port);
        if (connect(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address) != 0) {
            // The socket is closed on failure, because the caller gets INVALID_SOCKET and has no
            // handle left to close.
            closesocket(s);
            return INVALID_SOCKET;
        }
        return s;
    }

    // Starts a non-blocking connect and waits for its outcome the way the sign-in code does.
    static void ConnectAndSelect(SOCKET s, u_short port, fd_set* writable, fd_set* failed) {
        u_long on = 1;
        ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
        SOCKADDR_IN address = Loopback(port);
        // A loopback connect may finish at once, so success is accepted too; a failure has to mean
        // that the connect is still under way.
        if (connect(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address) == SOCKET_ERROR) {
            EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        }
        FD_ZERO(writable);
        FD_ZERO(failed);
        FD_SET(s, writable);
        FD_SET(s, failed);
        // Linux's select writes the remaining time back into this structure, while Winsock leaves
        // it alone; the check below holds the call to the Winsock behaviour.
        timeval timeout = {5, 0};
        // Winsock ignores the first argument, so 0 must work here. The result counts entries over
        // both sets, so 1 means that the socket was reported in one of them and not in both.
        EXPECT_EQ(select(0, nullptr, writable, failed, &timeout), 1);
        EXPECT_EQ(timeout.tv_sec, 5);  // left as it was
        u_long off = 0;
        ioctlsocket(s, FIONBIO, &off);
    }
};

// Follows one connection through its life: accept, address queries, data, an empty receive, the
// peer's close and a send after it.
TEST_F(Win32Socket, LoopbackExchangeAndPeerClose) {
    u_short port = 0;
    SOCKET server = Listen(&port);
    SOCKET client = Connect(port);
    ASSERT_NE(client, INVALID_SOCKET);
    SOCKADDR_IN peer;
    int peerLength = sizeof peer;
    SOCKET accepted = accept(server, reinterpret_cast<SOCKADDR*>(&peer), &peerLength);
    ASSERT_NE(accepted, INVALID_SOCKET);
    EXPECT_EQ(peerLength, (int)sizeof peer);
    EXPECT_STREQ(inet_ntoa(peer.sin_addr), "127.0.0.1");
    int nameLength = sizeof peer;
    EXPECT_EQ(getpeername(client, reinterpret_cast<SOCKADDR*>(&peer), &nameLength), 0);
    EXPECT_EQ(ntohs(peer.sin_port), port);

    ASSERT_EQ(send(client, "frame", 5, 0), 5);
    u_long ready = 0;
    ASSERT_EQ(ioctlsocket(accepted, FIONREAD, &ready), 0);
    EXPECT_EQ(ready, 5u);
    char buffer[16];
    ASSERT_EQ(recv(accepted, buffer, sizeof buffer, 0), 5);
    EXPECT_EQ(std::string(buffer, 5), "frame");

    // Non-blocking mode makes a receive with nothing queued return at once; a blocking one would
    // hang here, as the client sends no more.
    u_long on = 1;
    ioctlsocket(accepted, FIONBIO, &on);
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    EXPECT_EQ(closesocket(client), 0);
    // Blocking again, so the receive waits for the close to arrive. An orderly close reads as 0
    // bytes, not as an error.
    u_long off = 0;
    ioctlsocket(accepted, FIONBIO, &off);
    EXPECT_EQ(recv(accepted, buffer, sizeof buffer, 0), 0);
    // Sending to the closed peer fails with an error instead of a signal that ends the program.
    int result = 0;
    // The first send after the close can still succeed, as the peer's reset comes back later. The
    // loop repeats until the error shows, with a limit of 100 tries.
    for (int i = 0; i < 100 && result != SOCKET_ERROR; ++i) {
        result = send(accepted, "x", 1, 0);
    }
    EXPECT_EQ(result, SOCKET_ERROR);
    // The system may report this as EPIPE or ECONNRESET; the table in ErrorCodes maps both to this
    // code.
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    closesocket(accepted);
    closesocket(server);
}

TEST_F(Win32Socket, RefusedNonBlockingConnectReadsAsFailure) {
    u_short port = 0;
    // Listening first and then closing yields a port number that was just free, so the connect is
    // refused rather than answered by some other service.
    SOCKET gone = Listen(&port);
    closesocket(gone);  // nothing listens on the port now

    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    fd_set writable;
    fd_set failed;
    ConnectAndSelect(s, port, &writable, &failed);
    EXPECT_FALSE(FD_ISSET(s, &writable));
    EXPECT_TRUE(FD_ISSET(s, &failed));
    // select tells that the connect failed; SO_ERROR tells why, and it has to be translated to the
    // Winsock number too.
    int error = 0;
    int length = sizeof error;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, WSAECONNREFUSED);
    closesocket(s);
}

// No accept is called: the listen backlog completes the connection by itself, which is enough to
// make the socket writable.
TEST_F(Win32Socket, AcceptedNonBlockingConnectIsWritable) {
    u_short port = 0;
    SOCKET server = Listen(&port);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    fd_set writable;
    fd_set failed;
    ConnectAndSelect(s, port, &writable, &failed);
    EXPECT_TRUE(FD_ISSET(s, &writable));
    EXPECT_FALSE(FD_ISSET(s, &failed));
    // Starts at -1 so that the 0 checked below must have been written by getsockopt.
    int error = -1;
    int length = sizeof error;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, 0);
    closesocket(s);
    closesocket(server);
}

// Winsock passes a time-out as a DWORD of milliseconds, where POSIX uses a timeval. 2000 must read
// back as 2000 with a length of 4 bytes.
TEST_F(Win32Socket, TimeOutOptionsInMilliseconds) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    SOCKADDR_IN address = Loopback(0);
    ASSERT_EQ(bind(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
    // The kernel keeps time-outs in clock ticks; whole seconds read back exactly.
    const DWORD seconds = 2000;
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&seconds), sizeof seconds),
              0);
    DWORD read = 0;
    int length = sizeof read;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&read), &length), 0);
    EXPECT_EQ(read, seconds);
    EXPECT_EQ(length, (int)sizeof(DWORD));
    // Short enough to keep the test quick. It is not read back, since 30 ms need not be a whole
    // number of ticks.
    const DWORD timeout = 30;
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout),
              0);
    char buffer[8];
    SOCKADDR_IN from;
    int fromLength = sizeof from;
    // No datagram comes: the receive gives up after the time-out instead of blocking.
    EXPECT_EQ(recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from), &fromLength),
              SOCKET_ERROR);
    closesocket(s);
}

// Closes a socket in one thread while another may be receiving on it. Nothing is sent, so the
// receive can end only through the close.
TEST_F(Win32Socket, CloseWakesABlockedReceive) {
    u_short port = 0;
    SOCKET server = Listen(&port);
    SOCKET client = Connect(port);
    ASSERT_NE(client, INVALID_SOCKET);
    SOCKET accepted = accept(server, nullptr, static_cast<int*>(nullptr));
    // Starts at 1, a value the final check rejects, so the receiver must have stored a result.
    int result = 1;
    std::thread receiver([&] {
        char buffer[4];
        result = recv(client, buffer, sizeof buffer, 0);
    });
    // Give the receiver a chance to block; the close must end its wait either way.
    std::this_thread::yield();
    closesocket(client);
    // The join comes before the read of result, a plain int written by the other thread.
    receiver.join();
    // 0 and SOCKET_ERROR both pass, as it is open whether the receive began before or after the
    // close.
    EXPECT_LE(result, 0);
    closesocket(accepted);
    closesocket(server);
}

TEST_F(Win32Socket, NameResolutionIsPerThread) {
    hostent* mine = gethostbyname("127.0.0.1");
    ASSERT_NE(mine, nullptr);
    hostent* theirs = nullptr;
    // The thread has ended by the time the pointers are compared, so theirs is compared but not
    // followed.
    std::thread([&] { theirs = gethostbyname("localhost"); }).join();
    EXPECT_NE(mine, theirs);  // another thread's lookup leaves this one's result alone
    in_addr first;
    // The address is copied as bytes, since a char pointer promises no alignment for an in_addr.
    std::memcpy(&first, mine->h_addr_list[0], sizeof first);
    EXPECT_STREQ(inet_ntoa(first), "127.0.0.1");
    EXPECT_EQ(gethostbyname("bad..name"), nullptr);  // refused without asking any server
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

TEST_F(Win32Socket, ErrorCodes) {
    struct Case {
        int error;
        int wsa;
    };
    // Several errno values share one Winsock code: EINPROGRESS becomes WSAEWOULDBLOCK because
    // Winsock reports a pending connect that way, and EBADF joins ENOTSOCK because both mean a
    // handle that is not a usable socket.
    const Case cases[] = {
        {0, 0},
        {EWOULDBLOCK, WSAEWOULDBLOCK},
        {EINPROGRESS, WSAEWOULDBLOCK},
        {ECONNREFUSED, WSAECONNREFUSED},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ENOTCONN, WSAENOTCONN},
        {EISCONN, WSAEISCONN},
        {EALREADY, WSAEALREADY},
        {EADDRINUSE, WSAEADDRINUSE},
        {EINTR, WSAEINTR},
        {EBADF, WSAENOTSOCK},
        {ENOTSOCK, WSAENOTSOCK},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {ENETUNREACH, WSAENETUNREACH},
        {EINVAL, WSAEINVAL},
    };
    for (const Case& c : cases) {
        // Setting errno by hand stands in for a failed system call; WSAGetLastError is expected to
        // translate what it finds there.
        errno = c.error;
        EXPECT_EQ(WSAGetLastError(), c.wsa) << c.error;
    }
    // A code set by hand is already a Winsock one and must come back unchanged, not be translated
    // again.
    WSASetLastError(WSAEMSGSIZE);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    WSASetLastError(0);
    EXPECT_EQ(WSAGetLastError(), 0);

    EXPECT_EQ(closesocket(-1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // A descriptor that is not a socket is refused and left open.
    int file = open("/dev/null", O_RDONLY);
    EXPECT_EQ(closesocket(file), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // F_GETFD fails on a closed descriptor, so success shows that closesocket left the file open;
    // the test then closes it itself.
    EXPECT_NE(fcntl(file, F_GETFD), -1);
    EXPECT_EQ(close(file), 0);

    // With no socket to watch Winsock reports an error, where POSIX select would treat the call as
    // a plain sleep.
    fd_set none;
    FD_ZERO(&none);
    timeval zero = {0, 0};
    EXPECT_EQ(select(0, &none, nullptr, nullptr, &zero), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // A refused start needs no cleanup of its own, so the single WSACleanup in TearDown still
    // matches SetUp.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), nullptr), WSAVERNOTSUPPORTED);
}

// Out-of-range descriptors must be ignored by the macros, not written past the end of the set.
TEST(Winsock, SetMacrosLeaveOutDescriptorsPastTheSet) {
    struct Guarded {
        fd_set set;
        // Zeroed bytes right behind the set: a stray write from a macro would change them.
        unsigned char after[256];
    } guarded;
    FD_ZERO(&guarded.set);
    std::memset(guarded.after, 0, sizeof guarded.after);
    // FD_SETSIZE is the first value out of range. In a plain bit array, 700 further on would land
    // about 87 bytes past the end, within the 256 guard bytes. -1 covers the invalid handle.
    for (SOCKET s : {SOCKET(FD_SETSIZE), SOCKET(FD_SETSIZE + 700), SOCKET(-1)}) {
        FD_SET(s, &guarded.set);
        EXPECT_FALSE(FD_ISSET(s, &guarded.set)) << s;
        FD_CLR(s, &guarded.set);
    }
    for (unsigned char byte : guarded.after) {
        ASSERT_EQ(byte, 0);
    }
    // The highest value that fits must still work, so the limit is not one too low.
    FD_SET(FD_SETSIZE - 1, &guarded.set);
    EXPECT_TRUE(FD_ISSET(FD_SETSIZE - 1, &guarded.set));
}

}  // namespace
