// Access-layer messages.

#include <gtest/gtest.h>

#include "LbsMsg.pb.h"
#include "proto/PacketHeader.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::HexOf;

TEST(LocationMessages, RequestPacketIsHeaderThenAccountAndDigest) {
    LbsMsgPack::AccessLayerIPRequest request;
    request.set_username("ab");
    request.set_password("C4CA");
    // 0b 04 is 0x040b, or 1035, the request's code, low byte first. The two words after it are
    // zero.
    EXPECT_EQ(HexOf(BuildPacket(Msg::Access_Layer_IP_Request_v2, request)),
              "0b 04 00 00 00 00 00 00 00 00 00 00 0a 02 61 62 12 04 43 34 43 41");
}

TEST(LocationMessages, AnswerWithoutResultFailsToParse) {
    LbsMsgPack::AccessLayerIpResponse answer;
    // Address and port alone do not parse, since the result in field 1 is required. The port bytes
    // e8 bb 04 give 104 + 59 * 128 + 4 * 16384 = 73192.
    EXPECT_FALSE(answer.ParseFromString(Bytes("1a 01 68 20 e8 bb 04")));
    // result true, ip "h", port 73192
    ASSERT_TRUE(answer.ParseFromString(Bytes("08 01 1a 01 68 20 e8 bb 04")));
    EXPECT_EQ(answer.ip(), "h");
    EXPECT_EQ(answer.port(), 73192u);
}

}  // namespace
