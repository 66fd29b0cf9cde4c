// The sender and the dispatcher on the real engine over a loopback connection: what the server sends
// is acknowledged on the wire, requests arrive framed and in order, and the server's close is reported.
#include <gtest/gtest.h>
#include <poll.h>
#include <win32/testing.h>

#include "Msg.pb.h"
#include "NetTestSupport.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "netengine/INetSocket.h"
#include "proto/PacketHeader.h"
#include "tests/netengine/LoopbackPeer.h"
#include "foundation/ProgramMessages.h"

using nettest::Hex;
using nettest::PostBox;

namespace {

// Dispatches this thread's messages until the peer has bytes to read (bounded).
bool PumpUntilReadable(SOCKET peer) {
    for (int round = 0; round < 500; ++round) {
        win32::testing::PumpMessages();
        pollfd wait = {peer, POLLIN, 0};
        if (poll(&wait, 1, 10) > 0) {
            return true;
        }
    }
    return false;
}

TEST(LoopbackSession, ReceiptsAndRequestsTravelFramedAndTheCloseIsReported) {
    PostBox box;
    COperatorApp app;
    app.SetNotifyWindow(box.Window());
    app.Start();
    loopback::Pair pair;
    INetSocket* engine = CreateNetSocket();
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->Attach(pair.TakeClient()), 1);
    auto* parser = new CParserApp(app, CSessionData::Instance(), box.Window());
    parser->AddRef();
    ASSERT_EQ(engine->AddParser(parser), 1);
    app.SetEngine(engine);

    PacketHeader header;
    header.msgType = Msg::Chat_Message_s2c_Receipt;
    header.receiptId = 33;
    std::string packet;
    AppendPacketHeader(header, &packet);
    ASSERT_TRUE(loopback::WriteAll(pair.peer, loopback::Frame(packet)));
    ASSERT_TRUE(PumpUntilReadable(pair.peer));
    EXPECT_EQ(Hex(loopback::ReadExactly(pair.peer, 20)),
              "FF EE FF EE 0C 00 00 00 DD 05 00 00 21 00 00 00 00 00 00 00");

    EXPECT_TRUE(app.SendHeartBeat());
    EXPECT_TRUE(app.SendReceipt(2));
    ASSERT_TRUE(PumpUntilReadable(pair.peer));
    EXPECT_EQ(Hex(loopback::ReadExactly(pair.peer, 22 + 20)),
              "FF EE FF EE 0E 00 00 00 DC 05 00 00 00 00 00 00 00 00 00 00 08 00 "
              "FF EE FF EE 0C 00 00 00 DD 05 00 00 02 00 00 00 00 00 00 00");

    pair.ClosePeer();
    int lost = 0;
    for (int round = 0; round < 500 && lost == 0; ++round) {
        win32::testing::PumpMessages();
        lost = box.Count(ProgramMessage::kConnectionLost);
        if (lost == 0) {
            pollfd none = {-1, 0, 0};
            poll(&none, 1, 10);
        }
    }
    EXPECT_EQ(lost, 1);
    app.Close();
    app.Stop();
}

}  // namespace
