// One message of each schema file serialised by our generated code and decoded by protoc from the
// schema file itself, so the schema and the generated classes are checked against a decoder we did not
// write.

#include <gtest/gtest.h>

#include "ChatMsg.pb.h"
#include "DuplexMsg.pb.h"
#include "LbsMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "WebserverMsg.pb.h"
#include "proto/PacketHeader.h"
#include "session_wire.h"

namespace {

using session_testing::DecodeWithProtoc;

// One row of the comparison. The wire bytes are owned by the row, while the three pointers refer
// to string literals, so rows can be copied freely.
struct Decoded {
    const char* schema;
    // Must include the package, because protoc looks the type up by its full name.
    const char* type;
    std::string wire;
    // protoc prints set fields in field number order, one per line, with a newline after the last
    // one.
    const char* text;
};

// Builds the rows with our generated classes. The expected text is written by hand, not derived
// from the message, so a mistake in the classes cannot hide in both sides.
std::vector<Decoded> Messages() {
    std::vector<Decoded> cases;

    Msg::CommunityInfo community;
    community.set_cid(1001);
    community.set_createid(9);
    // Both id lists are plain text on the wire, so the outer commas here and their absence in the
    // member list must come back exactly.
    community.set_admins(",9,");
    community.set_member("9,12");
    community.set_attribute(Msg::comm_protected);
    community.set_communityname("Stock");
    community.set_issilenced(1);
    cases.push_back({"Msg.proto", "Msg.CommunityInfo", SerializeBody(community),
                     "CId: 1001\nCreateId: 9\nAdmins: \",9,\"\nMember: \"9,12\"\nAttribute: comm_protected\n"
                     "CommunityName: \"Stock\"\nIsSilenced: 1\n"});

    LoginMsgPack::LoginReq login;
    login.set_username("trader");
    login.set_password("E1DB6F0379E148A24BE84916D1457BD0");
    login.set_loginstate(Msg::state_online);
    login.set_mode(Msg::login_pc);
    cases.push_back({"LoginMsg.proto", "LoginMsgPack.LoginReq", SerializeBody(login),
                     "Username: \"trader\"\nPassword: \"E1DB6F0379E148A24BE84916D1457BD0\"\n"
                     "LoginState: state_online\nMode: login_pc\n"});

    LbsMsgPack::AccessLayerIpResponse access;
    access.set_result(true);
    // Negative numbers expose a mismatch in integer kind: -3 in zigzag form is 5 on the wire, and
    // a reader expecting plain int32 would print 5.
    access.set_errcode(-3);
    access.set_ip("10.0.0.8");
    // Above 65535, so a port held in 16 bits would come back as 7656.
    access.set_port(73192);
    cases.push_back({"LbsMsg.proto", "LbsMsgPack.AccessLayerIpResponse", SerializeBody(access),
                     "result: true\nErrCode: -3\nip: \"10.0.0.8\"\nport: 73192\n"});

    ChatMsgPack::ChatMessageInfo chat;
    chat.set_msgtype(Msg::Chat_Disc_Group);
    chat.set_sendid(5);
    chat.set_recvid(77);
    // The font record lives inside chat, and the pointer stays usable while chat does. protoc
    // prints it as an indented block.
    ChatMsgPack::TxtFontAttr* font = chat.mutable_txtattr();
    font->set_fontfam(Msg::FF_MicroSoftHeti);
    font->set_fontsz(Msg::FS_10);
    font->set_fontwei(Msg::FW_Bold);
    font->set_fontline(Msg::FU_Normal);
    font->set_fontitalic(Msg::FI_Italic);
    // Printed in decimal, hence 255 in the expected text.
    font->set_fontcolor(0x0000FF);
    chat.set_msgctn("[!3]");
    // Setting the field to 0 still marks it as present, so the line MsgIsComp: 0 appears.
    chat.set_msgiscomp(0);
    chat.set_msgtime(-2);
    // This schema spells the field mode, while LoginMsg.proto spells it Mode. The C++ setter is
    // the same for both, and the printed text is what tells them apart.
    chat.set_mode(Msg::login_pc);
    cases.push_back(
        {"ChatMsg.proto", "ChatMsgPack.ChatMessageInfo", SerializeBody(chat),
         "MsgType: Chat_Disc_Group\nSendId: 5\nRecvId: 77\nTxtAttr {\n  FontFam: FF_MicroSoftHeti\n"
         "  FontSz: FS_10\n  FontWei: FW_Bold\n  FontLine: FU_Normal\n  FontItalic: FI_Italic\n"
         "  FontColor: 255\n}\nMsgCtn: \"[!3]\"\nMsgIsComp: 0\nMsgTime: -2\nmode: login_pc\n"});

    WebserverMsgPack::ShieldTempUserMsgRequest shield;
    shield.set_compid(3);
    shield.set_memid(5);
    shield.set_shieldtempid(88);
    // This enum belongs to the message's own package, not to Msg, and is still printed by name.
    shield.set_type(WebserverMsgPack::Shield_Ip);
    cases.push_back({"WebserverMsg.proto", "WebserverMsgPack.ShieldTempUserMsgRequest", SerializeBody(shield),
                     "CompId: 3\nMemId: 5\nShieldTempId: 88\ntype: Shield_Ip\n"});

    DuplexMsg::DuplexSendFileByOffline offline;
    offline.set_fileurl("http://files/x");
    offline.set_filename("a.txt");
    // 20 * 1024 * 1024 bytes, which takes four varint bytes.
    offline.set_filesize(20971520);
    cases.push_back({"DuplexMsg.proto", "DuplexMsg.DuplexSendFileByOffline", SerializeBody(offline),
                     "fileurl: \"http://files/x\"\nfilename: \"a.txt\"\nfilesize: 20971520\n"});
    return cases;
}

TEST(ProtocDecode, OneMessagePerSchemaFile) {
    // The returned vector lives until the loop ends, so the references are valid. protoc is
    // started once per row.
    for (const Decoded& c : Messages()) {
        // A refused decode returns a marker text instead of throwing, so it shows up as an
        // ordinary mismatch labelled with the type.
        EXPECT_EQ(DecodeWithProtoc(c.schema, c.type, c.wire), c.text) << c.type;
    }
}

}  // namespace
