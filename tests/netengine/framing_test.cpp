// The engine's framing over real loopback connections.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "netengine/TSocketTcpParser.h"
#include "tests/netengine/LoopbackPeer.h"

namespace {

using loopback::Frame;
using loopback::Header;
using netcommon::TSocketTcpParser;

// Drives the framer over one end of a loopback connection while the test plays the peer at the
// other end. The fixture hands the client socket to the parser before each test. Tests then write
// raw bytes at pair.peer and collect payloads through RecvOne, or send through the parser and
// compare the raw bytes that reach the peer. A frame is an 8-byte header of magic and payload
// length, followed by the payload. Where a call would block until the other side acts, one of the
// two runs on its own thread.
struct RecvResult {
    int n;
    int error;
    std::string payload;
};

// The payload stays empty unless Recv returns a positive count, so a 0 or -1 result can't show
// stale buffer bytes.
RecvResult RecvOne(TSocketTcpParser& parser, int size) {
    std::vector<char> buffer(static_cast<size_t>(size));
    RecvResult result;
    result.n = parser.Recv(buffer.data(), size, &result.error);
    if (result.n > 0) {
        result.payload.assign(buffer.data(), static_cast<size_t>(result.n));
    }
    return result;
}

class FramingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parser.SetSocket(pair.TakeClient())); }
    void TearDown() override { parser.Close(); }

    loopback::Pair pair;
    TSocketTcpParser parser;
};

TEST_F(FramingTest, FrameSplitAtEveryByteBoundaryIsGatheredWhole) {
    const std::string frame = Frame("hello");
    // The frame is 13 bytes, so the split runs from 1 to 12: 1 to 7 cut the header, 8 falls
    // between header and payload, and 9 to 12 cut the payload. One connection serves every round,
    // so a byte left over from one would spoil the next.
    for (size_t split = 1; split < frame.size(); ++split) {
        // The launch policy forces a real thread; a deferred call would not start reading until
        // get(), after both writes.
        auto reader = std::async(std::launch::async, [&] { return RecvOne(parser, 64); });
        ASSERT_TRUE(loopback::WriteAll(pair.peer, frame.substr(0, split)));
        // Without this pause both parts could be waiting together and be taken in one read, and
        // the split would go untested.
        loopback::WaitDrained(parser.GetSocket());
        ASSERT_TRUE(loopback::WriteAll(pair.peer, frame.substr(split)));
        RecvResult got = reader.get();
        EXPECT_EQ(5, got.n) << "split at " << split;
        EXPECT_EQ("hello", got.payload) << "split at " << split;
    }
}

TEST_F(FramingTest, FrameArrivingOneBytePerSegment) {
    const std::string frame = Frame("abcde");
    auto reader = std::async(std::launch::async, [&] { return RecvOne(parser, 64); });
    for (char byte : frame) {
        ASSERT_TRUE(loopback::WriteAll(pair.peer, std::string(1, byte)));
        loopback::WaitDrained(parser.GetSocket());
    }
    RecvResult got = reader.get();
    EXPECT_EQ(5, got.n);
    EXPECT_EQ("abcde", got.payload);
}

TEST_F(FramingTest, BackToBackFramesComeOutOneByOne) {
    // The three frames leave in one write of 13 + 15 + 9 = 37 bytes. A read may pick up more than
    // the first frame, so the surplus has to survive until the following Recv.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("first") + Frame("second!") + Frame("3")));
    EXPECT_EQ("first", RecvOne(parser, 64).payload);
    EXPECT_EQ("second!", RecvOne(parser, 64).payload);
    EXPECT_EQ("3", RecvOne(parser, 64).payload);
}

TEST_F(FramingTest, BytesOfAClosedConnectionNeverReachTheNextOne) {
    // The second frame may already have been read in along with the first, so Close has to drop
    // buffered bytes as well as the socket.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Frame("first") + Frame("left behind")));
    EXPECT_EQ("first", RecvOne(parser, 64).payload);
    parser.Close();
    EXPECT_EQ(-1, RecvOne(parser, 64).n);

    loopback::Pair next;
    ASSERT_TRUE(parser.SetSocket(next.TakeClient()));
    ASSERT_TRUE(loopback::WriteAll(next.peer, Frame("fresh")));
    EXPECT_EQ("fresh", RecvOne(parser, 64).payload);
}

struct RefusedHeader {
    const char* name;
    uint32_t magic;
    uint32_t length;
    int bufferSize;
    int expectedError;
};

TEST_F(FramingTest, RefusedHeadersReportTheirCode) {
    // The header is judged before the buffer size: length 0x200009 is a bad header, while 0x200008
    // passes that check and fails only because it exceeds the 0x200000-byte buffer.
    const RefusedHeader cases[] = {
        {"magic one bit off", netframe::kMagic ^ 0x10000u, 4, 64, netframe::kErrorBadHeader},
        {"length one above the limit", netframe::kMagic, 0x200009u, 0x200000, netframe::kErrorBadHeader},
        {"length at the limit, buffer 2 MB", netframe::kMagic, 0x200008u, 0x200000,
         netframe::kErrorFrameTooLarge},
        {"payload one above the buffer", netframe::kMagic, 65, 64, netframe::kErrorFrameTooLarge},
    };
    for (const RefusedHeader& c : cases) {
        loopback::Pair fresh;
        TSocketTcpParser framer;
        ASSERT_TRUE(framer.SetSocket(fresh.TakeClient()));
        // No payload follows, so the refusal must come from the header alone; a framer that waited
        // for the payload first would hang here.
        ASSERT_TRUE(loopback::WriteAll(fresh.peer, Header(c.magic, c.length)));
        RecvResult got = RecvOne(framer, c.bufferSize);
        EXPECT_EQ(-1, got.n) << c.name;
        EXPECT_EQ(c.expectedError, got.error) << c.name;
        // The engine's framer leaves the connection to its caller.
        EXPECT_TRUE(framer.HasSocket()) << c.name;
        framer.Close();
    }
}

TEST_F(FramingTest, EmptyFrameAndCloseMidHeaderBothReadAsZero) {
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Header(netframe::kMagic, 0)));
    EXPECT_EQ(0, RecvOne(parser, 64).n);

    // Only 4 of the 8 header bytes arrive before the close. The result is 0 with error 0, the same
    // return value as for an empty frame.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Header(netframe::kMagic, 5).substr(0, 4)));
    pair.ClosePeer();
    RecvResult got = RecvOne(parser, 64);
    EXPECT_EQ(0, got.n);
    EXPECT_EQ(0, got.error);
}

TEST_F(FramingTest, PeerClosingMidPayloadReadsAsZero) {
    // The header promises 10 bytes and 3 come. The partial payload is not handed out.
    ASSERT_TRUE(loopback::WriteAll(pair.peer, Header(netframe::kMagic, 10) + "abc"));
    pair.ClosePeer();
    EXPECT_EQ(0, RecvOne(parser, 64).n);
}

TEST_F(FramingTest, ResetConnectionReportsTheSocketErrorAndKeepsTheSocket) {
    pair.ResetPeer();
    RecvResult got = RecvOne(parser, 64);
    EXPECT_EQ(-1, got.n);
    EXPECT_EQ(WSAECONNRESET, got.error);
    int error = 0;
    EXPECT_EQ(-1, parser.Send("after", 5, &error));
    EXPECT_EQ(WSAECONNRESET, error);
    // Giving the connection up is the caller's decision.
    EXPECT_TRUE(parser.HasSocket());
}

TEST_F(FramingTest, SendWritesHeaderAndPayload) {
    // Starting at -1 shows that a successful Send itself writes 0.
    int error = -1;
    // The returned count includes the header: 8 + 6 = 14. An empty payload still sends its header
    // and returns 8.
    EXPECT_EQ(8 + 6, parser.Send("packet", 6, &error));
    EXPECT_EQ(0, error);
    EXPECT_EQ(Frame("packet"), loopback::ReadExactly(pair.peer, 14));

    EXPECT_EQ(8, parser.Send("", 0, &error));
    EXPECT_EQ(Header(netframe::kMagic, 0), loopback::ReadExactly(pair.peer, 8));
}

TEST_F(FramingTest, LargeFrameGoesOutWholeDespiteShortWrites) {
    // Larger than the socket buffers, so the system accepts it in several parts.
    std::string payload(0x200000, '\0');
    for (size_t i = 0; i < payload.size(); ++i) {
        // Neighbouring bytes differ, so a part lost or repeated between two short writes changes
        // the comparison.
        payload[i] = static_cast<char>(i * 7);
    }
    // The peer has to read while Send runs, or Send would wait forever once the socket buffers are
    // full.
    auto reader =
        std::async(std::launch::async, [&] { return loopback::ReadExactly(pair.peer, payload.size() + 8); });
    EXPECT_EQ(static_cast<int>(payload.size()) + 8,
              parser.Send(payload.data(), static_cast<int>(payload.size()), nullptr));
    EXPECT_EQ(Frame(payload), reader.get());
}

// The parser is connected here, so the code reported is about the arguments. A length of 0 is
// valid for Send but not for Recv.
TEST_F(FramingTest, BadArgumentsAreRefused) {
    char buffer[8];
    int error = 0;
    EXPECT_EQ(-1, parser.Send(nullptr, 4, &error));
    EXPECT_EQ(netframe::kErrorBadArgument, error);
    EXPECT_EQ(-1, parser.Send("x", -1, &error));
    EXPECT_EQ(netframe::kErrorBadArgument, error);
    EXPECT_EQ(-1, parser.Recv(buffer, 0, &error));
    EXPECT_EQ(netframe::kErrorBadArgument, error);
    EXPECT_EQ(-1, parser.Recv(nullptr, 8, &error));
    EXPECT_EQ(netframe::kErrorBadArgument, error);
}

TEST_F(FramingTest, SetSocketKeepsTheFirstSocket) {
    SOCKET first = parser.GetSocket();
    loopback::Pair other;
    // The socket is passed without TakeClient, so the pair still owns it after the refusal.
    EXPECT_FALSE(parser.SetSocket(other.client));
    EXPECT_FALSE(parser.SetSocket(0));
    EXPECT_EQ(first, parser.GetSocket());
}

TEST(FramingConnectTest, ConnectsAndRefusesWithinTheTimeOut) {
    loopback::Listener listener;
    TSocketTcpParser connected;
    EXPECT_TRUE(connected.Connect("127.0.0.1", listener.port, 1500));
    connected.Close();

    TSocketTcpParser blocking;
    EXPECT_TRUE(blocking.Connect("localhost", listener.port, -1));
    blocking.Close();

    // A refused connect makes the socket writable too; it must still count as a failure.
    TSocketTcpParser refused;
    EXPECT_FALSE(refused.Connect("127.0.0.1", loopback::ClosedPort(), 1500));
    EXPECT_FALSE(refused.HasSocket());

    TSocketTcpParser unresolved;
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
    EXPECT_FALSE(unresolved.Connect("no-such-host.invalid", 80, 1500));
    EXPECT_FALSE(unresolved.Connect(nullptr, 80, 1500));
}

TEST(FramingConnectTest, ConnectToAPeerThatNeverAnswersEndsAtTheTimeOut) {
    // A listener whose accept queue is full drops further handshakes, as an unreachable host would.
    loopback::Listener full(0);
    // This connection fills the queue and must stay open until Connect has returned.
    SOCKET filler = loopback::ConnectTo(full.port);
    ASSERT_GE(filler, 0);
    TSocketTcpParser parser;
    EXPECT_FALSE(parser.Connect("127.0.0.1", full.port, 300));
    EXPECT_FALSE(parser.HasSocket());
    close(filler);
}

}  // namespace
