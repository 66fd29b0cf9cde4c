// The request builders: each one's code and body, decoded field by field, against the own records of a
// small signed-in session; the content rules of chat messages and bulletins; the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "ChatMsg.pb.h"
#include "CommunityMsg.pb.h"
#include "Msg.pb.h"
#include "NetTestSupport.h"
#include "OrganizeMsg.pb.h"
#include "PushMsg.pb.h"
#include "core/session/CSessionData.h"

using nettest::DecodeFields;
using nettest::EngineLog;
using nettest::RecordingEngine;
using nettest::Word;

namespace {

// Serialised, this font is the x0800100C18002000280030FF01 seen in the chat and bulletin rows: 10
// 0C is field 2 with size 12, 30 FF 01 is field 6 with colour 255 (127 + 128), and the other four
// fields are 0. The zeros are on the wire because the fields were set explicitly.
ChatMsgPack::TxtFontAttr Font() {
    ChatMsgPack::TxtFontAttr font;
    font.set_fontfam(Msg::FF_Song);
    font.set_fontsz(Msg::FS_12);
    font.set_fontwei(Msg::FW_Normal);
    font.set_fontline(Msg::FU_Normal);
    font.set_fontitalic(Msg::FI_Normal);
    font.set_fontcolor(255);
    return font;
}

// Signed in as member 501 ("zhang", shown as 张三) of company 77; the company record says 78, so the
// requests that take the company's own id show which record they read.
struct BuilderFixture : ::testing::Test {
    BuilderFixture() : log(std::make_shared<EngineLog>()) {
        app.SetEngine(new RecordingEngine(log));
        // A fixed clock makes the time fields predictable. Chat and visitor messages show it as
        // 2000, not 1000, because DecodeFields prints the raw varint, and protobuf's zigzag coding
        // for signed fields stores 1000 as 2000.
        app.SetServerClock([] { return int64_t{1000}; });
        app.Start();
        Msg::UserInfo me;
        me.set_memid(501);
        me.set_compid(77);
        me.set_username("zhang");
        // The gaps and the x are deliberate. The community list request must skip the empty pieces
        // and send x0C22 (12 and 34), and it must drop the non-numeric group and send x0506 (5 and
        // 6).
        me.set_memcommunity("12,,34,");
        me.set_memgroup("5,x,6");
        session.SetMyUserInfo(me);
        Msg::CompanyInfo company;
        // Rows ending in 78, such as the authority and department changes, read this record. Rows
        // with 77, such as the logo, stock refresh and visitor requests, read the user record
        // above.
        company.set_compid(78);
        company.set_companyname("Acme");
        session.SetMyCompanyInfo(company);
        session.ClearOrganization();
        session.AddMember(Member(501, L"张三"));
        // The display name 张三 comes from this member record, while "zhang" comes from the user
        // record. Requests may carry either or both: adding an external contact sends the first in
        // field 5 and the second in field 7.
        session.SetMyMember(session.FindMember(501));
        // Members 601 and 701 live in different stores so that the kick rows exercise the name
        // lookup: 601 is found as a colleague, 701 through the brief record below, and 999 in
        // neither, which still sends the request with an empty name.
        session.AddMember(Member(601, L"Li"));
        auto* outsider = new CUserBriefData(701);
        outsider->SetRealName(L"Wang");
        session.AddUserBrief(outsider);
        // The modify authority call passes only the id and the rights text. The name Buyer at the
        // end of its expected body has to come from this record.
        auto* authority = new CAuthRecord;
        authority->AuthId = 10005;
        authority->AuthName = L"Buyer";
        session.AddAuthRecord(authority);
    }
    // The session is a member of the fixture, so unlike the process-wide instance it needs no
    // reset here.
    ~BuilderFixture() override { app.Stop(); }
    static COrgMemData* Member(int id, const wchar_t* name) {
        auto* member = new COrgMemData;
        member->MemId = id;
        member->DepId = 1;
        member->SetRealName(name);
        return member;
    }
    // Returns the packets sent since the previous call, so each caller sees only the result of its
    // own requests.
    std::vector<std::string> Sent() { return sent.Next(); }

    std::shared_ptr<EngineLog> log;
    // Declared before app, which is built on it: the session is constructed first and destroyed
    // last.
    CSessionData session;
    COperatorApp app{session};
    nettest::SentPackets sent{app, log};
};

struct BuilderCase {
    const char* name;
    // A std::function and not a plain function pointer, because some rows capture info or font
    // from the test by reference.
    std::function<bool(COperatorApp&)> call;
    uint32_t code;
    // Expected body in DecodeFields notation: numbers plain, text in quotes, other bytes as x and
    // hex. Repeated fields appear once per element, or as one hex run when packed. An unset field
    // is missing altogether, while a field set to empty text shows as ''. ME stands for the user's
    // display name.
    const char* fields;
};

// Written as hex because DecodeFields shows these six non-ASCII bytes that way and not as quoted
// text.
const char* const kMe = "xE5BCA0E4B889";  // 张三 in UTF-8

// Replaces each ME in an expected body with kMe. The loop ends because kMe itself contains no ME.
// A row whose literal text contained those two capitals would be altered too, so test data must
// avoid them.
std::string Named(const char* fields) {
    std::string text = fields;
    for (size_t at; (at = text.find("ME")) != std::string::npos;) {
        text.replace(at, 2, kMe);
    }
    return text;
}

TEST_F(BuilderFixture, EveryBuilderWritesItsCodeAndFields) {
    // Nested in field 1 as x08F50312015A1801: 08 F5 03 is member 501, 12 01 5A is the name Z, and
    // 18 01 is the sex. The builder adds the company 77 from the user record.
    Msg::UpdateMemInfo info;
    info.set_memid(501);
    info.set_realname("Z");
    info.set_sex(Msg::female);
    const ChatMsgPack::TxtFontAttr font = Font();
    // The chat call takes no font argument, so this is where its expected font comes from.
    // Bulletins receive the same font as a parameter.
    app.SetChatFont(font);
    const std::vector<BuilderCase> cases = {
        {"organize", [](COperatorApp& a) { return a.SendOrganizeRequest(78, 501); }, 1003, "1:78 2:501 3:0"},
        {"contact", [](COperatorApp& a) { return a.SendContactRequest(); }, 1005, "1:501 2:0"},
        {"community list", [](COperatorApp& a) { return a.SendCommunityGroupRequest(); }, 1007,
         "1:501 2:x0C22 3:x0506 4:0"},
        {"name sex",
         [](COperatorApp& a) {
             // Passed out of order on purpose: the ids must go out ascending, as 3, 5, 9, each in
             // its own field 2.
             return a.SendGetUserNameSexRequest({9, 3, 5});
         },
         1009, "1:501 2:3 2:5 2:9 3:0"},
        {"member info", [](COperatorApp& a) { return a.SendMemberInfoRequest(601); }, 1012,
         "1:501 2:601 3:0"},
        {"update info", [&](COperatorApp& a) { return a.SendUpdateMyInfo(info); }, 1014,
         "1:x08F50312015A1801 2:0 3:77"},
        {"head icon", [](COperatorApp& a) { return a.SendUpdateMyHeadIcon("http://h/p.png"); }, 1016,
         "1:501 2:'http://h/p.png'"},
        {"full duplex", [](COperatorApp& a) { return a.SendFullDuplex(601, "ab"); }, 1020,
         "1:501 2:601 3:'ab' 4:0"},
        {"state", [](COperatorApp& a) { return a.SendGetUserInfoStateRequest({7}); }, 1025, "1:501 2:7 3:0"},
        {"work sign empty", [](COperatorApp& a) { return a.SendUpdateMyWorkSign(""); }, 1029, "1:501"},
        {"work sign", [](COperatorApp& a) { return a.SendUpdateMyWorkSign("hi"); }, 1029, "1:501 2:'hi'"},
        {"add group", [](COperatorApp& a) { return a.SendAddContactGroupRequest(101, 1, "Friends"); }, 1101,
         "1:501 2:101 3:1 4:'Friends'"},
        {"rename group", [](COperatorApp& a) { return a.SendModifyContactGroupName(101, "Mates"); }, 1103,
         "1:501 2:101 3:'Mates'"},
        {"delete group", [](COperatorApp& a) { return a.SendDeleteContactGroup(101); }, 1105, "1:501 2:101"},
        {"add to internal", [](COperatorApp& a) { return a.SendAddMemberToInternalGroup(101, 601); }, 1107,
         "1:501 2:101 3:xD904"},
        {"add external",
         [](COperatorApp& a) { return a.SendAddExternalContactRequest(102, "wang", "hello"); }, 1109,
         "1:501 2:102 3:'wang' 4:'Acme' 5:ME 6:'hello' 7:'zhang' 8:0"},
        {"answer external",
         [](COperatorApp& a) { return a.SendAddExternalContactResponse(701, 3, "", 102, 0); }, 1112,
         "1:701 2:3 4:'zhang' 5:501 7:102 8:0 9:0"},
        {"answer external note",
         [](COperatorApp& a) { return a.SendAddExternalContactResponse(701, 3, "ok", 102, 1); }, 1112,
         "1:701 2:3 4:'zhang' 5:501 6:'ok' 7:102 8:1 9:0"},
        {"delete contact", [](COperatorApp& a) { return a.SendDeleteContactRequest(701, 1, 102); }, 1115,
         "1:501 2:'zhang' 3:701 4:1 5:102"},
        {"add by account", [](COperatorApp& a) { return a.SendAddToInternalGroupByAccount(101, "li"); }, 1120,
         "1:501 2:101 3:'li'"},
        {"move contact", [](COperatorApp& a) { return a.SendMoveContactToGroup(101, 102, 601); }, 1122,
         "1:501 2:101 3:102 4:601"},
        {"create community",
         [](COperatorApp& a) { return a.SendCreateCommunityRequest("Traders", "", {601}, {701}, 2); }, 1201,
         "1:501 2:'Traders' 4:601 5:701 6:2 7:0 8:ME 9:78"},
        {"invite",
         [](COperatorApp& a) {
             // Here the ids are sorted and packed: D9 04 DA 04 is 601 then 602, and BD 05 is 61 +
             // 5 * 128 = 701. Colleagues go in field 5 and outsiders in field 6.
             return a.SendInviteJoinCommunity({602, 601}, {701}, "Traders", 9000);
         },
         1203, "1:501 2:ME 3:'Traders' 4:9000 5:xD904DA04 6:xBD05 7:77"},
        {"invite answer",
         [](COperatorApp& a) { return a.SendInviteJoinCommunityResponse(9000, 601, "Traders", 1); }, 1206,
         "1:601 2:501 3:'zhang' 4:9000 5:'Traders' 6:1"},
        {"dismiss", [](COperatorApp& a) { return a.SendDismissCommunityNotify(9000); }, 1213, "1:501 2:9000"},
        {"leave", [](COperatorApp& a) { return a.SendLeaveCommunityNotify(9000); }, 1215,
         "1:501 2:ME 3:9000"},
        {"kick colleague", [](COperatorApp& a) { return a.SendKickCommunityNotify(9000, 601); }, 1218,
         "1:501 2:601 3:'Li' 4:9000"},
        {"kick outsider", [](COperatorApp& a) { return a.SendKickCommunityNotify(9000, 701); }, 1218,
         "1:501 2:701 3:'Wang' 4:9000"},
        {"kick nobody", [](COperatorApp& a) { return a.SendKickCommunityNotify(9000, 999); }, 1218,
         "1:501 2:999 3:'' 4:9000"},
        {"community admin", [](COperatorApp& a) { return a.SendSetCommunityAuthority(601, 9000, 0); }, 12010,
         "1:501 2:601 3:9000 4:0"},
        {"join answer", [](COperatorApp& a) { return a.SendAddCommunityResponse(9000, 55, 601, 0); }, 1225,
         "1:601 2:9000 3:55 4:0 5:501"},
        {"silence", [](COperatorApp& a) { return a.SendSetCommunitySilenced(9000, 1); }, 1228,
         "1:501 2:9000 3:1"},
        {"modify community", [](COperatorApp& a) { return a.SendModifyCommunityInfo(9000, "T2", "note", 1); },
         1231, "1:501 2:9000 3:'T2' 4:'note' 5:1"},
        {"find community", [](COperatorApp& a) { return a.SendFindCommunityInfo(9000); }, 1234,
         "1:9000 2:501 3:0"},
        {"create group",
         [](COperatorApp& a) {
             // Also given in reverse and expected ascending in one packed field.
             return a.SendCreateDiscGroupRequest("G", {602, 601});
         },
         1301, "1:501 2:'G' 3:xD904DA04"},
        {"invite group", [](COperatorApp& a) { return a.SendInviteJoinDiscGroup({601}, 44); }, 1304,
         "1:501 2:44 3:xD904"},
        {"leave group", [](COperatorApp& a) { return a.SendLeaveDiscGroup(44); }, 1306, "1:501 2:44"},
        {"kick group", [](COperatorApp& a) { return a.SendKickGroupNotify(44, 601); }, 1308,
         "1:501 2:601 3:44"},
        {"chat", [](COperatorApp& a) { return a.SendChatMessage(1, 601, "hi", 2); }, 1401,
         "1:1 2:501 3:601 4:x0800100C18002000280030FF01 5:'hi' 7:0 8:2000 9:0"},
        {"offline", [](COperatorApp& a) { return a.SendOfflineMessageRequest(); }, 1403, "1:501 2:0"},
        {"add department",
         [](COperatorApp& a) { return a.SendAddOrganizeDepartment(OrganizePack::AddOrganizeDepartment()); },
         1404, ""},
        {"add member",
         [](COperatorApp& a) { return a.SendAddOrganizeMember(OrganizePack::AddOrganizeMember()); }, 1406,
         ""},
        {"move member", [](COperatorApp& a) { return a.SendMoveMemberToOther(601, 3, 7); }, 1408,
         "1:501 2:601 3:0 4:3 5:7 6:78"},
        {"move department", [](COperatorApp& a) { return a.SendMoveDepartmentToOther(3, 1, 2); }, 1408,
         "1:501 2:3 3:1 4:1 5:2 6:78"},
        {"remove member", [](COperatorApp& a) { return a.SendRemoveMember(601); }, 1410,
         "1:501 2:601 3:0 4:78"},
        {"remove department", [](COperatorApp& a) { return a.SendRemoveDepartment(3); }, 1410,
         "1:501 2:3 3:1 4:78"},
        {"modify member",
         [](COperatorApp& a) {
             // Empty arguments leave their fields out, so 7 is absent. The rest do not follow
             // argument order: the final 1 lands in field 5, 10001 in field 6, the mail address in
             // field 8 and "123" in field 9.
             return a.SendModifyMemberInfo(601, "Li", "", "123", "", "", "", "a@b", 10001, 1);
         },
         1412, "1:501 2:78 3:601 4:'Li' 5:1 6:10001 8:'a@b' 9:'123'"},
        {"modify department",
         [](COperatorApp& a) { return a.SendModifyDepartmentInfo(3, "Sales", "", "", "w", "", ""); }, 1414,
         "1:501 2:3 3:78 4:'Sales' 7:'w'"},
        {"member password",
         [](COperatorApp& a) { return a.SendModifyMemberPassword(601, "E1DB6F0379E148A24BE84916D1457BD0"); },
         1416, "1:501 2:601 3:'E1DB6F0379E148A24BE84916D1457BD0'"},
        {"admin list", [](COperatorApp& a) { return a.SendGetAllMemberByAdmin(); }, 1418, "1:501 2:78"},
        {"add authority", [](COperatorApp& a) { return a.SendAddOrganizeAuthInfo("Clerk", "110"); }, 1420,
         "1:501 2:'Clerk' 3:'110' 4:78"},
        {"modify authority", [](COperatorApp& a) { return a.SendModifyOrganizeAuthInfo(10005, "0101"); },
         1422, "1:501 2:78 3:x08954E1204303130311A054275796572"},
        {"delete authority", [](COperatorApp& a) { return a.SendDeleteOrganizeAuthInfo(10005); }, 1424,
         "1:501 2:10005 3:78"},
        {"hide departments",
         [](COperatorApp& a) {
             // Unlike the sorted lists above, this one keeps the caller's order, 602 before 601.
             return a.SendModifyDepartmentHideInfo({602, 601}, {3});
         },
         1426, "1:501 2:78 3:602 3:601 4:3"},
        {"everyone's presence", [](COperatorApp& a) { return a.SendGetAllContactLoginInfoRequest(); }, 1428,
         "1:501 2:0"},
        {"own state", [](COperatorApp& a) { return a.SendMemberStateNotify(2); }, 1430, "1:501 2:x08001002"},
        {"shake", [](COperatorApp& a) { return a.SendShakeMsgNotify(601); }, 1432, "1:501 2:601"},
        {"bulletin",
         [&](COperatorApp& a) {
             // The time is the last argument and not the session clock; 1000 again appears as 2000
             // through zigzag coding. No receipt is asked for, so field 12 is 0 and field 13 is
             // absent.
             return a.SendWebNotifyMsg("Li", "body", "Title", {601}, {701}, true, false, "", font, 1000);
         },
         1434,
         "2:501 3:'Li' 4:x0800100C18002000280030FF01 5:'body' 6:0 7:2000 8:'Title' 9:601 10:701 11:1 12:0 "
         "14:0"},
        {"bulletin receipt",
         [&](COperatorApp& a) {
             // The counterpart of the row above: without recipients fields 9 and 10 disappear, the
             // receipt flag brings its id r9 in field 13, and the time -1 is zigzag coded as 1.
             return a.SendWebNotifyMsg("", "b", "T", {}, {}, false, true, "r9", font, -1);
         },
         1434, "2:501 3:'' 4:x0800100C18002000280030FF01 5:'b' 6:0 7:1 8:'T' 11:0 12:1 13:'r9' 14:0"},
        {"get receipt", [](COperatorApp& a) { return a.SendGetNotifyReceipt("r1"); }, 1437,
         "1:501 2:'r1' 3:0"},
        {"send receipt", [](COperatorApp& a) { return a.SendNotifyReceipt("r1"); }, 1439, "1:501 2:'r1' 3:0"},
        {"delete receipt", [](COperatorApp& a) { return a.SendDeleteNotifyReceipt("r1"); }, 1441,
         "1:501 2:'r1'"},
        {"push settings", [](COperatorApp& a) { return a.SendSetPushInfo(",601,", 1, 0, 2); }, 1442,
         "1:501 2:x084D12052C3630312C180120002802 3:0"},
        {"heartbeat", [](COperatorApp& a) { return a.SendHeartBeat(); }, 1500, "1:0"},
        {"inquiry", [](COperatorApp& a) { return a.SendXunjiaInfo(PushPack::XunjiaInfo_c2s()); }, 1601, ""},
        {"quotation", [](COperatorApp& a) { return a.SendBaojiaInfo(PushPack::BaojiaInfo_c2s()); }, 1604, ""},
        {"stock refresh", [](COperatorApp& a) { return a.SendIcKuRefreshRequest(); }, 1608, "1:501 2:77 3:0"},
        {"company", [](COperatorApp& a) { return a.SendModifyCompanyInfo("Acme", "AC", "", "555", "", ""); },
         1610, "1:501 2:77 3:0 4:'Acme' 5:'AC' 7:'555'"},
        {"logo empty", [](COperatorApp& a) { return a.SendUpdateCompLogoInfo(""); }, 1612, "1:501 2:77"},
        {"logo", [](COperatorApp& a) { return a.SendUpdateCompLogoInfo("http://l"); }, 1612,
         "1:501 2:77 3:'http://l'"},
        {"offline purchases", [](COperatorApp& a) { return a.SendGetOfflineQqBuyInfo(); }, 1626,
         "1:501 2:77 3:0"},
        {"visitor message", [](COperatorApp& a) { return a.SendTempMessage(88, "yo", 2, "ID1"); }, 6003,
         "1:'ID1' 2:77 3:501 4:88 5:'yo' 6:2000 7:0"},
        {"visitor info",
         [](COperatorApp& a) {
             // Visitor ids are sorted as well: 88 goes out before 89.
             return a.SendGetTempUserInfoRequest({89, 88});
         },
         6007, "1:77 2:501 3:88 3:89"},
        {"shield visitor", [](COperatorApp& a) { return a.SendShieldTempUserMsgRequest(88, 1); }, 6009,
         "1:77 2:501 3:88 4:1"},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.call(app));
        auto packets = Sent();
        // The log is read after every call, so this proves one packet per builder, with nothing
        // left over from the row before.
        ASSERT_EQ(packets.size(), 1u);
        const std::string& packet = packets[0];
        ASSERT_GE(packet.size(), 12u);
        EXPECT_EQ(Word(packet, 0), c.code);
        EXPECT_EQ(Word(packet, 4), 0u);  // only receipts carry an id
        EXPECT_EQ(Word(packet, 8), 0u);
        EXPECT_EQ(DecodeFields(packet.substr(12)), Named(c.fields));
    }
}

TEST_F(BuilderFixture, JoinRequestsCarryDistinctSequences) {
    std::set<uint64_t> sequences;
    for (int i = 0; i < 50; ++i) {
        // The clock stands still at 1000, so the sequences cannot get their differences from the
        // time alone.
        ASSERT_TRUE(app.SendAddCommunityRequest(9000));
    }
    for (const std::string& packet : Sent()) {
        CommunityPack::AddCommunityRequest_c2s request;
        ASSERT_TRUE(request.ParseFromString(packet.substr(12)));
        EXPECT_EQ(request.memid(), 501);
        EXPECT_EQ(request.username(), "zhang");
        EXPECT_EQ(request.communityno(), 9000);
        // Checked before the cast below, which would turn a negative value into a huge positive
        // one.
        EXPECT_GE(request.sequence(), 0);
        sequences.insert(static_cast<uint64_t>(request.sequence()));
    }
    // The set drops duplicates, so fewer than 50 entries means that a sequence was repeated.
    EXPECT_EQ(sequences.size(), 50u);
}

TEST_F(BuilderFixture, ChatContentIsCompressedAboveFiveHundredBytesAndRefusedAboveTwoMebibytes) {
    struct SizeCase {
        size_t length;
        bool accepted;
        int compressed;
    };
    // Both sides of each limit: 500 bytes stay plain and 501 are compressed; 2097152 (2 * 1024 *
    // 1024) is accepted and one byte more is refused. The limit counts the uncompressed length,
    // since the repeated letter would shrink far below it. The -1 in the refused row is never
    // compared.
    for (const SizeCase& c :
         std::vector<SizeCase>{{500, true, 0}, {501, true, 1}, {2097152, true, 1}, {2097153, false, -1}}) {
        SCOPED_TRACE(c.length);
        std::string content(c.length, 'a');
        EXPECT_EQ(app.SendChatMessage(Msg::Chat_Personal, 601, content.data(), content.size()), c.accepted);
        EXPECT_EQ(app.SendWebNotifyMsg("Li", content, "T", {601}, {}, false, false, "", Font(), 5),
                  c.accepted);
        // Collects both sends together in call order: the chat message is packet 0 and the
        // bulletin packet 1. A refused length must leave neither.
        auto packets = Sent();
        ASSERT_EQ(packets.size(), c.accepted ? 2u : 0u);
        if (!c.accepted)
            continue;
        ChatMsgPack::ChatMessageInfo chat;
        ASSERT_TRUE(chat.ParseFromString(packets[0].substr(12)));
        EXPECT_EQ(chat.msgiscomp(), c.compressed);
        ChatMsgPack::WebNotifyMsg_c2s bulletin;
        ASSERT_TRUE(bulletin.ParseFromString(packets[1].substr(12)));
        EXPECT_EQ(bulletin.msgiscomp(), c.compressed);
    }
}

TEST_F(BuilderFixture, RefusedRequestsSendNothing) {
    // Exactly 2 MiB, a length that chat accepts because it compresses its content. The visitor
    // message and the work sign do not fit with it, since header and fields come on top.
    std::string huge(0x200000, 'x');
    EXPECT_FALSE(app.SendModifyOrganizeAuthInfo(4242, "1"));                // unknown authority
    EXPECT_FALSE(app.SendTempMessage(88, huge.data(), huge.size(), "ID"));  // over the engine's limit
    EXPECT_FALSE(app.SendUpdateMyWorkSign(huge));
    EXPECT_FALSE(app.SendChatMessage(9, 601, "x", 1));          // not a chat type
    EXPECT_FALSE(app.SendAddContactGroupRequest(101, 7, "G"));  // not a group type
    EXPECT_FALSE(app.SendShieldTempUserMsgRequest(88, 5));
    // Checked once for all six calls: a refusal has to happen before anything is queued, not
    // merely be reported through the return value.
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
