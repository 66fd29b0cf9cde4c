// Incoming chat through the real receive dispatcher: every chat type lands in the pending list with
// its sound, web visitors are added and asked about once, their states and shields are announced.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "../net/NetTestSupport.h"
#include <google/protobuf/stubs/logging.h>

#include "Msg.pb.h"
#include "PendingFixture.h"
#include "chat/CTwinklingMsgList.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "core/session/COrgMemData.h"
#include "core/session/CTempUserData.h"
#include "core/session/CUserBriefData.h"
#include "core/interfaces/IChatWindows.h"
#include "core/mainwindow/MainFrame.h"
#include "core/wire/ReceiveHandlers.h"
#include "proto/PacketHeader.h"

namespace {

using namespace pendingtest;

// Bodies that do not parse are part of these tests: the protocol runtime keeps quiet about them.
const bool kQuietProtobuf = (google::protobuf::SetLogHandler(nullptr), true);

// Builds the bytes that OnRecv accepts: the header carrying the message code, then the serialised
// body. The body is a plain string, so a test can also pass bytes that no message object would
// produce.
std::string Packet(uint32_t code, const std::string& body) {
    PacketHeader header;
    header.msgType = code;
    header.receiptId = 0;
    std::string packet;
    AppendPacketHeader(header, &packet);
    return packet + body;
}

// Feeds packets straight into the parser, with no network. What the parser sends is read from the
// engine's log, what it announces from the post box, and what it leaves waiting from the shared
// pending list.
class RoutingTest : public StoreAndTrayTest {
protected:
    void SetUp() override {
        StoreAndTrayTest::SetUp();
        // After the window model's reset, which the store-and-tray set-up starts with.
        postBox = std::make_unique<nettest::PostBox>();
        // The recording engine and SentPackets share this log: one writes the packets, the other
        // reads them.
        log = std::make_shared<nettest::EngineLog>();
        // The notify window and the engine are in place before Start, so nothing the app does on
        // starting goes unrecorded.
        app.SetNotifyWindow(postBox->Window());
        app.SetEngine(new nettest::RecordingEngine(log));
        app.Start();
        sent = std::make_unique<nettest::SentPackets>(app, log);
        parser = new CParserApp(app, session, postBox->Window());
        // The parser is reference-counted: this reference is given back by Release in TearDown,
        // and the fixture does not delete the object itself.
        parser->AddRef();
        Msg::UserInfo me;
        // Id 7 is the receiver the message builders use, and the shield test relies on it as the
        // user's own id.
        me.set_memid(7);
        me.set_compid(1);
        me.set_username("me");
        session.SetMyUserInfo(me);
        CParserApp::Tips().AudioTip = true;
        // The pending list is shared by the whole process, so leftovers of an earlier test must
        // go. Emptying the post box likewise drops whatever the set-up itself posted.
        pending().Clear();
        postBox->Take();
    }
    void TearDown() override {
        // Taken down in reverse: the parser was built on the app and the post box window, so it is
        // released before either goes. The tips are put back to their defaults because they too
        // are shared between tests.
        parser->Release();
        app.Stop();
        postBox.reset();
        pending().Clear();
        CParserApp::Tips() = TipSwitches();
        StoreAndTrayTest::TearDown();
    }
    static CTwinklingMsgList& pending() { return CTwinklingMsgList::Instance(); }
    // Partial serialisation lets a message with missing required fields go out as it is, so that
    // the receiving side is the one to reject it. The call is direct, so the effects can be
    // checked as soon as it returns.
    void Feed(uint32_t code, const google::protobuf::Message& msg) {
        const std::string packet = Packet(code, msg.SerializePartialAsString());
        parser->OnRecv(packet.data(), static_cast<int>(packet.size()));
    }
    // The message code is the first word of a packet. A test reads the codes after each step, so a
    // second call reports just what was sent since the first.
    std::vector<uint32_t> SentCodes() {
        std::vector<uint32_t> codes;
        for (const std::string& packet : sent->Next()) {
            codes.push_back(nettest::Word(packet, 0));
        }
        return codes;
    }

    CSessionData& session = CSessionData::Instance();
    std::unique_ptr<nettest::PostBox> postBox;
    std::shared_ptr<nettest::EngineLog> log;
    COperatorApp app;
    // Declared after app and log, from which it is built, so it is destroyed before them.
    std::unique_ptr<nettest::SentPackets> sent;
    CParserApp* parser = nullptr;
};

TEST_F(RoutingTest, EveryChatTypeWaitsInThePendingListWithItsSound) {
    struct Case {
        uint32_t code;
        // The cases hold different message classes, so each hands out a base reference. The
        // lambdas spell out that return type because they would otherwise return a copy, leaving
        // the reference bound to a temporary.
        std::function<const google::protobuf::Message&()> msg;
        int id;
        int type;
        bool sound;
    };
    const auto personal = Chat(1, 42, 7, "hi");
    const auto group = Chat(2, 42, 900, "to the group");
    const auto community = Chat(3, 42, 300, "to the community");
    // The explicit length keeps the three zero bytes in the signal.
    const auto signal = Signal(43, std::string("\x6e\0\0\0", 4));
    const Case cases[] = {
        {Msg::Chat_Message_s2c, [&]() -> const google::protobuf::Message& { return personal; }, 42, 1, true},
        {Msg::Chat_Message_s2c, [&]() -> const google::protobuf::Message& { return group; }, 900, 2, true},
        {Msg::Chat_Message_s2c, [&]() -> const google::protobuf::Message& { return community; }, 300, 3,
         true},
        {Msg::Full_Duplex_s2c, [&]() -> const google::protobuf::Message& { return signal; }, 43, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clearing the sounds in each round makes the count below belong to this one packet: 1 for
        // the chat types, 0 for the signal.
        win32::testing::ClearPlayedSounds();
        Feed(c.code, c.msg());
        int id = 0, type = 0;
        // The newest item must be the one just fed, filed under the receiver for the group (900)
        // and the community (300) and under the sender for the person (42) and the signal (43).
        ASSERT_TRUE(pending().PeekLatest(id, type));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(win32::testing::PlayedSounds().size(), c.sound ? 1u : 0u);
        EXPECT_TRUE(CTrayIcon::Instance().IsBlinking());
    }
    EXPECT_EQ(pending().Count(), 4u);

    // Without AudioTip the message still arrives, silently; a body that does not parse does nothing.
    CParserApp::Tips().AudioTip = false;
    win32::testing::ClearPlayedSounds();
    Feed(Msg::Chat_Message_s2c, personal);
    EXPECT_EQ(pending().Count(), 5u);
    ChatMsgPack::ChatMessageInfo broken;
    // With nothing but the sender set, the required fields are missing and the parse fails, so the
    // count stays at 5.
    broken.set_sendid(1);
    Feed(Msg::Chat_Message_s2c, broken);
    EXPECT_EQ(pending().Count(), 5u);
    EXPECT_TRUE(win32::testing::PlayedSounds().empty());
}

TEST_F(RoutingTest, ANewWebVisitorIsAddedAndAskedAboutOnce) {
    // The session is shared between tests; a visitor 5001 left from another one would count as
    // known and no question would be sent.
    session.ClearTempUsers();
    auto first = Visitor(5001, "hello");
    first.set_sendname("访客 A");
    Feed(Msg::Temp_Message_w2c, first);
    CTempUserData* visitor = session.FindTempUser(5001);
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->Name.value_or(L""), L"访客 A");
    // An unknown visitor causes exactly one information request, and is listed at once under the
    // name carried by the message, before any answer arrives.
    EXPECT_EQ(SentCodes(), std::vector<uint32_t>{Msg::Get_Temp_User_Info_Request});

    // The visitor is known by now, so this message adds no request, but it still joins the first
    // one in the pending list.
    Feed(Msg::Temp_Message_w2c, Visitor(5001, "again"));
    EXPECT_TRUE(SentCodes().empty());
    CTwinklingItems taken;
    ASSERT_TRUE(pending().TakeForConversation(5001, CTwinklingMsgList::kChatTemp, taken));
    EXPECT_EQ(taken.size(), 2u);
    session.ClearTempUsers();
}

TEST_F(RoutingTest, VisitorStatesAreAnnouncedOnlyWhenTheyChange) {
    session.ClearTempUsers();
    // The new entry starts off line, so the first notice with state 0 is a real change.
    session.AddTempUser(new CTempUserData(5001));  // off line
    WebserverMsgPack::TempStateNotifyS2c state;
    state.set_tempid(5001);
    state.set_tempstate(static_cast<Msg::UserState>(0));
    Feed(Msg::Temp_State_Notify_s2c, state);
    Feed(Msg::Temp_State_Notify_s2c, state);  // unchanged: nothing
    state.set_tempid(6000);                   // unknown: nothing
    Feed(Msg::Temp_State_Notify_s2c, state);
    auto posted = postBox->Take();
    // Three notices give one announcement: the repeat changes nothing and 6000 is not in the
    // session.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 2056u);
    EXPECT_EQ(posted[0].wParam, 5001u);
    EXPECT_EQ(session.FindTempUser(5001)->State, 0);

    // The answer to 6007: each entry like a notice, an absent state reading as on line.
    session.AddTempUser(new CTempUserData(5002));
    WebserverMsgPack::GetTempUserInfoResponse answer;
    answer.add_tempuser()->set_tempid(5002);
    auto* away = answer.add_tempuser();
    away->set_tempid(5001);
    away->set_tempstate(static_cast<Msg::UserState>(1));
    Feed(Msg::Get_Temp_User_Info_Response, answer);
    posted = postBox->Take();
    // Both entries are changes: 5002 goes from off line to on line through its absent state, and
    // 5001 goes from 0 to 1. They are announced in the order of the answer.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].wParam, 5002u);
    EXPECT_EQ(posted[1].wParam, 5001u);
    EXPECT_EQ(session.FindTempUser(5001)->State, 1);
    session.ClearTempUsers();
}

TEST_F(RoutingTest, AShieldAnswerCountsOnlyForTheOwnId) {
    WebserverMsgPack::ShieldTempUserMsgResponse answer;
    // Id 8 is not the signed-in user, so even a successful answer must post nothing.
    answer.set_memid(8);
    answer.set_shieldtempid(5001);
    answer.set_type(static_cast<WebserverMsgPack::ShieldType>(0));
    answer.set_result(true);
    Feed(Msg::Shield_Temp_User_Msg_Response, answer);
    EXPECT_TRUE(postBox->Take().empty());

    answer.set_memid(7);
    Feed(Msg::Shield_Temp_User_Msg_Response, answer);
    auto posted = postBox->Take();
    // Success for the own id posts two messages: 2057 with lParam 1 for the result, and 1240
    // carrying the visitor's id.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, 2057u);
    EXPECT_EQ(posted[0].lParam, 1);
    EXPECT_EQ(posted[1].message, 1240u);
    EXPECT_EQ(posted[1].wParam, 5001u);
    EXPECT_EQ(posted[1].lParam, 4);

    // A failed shield is still reported, with lParam 0, but the second message about the visitor
    // is left out.
    answer.set_result(false);
    Feed(Msg::Shield_Temp_User_Msg_Response, answer);
    posted = postBox->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 0);
}

TEST_F(RoutingTest, AnOfflineFileOfferNamesItsSenderWhenTheSenderHasAName) {
    // Clearing first leaves member 42 as the one person with a name, so sender 99 has nothing to
    // be called by.
    session.ClearOrganization();
    auto* member = new COrgMemData;
    member->MemId = 42;
    member->SetRealName(L"张三");
    session.AddMember(member);
    struct Case {
        int sender;
        std::string content;
        std::wstring tip;
    } cases[] = {
        {42, std::string("\x6e\0\0\0rest", 8), L"【张三】给你发送了离线文件"},
        {42, std::string("\x6f\0\0\0", 4), L""},  // another signal
        {42, std::string("\x6e\0", 2), L""},      // too short to be an offer
        {99, std::string("\x6e\0\0\0", 4), L""},  // nobody known
    };
    // An empty tip means that there is nothing to show. It results from a different leading code,
    // from content shorter than the four-byte code, and from a sender without a name.
    for (const Case& c : cases) {
        EXPECT_EQ(OfflineFileTipText(session, Signal(c.sender, c.content)), c.tip);
    }
    session.ClearOrganization();
}

// Chat windows as the core sees them: open conversations take their messages; opening records the
// call and answers with a window of the test's own that keeps what is posted to it.
class FakeChatWindows : public IChatWindows {
public:
    // Opening also marks the peer as open, so later deliveries to it succeed as they would with a
    // real window.
    HWND OpenChatWindow(int peerId, int kind) override {
        opened.push_back({peerId, kind});
        openPeers.insert(peerId);
        return window;
    }
    // The kind is ignored here: a peer counts as open whatever kind of window was asked for.
    HWND FindChatWindow(int peerId, int) const override { return openPeers.count(peerId) ? window : nullptr; }
    // Takes just personal messages whose sender has an open window. Returning false tells the core
    // that no window took the message, and it then goes to the pending list.
    bool DeliverChatMessage(const ChatMsgPack::ChatMessageInfo& msg) override {
        if (msg.msgtype() != 1 || !openPeers.count(msg.sendid()))
            return false;
        chats.push_back(msg.msgctn());
        return true;
    }
    bool DeliverDuplexMessage(const ChatMsgPack::FullDuplex_s2c& msg) override {
        if (!openPeers.count(msg.sendid()))
            return false;
        ++signals;
        return true;
    }
    bool DeliverTempMessage(const WebserverMsgPack::TempMessageW2c& msg) override {
        if (!openPeers.count(msg.sendtempid()))
            return false;
        ++visitorMessages;
        return true;
    }

    HWND window = nullptr;
    std::vector<std::pair<int, int>> opened;
    std::set<int> openPeers;
    std::vector<std::string> chats;
    int signals = 0;
    int visitorMessages = 0;
};

// Adds fake chat windows and one known member, 42, to the routing set-up.
class DeliveryTest : public RoutingTest {
protected:
    void SetUp() override {
        RoutingTest::SetUp();
        // The fake window is the post box's own, so whatever the core posts to a chat window can
        // be read with Take.
        windows.window = postBox->Window();
        IChatWindows::Install(&windows);
        session.ClearOrganization();
        auto* member = new COrgMemData;
        member->MemId = 42;
        member->SetRealName(L"张三");
        session.AddMember(member);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        IChatWindows::Install(nullptr);
        session.ClearOrganization();
        RoutingTest::TearDown();
    }
    // Take empties the post box, so the result covers the time since the last look; messages other
    // than WM_USER + 118 are dropped along the way.
    int Shakes() {
        int n = 0;
        for (const auto& posted : postBox->Take())
            n += posted.message == WM_USER + 118 ? 1 : 0;
        return n;
    }
    ChatMsgPack::ShakeMsgNotify_s2c Shake(int sender) {
        ChatMsgPack::ShakeMsgNotify_s2c shake;
        shake.set_sendid(sender);
        shake.set_recvid(7);
        return shake;
    }
    FakeChatWindows windows;
};

TEST_F(DeliveryTest, AnOpenConversationTakesItsMessagesAndTheRestWait) {
    // The peers are set directly, so the windows count as open without an entry in opened.
    windows.openPeers = {42, 5001};
    Feed(Msg::Chat_Message_s2c, Chat(1, 42, 7, "to the open window"));
    Feed(Msg::Chat_Message_s2c, Chat(1, 43, 7, "nobody has this window open"));
    Feed(Msg::Full_Duplex_s2c, Signal(42, std::string("\x6f\0\0\0", 4)));
    Feed(Msg::Temp_Message_w2c, Visitor(5001, "visitor"));
    EXPECT_EQ(windows.chats, std::vector<std::string>{"to the open window"});
    EXPECT_EQ(windows.signals, 1);
    EXPECT_EQ(windows.visitorMessages, 1);
    ASSERT_EQ(pending().Count(), 1u);
    int id = 0, type = 0;
    ASSERT_TRUE(pending().PeekLatest(id, type));
    EXPECT_EQ(id, 43);
    // The sound plays for chat whichever way it went.
    EXPECT_EQ(win32::testing::PlayedSounds().size(), 3u);
    session.ClearTempUsers();
}

TEST_F(DeliveryTest, BadChatMessagesChangeNothingAndTheNextOneArrives) {
    ChatMsgPack::ChatMessageInfo thirdCompany = Chat(5, 42, 7, "no window shows this type");
    ChatMsgPack::ChatMessageInfo badInflate = Chat(1, 42, 7, "not a zlib stream");
    badInflate.set_msgiscomp(1);
    ChatMsgPack::ChatMessageInfo stranger = Chat(1, 9999, 7, "from someone not in any list");
    // Type 5 parses but belongs to no conversation the list knows, so it is dropped instead of
    // waiting where nothing could take it.
    Feed(Msg::Chat_Message_s2c, thirdCompany);
    EXPECT_TRUE(pending().IsEmpty());
    // An unknown chat type leaves a required field unset: the body does not parse.
    const std::string unknownType =
        std::string("\x08\x63", 2) + Chat(1, 42, 7, "x").SerializePartialAsString().substr(2);
    // The first two bytes replace the type field: 0x08 is the tag of field 1 as a varint and 0x63
    // is the value 99. The packet is put together by hand because Feed starts from a message
    // object.
    const std::string packet = Packet(Msg::Chat_Message_s2c, unknownType);
    parser->OnRecv(packet.data(), static_cast<int>(packet.size()));
    EXPECT_TRUE(pending().IsEmpty());
    Feed(Msg::Chat_Message_s2c, badInflate);
    Feed(Msg::Chat_Message_s2c, stranger);
    Feed(Msg::Chat_Message_s2c, Chat(1, 42, 7, "valid"));
    CTwinklingItems items;
    ASSERT_TRUE(pending().TakeForConversation(42, 1, items));
    // The two items are the one whose text is flagged as compressed but cannot be inflated, and
    // the valid one. Inflating is not a condition for being kept, and the bad text does not hold
    // up the message after it.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(static_cast<ChatMsgPack::ChatMessageInfo&>(*items.back()->message).msgctn(), "valid");
    // A sender in no list is no reason to drop a message: it waits under its own id like the
    // others.
    ASSERT_TRUE(pending().TakeForConversation(9999, 1, items));
    EXPECT_TRUE(pending().IsEmpty());
}

TEST_F(DeliveryTest, AShakeFromSomebodyKnownOpensTheSendersWindowAndTellsItToShake) {
    MainFrame frame;
    // The parser needs the frame so that a received shake can open a chat window.
    parser->SetMainWindowCalls(&frame);
    for (int i = 0; i < 3; ++i)
        Feed(Msg::Shake_Msg_Notify_s2c, Shake(42));
    // Each shake brings the window forward (an open one is only activated) and tells it to shake; the
    // window turns a burst into one shake.
    EXPECT_EQ(windows.opened, (std::vector<std::pair<int, int>>(3, {42, IChatWindows::kMember})));
    EXPECT_EQ(Shakes(), 3);

    // Somebody the user does not know opens nothing; the own id never opens a window either.
    windows.opened.clear();
    Feed(Msg::Shake_Msg_Notify_s2c, Shake(9999));
    // A brief record is enough to count as known, even though 8000 is not in the organisation;
    // 9999 has neither and opens nothing.
    session.AddUserBrief(new CUserBriefData(8000));
    Feed(Msg::Shake_Msg_Notify_s2c, Shake(8000));
    EXPECT_EQ(windows.opened, (std::vector<std::pair<int, int>>{{8000, IChatWindows::kMember}}));
    // The three earlier shakes were already drained, so this counts the one for 8000.
    EXPECT_EQ(Shakes(), 1);
    EXPECT_EQ(frame.OpenChatDialog(7), nullptr);
    session.ClearUserBriefs();
}

TEST_F(DeliveryTest, TheNextPendingConversationOpensByItsChatType) {
    MainFrame frame;
    parser->SetMainWindowCalls(&frame);
    frame.OpenNextPending();  // nothing pending: only the main window comes forward
    EXPECT_TRUE(windows.opened.empty());
    // No window is open for 5001 yet, so the message waits in the list for OpenNextPending to
    // find.
    Feed(Msg::Temp_Message_w2c, Visitor(5001, "visitor"));
    frame.OpenNextPending();
    Feed(Msg::Chat_Message_s2c, Chat(1, 42, 7, "person"));
    frame.OpenNextPending();
    // Each packet arrived just before its call, so the openings follow that order. The pending
    // type chooses the window: a visitor message gives kWebVisitor and a personal one kMember.
    EXPECT_EQ(windows.opened, (std::vector<std::pair<int, int>>{{5001, IChatWindows::kWebVisitor},
                                                                {42, IChatWindows::kMember}}));
    session.ClearTempUsers();
}

}  // namespace
