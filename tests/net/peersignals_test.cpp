// Peer signals: each sender's inner packet inside the 1020, the cancel example byte for byte, the
// range checks, and the reader of received 1021 signals.
#include <gtest/gtest.h>

#include <functional>

#include "ChatMsg.pb.h"
#include "DuplexMsg.pb.h"
#include "Msg.pb.h"
#include "NetTestSupport.h"
#include "core/session/CSessionData.h"
#include "core/wire/PeerSignalReader.h"
#include "proto/PeerSignal.h"

using nettest::DecodeFields;
using nettest::EngineLog;
using nettest::Hex;
using nettest::RecordingEngine;
using nettest::Word;

namespace {

// Signs in member 501 in the process-wide session, because the default-built sender takes its
// SendId from there. A test calls one sender method, lets Sent wait for the result, and then looks
// at two layers: the outer 1020 message and the inner packet it carries as MsgCtn.
struct SignalFixture : ::testing::Test {
    SignalFixture() : log(std::make_shared<EngineLog>()) {
        Msg::UserInfo me;
        me.set_memid(501);
        me.set_compid(77);
        me.set_username("zhang");
        CSessionData::Instance().SetMyUserInfo(me);
        app.SetEngine(new RecordingEngine(log));
        app.Start();
    }
    ~SignalFixture() override {
        app.Stop();
        // The session instance outlives this fixture, so an empty record is put back for the tests
        // that follow. The sender is stopped first and no longer works while the record changes.
        CSessionData::Instance().SetMyUserInfo(Msg::UserInfo());
    }
    std::vector<std::string> Sent() { return sent.Next(); }
    // The MsgCtn of the one 1020 sent since the last call, after checking the outer message.
    std::string InnerOfLastSend(int recvId) {
        auto packets = Sent();
        EXPECT_EQ(packets.size(), 1u);
        // ASSERT macros need a function returning void, so the count is only an EXPECT above and
        // this guard keeps packets[0] valid. The caller's length check then ends the test on the
        // empty string.
        if (packets.size() != 1)
            return std::string();
        EXPECT_EQ(Word(packets[0], 0), 1020u);
        ChatMsgPack::FullDuplex_c2s outer;
        // The first 12 bytes are the packet header; the protobuf message starts right after it.
        EXPECT_TRUE(outer.ParseFromString(packets[0].substr(12)));
        EXPECT_EQ(outer.sendid(), 501);
        EXPECT_EQ(outer.recvid(), recvId);
        EXPECT_EQ(outer.recvmode(), Msg::login_pc);
        return outer.msgctn();
    }

    std::shared_ptr<EngineLog> log;
    COperatorApp app;
    // Built from app and log, so it must stay declared after both.
    nettest::SentPackets sent{app, log};
};

TEST_F(SignalFixture, CancelForGuidAbIsTheDocumentedBytes) {
    ASSERT_TRUE(app.SendDuplexSendFileCancel(601, "ab"));
    auto packets = Sent();
    ASSERT_EQ(packets.size(), 1u);
    // Varints carry seven bits per byte, low part first: F5 03 is 117 + 3 * 128 = 501, and D9 04
    // is 89 + 4 * 128 = 601. The inner packet is again a 12-byte header, here with type 6C (108),
    // plus the 4 body bytes of the guid, which gives the length 10 (16).
    EXPECT_EQ(Hex(packets[0]),
              "FC 03 00 00 00 00 00 00 00 00 00 00 "  // 1020, no receipt
              "08 F5 03 10 D9 04 1A 10 "              // SendId 501, RecvId 601, MsgCtn of 16 bytes
              "6C 00 00 00 00 00 00 00 00 00 00 00 0A 02 61 62 "
              "20 00");  // RecvMode login_pc
}

TEST_F(SignalFixture, EverySenderWrapsItsTypeAndBody) {
    struct Case {
        const char* name;
        std::function<bool(COperatorApp&)> call;
        uint32_t type;
        // The body as DecodeFields prints it: field number, colon, value, with text in quotes and
        // fields in wire order.
        const char* fields;
    };
    // The wire order need not follow the argument order: the offline sender takes the file name
    // before the address, yet the address is field 1. The p2p row uses 4294967295, the largest
    // size that is accepted.
    const std::vector<Case> cases = {
        {"tcp",
         [](COperatorApp& a) { return a.SendDuplexSendFileByTCP(601, "10.0.0.2", 8123, "g1", "a.txt", 42); },
         101, "1:'10.0.0.2' 2:8123 3:'g1' 4:'a.txt' 5:42"},
        {"tcp failed", [](COperatorApp& a) { return a.SendDuplexSendFileByTCPFailed(601, "g1"); }, 102,
         "1:'g1'"},
        {"p2p", [](COperatorApp& a) { return a.SendDuplexSendFileByP2p(601, "g1", "a.txt", 4294967295LL); },
         103, "1:'g1' 2:'a.txt' 3:4294967295"},
        {"p2p start", [](COperatorApp& a) { return a.SendDuplexSendFileByP2pStart(601, "g1"); }, 104,
         "1:'g1'"},
        {"relay", [](COperatorApp& a) { return a.SendDuplexSendFileByFaw(601, "g1", "a.txt"); }, 106,
         "1:'g1' 2:'a.txt'"},
        {"send cancel", [](COperatorApp& a) { return a.SendDuplexSendFileCancel(601, "g1"); }, 108, "1:'g1'"},
        {"recv cancel", [](COperatorApp& a) { return a.SendDuplexRecvFileCancel(601, "g1"); }, 109, "1:'g1'"},
        {"offline",
         [](COperatorApp& a) { return a.SendDuplexSendFileByOffline(601, "a.txt", "http://f/x", 7); }, 110,
         "1:'http://f/x' 2:'a.txt' 3:7"},
        {"offline cancel", [](COperatorApp& a) { return a.SendDuplexSendFileCancelByOffline(601, "g1"); },
         112, "1:'g1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.call(app));
        // Reads only what was sent since the previous row, so a sender that produced two packets,
        // or none, fails under its own name.
        std::string inner = InnerOfLastSend(601);
        ASSERT_GE(inner.size(), 12u);
        EXPECT_EQ(Word(inner, 0), c.type);
        EXPECT_EQ(Word(inner, 4), 0u);
        EXPECT_EQ(Word(inner, 8), 0u);
        EXPECT_EQ(DecodeFields(inner.substr(12)), c.fields);
    }
}

TEST_F(SignalFixture, SizesAndPortsOutsideTheFieldAreNotSent) {
    // Ports must fit 16 bits, so 70000 and -1 are refused. Sizes must fit 32 unsigned bits:
    // 4294967296 is one past the largest accepted value, and -1 is below zero.
    EXPECT_FALSE(app.SendDuplexSendFileByTCP(601, "10.0.0.2", 70000, "g", "a", 1));
    EXPECT_FALSE(app.SendDuplexSendFileByTCP(601, "10.0.0.2", -1, "g", "a", 1));
    EXPECT_FALSE(app.SendDuplexSendFileByP2p(601, "g", "a", 4294967296LL));
    EXPECT_FALSE(app.SendDuplexSendFileByOffline(601, "a", "u", -1));
    EXPECT_TRUE(Sent().empty());
}

// Builds only the body of a received signal, without the 12-byte packet header, because that is
// what PeerSignalReader::Read takes.
std::string Received(int from, const std::string& msgCtn) {
    ChatMsgPack::FullDuplex_s2c outer;
    outer.set_sendid(from);
    outer.set_recvid(501);
    outer.set_msgctn(msgCtn);
    return outer.SerializeAsString();
}

TEST(PeerSignalReaderTest, ReadsTheAnswersAndIgnoresWhatItCannotRead) {
    DuplexMsg::DuplexSendFileByFawFailed failed;
    failed.set_guid("g7");
    PeerSignal signal;
    ASSERT_TRUE(PeerSignalReader::Read(
        Received(601, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_Faw_Failed, failed)), &signal));
    EXPECT_EQ(signal.senderId, 601);
    EXPECT_EQ(signal.type, 107u);
    // The cast is valid only because the type was checked first: the type decides which message
    // class the body holds.
    EXPECT_EQ(static_cast<DuplexMsg::DuplexSendFileByFawFailed&>(*signal.body).guid(), "g7");

    DuplexMsg::DuplexSendFileByOfflineResp answer;
    answer.set_filename("报价.xls");
    // Reads into the same signal again, so the type and body of the first answer have to be
    // replaced.
    ASSERT_TRUE(PeerSignalReader::Read(
        Received(602, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_Offline_Resp, answer)), &signal));
    EXPECT_EQ(signal.type, 111u);
    EXPECT_EQ(static_cast<DuplexMsg::DuplexSendFileByOfflineResp&>(*signal.body).filename(), "报价.xls");

    DuplexMsg::DuplexSendFileByp2pFailed unused;
    unused.set_guid("g");
    // Only its cut forms are used below: 11 bytes end inside the inner header, and 13 bytes leave
    // the full header with a single byte of body.
    std::string cancel = BuildPeerSignal(DuplexMsg::Duplex_Send_File_Cancel, failed);
    // One object serves every refused input, so the checks in the loop also show that a failed
    // Read writes nothing to it.
    PeerSignal untouched;
    // The two uncut signals built from unused are well formed and are refused for their type.
    // Twelve zero bytes form a complete inner header with type 0 and no body.
    for (const std::string& body :
         {std::string(), std::string("\x08"), Received(1, ""), Received(1, cancel.substr(0, 11)),
          Received(1, cancel.substr(0, 13)),  // body cut inside the guid
          Received(1, BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_p2p_Failed, unused)),
          Received(1, BuildPeerSignal(DuplexMsg::Duplex_Shake, unused)),
          Received(1, std::string(12, '\0'))}) {
        EXPECT_FALSE(PeerSignalReader::Read(body, &untouched));
        EXPECT_EQ(untouched.type, 0u);
        EXPECT_FALSE(untouched.body);
    }
}

}  // namespace
