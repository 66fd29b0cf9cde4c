// Shared records and enumerations, the generic parse rules every schema file follows, and the packet
// header.

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include "Msg.pb.h"
#include "proto/PacketHeader.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::HexOf;

// Values are walked in declaration order, not by number: the last one declared is 6010, although
// 12010 is larger. The codes further down are pinned one by one because the peer depends on the
// exact numbers.
TEST(MsgType, CodesRunFrom1001To6010WithTheCommunityAuthorityCodeOutside) {
    const google::protobuf::EnumDescriptor* type = Msg::MsgType_descriptor();
    EXPECT_EQ(type->value_count(), 206);
    EXPECT_EQ(type->value(0)->number(), 1001);
    EXPECT_EQ(type->value(type->value_count() - 1)->number(), 6010);
    for (int i = 0; i < type->value_count(); ++i) {
        const int code = type->value(i)->number();
        EXPECT_TRUE((code >= 1001 && code <= 6010) || code == 12010) << code;
    }
    EXPECT_EQ(Msg::Set_Community_Authority_c2s, 12010);
    // Gaps within the range. A code between 1001 and 6010 is therefore not automatically valid,
    // and MsgType_IsValid has to be asked.
    for (int unassigned : {1011, 1210, 1216, 1220, 1221}) {
        EXPECT_FALSE(Msg::MsgType_IsValid(unassigned)) << unassigned;
    }
    EXPECT_EQ(Msg::Chat_Message_s2c_Receipt, 1444);
    EXPECT_EQ(Msg::C2S_Receipte_Msg, 1501);
    EXPECT_EQ(Msg::Login_Request_v2, 1033);
    EXPECT_EQ(Msg::Access_Layer_IP_Request_v2, 1035);
}

TEST(Enumerations, ValidityChecksAcceptExactlyTheDeclaredValues) {
    struct Case {
        const char* name;
        bool (*isValid)(int);
        std::vector<int> valid;
        std::vector<int> invalid;
    };
    // Each row lists accepted numbers and neighbours that must be refused. ChatMsgType starts at
    // 1, so 0 is invalid there, and FontSize has holes at 23, 25 to 27 and 29 to 31. The
    // TerminalType row only samples its values.
    const Case cases[] = {
        {"UserState", Msg::UserState_IsValid, {0, 1, 2, 3}, {-1, 4}},
        {"UserPrivateAttr", Msg::UserPrivateAttr_IsValid, {0, 1, 2}, {3}},
        {"CommunityAttr", Msg::CommunityAttr_IsValid, {0, 1, 2}, {3}},
        {"CommunityType", Msg::CommunityType_IsValid, {0, 1, 2, 3}, {4}},
        {"LoginMode", Msg::LoginMode_IsValid, {0, 1, 2, 3, 4, 5}, {6, 9}},
        {"ChatMsgType", Msg::ChatMsgType_IsValid, {1, 2, 3, 4, 5}, {0, 6}},
        {"FontFamily", Msg::FontFamily_IsValid, {0, 1, 2, 3, 4}, {5}},
        {"FontSize",
         Msg::FontSize_IsValid,
         {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 28, 32},
         {8, 23, 25, 26, 27, 29, 30, 31, 33}},
        {"TerminalType", Msg::TerminalType_IsValid, {0, 5, 12}, {13}},
        {"SexAttr", Msg::SexAttr_IsValid, {0, 1}, {2}},
        {"GroupType", Msg::GroupType_IsValid, {0, 1}, {2}},
        {"ReqResult", Msg::ReqResult_IsValid, {0, 1}, {2}},
        {"CommAuth", Msg::CommAuth_IsValid, {0, 1}, {2}},
        {"FontWeight", Msg::FontWeight_IsValid, {0, 1}, {2}},
        {"FontUnderLine", Msg::FontUnderLine_IsValid, {0, 1}, {2}},
        {"FontItalic", Msg::FontItalic_IsValid, {0, 1}, {2}},
        {"SilencedState", Msg::SilencedState_IsValid, {0, 1}, {2}},
        {"ErrorCode", Msg::ErrorCode_IsValid, {0, 1}, {2}},
        {"IDTYPE", Msg::IDTYPE_IsValid, {0, 1}, {2}},
    };
    for (const Case& c : cases) {
        for (int v : c.valid) {
            EXPECT_TRUE(c.isValid(v)) << c.name << " " << v;
        }
        for (int v : c.invalid) {
            EXPECT_FALSE(c.isValid(v)) << c.name << " " << v;
        }
    }
}

TEST(SharedRecords, GoldenBytesFollowTheFieldNumbersGapsIncluded) {
    Msg::CommunityInfo community;
    community.set_cid(7);
    community.set_createid(9);
    // The members travel as comma-separated text, not as a repeated field: 2a 05 is field 5 with
    // five characters.
    community.set_member("12,15");
    community.set_attribute(Msg::comm_public);
    community.set_communityname("G");
    community.set_issilenced(1);
    // There is no field 7: CommunityName is field 8 (tag 0x42), IsSilenced field 9 (0x48).
    EXPECT_EQ(HexOf(SerializeBody(community)), "08 07 18 09 2a 05 31 32 2c 31 35 30 02 42 01 47 48 01");

    Msg::HeartBeatMsg heartbeat;
    // Terminal_PC is 0 and is still written, as the field is required and was set.
    heartbeat.set_type(Msg::Terminal_PC);
    EXPECT_EQ(HexOf(SerializeBody(heartbeat)), "08 00");

    Msg::LoginInfo login;
    login.set_loginmode(Msg::login_mac);
    login.set_userstate(Msg::state_online);
    EXPECT_EQ(HexOf(SerializeBody(login)), "08 03 10 00");
}

TEST(ParseRules, EmptyBodyParsesOnlyWithoutRequiredFields) {
    Msg::ContactGroupArray groups;
    // Every field of this record may be absent, so zero bytes are a valid message; the heartbeat
    // requires its type and is refused.
    EXPECT_TRUE(groups.ParseFromString(""));
    EXPECT_EQ(groups.contarray_size(), 0);
    Msg::HeartBeatMsg heartbeat;
    EXPECT_FALSE(heartbeat.ParseFromString(""));
}

TEST(ParseRules, MissingRequiredFieldFailsTheParseEvenInsideARecord) {
    Msg::UserBriefAndState person;
    person.mutable_userbrf()->set_memid(5);
    person.mutable_userbrf()->set_realname("A");
    person.mutable_userbrf()->set_sex(Msg::female);  // UserName never set
    // SerializeBody still returns bytes for the incomplete record, so the mistake surfaces only on
    // the receiving side, in the parse below.
    const std::string wire = SerializeBody(person);
    EXPECT_FALSE(wire.empty());
    Msg::UserBriefAndState parsed;
    EXPECT_FALSE(parsed.ParseFromString(wire));
    person.mutable_userbrf()->set_username("a");
    EXPECT_TRUE(parsed.ParseFromString(SerializeBody(person)));
    EXPECT_EQ(parsed.userbrf().sex(), Msg::female);
}

TEST(ParseRules, UnknownFieldsAndUnknownEnumValuesSurviveARoundTrip) {
    // UserInfo {MemId 1, CompId 2, UserName "u", PrivateAuth 7 (not a value), field 99 = 5}
    const std::string wire = Bytes("08 01 10 02 1a 01 75 60 07 98 06 05");
    Msg::UserInfo user;
    ASSERT_TRUE(user.ParseFromString(wire));
    EXPECT_FALSE(user.has_privateauth());
    // An absent field reads as its default, which here is attr_private; the received 7 is visible
    // only among the unknown fields.
    EXPECT_EQ(user.privateauth(), Msg::attr_private);
    const google::protobuf::UnknownFieldSet& unknown = user.GetReflection()->GetUnknownFields(user);
    ASSERT_EQ(unknown.field_count(), 2);
    EXPECT_EQ(unknown.field(0).number(), 12);
    EXPECT_EQ(unknown.field(0).varint(), 7u);
    EXPECT_EQ(unknown.field(1).number(), 99);
    // Both unknown fields came last and are written last in order of arrival, so the bytes match
    // exactly.
    EXPECT_EQ(SerializeBody(user), wire);

    // The same unknown value in a required enumeration field fails the whole message.
    Msg::HeartBeatMsg heartbeat;
    // 0d is 13, one past the last terminal type.
    EXPECT_FALSE(heartbeat.ParseFromString(Bytes("08 0d")));
}

TEST(ParseRules, FieldOrderDoesNotMatterAndTextIsNotCheckedForUtf8) {
    Msg::UserBrief inOrder;
    ASSERT_TRUE(inOrder.ParseFromString(Bytes("08 05 12 01 41 18 01 22 02 ff fe")));
    Msg::UserBrief reversed;
    ASSERT_TRUE(reversed.ParseFromString(Bytes("22 02 ff fe 18 01 12 01 41 08 05")));
    // Output follows the field numbers, so both inputs end up as the same bytes.
    EXPECT_EQ(SerializeBody(reversed), SerializeBody(inOrder));
    EXPECT_EQ(reversed.username(), "\xff\xfe");
}

TEST(PacketHeader, WordsAreLittleEndianInFrontOfTheBody) {
    Msg::HeartBeatMsg heartbeat;
    heartbeat.set_type(Msg::Terminal_PC);
    // 1500 is 0x05dc and goes out as dc 05 00 00. Two zero words follow, then the two-byte body.
    EXPECT_EQ(HexOf(BuildPacket(Msg::C2S_S2S_HeartBeat, heartbeat)),
              "dc 05 00 00 00 00 00 00 00 00 00 00 08 00");
    // A receipt is a header alone: code 1501, the receipt id in the second word with its low byte
    // first, and a zero third word.
    EXPECT_EQ(HexOf(BuildReceiptPacket(0x01020304)), "dd 05 00 00 04 03 02 01 00 00 00 00");
    // A code beyond 16 bits keeps its upper bytes.
    EXPECT_EQ(HexOf(BuildPacket(Msg::Set_Community_Authority_c2s, Msg::ContactGroupArray())).substr(0, 11),
              "ea 2e 00 00");
}

TEST(PacketHeader, ReadingNeedsTwelveBytes) {
    // 54 04 is 0x0454, or 1108, and 2a is receipt id 42. The trailing ff belongs to the body and
    // does not affect the reading.
    const std::string packet = Bytes("54 04 00 00 2a 00 00 00 00 00 00 00 ff");
    PacketHeader header;
    ASSERT_TRUE(ReadPacketHeader(packet.data(), packet.size(), &header));
    EXPECT_EQ(header.msgType, 1108u);
    EXPECT_EQ(header.receiptId, 42u);
    EXPECT_EQ(header.reserved, 0u);
    // Eleven bytes are one too few, and a null pointer is refused even when the stated size would
    // be enough.
    EXPECT_FALSE(ReadPacketHeader(packet.data(), 11, &header));
    EXPECT_FALSE(ReadPacketHeader(nullptr, 12, &header));
}

TEST(Serialize, AMessageLackingARequiredFieldStillYieldsBytes) {
    Msg::DiscGroup group;
    group.set_did(3);  // Members and CreateId never set
    // SerializeBody and BuildPacket do not report missing required fields, so the caller has to
    // fill them in. 1303 is 0x0517, hence 17 05 in the packet.
    EXPECT_EQ(HexOf(SerializeBody(group)), "08 03");
    EXPECT_EQ(HexOf(BuildPacket(1303, group)), "17 05 00 00 00 00 00 00 00 00 00 00 08 03");
}

}  // namespace
