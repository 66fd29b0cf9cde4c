/*
 * Pins the wire form of discussion group messages and the conditions under which they parse.
 * Member lists are packed in the create and invite requests but unpacked in the add notice, and
 * the tests check that either form is accepted on input. Further tests drop required fields, also
 * deep inside a nested user record, and read a request's bytes as the matching notice to show that
 * the two agree on fields. The last one compares a decoder's text for a create request.
 */
#include <string>

#include <gtest/gtest.h>

#include "DiscGroupMsg.pb.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::DecodeWithProtoc;

TEST(DiscGroupMsg, CreateRequestWritesItsMembersPacked) {
    DiscGroupPack::CreateDiscGroupRequest create;
    create.set_memid(7);
    create.set_discgroupname("ab");
    create.add_discgroupuser(5);
    create.add_discgroupuser(300);
    // 1A 03 is field 3 with three bytes of ids: 05, then AC 02 for 300.
    const std::string golden = Bytes("08 07 12 02 61 62 1A 03 05 AC 02");
    EXPECT_EQ(create.SerializeAsString(), golden);

    DiscGroupPack::CreateDiscGroupRequest unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(Bytes("08 07 12 02 61 62 18 05 18 AC 02")));
    EXPECT_EQ(unpacked.SerializeAsString(), golden);

    // An emptied packed list leaves neither a tag nor a zero length behind.
    create.clear_discgroupuser();
    EXPECT_EQ(create.SerializeAsString(), Bytes("08 07 12 02 61 62"));

    DiscGroupPack::InviteJoinDiscGroup invite;
    invite.set_memid(7);
    invite.set_discgroupno(9);
    invite.add_discusers(1);
    invite.add_discusers(2);
    EXPECT_EQ(invite.SerializeAsString(), Bytes("08 07 10 09 1A 02 01 02"));
}

// Here each member has its own tag 18. Packed input under tag 1A fills the same list, and the
// notice parses although DistName is absent, so readers must allow for a missing name.
TEST(DiscGroupMsg, NotifyWritesItsMembersUnpacked) {
    DiscGroupPack::AddDiscGroupNotify notify;
    notify.set_did(3);
    notify.set_createid(7);
    notify.add_member(5);
    notify.add_member(300);
    EXPECT_EQ(notify.SerializeAsString(), Bytes("08 03 10 07 18 05 18 AC 02"));

    DiscGroupPack::AddDiscGroupNotify packedInput;
    ASSERT_TRUE(packedInput.ParseFromString(Bytes("08 03 10 07 1A 03 05 AC 02")));
    EXPECT_EQ(packedInput.member_size(), 2);
    EXPECT_FALSE(packedInput.has_distname());
}

TEST(DiscGroupMsg, RequiredFields) {
    DiscGroupPack::CreateDiscGroupResponse refused;
    refused.set_result(false);
    // Zigzag coding turns -2 into 03.
    refused.set_errcode(-2);
    EXPECT_EQ(refused.SerializeAsString(), Bytes("08 00 10 03"));

    DiscGroupPack::CreateDiscGroupResponse withoutResult;
    // The error code alone is not enough: field 1, the result, is required.
    EXPECT_FALSE(withoutResult.ParseFromString(Bytes("10 03")));

    DiscGroupPack::KickGroupNotify_s2opr kicked;
    // Field 2 is skipped in these bytes, which is allowed because the error code is optional; 18
    // 05 is the kicked member.
    ASSERT_TRUE(kicked.ParseFromString(Bytes("08 01 18 05 20 09")));
    EXPECT_FALSE(kicked.has_errcode());
    EXPECT_EQ(kicked.kickmemid(), 5);

    // A new user whose brief lacks its account name spoils the whole notice.
    DiscGroupPack::InviteJoinDiscGroupNotify joined;
    joined.set_discgroupno(9);
    // The pointer refers to a record owned by joined, so setting the user name further down
    // completes that same message, and it must not outlive joined.
    Msg::UserBrief* brief = joined.add_newusers()->mutable_userbrf();
    brief->set_memid(5);
    brief->set_realname("r");
    brief->set_sex(Msg::female);
    DiscGroupPack::InviteJoinDiscGroupNotify parsed;
    EXPECT_FALSE(parsed.ParseFromString(joined.SerializePartialAsString()));
    brief->set_username("u@1");
    ASSERT_TRUE(parsed.ParseFromString(joined.SerializeAsString()));
    EXPECT_EQ(parsed.newusers(0).userbrf().username(), "u@1");
}

TEST(DiscGroupMsg, LeaveAndKickNoticesShareTheirRequestsFields) {
    DiscGroupPack::KickGroupNotify_c2s kick;
    kick.set_memid(1);
    kick.set_kickmemid(2);
    kick.set_discgroupno(3);
    DiscGroupPack::KickGroupNotify_s2all all;
    // A successful parse also shows that the notice requires nothing the request does not supply.
    ASSERT_TRUE(all.ParseFromString(kick.SerializeAsString()));
    EXPECT_EQ(all.kickmemid(), 2);

    DiscGroupPack::LeaveDiscGroup leave;
    leave.set_memid(1);
    leave.set_discgroupno(3);
    DiscGroupPack::LeaveDiscGroupNotify left;
    ASSERT_TRUE(left.ParseFromString(leave.SerializeAsString()));
    EXPECT_EQ(left.discgroupno(), 3);
}

TEST(DiscGroupMsg, ProtocDecodesTheSchemaFile) {
    DiscGroupPack::CreateDiscGroupRequest create;
    create.set_memid(7);
    create.set_discgroupname("ab");
    create.add_discgroupuser(5);
    create.add_discgroupuser(300);
    // The packed list is printed as one line per id, so this text alone does not reveal how the
    // list was encoded.
    EXPECT_EQ(DecodeWithProtoc("DiscGroupMsg.proto", "DiscGroupPack.CreateDiscGroupRequest",
                               create.SerializeAsString()),
              "MemId: 7\nDiscGroupName: \"ab\"\nDiscGroupUser: 5\nDiscGroupUser: 300\n");
}

}  // namespace
