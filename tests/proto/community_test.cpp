// Community messages, and the checks that hold across the five directory and trade schema files.

#include <set>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include "CommunityMsg.pb.h"
#include "ContactMsg.pb.h"
#include "DiscGroupMsg.pb.h"
#include "OrganizeMsg.pb.h"
#include "PushMsg.pb.h"
#include "session_wire.h"

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using session_testing::Bytes;
using session_testing::DecodeWithProtoc;

// The order matters: the first schema test pairs this array with its own table by index, and the
// size test picks entries 1, 3 and 4. A new file belongs at the end, or those indexes have to move
// with it.
const FileDescriptor* const kDirectoryFiles[] = {
    CommunityPack::CommunityGroupReq::descriptor()->file(), ContactPack::ContactReq::descriptor()->file(),
    DiscGroupPack::CreateDiscGroupRequest::descriptor()->file(),
    OrganizePack::OrganizeReq::descriptor()->file(), PushPack::IcInfo::descriptor()->file()};

// The counts cover top-level messages only, since message_type_count does not descend into nested
// ones. No top-level enumeration is declared in these files; Msg.proto, their single import, is
// where the Msg:: values used below come from.
TEST(DirectorySchema, FilesDeclareTheirPackagesAndMessageCounts) {
    struct Expected {
        const char* name;
        const char* package;
        int messages;
    };
    const Expected expected[] = {{"CommunityMsg.proto", "CommunityPack", 34},
                                 {"ContactMsg.proto", "ContactPack", 25},
                                 {"DiscGroupMsg.proto", "DiscGroupPack", 10},
                                 {"OrganizeMsg.proto", "OrganizePack", 26},
                                 {"PushMsg.proto", "PushPack", 43}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FileDescriptor* file = kDirectoryFiles[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(file->name(), expected[i].name);
        EXPECT_EQ(file->package(), expected[i].package);
        EXPECT_EQ(file->message_type_count(), expected[i].messages);
        EXPECT_EQ(file->enum_type_count(), 0);
        // Stops the test here on a mismatch, because dependency(0) on the next line is out of
        // range for a file without imports.
        ASSERT_EQ(file->dependency_count(), 1);
        EXPECT_EQ(file->dependency(0)->name(), "Msg.proto");
    }
}

// The peer registers the same files; equal descriptor sizes mean every name, number,
// label, type and option came out the same.
TEST(DirectorySchema, DescriptorsHaveThePeersSize) {
    struct Expected {
        const FileDescriptor* file;
        size_t bytes;
    };
    // Entries 1, 3 and 4 are the contact, organize and push files. Any deliberate change to one of
    // those schemas, such as a longer field name or one more field, alters its size, and the
    // number here must then be renewed along with it.
    const Expected expected[] = {
        {kDirectoryFiles[1], 2756}, {kDirectoryFiles[3], 3391}, {kDirectoryFiles[4], 6255}};
    for (const Expected& e : expected) {
        google::protobuf::FileDescriptorProto proto;
        // CopyTo rebuilds the descriptor message without source locations, so comments and layout
        // in the .proto file do not affect the size.
        e.file->CopyTo(&proto);
        EXPECT_EQ(proto.ByteSizeLong(), e.bytes) << e.file->name();
    }
}

// In proto2 a repeated number is packed only when its field says so, and the choice shows in the
// bytes sent. Comparing whole sets catches both a listed field that lost the option and an
// unlisted one that gained it.
TEST(DirectorySchema, OnlyTheEightListedFieldsArePacked) {
    const std::set<std::string> expected = {"CommunityPack.CommunityGroupReq.CId",
                                            "CommunityPack.CommunityGroupReq.DId",
                                            "CommunityPack.InviteJoinCommunity_c2s.InsideUserLst",
                                            "CommunityPack.InviteJoinCommunity_c2s.OutsideUserLst",
                                            "ContactPack.AddMemberToInternalGroup.Contacts",
                                            "ContactPack.AddMemberToInternalGroupResp.Contacts",
                                            "DiscGroupPack.CreateDiscGroupRequest.DiscGroupUser",
                                            "DiscGroupPack.InviteJoinDiscGroup.DiscUsers"};
    std::set<std::string> packed;
    for (const FileDescriptor* file : kDirectoryFiles) {
        for (int m = 0; m < file->message_type_count(); ++m) {
            const google::protobuf::Descriptor* message = file->message_type(m);
            for (int f = 0; f < message->field_count(); ++f) {
                if (message->field(f)->is_packed()) {
                    // full_name gives package, message and field joined by dots, the form used in
                    // the expected set. The set sorts its entries, so the order of the walk has no
                    // influence.
                    packed.insert(message->field(f)->full_name());
                }
            }
        }
    }
    EXPECT_EQ(packed, expected);
}

// Pins exact bytes. A tag is the field number times 8 plus the wire type, so 08, 10, 18 and 20 are
// varint fields 1 to 4. 1001 is 7 * 128 + 105, which gives E9 07: the low seven bits with the
// continuation bit first, then 7.
TEST(CommunityMsg, GoldenEncodings) {
    CommunityPack::SetCommunityAuthority_c2s grant;
    grant.set_memid(1001);
    grant.set_authid(1002);
    grant.set_communityno(5);
    // Auth_Admin is 0 and still appears as 20 00, because proto2 writes a field that was set even
    // when its value is zero.
    grant.set_auth(Msg::Auth_Admin);
    EXPECT_EQ(grant.SerializeAsString(), Bytes("08 E9 07 10 EA 07 18 05 20 00"));

    // The tags jump from 12 (field 2) to 20 (field 4), as nothing was set in between.
    CommunityPack::ModifyCommunityInfo_s2all modified;
    modified.set_commid(5);
    modified.set_communityname("ab");
    modified.set_attr(Msg::comm_public);
    EXPECT_EQ(modified.SerializeAsString(), Bytes("08 05 12 02 61 62 20 02"));

    // An empty packed list is left out entirely, not written with length 0.
    CommunityPack::CommunityGroupReq list;
    list.set_memid(1001);
    // Both ids share one tag: 12 is field 2 with a length, 03 counts the bytes, 05 is the first id
    // and AC 02 is 300 (44 + 2 * 128).
    list.add_cid(5);
    list.add_cid(300);
    list.set_mode(Msg::login_pc);
    EXPECT_EQ(list.SerializeAsString(), Bytes("08 E9 07 12 03 05 AC 02 20 00"));

    CommunityPack::CreateCommunityResponse refused;
    refused.set_result(false);
    // ErrCode is zigzag coded, so -2 becomes the single byte 03. A plain int32 would need ten
    // bytes for it.
    refused.set_errcode(-2);
    EXPECT_EQ(refused.SerializeAsString(), Bytes("08 00 10 03"));

    CommunityPack::DismissCommunityNotify_c2s dismiss;
    // MemId is not zigzag coded: a negative value is extended to 64 bits and fills ten bytes, nine
    // FF and a final 01.
    dismiss.set_memid(-1);
    dismiss.set_communityno(1);
    EXPECT_EQ(dismiss.SerializeAsString(), Bytes("08 FF FF FF FF FF FF FF FF FF 01 10 01"));
}

TEST(CommunityMsg, RepeatedIdsReadInBothForms) {
    CommunityPack::CommunityGroupReq unpacked;
    // Tag 10 is field 2 as a plain varint, once per id. The parser takes this form for a packed
    // field too, but writing the message again yields the packed form, so a relayed message can
    // differ in bytes from what came in.
    ASSERT_TRUE(unpacked.ParseFromString(Bytes("08 E9 07 10 05 10 AC 02 20 00")));
    ASSERT_EQ(unpacked.cid_size(), 2);
    EXPECT_EQ(unpacked.cid(0), 5);
    EXPECT_EQ(unpacked.cid(1), 300);
    EXPECT_EQ(unpacked.SerializeAsString(), Bytes("08 E9 07 12 03 05 AC 02 20 00"));

    // InsideUser is declared unpacked; packed input still appends, and output is unpacked.
    CommunityPack::CreateCommunityRequest create;
    // These fields are set so that the required ones are present and the parse below can succeed;
    // no inside user is added here, so the three ids come from the appended bytes alone.
    create.set_memid(7);
    create.set_communityname("c");
    create.set_attr(Msg::comm_private);
    create.set_comtype(Msg::comm_type_200);
    create.set_realname("r");
    create.set_compid(9);
    // Appending encoded fields to a finished message is valid, as the parser reads on to the end.
    // 22 03 05 AC 02 is field 4 packed with 5 and 300, and 20 08 is one more unpacked entry,
    // giving 5, 300, 8 in order of arrival.
    std::string bytes = create.SerializeAsString() + Bytes("22 03 05 AC 02 20 08");
    CommunityPack::CreateCommunityRequest parsed;
    ASSERT_TRUE(parsed.ParseFromString(bytes));
    ASSERT_EQ(parsed.insideuser_size(), 3);
    EXPECT_EQ(parsed.insideuser(0), 5);
    EXPECT_EQ(parsed.insideuser(1), 300);
    EXPECT_EQ(parsed.insideuser(2), 8);
    EXPECT_NE(parsed.SerializeAsString().find(Bytes("20 05 20 AC 02 20 08")), std::string::npos);
}

TEST(CommunityMsg, EnumerationOutsideItsValuesFailsARequiredField) {
    // Auth 2 is no CommAuth: kept as an unknown field, and the required field stays absent.
    CommunityPack::SetCommunityAuthority_s2all change;
    // ParseFromString returns false when a required field is missing at the end;
    // ParsePartialFromString reads the same bytes without that check, which lets the next lines
    // look at what was kept.
    EXPECT_FALSE(change.ParseFromString(Bytes("08 05 10 06 18 02")));
    EXPECT_TRUE(change.ParsePartialFromString(Bytes("08 05 10 06 18 02")));
    EXPECT_FALSE(change.has_auth());
    EXPECT_EQ(change.SerializePartialAsString(), Bytes("08 05 10 06 18 02"));

    // In the optional Attr of a search answer the same value leaves the answer valid.
    CommunityPack::FindCommunityInfoResponse found;
    // 30 03 is Attr, field 6, with 3, while CommunityAttr ends at 2. Callers have to test has_attr
    // before they rely on the getter.
    ASSERT_TRUE(found.ParseFromString(Bytes("08 01 18 07 30 03")));
    EXPECT_FALSE(found.has_attr());
    EXPECT_EQ(found.commid(), 7);
}

TEST(CommunityMsg, NestedRecordMustBeComplete) {
    CommunityPack::InviteJoinCommunityResponse_s2dest joined;
    joined.mutable_cominfos();  // present but empty: its required fields are missing
    EXPECT_FALSE(joined.IsInitialized());
    CommunityPack::InviteJoinCommunityResponse_s2dest parsed;
    // Partial serialization leaves out the required check, so the incomplete record reaches the
    // parser, which applies the check to nested records as well. The empty string fails next for
    // want of the record itself.
    EXPECT_FALSE(parsed.ParseFromString(joined.SerializePartialAsString()));
    EXPECT_FALSE(parsed.ParseFromString(std::string()));
}

TEST(CommunityMsg, ApplicationMessagesShareTheirFields) {
    CommunityPack::AddCommunityRequest_c2s apply;
    apply.set_memid(3);
    apply.set_realname("\xE5\xBC\xA0");
    apply.set_communityno(12);
    apply.set_sequence(32767);
    apply.set_username("zhang@15");
    CommunityPack::AddCommunityRequest_s2c relayed;
    // Works because both messages give these fields the same numbers and types. The getters below
    // are needed next to the byte comparison: fields that landed among the unknown ones could be
    // written back unchanged and still compare equal.
    ASSERT_TRUE(relayed.ParseFromString(apply.SerializeAsString()));
    EXPECT_EQ(relayed.username(), "zhang@15");
    EXPECT_EQ(relayed.sequence(), 32767);
    EXPECT_EQ(relayed.SerializeAsString(), apply.SerializeAsString());
}

// The expected text carries the schema's own spelling, KickMemId rather than the lowercase
// accessor name, so a renamed or renumbered field in the .proto file shows up here.
TEST(CommunityMsg, ProtocDecodesTheSchemaFile) {
    CommunityPack::KickCommunityNotify_s2all kick;
    kick.set_memid(1);
    kick.set_kickmemid(2);
    kick.set_kickrealname("ab");
    kick.set_communityno(300);
    EXPECT_EQ(DecodeWithProtoc("CommunityMsg.proto", "CommunityPack.KickCommunityNotify_s2all",
                               kick.SerializeAsString()),
              "MemId: 1\nKickMemId: 2\nKickRealName: \"ab\"\nCommunityNo: 300\n");
}

}  // namespace
