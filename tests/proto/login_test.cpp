// Login messages and the sign-in and presence rules built on them.

#include <gtest/gtest.h>

#include "LoginMsg.pb.h"
#include "proto/PacketHeader.h"
#include "proto/SessionRules.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::HexOf;

// UserArray is declared unpacked, so 7, 19 and 42 each follow their own tag 10. Packed input under
// tag 12 fills the same list, and serializing it again gives the unpacked bytes.
TEST(LoginMessages, IdListsAreWrittenOneTagPerIdAndReadPackedToo) {
    LoginMsgPack::GetUserNameSexRequest request;
    request.set_memid(1);
    for (int id : {7, 19, 42}) {
        request.add_userarray(id);
    }
    request.set_mode(Msg::login_pc);
    EXPECT_EQ(HexOf(SerializeBody(request)), "08 01 10 07 10 13 10 2a 18 00");

    LoginMsgPack::GetUserNameSexRequest packed;
    ASSERT_TRUE(packed.ParseFromString(Bytes("08 01 12 03 07 13 2a 18 00")));
    ASSERT_EQ(packed.userarray_size(), 3);
    EXPECT_EQ(SerializeBody(packed), SerializeBody(request));
}

TEST(LoginMessages, LoginResponseRecordsAreOptionalButMustBeCompleteWhenPresent) {
    LoginMsgPack::LoginResponse answer;
    // One answer object serves all the parses in this test; ParseFromString clears it first, so
    // nothing carries over from one step to the next.
    ASSERT_TRUE(answer.ParseFromString(Bytes("08 01")));
    EXPECT_TRUE(answer.result());
    EXPECT_FALSE(answer.has_userdetail());
    EXPECT_EQ(answer.userdetail().memid(), 0);  // reads as the empty record
    EXPECT_FALSE(answer.has_version());

    // UserDetail {MemId 5, CompId 6} lacks the required UserName.
    EXPECT_FALSE(answer.ParseFromString(Bytes("08 01 1a 04 08 05 10 06")));
    // With the user name added, the record grows from 4 to 7 bytes. 2a 03 introduces the version
    // text in field 5.
    ASSERT_TRUE(answer.ParseFromString(Bytes("08 01 1a 07 08 05 10 06 1a 01 75 2a 03 35 2e 39")));
    EXPECT_EQ(answer.userdetail().username(), "u");
    EXPECT_EQ(answer.version(), "5.9");
}

TEST(LoginMessages, AnUnknownLoginModeFailsTheKickNotice) {
    LoginMsgPack::KickMemberNotify kick;
    // Mode 3 is login_mac. 9 is no login mode, and because the field is required the whole notice
    // is rejected.
    EXPECT_TRUE(kick.ParseFromString(Bytes("08 05 10 03")));
    EXPECT_FALSE(kick.ParseFromString(Bytes("08 05 10 09")));
}

TEST(LoginMessages, ClearingTheSignatureSendsTheMemberIdOnly) {
    LoginMsgPack::UpdateMyWorkSign sign;
    sign.set_memid(300);
    // The signature is optional and left unset, so only field 1 with 300 (ac 02) goes out. The
    // answer likewise parses without one.
    EXPECT_EQ(HexOf(SerializeBody(sign)), "08 ac 02");
    LoginMsgPack::UpdateMyWorkSignResp answer;
    ASSERT_TRUE(answer.ParseFromString(Bytes("08 01")));
    EXPECT_FALSE(answer.has_worksign());
}

TEST(LoginMessages, PresenceNoticeCarriesTheTerminalAsAPlainNumber) {
    // Info {LoginMode 7, UserState 9}: neither is checked against its enumeration.
    LoginMsgPack::MemberStateNotify notice;
    // 7 and 9 lie beyond the declared login modes and user states, so code that uses these numbers
    // has to cope with values it does not know.
    ASSERT_TRUE(notice.ParseFromString(Bytes("08 04 12 04 08 07 10 09")));
    EXPECT_EQ(notice.info().loginmode(), 7);
    EXPECT_EQ(notice.info().userstate(), 9);
}

TEST(SessionRules, ReleaseCheckComparesTheFirstNonEmptyPart) {
    struct Case {
        const char* server;
        bool accepted;
    };
    const Case cases[] = {{"5.9.0.100", true}, {"5.5.3.001", true}, {".5.", true},  {"5", true},
                          {"6.0.0.1", false},  {"", false},         {"...", false}, {"05.5", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReleaseAccepted(c.server), c.accepted) << c.server;
    }
    // The second argument is the client's own release; without a usable part in it nothing
    // matches.
    EXPECT_FALSE(ReleaseAccepted("5.1", "..."));
}

TEST(SessionRules, PortsTerminalsAndCardPrivacy) {
    // Only the low 16 bits form the port: 73192 - 65536 = 7656. A value that already fits is
    // unchanged.
    EXPECT_EQ(LoginServerPort(73192), 7656);
    EXPECT_EQ(LoginServerPort(8000), 8000);

    for (int mode : {Msg::login_pc, Msg::login_mac}) {
        EXPECT_TRUE(IsDesktopLoginMode(mode)) << mode;
    }
    // The other declared modes, followed by two numbers outside the enumeration.
    for (int mode : {1, 2, 4, 5, 9, -1}) {
        EXPECT_FALSE(IsDesktopLoginMode(mode)) << mode;
    }

    struct Case {
        int privateAuth;
        bool sameOrganisation;
        bool visible;
    };
    // Public details are visible to anyone, protected ones only within the same organisation, and
    // private ones not even there. An unknown setting such as 7 is treated like private.
    const Case cases[] = {{Msg::attr_public, false, true},   {Msg::attr_public, true, true},
                          {Msg::attr_protected, true, true}, {Msg::attr_protected, false, false},
                          {Msg::attr_private, true, false},  {7, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ContactDetailsVisible(c.privateAuth, c.sameOrganisation), c.visible)
            << c.privateAuth << " " << c.sameOrganisation;
    }
}

}  // namespace
