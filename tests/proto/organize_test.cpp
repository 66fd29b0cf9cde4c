/*
 * Checks the organisation messages at two levels: the exact wire bytes the generated classes read
 * and write, and the OrganizeBody helpers that handle such messages in compressed form. The wire
 * tests compare a built message with hand-written bytes, or parse such bytes and look at what is
 * accepted and written back. The body tests serialise a message, pass it through Deflate and give
 * the result to a Parse function, whose Status separates a failed inflation from a failed parse.
 * MakeOrganisation builds the organisation snapshots for them, and the tests share no state.
 */
#include <string>

#include <gtest/gtest.h>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "proto/OrganizeBody.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::DecodeWithProtoc;
using Status = OrganizeBody::Status;

// Pins tags and number formats byte by byte, because a changed field number or integer kind would
// still round-trip within one program. A tag is the field number times 8 plus the wire type, so
// 08, 10 and 18 are varint fields 1, 2 and 3.
TEST(OrganizeMsg, GoldenEncodings) {
    OrganizePack::DeleteOrganizeAuthInfoResp deleted;
    deleted.set_result(true);
    // The error code is zigzag encoded, so -1 becomes the single byte 01. A plain int32 would need
    // ten bytes for it.
    deleted.set_errcode(-1);
    EXPECT_EQ(deleted.SerializePartialAsString(), Bytes("08 01 10 01"));

    OrganizePack::OrganizeReq request;
    request.set_compid(5);
    request.set_memid(7);
    // login_pc is 0, yet 18 00 is written: a field that was set is sent even when its value is
    // zero.
    request.set_mode(Msg::login_pc);
    EXPECT_EQ(request.SerializeAsString(), Bytes("08 05 10 07 18 00"));

    OrganizePack::ModifyDepartmentHideInfo hide;
    hide.set_memid(1);
    hide.set_compid(2);
    // A repeated number that is not packed gets its own tag per element, hence 18 03 18 04.
    hide.add_modifyid(3);
    hide.add_modifyid(4);
    EXPECT_EQ(hide.SerializeAsString(), Bytes("08 01 10 02 18 03 18 04"));
}

TEST(OrganizeMsg, HideListArrivingPackedIsWrittenBackUnpacked) {
    OrganizePack::ModifyDepartmentHideInfoResp answer;
    // 22 02 05 06 is field 4 as a length-delimited block of two bytes, the packed form. The parser
    // takes either form, but the writer follows the schema and emits 20 05 20 06.
    ASSERT_TRUE(answer.ParseFromString(Bytes("08 01 18 03 22 02 05 06")));
    ASSERT_EQ(answer.hidedep_size(), 2);
    EXPECT_EQ(answer.hidedep(0), 5);
    EXPECT_EQ(answer.hidedep(1), 6);
    EXPECT_EQ(answer.SerializeAsString(), Bytes("08 01 18 03 20 05 20 06"));
}

// An enum number the schema does not know is set aside as an unknown field, which leaves the
// required sex field unset, so the whole parse fails.
TEST(OrganizeMsg, SexOutsideItsValuesDropsTheAnswer) {
    OrganizePack::AddOrganizeMemberResp added;
    added.set_result(true);
    added.set_compid(2);
    added.set_depid(3);
    added.set_memaccount("li@2");
    added.set_memname("li");
    added.set_sex(Msg::female);
    added.set_sortid(4);
    added.set_authid(10001);
    OrganizePack::AddOrganizeMemberResp parsed;
    // Proves the untouched message is complete, so the later refusal can come only from the
    // changed byte.
    ASSERT_TRUE(parsed.ParseFromString(added.SerializeAsString()));

    std::string bytes = added.SerializeAsString();
    const std::string sexFemale = Bytes("40 01");
    // 40 is the tag of varint field 8. The '@' in the account text is also 0x40 but is followed by
    // 0x32, so find does not stop there.
    bytes.replace(bytes.find(sexFemale), sexFemale.size(), Bytes("40 02"));
    EXPECT_FALSE(parsed.ParseFromString(bytes));
}

TEST(OrganizeMsg, UnknownFieldsAndRawTextSurvive) {
    OrganizePack::ModifyMemberPassword password;
    // The tag A0 01 decodes to 160, which is 20 * 8 + 0. The password bytes FF FE are not valid
    // UTF-8 and must come through unchanged.
    const std::string bytes = Bytes("08 01 10 02 1A 03 FF FE 41 A0 01 09");  // field 20, varint 9
    ASSERT_TRUE(password.ParseFromString(bytes));
    EXPECT_EQ(password.password(), Bytes("FF FE 41"));
    EXPECT_EQ(password.SerializeAsString(), bytes);
}

TEST(OrganizeMsg, ProtocDecodesTheSchemaFile) {
    OrganizePack::MoveMemberDepartmentResp moved;
    moved.set_result(true);
    moved.set_id(12);
    moved.set_idtype(Msg::ID_TYPE_DEPARTMENT);
    moved.set_newdepid(3);
    moved.set_sortid(2);
    // The expected text uses the schema's own spelling, such as Id and idType, and shows the enum
    // by name, so a renamed field or value fails here although the wire bytes stay the same.
    EXPECT_EQ(DecodeWithProtoc("OrganizeMsg.proto", "OrganizePack.MoveMemberDepartmentResp",
                               moved.SerializeAsString()),
              "result: true\nId: 12\nidType: ID_TYPE_DEPARTMENT\nNewDepId: 3\nSortId: 2\n");
}

// Builds a repeatable organisation whose size is set by the two counts. departments must be at
// least 1 when members is not 0, because it is used as a divisor.
OrganizePack::OrganizeResponse MakeOrganisation(int departments, int members) {
    OrganizePack::OrganizeResponse org;
    org.set_result(true);
    for (int d = 1; d <= departments; ++d) {
        Msg::DepartInfo* dep = org.add_depinfo();
        dep->set_depid(d);
        dep->set_depname("\xE9\x94\x80\xE5\x94\xAE\xE9\x83\xA8 " +
                         std::to_string(d));  // "sales department n"
        // Department 1 is the root with parent 0, and the others hang in groups of eight: 2 to 9
        // under 1, 10 to 17 under 2. A parent therefore comes before its children in the list.
        dep->set_parentid(d == 1 ? 0 : 1 + (d - 2) / 8);
        dep->set_sortid(d);
        dep->set_deptel("0755-" + std::to_string(80000000 + d));
    }
    for (int m = 1; m <= members; ++m) {
        Msg::MemberInfo* member = org.add_meminfo();
        member->set_memid(100000 + m);
        // Spreads members round the departments and stays within 1 to departments: with 120 of
        // them, member 1 goes to 2, member 119 to 120 and member 120 to 1.
        member->set_depid(1 + m % departments);
        member->set_realname("\xE5\xBC\xA0\xE4\xB8\x89" + std::to_string(m));
        member->set_sex(m % 3 == 0 ? Msg::female : Msg::male);
        member->set_sortid(m);
        member->set_username("user" + std::to_string(m) + "@5");
    }
    return org;
}

TEST(OrganizeBody, OrganisationSnapshotInflatesAndParses) {
    const OrganizePack::OrganizeResponse org = MakeOrganisation(120, 4000);
    OrganizePack::OrganizeResponse parsed;
    // No limit is passed, so this also relies on the default limit being large enough for the
    // snapshot.
    ASSERT_EQ(OrganizeBody::ParseOrganizeResponse(OrganizeBody::Deflate(org.SerializeAsString()), &parsed),
              Status::Ok);
    EXPECT_EQ(parsed.meminfo_size(), 4000);
    // Comparing serialised bytes covers the fields of all departments and members at once.
    EXPECT_EQ(parsed.SerializeAsString(), org.SerializeAsString());
}

// A fixed 2 MiB buffer would stop the sign-in of a company this size.
TEST(OrganizeBody, SnapshotLargerThanTwoMebibytesStillLoads) {
    const std::string plain = MakeOrganisation(400, 60000).SerializeAsString();
    // Guards the fixture itself: if the records became shorter, the test could pass without
    // crossing the size it is about.
    ASSERT_GT(plain.size(), 2u * 1024 * 1024);
    OrganizePack::OrganizeResponse parsed;
    ASSERT_EQ(OrganizeBody::ParseOrganizeResponse(OrganizeBody::Deflate(plain), &parsed), Status::Ok);
    EXPECT_EQ(parsed.meminfo_size(), 60000);
    // Member numbers start at 1, so index 59999 holds user60000. Checking the last entry shows
    // that the tail was not cut off.
    EXPECT_EQ(parsed.meminfo(59999).username(), "user60000@5");
}

TEST(OrganizeBody, DamagedStreamsFailCleanly) {
    const std::string stream = OrganizeBody::Deflate(MakeOrganisation(10, 300).SerializeAsString());
    std::string flipped = stream;
    // The mask is not zero, so the byte is certain to change. Damage here either breaks the
    // compressed data or shows up in the checksum at the end of the stream.
    flipped[flipped.size() / 2] ^= 0x5A;

    struct Case {
        const char* what;
        std::string body;
        Status expected;
    };
    // The cases follow the two stages: a body that does not inflate gives NotInflated, and one
    // that inflates to unusable bytes gives BadMessage. FF FF FF is an unfinished varint, while 10
    // 01 is well formed but incomplete. Cutting seven bytes removes the four-byte checksum and
    // three bytes before it. Extra bytes behind a complete stream are tolerated.
    const Case cases[] = {
        {"empty body", std::string(), Status::NotInflated},
        {"not zlib", "plain text, not a zlib stream", Status::NotInflated},
        {"damaged", flipped, Status::NotInflated},
        {"cut short", stream.substr(0, stream.size() - 7), Status::NotInflated},
        {"inflates to no message", OrganizeBody::Deflate("\xFF\xFF\xFF"), Status::BadMessage},
        {"required field missing", OrganizeBody::Deflate(Bytes("10 01")), Status::BadMessage},
        {"bytes after the stream", stream + "tail", Status::Ok},
    };
    for (const Case& c : cases) {
        // A fresh message per case keeps one case's content out of the next.
        OrganizePack::OrganizeResponse parsed;
        EXPECT_EQ(OrganizeBody::ParseOrganizeResponse(c.body, &parsed), c.expected) << c.what;
    }
}

TEST(OrganizeBody, InflationStopsAtItsLimit) {
    const std::string plain = MakeOrganisation(10, 300).SerializeAsString();
    const std::string stream = OrganizeBody::Deflate(plain);
    OrganizePack::OrganizeResponse parsed;
    // The limit counts inflated bytes and is inclusive: exactly plain.size() passes, and one byte
    // less is refused before any message is parsed.
    EXPECT_EQ(OrganizeBody::ParseOrganizeResponse(stream, &parsed, plain.size()), Status::Ok);
    EXPECT_EQ(OrganizeBody::ParseOrganizeResponse(stream, &parsed, plain.size() - 1), Status::NotInflated);
}

TEST(OrganizeBody, AdministratorsMemberList) {
    Msg::RepeatUserInfoByAdmin list;
    for (int m = 1; m <= 3000; ++m) {
        Msg::UserInfoByAdmin* member = list.add_allmeminfo();
        member->set_memid(m);
        member->set_username("user" + std::to_string(m) + "@5");
        // Odd members get 10002, which has no entry in the allauth list below. The list still
        // loads, so the parser does not check these ids against each other.
        member->set_authid(m % 2 == 0 ? 10001 : 10002);
        member->set_job("\xE9\x87\x87\xE8\xB4\xAD");
        member->set_dephide(",3,4,");
    }
    Msg::AuthStrInfo* auth = list.add_allauth();
    auth->set_authid(10001);
    auth->set_authstr("1011");
    auth->set_authname("\xE7\xAE\xA1\xE7\x90\x86");

    // result is not consulted: a false answer whose list inflates still loads.
    OrganizePack::GetAllMemberByAdminResp resp;
    resp.set_result(false);
    // The member list travels as a message inside a message: serialised, deflated, then stored as
    // bytes in the outer answer.
    resp.set_reldata(OrganizeBody::Deflate(list.SerializeAsString()));
    OrganizePack::GetAllMemberByAdminResp received;
    ASSERT_TRUE(received.ParseFromString(resp.SerializeAsString()));
    Msg::RepeatUserInfoByAdmin parsed;
    ASSERT_EQ(OrganizeBody::ParseAdminMemberList(received, &parsed), Status::Ok);
    EXPECT_EQ(parsed.SerializeAsString(), list.SerializeAsString());

    // Without RelData the push settings are still there; the list does not load.
    OrganizePack::GetAllMemberByAdminResp pushOnly;
    // 22 06 opens field 4 with six bytes: 08 05 is compid 5, and 18 00 20 02 fill two more of its
    // fields.
    ASSERT_TRUE(pushOnly.ParseFromString(Bytes("08 01 22 06 08 05 18 00 20 02")));
    EXPECT_TRUE(pushOnly.has_pushinfo());
    EXPECT_EQ(pushOnly.pushinfo().compid(), 5u);
    EXPECT_EQ(OrganizeBody::ParseAdminMemberList(pushOnly, &parsed), Status::NotInflated);

    // The raw bytes are a valid list, but the parser has no fallback to uncompressed data.
    resp.set_reldata(list.SerializeAsString());  // sent without compressing
    EXPECT_EQ(OrganizeBody::ParseAdminMemberList(resp, &parsed), Status::NotInflated);
}

}  // namespace
