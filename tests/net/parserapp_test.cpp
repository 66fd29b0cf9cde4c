// The receive dispatcher: the receipt rule for every type, the unknown trace, the silent 1444, short
// payloads, lost-connection reports, the table itself, and every row fed with bad bodies.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "NetTestSupport.h"
#include "core/wire/CParserApp.h"
#include "core/session/CSessionData.h"
#include "core/wire/ReceiveHandlers.h"
#include "core/wire/ReceiveTable.h"
#include "proto/PacketHeader.h"
#include "foundation/ProgramMessages.h"

using nettest::EngineLog;
using nettest::PostBox;
using nettest::RecordingEngine;
using nettest::Word;

namespace {

std::string Packet(uint32_t code, uint32_t receipt, const std::string& body = std::string()) {
    PacketHeader header;
    header.msgType = code;
    header.receiptId = receipt;
    std::string packet;
    AppendPacketHeader(header, &packet);
    return packet + body;
}

struct ParserFixture : ::testing::Test {
    ParserFixture() : log(std::make_shared<EngineLog>()), session(CSessionData::Instance()) {
        app.SetNotifyWindow(box.Window());
        app.SetEngine(new RecordingEngine(log));
        app.Start();
        parser = new CParserApp(app, session, box.Window());
        parser->AddRef();
        LoadOrganisation();
    }
    ~ParserFixture() override {
        // Rows marked deferred were posted for the main window to run: run (and so free) them here.
        for (const PostBox::Posted& posted : box.Take()) {
            if (posted.message == ProgramMessage::kDeferredReceive) {
                CParserApp::RunDeferred(posted.lParam, app, session, nullptr);
            }
        }
        parser->Release();
        app.Stop();
        session.ClearOrganization();
    }
    void LoadOrganisation() {
        session.ClearOrganization();
        for (int dep = 1; dep <= 3; ++dep) {
            auto* department = new COrgDepData;
            department->DepId = dep;
            department->ParentId = dep - 1;
            session.AddDepartment(department);
            auto* member = new COrgMemData;
            member->MemId = 100 + dep;
            member->DepId = dep;
            session.AddMember(member);
        }
    }
    int Feed(const std::string& packet) {
        return parser->OnRecv(packet.data(), static_cast<int>(packet.size()));
    }
    // The receipt ids handed to the engine, once the queue is drained.
    std::vector<uint32_t> Receipts() {
        EXPECT_TRUE(nettest::DrainQueue(app));
        std::vector<uint32_t> ids;
        for (const std::string& packet : log->Packets()) {
            EXPECT_EQ(packet.size(), 12u);
            EXPECT_EQ(Word(packet, 0), 1501u);
            ids.push_back(Word(packet, 4));
        }
        return ids;
    }

    PostBox box;
    std::shared_ptr<EngineLog> log;
    COperatorApp app;
    CSessionData& session;
    CParserApp* parser = nullptr;
};

TEST_F(ParserFixture, EveryTypeKnownOrNotIsAcknowledgedOnlyWhenAsked) {
    std::vector<uint32_t> expected;
    uint32_t receipt = 1;
    testing::internal::CaptureStdout();
    for (const ReceiveRow* row = ReceiveTable::Begin(); row != ReceiveTable::End(); ++row) {
        EXPECT_EQ(Feed(Packet(row->code, 0)), 1);
        EXPECT_EQ(Feed(Packet(row->code, receipt)), 1);
        expected.push_back(receipt++);
    }
    EXPECT_EQ(Feed(Packet(9999, receipt)), 1);
    expected.push_back(receipt);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "recv unknow msg id = 9999");
    EXPECT_EQ(Receipts(), expected);
}

TEST_F(ParserFixture, UnknownTypeTraceAndReceipt) {
    testing::internal::CaptureStdout();
    Feed(Packet(9999, 7));
    Feed(Packet(0, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "recv unknow msg id = 9999recv unknow msg id = 0");
    EXPECT_EQ(Receipts(), std::vector<uint32_t>{7});
}

TEST_F(ParserFixture, ChatReceiptConfirmationIsAcknowledgedAndOtherwiseSilent) {
    testing::internal::CaptureStdout();
    Feed(Packet(Msg::Chat_Message_s2c_Receipt, 12, "\x08\x01"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Receipts(), std::vector<uint32_t>{12});
    EXPECT_TRUE(box.Take().empty());
}

TEST_F(ParserFixture, PayloadShorterThanTheHeaderIsDroppedWithoutReceipt) {
    testing::internal::CaptureStdout();
    std::string full = Packet(9999, 7);
    for (int len = 0; len < 12; ++len) {
        // Only the first len bytes belong to the payload; the copy makes reading past them visible.
        std::string cut = full.substr(0, static_cast<size_t>(len));
        EXPECT_EQ(parser->OnRecv(cut.data(), len), 1);
    }
    EXPECT_EQ(parser->OnRecv(nullptr, 0), 1);
    EXPECT_EQ(parser->OnRecv(full.data(), -5), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Receipts().empty());
}

TEST_F(ParserFixture, ErrorCloseAndKickReportTheLostConnection) {
    parser->OnError(104, 0);
    parser->OnClose();
    LoginMsgPack::KickMemberNotify kick;
    kick.set_memid(101);
    kick.set_mode(Msg::login_pc);
    Feed(Packet(Msg::Kick_Member_Notify, 0, kick.SerializeAsString()));
    // A kick that does not parse is not a kick.
    Feed(Packet(Msg::Kick_Member_Notify, 0, "\x08"));
    auto posted = box.Take();
    ASSERT_EQ(posted.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(posted[i].message, ProgramMessage::kConnectionLost);
        EXPECT_EQ(posted[i].wParam, i < 2 ? 0u : 1u);
    }
}

// A table of two rows of our own, to see the routing itself: the handler gets the body exactly, and a
// deferred row runs only when the main window hands its packet back.
std::vector<std::string> g_handled;
std::vector<size_t> g_receiptsSeenByHandler;
std::shared_ptr<EngineLog> g_log;
void RecordBody(ReceiveContext& context, const std::string& body) {
    g_handled.push_back(body);
    nettest::DrainQueue(context.sender);
    g_receiptsSeenByHandler.push_back(g_log->Packets().size());
}
const ReceiveRow kTestRows[] = {{5000, &RecordBody, ReceiveRow::kInline},
                                {5001, &RecordBody, ReceiveRow::kDeferred}};
const ReceiveRow* FindTestRow(int code) {
    for (const ReceiveRow& row : kTestRows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

TEST_F(ParserFixture, HandlersGetTheBodyAndModalRowsWaitForTheMainWindow) {
    g_handled.clear();
    g_receiptsSeenByHandler.clear();
    g_log = log;
    parser->SetRowFinder(&FindTestRow);
    std::string body("\x08\x01\x00\xFF", 4);
    Feed(Packet(5000, 4, body));
    ASSERT_EQ(g_handled.size(), 1u);
    EXPECT_EQ(g_handled[0], body);

    Feed(Packet(5001, 5, "later"));
    EXPECT_EQ(g_handled.size(), 1u);  // not inside the engine's dispatch
    auto posted = box.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, ProgramMessage::kDeferredReceive);
    CParserApp::RunDeferred(posted[0].lParam, app, session, box.Window());
    ASSERT_EQ(g_handled.size(), 2u);
    EXPECT_EQ(g_handled[1], "later");
    EXPECT_EQ(Receipts(), (std::vector<uint32_t>{4, 5}));  // both acknowledged on arrival
    // The receipt was on the wire before the handler ran.
    EXPECT_EQ(g_receiptsSeenByHandler, (std::vector<size_t>{1, 2}));

    // Without a main window to run it, a deferred packet is dropped (after its receipt).
    CParserApp orphan(app, session, nullptr);
    orphan.SetRowFinder(&FindTestRow);
    std::string packet = Packet(5001, 0, "x");
    orphan.OnRecv(packet.data(), static_cast<int>(packet.size()));
    EXPECT_EQ(g_handled.size(), 2u);
    g_log.reset();
}

TEST(ReceiveTableTest, OneRowPerHandledTypeInCodeOrder) {
    std::set<int> codes;
    int previous = 0;
    int count = 0;
    for (const ReceiveRow* row = ReceiveTable::Begin(); row != ReceiveTable::End(); ++row, ++count) {
        EXPECT_LT(previous, row->code);
        previous = row->code;
        EXPECT_EQ(ReceiveTable::Find(row->code), row);
        codes.insert(row->code);
    }
    EXPECT_EQ(count, 89);
    for (int code : {1004, 1021, 1024, 1226, 1402, 1419, 1444, 1613, 1638, 6002, 6010}) {
        EXPECT_TRUE(codes.count(code)) << code;
    }
    for (int code : {0, 1003, 1501, 1440, 6011, 9999}) {
        EXPECT_EQ(ReceiveTable::Find(code), nullptr) << code;
    }
    // The community join answer shows a modal box: it runs from the main window's queue.
    EXPECT_EQ(ReceiveTable::Find(Msg::Add_Community_Response_s2c)->mode, ReceiveRow::kDeferred);
}

// Every row, fed with bodies that are empty, truncated, of another type, naming unknown ids, and
// carrying 100,000 bytes of invalid UTF-8: no crash, and the organisation stays as it was.
TEST_F(ParserFixture, BadBodiesOnEveryRowChangeNothing) {
    LoginMsgPack::KickMemberNotify otherType;
    otherType.set_memid(987654);
    otherType.set_mode(Msg::login_android);
    std::string invalidUtf8(100000, '\xC3');
    std::string longField = std::string("\x1A") + "\xA0\x8D\x06" + invalidUtf8;  // field 3, 100,000 bytes
    std::vector<std::string> bodies = {"",
                                       "\x08",
                                       "\x0A\x05\x61",
                                       otherType.SerializeAsString(),
                                       "\x08\xFF\xFF\xFF\xFF\x0F\x10\x07",
                                       longField,
                                       std::string("\x08\x01\x12\xA0\x8D\x06") + invalidUtf8};
    for (const ReceiveRow* row = ReceiveTable::Begin(); row != ReceiveTable::End(); ++row) {
        for (const std::string& body : bodies) {
            Feed(Packet(row->code, 0, body));
        }
    }
    std::set<int> ids;
    session.GetAllMemberIds(ids);
    EXPECT_EQ(ids, (std::set<int>{101, 102, 103}));
    EXPECT_EQ(session.GetDepartments().size(), 3u);
}

}  // namespace
