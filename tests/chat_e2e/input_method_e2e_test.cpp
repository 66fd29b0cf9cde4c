// Chinese composed through the window's input method reaches the chat input of a real program: the
// pre-edit text stands in the box while composing, the committed text is sent to the colleague.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ChatMsg.pb.h"
#include "Msg.pb.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kLisi;
using chate2e::kZhangsan;
using chate2e::Member;

// A request is one tab-separated line that starts with the verb and the window. A text answer
// carries the value after the status, hence two fields with the text at index 1.
TEST(InputMethodEndToEnd, ComposedChineseIsTypedIntoTheChatInputAndSent) {
    auto server = StartDemoServer();
    Member b("ime", server->AccessPort());
    ASSERT_TRUE(b.StartAsLisi(*server));
    // The colleague's message comes first because it gives the tray a conversation to open.
    ASSERT_TRUE(server->ColleagueSays({kZhangsan, kLisi, "有现货吗？"}));
    const std::string chat = b.OpenFromTray();
    ASSERT_FALSE(chat.empty());

    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + chat + "\tinput_richedit")));
    ASSERT_TRUE(IsOk(b.program->Ask("type\t" + chat + "\tinput_richedit\t有，")));
    ASSERT_TRUE(IsOk(b.program->Ask("compose\t" + chat + "\tliang qian")));
    const programtest::Fields composing = b.program->Ask("text\t" + chat + "\tinput_richedit");
    ASSERT_EQ(composing.size(), 2u);
    // The box reads back as one string, the typed 有， followed by the uncommitted letters; the
    // commit below must replace those letters with 两千片 and leave the typed part alone.
    EXPECT_EQ(composing[1], "有，liang qian");
    ASSERT_TRUE(IsOk(b.program->Ask("commit\t" + chat + "\t两千片")));
    const programtest::Fields committed = b.program->Ask("text\t" + chat + "\tinput_richedit");
    ASSERT_EQ(committed.size(), 2u);
    EXPECT_EQ(committed[1], "有，两千片");

    // With the server's record emptied before the click, the packet awaited below has to come from
    // this send and not from earlier traffic.
    server->ClearReceived();
    ASSERT_TRUE(IsOk(b.program->Ask("click\t" + chat + "\tsendbtn")));
    auto packet = server->WaitForPacket(Msg::Chat_Message_c2s, kLisi, 5s);
    ASSERT_TRUE(packet.has_value());
    ChatMsgPack::ChatMessageInfo sent;
    ASSERT_TRUE(sent.ParseFromString(packet->body));
    EXPECT_EQ(sent.recvid(), kZhangsan);
    EXPECT_EQ(sent.msgctn(), "有，两千片");
    server->Stop();
}

}  // namespace
