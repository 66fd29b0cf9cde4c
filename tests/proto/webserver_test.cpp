// Web-visitor messages and the rules that apply them to the visitors the session knows.

#include <map>

#include <gtest/gtest.h>

#include "WebserverMsg.pb.h"
#include "proto/PacketHeader.h"
#include "proto/TempVisitorRules.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::HexOf;

// Stands in for the session's visitor list, rebuilt for each test so that changed states do not
// carry over.
class VisitorStates : public ::testing::Test {
protected:
    std::map<int32_t, int32_t> known_ = {{10, Msg::state_offline}, {11, Msg::state_online}};
    // Gives the rules a pointer to the stored state, or null for an unknown visitor. Using find
    // instead of the index operator matters, because the latter would insert the unknown id.
    VisitorStateSlot slot_ = [this](int32_t id) -> int32_t* {
        auto it = known_.find(id);
        return it == known_.end() ? nullptr : &it->second;
    };
};

TEST_F(VisitorStates, OnlyKnownVisitorsWhoseStateChangesAreAnnounced) {
    WebserverMsgPack::GetTempUserInfoResponse answer;
    answer.add_tempuser()->set_tempid(99);  // unknown
    answer.add_tempuser()->set_tempid(10);  // no TempState: online, was offline
    WebserverMsgPack::TempUserState* same = answer.add_tempuser();
    same->set_tempid(11);
    same->set_tempstate(Msg::state_online);
    // Of the three entries only 10 is reported: 99 is unknown, and 11 already had the state it was
    // sent.
    EXPECT_EQ(ApplyVisitorStates(answer, slot_), (std::vector<int32_t>{10}));
    // The rules write through the slot, so the stored state changes along with the report.
    EXPECT_EQ(known_[10], Msg::state_online);
    EXPECT_EQ(known_.count(99), 0u);

    WebserverMsgPack::TempStateNotifyS2c notice;
    notice.set_tempid(11);
    notice.set_tempstate(Msg::state_busy);
    EXPECT_EQ(ApplyVisitorStates(notice, slot_), (std::vector<int32_t>{11}));
    // The first call stored the busy state, so repeating the same notice changes nothing and
    // reports nothing.
    EXPECT_TRUE(ApplyVisitorStates(notice, slot_).empty());
    notice.set_tempid(98);
    EXPECT_TRUE(ApplyVisitorStates(notice, slot_).empty());
}

TEST(VisitorMessages, UnknownStateIsDroppedFromTheOptionalEntryButFailsTheRequiredNotice) {
    WebserverMsgPack::GetTempUserInfoResponse answer;
    // tempUser {TempId 10, TempState 7}
    ASSERT_TRUE(answer.ParseFromString(Bytes("0a 04 08 0a 10 07")));
    // State 7 is not in the enum, so the field counts as absent and its getter returns the
    // default, state_online. An entry with an unreadable state thus looks the same as one sent
    // without a state.
    EXPECT_FALSE(answer.tempuser(0).has_tempstate());
    EXPECT_EQ(answer.tempuser(0).tempstate(), Msg::state_online);

    WebserverMsgPack::TempStateNotifyS2c notice;
    // Here the state is required, so the same unknown number makes the parse fail.
    EXPECT_FALSE(notice.ParseFromString(Bytes("08 0a 10 07")));
    WebserverMsgPack::ShieldTempUserMsgResponse shield;
    EXPECT_FALSE(shield.ParseFromString(Bytes("08 01 10 02 18 02 20 01")));
}

TEST(VisitorMessages, ShieldAnswerIsOursOnlyWhenAddressedToUs) {
    struct Case {
        int32_t memId;
        bool result;
        bool announce;
        bool removeRecent;
    };
    // Our own id is 5. Success is announced and removes the recent entry, failure is announced but
    // keeps it, and an answer for member 6 does nothing even though it succeeded.
    const Case cases[] = {{5, true, true, true}, {5, false, true, false}, {6, true, false, false}};
    for (const Case& c : cases) {
        WebserverMsgPack::ShieldTempUserMsgResponse answer;
        answer.set_memid(c.memId);
        answer.set_shieldtempid(40);
        answer.set_result(c.result);
        const ShieldOutcome outcome = ShieldOutcomeFor(answer, 5);
        EXPECT_EQ(outcome.announce, c.announce) << c.memId << c.result;
        EXPECT_EQ(outcome.removeRecent, c.removeRecent) << c.memId << c.result;
    }
}

TEST(VisitorMessages, FirstContactTakesANonEmptySendName) {
    WebserverMsgPack::TempMessageW2c message;
    std::string name = "kept";
    // A missing name and an empty one are treated alike: the function returns false and leaves the
    // caller's name as it was.
    EXPECT_FALSE(FirstContactName(message, &name));
    message.set_sendname("");
    EXPECT_FALSE(FirstContactName(message, &name));
    EXPECT_EQ(name, "kept");
    // A multi-byte UTF-8 name must be taken over byte for byte.
    message.set_sendname("访客");
    ASSERT_TRUE(FirstContactName(message, &name));
    EXPECT_EQ(name, "访客");
}

TEST(VisitorMessages, TextToAVisitorTravelsUncompressed) {
    WebserverMsgPack::TempMessageC2w message;
    message.set_msgid("0AB1C2D3-0000-4000-8000-00000000000F");
    message.set_sendcompid(1);
    message.set_sendmemid(2);
    message.set_recvtempid(3);
    // Long and repetitive text would shrink greatly if it were compressed, so getting the same 600
    // characters from a plain parse shows that no such step took place.
    message.set_msgctn(std::string(600, 'a'));
    message.set_msgtype(0);
    WebserverMsgPack::TempMessageC2w parsed;
    ASSERT_TRUE(parsed.ParseFromString(SerializeBody(message)));
    EXPECT_EQ(parsed.msgctn(), std::string(600, 'a'));
    // The time was not set by the sender and stays absent; serialising does not fill it in.
    EXPECT_FALSE(parsed.has_msgtime());
}

}  // namespace
