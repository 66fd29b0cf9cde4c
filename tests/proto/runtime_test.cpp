// Start-up registration of the schema files and the runtime's log handler.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include "ChatMsg.pb.h"
#include "DuplexMsg.pb.h"
#include "LbsMsg.pb.h"
#include "LoginMsg.pb.h"
#include "Msg.pb.h"
#include "WebserverMsg.pb.h"
#include "proto/ProtoRuntime.h"

namespace {

// Every test of this binary runs with the runtime as the program starts it: registered and silent.
class ProtocolRuntimeEnvironment : public ::testing::Environment {
public:
    // Runs once before the first test. The result is not checked here; the tests that depend on it
    // call the function again and assert it.
    void SetUp() override { RegisterProtocolFiles(); }
};
// The initialiser runs before main, early enough for the environment to be known when the tests
// start. The test framework takes ownership and deletes the object.
const ::testing::Environment* const kRuntime =
    ::testing::AddGlobalTestEnvironment(new ProtocolRuntimeEnvironment);

// The list may hold more than the six files named here, so they are looked up one by one instead
// of being compared with a fixed list.
TEST(ProtocolRuntime, RegistersEveryFileInNameOrder) {
    ASSERT_TRUE(RegisterProtocolFiles());
    ASSERT_TRUE(RegisterProtocolFiles());  // a second start-up changes nothing
    const std::vector<std::string>& names = ProtocolFileNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << ::testing::PrintToString(names);
    for (const char* mine : {"ChatMsg.proto", "DuplexMsg.proto", "LbsMsg.proto", "LoginMsg.proto",
                             "Msg.proto", "WebserverMsg.proto"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), mine), names.end()) << mine;
    }
    // Together with the sort check, this means no registered name comes before ChatMsg.proto or
    // after WebserverMsg.proto.
    EXPECT_EQ(names.front(), "ChatMsg.proto");
    EXPECT_EQ(names.back(), "WebserverMsg.proto");
}

TEST(ProtocolRuntime, ParseFailuresAreLoggedToTheHandlerNotTheTerminal) {
    ASSERT_TRUE(RegisterProtocolFiles());
    // The count runs on across tests, so only the difference is meaningful.
    const int before = ProtocolLogLineCount();
    ::testing::internal::CaptureStderr();
    Msg::HeartBeatMsg heartbeat;
    // Empty input lacks a required field, which makes the runtime log an error.
    EXPECT_FALSE(heartbeat.ParseFromString(""));
    // Reading the captured text also ends the capture, so later output reaches the terminal again.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(ProtocolLogLineCount(), before);
}

// Pins the shape of the schema files. Adding a message or an enum to one of them means updating
// its row here.
TEST(SchemaFiles, PackagesImportsAndCounts) {
    struct Expected {
        // Reached through one message of the file. Descriptors belong to the runtime and must not
        // be deleted.
        const google::protobuf::FileDescriptor* file;
        const char* package;
        int messages;
        int enums;
        bool importsMsg;
    };
    const Expected expected[] = {
        {Msg::UserInfo::descriptor()->file(), "Msg", 21, 20, false},
        {LoginMsgPack::LoginReq::descriptor()->file(), "LoginMsgPack", 25, 0, true},
        {LbsMsgPack::LbsInfoNotify::descriptor()->file(), "LbsMsgPack", 3, 0, true},
        {ChatMsgPack::ChatMessageInfo::descriptor()->file(), "ChatMsgPack", 15, 0, true},
        {WebserverMsgPack::ShieldTempUserMsgRequest::descriptor()->file(), "WebserverMsgPack", 12, 1, true},
        {DuplexMsg::DuplexSendFileByTCP::descriptor()->file(), "DuplexMsg", 12, 1, false},
    };
    for (const Expected& e : expected) {
        // Adds the file name to failures inside the loop, where the same checks run for several
        // files.
        SCOPED_TRACE(e.file->name());
        EXPECT_EQ(e.file->package(), e.package);
        EXPECT_EQ(e.file->message_type_count(), e.messages);
        EXPECT_EQ(e.file->enum_type_count(), e.enums);
        // An assertion, not an expectation, because the next step reads dependency 0 and that must
        // exist.
        ASSERT_EQ(e.file->dependency_count(), e.importsMsg ? 1 : 0);
        if (e.importsMsg) {
            EXPECT_EQ(e.file->dependency(0)->name(), "Msg.proto");
        }
        for (int m = 0; m < e.file->message_type_count(); ++m) {
            const google::protobuf::Descriptor* message = e.file->message_type(m);
            EXPECT_EQ(message->nested_type_count(), 0) << message->name();
            for (int f = 0; f < message->field_count(); ++f) {
                const google::protobuf::FieldDescriptor* field = message->field(f);
                // Without explicit defaults, an unset number reads as 0 and an unset enum as its
                // first value.
                EXPECT_FALSE(field->has_default_value()) << field->full_name();
                // Unpacked repeated fields are written with one tag per element, and adding the
                // packed option would change the bytes sent.
                EXPECT_FALSE(field->is_packed()) << field->full_name();
            }
        }
    }
    EXPECT_EQ(WebserverMsgPack::ShieldType_descriptor()->value_count(), 2);
    // A new enum value fails this check, so code that handles the values can be looked at in the
    // same change.
    EXPECT_EQ(DuplexMsg::DuplexType_descriptor()->value_count(), 13);
}

}  // namespace
