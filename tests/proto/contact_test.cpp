/*
 * Checks how contact messages travel on the wire and what the parser does with input that departs
 * from the schema. The tests mostly feed hand-written bytes to a message, look at presence and
 * values, then serialize again and compare. Between them they cover packed and unpacked lists,
 * login modes outside the enumeration, undeclared field numbers and absent optional records. The
 * last test passes serialized bytes with the schema and message names to a decoder and compares
 * the text it returns.
 */
#include <string>

#include <gtest/gtest.h>

#include "ContactMsg.pb.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::DecodeWithProtoc;

TEST(ContactMsg, MemberListIsWrittenPackedAndReadInBothForms) {
    ContactPack::AddMemberToInternalGroupResp added;
    added.set_result(true);
    added.set_memid(1);
    added.set_groupid(101);
    added.add_contacts(5);
    added.add_contacts(300);
    added.add_contacts(7);
    const std::string packed = added.SerializeAsString();
    // 2A is field 5 with a length, and 04 counts the bytes of 5, 300 and 7, since 300 takes two.
    // 65 is group 101.
    EXPECT_EQ(packed, Bytes("08 01 18 01 20 65 2A 04 05 AC 02 07"));

    ContactPack::AddMemberToInternalGroupResp parsed;
    // The same list with tag 28, field 5 as a varint, repeated before each id.
    ASSERT_TRUE(parsed.ParseFromString(Bytes("08 01 18 01 20 65 28 05 28 AC 02 28 07")));
    ASSERT_EQ(parsed.contacts_size(), 3);
    EXPECT_EQ(parsed.contacts(1), 300);
    EXPECT_EQ(parsed.SerializeAsString(), packed);

    ContactPack::AddMemberToInternalGroup request;
    request.set_memid(1);
    request.set_groupid(101);
    request.add_contacts(9);
    EXPECT_EQ(request.SerializeAsString(), Bytes("08 01 10 65 1A 01 09"));
}

TEST(ContactMsg, LoginModeOutsideItsValues) {
    // Optional mode: the answer stays valid and 9 survives as an unknown field.
    ContactPack::AddExternalContactResponse_c2s answer;
    // 40 00 is ReqSul with 0 and 48 09 is the mode in field 9. Unknown fields are written after
    // the known ones; the mode already came last, so the bytes return unchanged.
    const std::string withMode9 = Bytes("08 02 10 66 22 01 61 28 03 40 00 48 09");
    ASSERT_TRUE(answer.ParseFromString(withMode9));
    EXPECT_FALSE(answer.has_mode());
    EXPECT_EQ(answer.reqsul(), Msg::res_agree);
    EXPECT_EQ(answer.SerializeAsString(), withMode9);

    // Required mode: the request does not parse.
    ContactPack::ContactReq request;
    EXPECT_FALSE(request.ParseFromString(Bytes("08 01 10 09")));
    // 5 is the highest declared login mode.
    EXPECT_TRUE(request.ParseFromString(Bytes("08 01 10 05")));
    EXPECT_EQ(request.mode(), Msg::login_web_nick);
}

TEST(ContactMsg, UnusedFieldNumbersLandAmongUnknownFields) {
    // AddExternalContactResponse_c2s has no field 3; a peer sending one loses nothing.
    ContactPack::AddExternalContactResponse_c2s answer;
    // 1A 01 78 is field 3 holding one byte. It arrives between fields 2 and 4 but leaves at the
    // end, behind the known fields, so a comparison with the received bytes would fail.
    ASSERT_TRUE(answer.ParseFromString(Bytes("08 02 10 66 1A 01 78 22 01 61 28 03 40 01")));
    EXPECT_EQ(answer.responseaccount(), "a");
    EXPECT_EQ(answer.reqsul(), Msg::res_refuse);
    EXPECT_EQ(answer.SerializeAsString(), Bytes("08 02 10 66 22 01 61 28 03 40 01 1A 01 78"));
}

TEST(ContactMsg, AnswerWithoutGroupsStillParses) {
    ContactPack::ContactResponse response;
    ASSERT_TRUE(response.ParseFromString(Bytes("08 00")));
    EXPECT_FALSE(response.result());
    EXPECT_FALSE(response.has_groups());
    // Reading an absent record yields its empty default instance, so no presence test is needed
    // before the size is asked for.
    EXPECT_EQ(response.groups().contarray_size(), 0);
}

TEST(ContactMsg, ProtocDecodesTheSchemaFile) {
    ContactPack::MoveContactToGroupResp moved;
    moved.set_result(true);
    moved.set_errcode(-1);
    moved.set_memid(4);
    moved.set_oldgroupid(101);
    moved.set_newgroupid(102);
    moved.set_movememid(-5);
    EXPECT_EQ(
        DecodeWithProtoc("ContactMsg.proto", "ContactPack.MoveContactToGroupResp", moved.SerializeAsString()),
        "result: true\nErrCode: -1\nMemId: 4\nOldGroupId: 101\nNewGroupId: 102\nMoveMemId: -5\n");
}

}  // namespace
