// The program's sign-in socket: time-outs in seconds, and the connection given up on a refused frame.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "foundation/TSocketTcpParser.h"
#include "tests/netengine/LoopbackPeer.h"

namespace {

using loopback::Frame;
using loopback::Header;

// Every test starts with the parser connected over loopback and `peer` holding the accepted end,
// so what is written to `peer` is what the parser receives. The wait given to each call is in
// seconds.
class LoginSocketTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body but still runs TearDown, which then finds `peer` at
    // its initial -1.
    void SetUp() override {
        ASSERT_NE(0, parser.Connect("127.0.0.1", listener.port, 30));
        peer = listener.Accept();
    }
    // A test that closes `peer` itself must set it to -1. Otherwise this second close could hit an
    // unrelated descriptor that has been given the same number.
    void TearDown() override {
        parser.Close();
        close(peer);
    }
    // Does one receive with a 15 second wait and passes its result through. The payload is
    // assigned only for a positive count, so after 0 or -1 the caller's string is unchanged.
    int Recv(int size, int* error, std::string* payload = nullptr) {
        std::vector<char> buffer(static_cast<size_t>(size));
        int n = parser.Recv(buffer.data(), size, 15, error);
        if (payload != nullptr && n > 0) {
            payload->assign(buffer.data(), static_cast<size_t>(n));
        }
        return n;
    }

    loopback::Listener listener;
    TSocketTcpParser parser;
    SOCKET peer = -1;
};

TEST_F(LoginSocketTest, ExchangesFramesAndGathersASplitHeader) {
    int error = -1;
    // The count returned by Send includes the 8 header bytes, so 4 payload bytes give 12.
    EXPECT_EQ(8 + 4, parser.Send("1035", 4, &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ(Frame("1035"), loopback::ReadExactly(peer, 12));
    // An empty payload still goes out as a bare header, hence 8 and not 0.
    EXPECT_EQ(8, parser.Send("", 0, &error));
    EXPECT_EQ(Header(netframe::kMagic, 0), loopback::ReadExactly(peer, 8));

    std::string frame = Frame("reply");
    // Recv blocks until the whole frame is in, so it runs on its own thread while this one feeds
    // the pieces.
    auto reader = std::async(std::launch::async, [&] {
        std::string payload;
        int code = 0;
        int n = Recv(1024, &code, &payload);
        return std::make_pair(n, payload);
    });
    // The 13 bytes go out as 3, 3, 3, 3 and 1. The header ends inside the third piece, which also
    // carries the first payload byte, so Recv must join the header and then continue with the
    // payload.
    for (size_t i = 0; i < frame.size(); i += 3) {
        ASSERT_TRUE(loopback::WriteAll(peer, frame.substr(i, 3)));
        loopback::WaitDrained(parser.GetSocket());
    }
    auto got = reader.get();
    EXPECT_EQ(5, got.first);
    EXPECT_EQ("reply", got.second);
}

struct FrameCase {
    const char* name;
    uint32_t magic;
    uint32_t length;
    int bufferSize;
    int expected;  // the payload length, or -1
    int error;
};

TEST_F(LoginSocketTest, FrameLimitsAcceptAndRefuse) {
    // Each refusal has one intended cause: 1025 is far below the limit and fails only on the
    // buffer, while 0x200009 would fit its 0x300000 buffer and fails only on the limit. The two
    // causes give different error codes.
    const FrameCase cases[] = {
        {"length at the limit fits a large buffer", netframe::kMagic, 0x200008u, 0x200008, 0x200008, 0},
        {"length equal to the buffer", netframe::kMagic, 1024, 1024, 1024, 0},
        {"one above the buffer", netframe::kMagic, 1025, 1024, -1, netframe::kErrorFrameTooLarge},
        {"one above the limit", netframe::kMagic, 0x200009u, 0x300000, -1, netframe::kErrorBadHeader},
        {"wrong magic is refused before the length", 0xEEFFEEFE, 0x7FFFFFFFu, 1024, -1,
         netframe::kErrorBadHeader},
    };
    for (const FrameCase& c : cases) {
        // A refused frame costs the connection, so each case needs its own listener and parser.
        loopback::Listener server;
        TSocketTcpParser login;
        ASSERT_NE(0, login.Connect("127.0.0.1", server.port, 30));
        SOCKET remote = server.Accept();
        std::string bytes = Header(c.magic, c.length);
        // Refused cases send the header alone, so the refusal has to come from the header without
        // waiting for a payload.
        if (c.expected > 0) {
            bytes += std::string(c.length, 'p');
        }
        // A payload of about 2 MB may not fit in the socket buffers, so writing it on this thread
        // could block before Recv starts to drain it.
        auto writer = std::async(std::launch::async, [&] { return loopback::WriteAll(remote, bytes); });
        std::vector<char> buffer(static_cast<size_t>(c.bufferSize));
        int error = -1;
        EXPECT_EQ(c.expected, login.Recv(buffer.data(), c.bufferSize, 15, &error)) << c.name;
        EXPECT_EQ(c.error, error) << c.name;
        // A refused frame gives the connection up; an accepted one keeps it for the engine.
        EXPECT_EQ(c.expected < 0, login.GetSocket() == 0) << c.name;
        // The writer uses `remote` and `bytes` by reference, so it must end before either goes
        // away.
        writer.get();
        login.Close();
        close(remote);
    }
}

TEST_F(LoginSocketTest, ExpiredWaitKeepsTheSocketAndACloseReadsAsZero) {
    int error = -1;
    // With no data and a zero wait the result is -1 with error 0. The zero code is what tells an
    // expired wait from a failed socket.
    EXPECT_EQ(-1, parser.Recv(std::vector<char>(16).data(), 16, 0, &error));
    EXPECT_EQ(0, error);
    EXPECT_NE(0, parser.GetSocket());

    // Only 5 of the 8 header bytes arrive before the close, so the end of the stream in mid-header
    // also reads as 0.
    ASSERT_TRUE(loopback::WriteAll(peer, Header(netframe::kMagic, 9).substr(0, 5)));
    close(peer);
    peer = -1;
    EXPECT_EQ(0, Recv(64, &error));
    EXPECT_NE(0, parser.GetSocket());
}

TEST_F(LoginSocketTest, FailedReceiveKeepsTheSocketAndFailedSendClosesIt) {
    loopback::ResetAndClose(peer);
    peer = -1;
    int error = 0;
    EXPECT_EQ(-1, Recv(64, &error));
    EXPECT_EQ(WSAECONNRESET, error);
    EXPECT_NE(0, parser.GetSocket());

    // Cleared so that the next check cannot pass on the code left by Recv.
    error = 0;
    EXPECT_EQ(-1, parser.Send("after", 5, &error));
    EXPECT_EQ(WSAECONNRESET, error);
    EXPECT_EQ(0, parser.GetSocket());
}

TEST_F(LoginSocketTest, UnusableBuffersAreRefusedWithoutAnErrorCode) {
    // Starting from -1 shows that the call itself writes the 0.
    int error = -1;
    EXPECT_EQ(-1, parser.Send(nullptr, 4, &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ(-1, parser.Recv(nullptr, 16, 15, &error));
    EXPECT_EQ(0, error);
    EXPECT_NE(0, parser.GetSocket());
}

TEST_F(LoginSocketTest, TakenSocketStaysOpenForTheEngine) {
    // Ownership passes to the test here: the parser holds 0 afterwards, its Close has nothing to
    // close, and the test must close the socket.
    SOCKET taken = parser.TakeSocket();
    EXPECT_EQ(0, parser.GetSocket());
    EXPECT_EQ(0, parser.Close());
    EXPECT_TRUE(loopback::IsOpen(taken));
    close(taken);
}

TEST(LoginConnectTest, FailedConnectsLeaveNoSocket) {
    TSocketTcpParser refused;
    EXPECT_EQ(0, refused.Connect("127.0.0.1", loopback::ClosedPort(), 1));
    EXPECT_EQ(0, refused.GetSocket());
    EXPECT_EQ(0, refused.Connect(nullptr, 80, 1));
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
    EXPECT_EQ(0, refused.Connect("no-such-host.invalid", 80, 1));

    // A listener with a full accept queue never completes the handshake: the connect waits its second out.
    loopback::Listener full(0);
    // The filler occupies the accept queue and has to stay open until the second connect has given
    // up.
    SOCKET filler = loopback::ConnectTo(full.port);
    TSocketTcpParser silent;
    EXPECT_EQ(0, silent.Connect("127.0.0.1", full.port, 1));
    EXPECT_EQ(0, silent.GetSocket());
    close(filler);
}

TEST(LoginConnectTest, ConnectWhileHoldingASocketKeepsIt) {
    loopback::Listener server;
    TSocketTcpParser login;
    ASSERT_NE(0, login.Connect("127.0.0.1", server.port, 30));
    SOCKET held = login.GetSocket();
    // Here 0 means that this call made no connection, not that the parser has none.
    EXPECT_EQ(0, login.Connect("127.0.0.1", server.port, 30));
    EXPECT_EQ(held, login.GetSocket());
    login.Close();
}

}  // namespace
