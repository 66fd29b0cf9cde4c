// Peer signals of file transfers: the 12-byte signal header, the message per type, and the size rules.

#include <gtest/gtest.h>

#include "ChatMsg.pb.h"
#include "proto/FileTransferRules.h"
#include "proto/PacketHeader.h"
#include "proto/PeerSignal.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::HexOf;

// The accepted form: 36 characters, uppercase hexadecimal in groups of 8, 4, 4, 4 and 12, with
// dashes and no braces.
const char kGuid[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

TEST(PeerSignal, HeaderIsTheTypeWordAndTwoZeroWords) {
    DuplexMsg::DuplexSendFileCancel cancel;
    cancel.set_guid("G");
    // 6c is 108, the cancel type, low byte first. Eight zero bytes complete the header, and the
    // body follows at once: field 1, length 1, "G".
    EXPECT_EQ(HexOf(BuildPeerSignal(DuplexMsg::Duplex_Send_File_Cancel, cancel)),
              "6c 00 00 00 00 00 00 00 00 00 00 00 0a 01 47");
}

TEST(PeerSignal, SignalRoundTripInsideTheCarrier) {
    DuplexMsg::DuplexSendFileByTCP offer;
    offer.set_strip("192.168.1.5");
    offer.set_port(50123);
    offer.set_guid(kGuid);
    offer.set_filename("报价单.xlsx");
    // The largest value of an unsigned 32-bit number, and also the upper limit that CanOfferFile
    // accepts below.
    offer.set_filesize(4294967295u);
    ChatMsgPack::FullDuplex_c2s carrier;
    carrier.set_sendid(1);
    carrier.set_recvid(2);
    // The carrier holds the whole signal, header and body, as one field; the receiver takes it out
    // and hands it to ReadPeerSignal.
    carrier.set_msgctn(BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_TCP, offer));
    carrier.set_recvmode(Msg::login_pc);

    ChatMsgPack::FullDuplex_s2c delivered;
    ASSERT_TRUE(delivered.ParseFromString(SerializeBody(carrier)));  // fields 1-3 shared, 4 kept unknown
    uint32_t type = 0;
    std::unique_ptr<google::protobuf::Message> message = ReadPeerSignal(delivered.msgctn(), &type);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(type, 101u);
    // The cast is valid because type 101 stands for this message class; ReadPeerSignal itself
    // returns only the base type.
    const auto& read = static_cast<const DuplexMsg::DuplexSendFileByTCP&>(*message);
    EXPECT_EQ(read.guid(), kGuid);
    EXPECT_EQ(read.filename(), "报价单.xlsx");
    EXPECT_EQ(read.filesize(), 4294967295u);
}

TEST(PeerSignal, IgnoredSignals) {
    DuplexMsg::DuplexSendFileByp2pFailed guidOnly;
    guidOnly.set_guid(kGuid);
    const std::string body = SerializeBody(guidOnly);
    struct Case {
        const char* name;
        std::string signal;
    };
    // A null result has several causes here. 0x64 (100) and 0x71 (113) lie outside the range with
    // messages, 105 has a message but is not handled, eleven bytes are no full header, and the
    // last two have handled types whose bodies lack required fields.
    const Case cases[] = {
        {"shake", Bytes("64 00 00 00 00 00 00 00 00 00 00 00")},
        {"p2p failed", BuildPeerSignal(DuplexMsg::Duplex_Send_File_By_p2p_Failed, guidOnly)},
        {"type 113", Bytes("71 00 00 00 00 00 00 00 00 00 00 00") + body},
        {"shorter than the header", Bytes("6c 00 00 00 00 00 00 00 00 00 00")},
        {"body missing its guid", Bytes("6c 00 00 00 00 00 00 00 00 00 00 00")},
        {"offer missing fields", Bytes("65 00 00 00 00 00 00 00 00 00 00 00") + body},
    };
    for (const Case& c : cases) {
        uint32_t type = 0;
        EXPECT_EQ(ReadPeerSignal(c.signal, &type), nullptr) << c.name;
    }
    // The zero words are not looked at.
    uint32_t type = 0;
    // 0x68 is 104, for which a body with only a guid is complete.
    EXPECT_NE(ReadPeerSignal(Bytes("68 00 00 00 ff ff ff ff 01 00 00 00") + body, &type), nullptr);
    EXPECT_EQ(type, 104u);
}

TEST(PeerSignal, EveryTypeFromTheOfferToTheOfflineCancelHasItsMessage) {
    EXPECT_EQ(NewDuplexMessage(100), nullptr);
    EXPECT_EQ(NewDuplexMessage(113), nullptr);
    // Covers both ends of the range, with 100 and 113 checked just outside it. Type 105 is the
    // exception: it can be created, yet IsHandledDuplexType rejects it.
    for (uint32_t type = 101; type <= 112; ++type) {
        std::unique_ptr<google::protobuf::Message> message = NewDuplexMessage(type);
        ASSERT_NE(message, nullptr) << type;
        EXPECT_EQ(message->GetDescriptor()->file()->name(), "DuplexMsg.proto");
        EXPECT_EQ(IsHandledDuplexType(type), type != 105) << type;
    }
}

TEST(PeerSignal, OfflineAnswerHoldsFieldTwoOnly) {
    DuplexMsg::DuplexSendFileByOfflineResp answer;
    // field 1 "u", field 2 "f"
    ASSERT_TRUE(answer.ParseFromString(Bytes("0a 01 75 12 01 66")));
    EXPECT_EQ(answer.filename(), "f");
    // Field 1 is not declared in this message, so its "u" is kept as an unknown field and does not
    // disturb the parse.
    EXPECT_EQ(answer.GetReflection()->GetUnknownFields(answer).field(0).number(), 1);
}

TEST(PeerSignal, GuidTextForm) {
    EXPECT_TRUE(IsGuidText(kGuid));
    // In order: lowercase digits, no dashes, one digit short, a letter beyond F, braces, and empty
    // text.
    for (const char* bad : {"6f9619ff-8b86-d011-b42d-00c04fc964ff", "6F9619FF8B86D011B42D00C04FC964FF",
                            "6F9619FF-8B86-D011-B42D-00C04FC964F", "6F9619FF-8B86-D011-B42D-00C04FC964FG",
                            "{6F9619FF-8B86-D011-B42D-00C04FC964F}", ""}) {
        EXPECT_FALSE(IsGuidText(bad)) << bad;
    }
}

// An offer takes 1 to 4294967295 bytes, so empty files are refused. The offline limit is 20 * 1024
// * 1024 = 20971520 bytes, inclusive.
TEST(FileTransferRules, OfferAndOfflineSizeLimits) {
    EXPECT_FALSE(CanOfferFile(0));
    EXPECT_TRUE(CanOfferFile(1));
    EXPECT_TRUE(CanOfferFile(4294967295ull));
    EXPECT_FALSE(CanOfferFile(4294967296ull));
    EXPECT_TRUE(CanSendOffline(20971520));
    EXPECT_FALSE(CanSendOffline(20971521));
}

}  // namespace
