// The pending-message list on a real record store file and the real tray icon model: order, which
// conversation takes what, the blink it leaves, reload after a restart, and rows that cannot be shown.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PendingFixture.h"
#include "chat/CTwinklingMsgList.h"
#include "core/config/CClientConfig.h"
#include "foundation/Base64.h"

namespace {

using namespace pendingtest;

// The text of a taken item, whatever its kind.
std::string TextOf(const CTwinklingItem& item) {
    // The kind tells which message class stands behind the base pointer, so the cast is right as
    // long as the two agree. Any kind other than chat or duplex is read as a visitor message.
    switch (item.kind) {
        case CTwinklingItem::kChatMessage:
            return static_cast<const ChatMsgPack::ChatMessageInfo&>(*item.message).msgctn();
        case CTwinklingItem::kDuplexMessage:
            return static_cast<const ChatMsgPack::FullDuplex_s2c&>(*item.message).msgctn();
        default:
            return static_cast<const WebserverMsgPack::TempMessageW2c&>(*item.message).msgctn();
    }
}

std::vector<std::string> Texts(const CTwinklingItems& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        texts.push_back(TextOf(*item));
    }
    return texts;
}

// Each test has a list of its own rather than the shared instance, so a second list on the same
// store can play the restarted program.
class PendingTest : public StoreAndTrayTest {
protected:
    CTwinklingMsgList list;
};

TEST_F(PendingTest, EachConversationTakesItsOwnInOrderAndTheBlinkFollowsTheNewest) {
    EXPECT_TRUE(list.AddChatMessage(Chat(kPerson, 42, 7, "a1")));
    EXPECT_EQ(BlinkIcon(), CTrayIcon::kIconPersonalBlink);
    EXPECT_TRUE(list.AddChatMessage(Chat(kPerson, 42, 7, "a2")));
    // A community message is filed under its receiver: the conversation is 300, not the sender 50.
    // As the newest item it also switches the blink from the personal to the group icon.
    EXPECT_TRUE(list.AddChatMessage(Chat(kCommunity, 50, 300, "c1")));
    EXPECT_EQ(BlinkIcon(), CTrayIcon::kIconGroupBlink);
    int id = 0, type = 0;
    ASSERT_TRUE(list.PeekLatest(id, type));
    EXPECT_EQ(id, 300);
    EXPECT_EQ(type, kCommunity);

    CTwinklingItems taken;
    ASSERT_TRUE(list.TakeForConversation(42, kPerson, taken));
    EXPECT_EQ(Texts(taken), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(BlinkIcon(), CTrayIcon::kIconGroupBlink);
    // Taking items deletes their rows as well: three were stored, a1 and a2 are gone, c1 remains.
    EXPECT_EQ(StoredRows(), 1u);

    taken.clear();
    ASSERT_TRUE(list.TakeForConversation(300, kCommunity, taken));
    EXPECT_EQ(Texts(taken), std::vector<std::string>{"c1"});
    EXPECT_FALSE(CTrayIcon::Instance().IsBlinking());
    EXPECT_FALSE(list.PeekLatest(id, type));
    EXPECT_EQ(StoredRows(), 0u);

    // Nothing pending for a conversation: false, and the blink is still worked out (stopped).
    EXPECT_FALSE(list.TakeForConversation(42, kPerson, taken));
    EXPECT_FALSE(CTrayIcon::Instance().IsBlinking());
}

// A conversation is matched by id and type together. The number 42 appears here as a person, a
// visitor and the sender in a group and a community, and none of these may take the others'
// messages.
TEST_F(PendingTest, APersonsSignalsComeWithTheirChatAndOtherKindsStayApart) {
    list.AddChatMessage(Chat(kPerson, 42, 7, "p1"));
    // A signal has no type of its own and is filed with the person who sent it, between p1 and p2
    // in order of arrival.
    list.AddDuplexMessage(Signal(42, "file offer"));
    list.AddTempMessage(Visitor(42, "visitor 42"));  // a visitor id may equal a member id
    list.AddChatMessage(Chat(kGroup, 42, 900, "g1"));
    list.AddChatMessage(Chat(kPerson, 42, 7, "p2"));
    list.AddChatMessage(Chat(kCommunity, 42, 900, "c1"));  // same id as the group, other type

    struct Case {
        int id;
        int type;
        std::vector<std::string> texts;
    } cases[] = {
        {42, kPerson, {"p1", "file offer", "p2"}},
        {42, kVisitor, {"visitor 42"}},
        {900, kGroup, {"g1"}},
        {900, kCommunity, {"c1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CTwinklingItems taken;
        EXPECT_TRUE(list.TakeForConversation(c.id, c.type, taken));
        EXPECT_EQ(Texts(taken), c.texts);
    }
    // The four takes account for all six messages: three, one, one and one.
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(PendingTest, ARestartBringsBackTheSameMessagesInTheSameOrder) {
    // Sound is switched on so that the single sound expected from the reload can be counted.
    CClientConfig::Instance().sound = true;
    list.AddChatMessage(Chat(kPerson, 42, 7, "first"));
    list.AddTempMessage(Visitor(88, "from a visitor"));
    // The length 10 is four leading bytes plus the six letters of "binary"; without it the string
    // would end at the first zero byte. This checks that zero bytes survive the trip through the
    // store.
    list.AddDuplexMessage(Signal(42, std::string("\x6e\0\0\0binary", 10)));
    list.AddChatMessage(Chat(kPerson, 42, 7, "last"));
    // The second list reads from the store, so the queued writes must have landed first.
    pellith::RecordStore().WaitForQueue();

    CTwinklingMsgList restarted;
    // Stopping the blink left by the additions proves that the one seen later was started by
    // LoadAll.
    CTrayIcon::Instance().StopBlink();
    restarted.LoadAll();
    EXPECT_EQ(restarted.Count(), 4u);
    EXPECT_EQ(BlinkIcon(), CTrayIcon::kIconPersonalBlink);
    // Four messages come back, yet the reload plays one sound and not one for each.
    EXPECT_EQ(win32::testing::PlayedSounds().size(), 1u);

    CTwinklingItems taken;
    ASSERT_TRUE(restarted.TakeForConversation(42, kPerson, taken));
    EXPECT_EQ(Texts(taken), (std::vector<std::string>{"first", std::string("\x6e\0\0\0binary", 10), "last"}));
    const auto& chat = static_cast<const ChatMsgPack::ChatMessageInfo&>(*taken.front()->message);
    // Comparing the serialised bytes covers the fields that the text comparison above leaves out.
    EXPECT_EQ(chat.SerializeAsString(), Chat(kPerson, 42, 7, "first").SerializeAsString());
    // Visitor messages share the personal blink icon, so the icon stays the same although the
    // person's items are gone.
    EXPECT_EQ(BlinkIcon(), CTrayIcon::kIconPersonalBlink);  // the visitor's message is still pending
}

TEST_F(PendingTest, RowsThatCannotBeShownAreDroppedFromTheStoreAndNotDelivered) {
    list.AddChatMessage(Chat(kCommunity, 5, 300, "good"));
    std::string garbage = "!!!not base64 at all";
    // From here on rows go straight into the store, bypassing the list, to imitate damaged data
    // that is first met on reload.
    AddTwinklingMsg(CTwinklingItem::kChatMessage, garbage);
    // The Base64 is valid, but each 0xff byte says that another byte of the number follows, so the
    // protobuf field tag never ends and parsing fails.
    std::string wrongWire = Base64Encode("\xff\xff\xff\xff\xff", 5);
    AddTwinklingMsg(CTwinklingItem::kDuplexMessage, wrongWire);
    // Parses, but names no conversation.
    std::string empty = Base64Encode("", 0);
    AddTwinklingMsg(CTwinklingItem::kTempMessage, empty);
    // These bytes are a good chat message; kind 9 alone makes the row unusable, as it says nothing
    // usable about how to read them.
    const std::string chatBytes = Chat(kPerson, 1, 7, "x").SerializeAsString();
    std::string unknownKind = Base64Encode(chatBytes.data(), static_cast<int>(chatBytes.size()));
    AddTwinklingMsg(9, unknownKind);

    list.LoadAll();
    // The good message was already in the list before the reload, so a count of one also shows
    // that LoadAll does not add it twice.
    ASSERT_EQ(list.Count(), 1u);
    int id = 0, type = 0;
    ASSERT_TRUE(list.PeekLatest(id, type));
    EXPECT_EQ(id, 300);
    // Five rows were stored and one is left: the four unusable ones are deleted, not just skipped,
    // and will not return at the next start.
    EXPECT_EQ(StoredRows(), 1u);
    EXPECT_EQ(BlinkIcon(), CTrayIcon::kIconGroupBlink);
}

TEST_F(PendingTest, AMessageMissingRequiredFieldsIsStillKeptWithWhatItHas) {
    ChatMsgPack::ChatMessageInfo partial;
    partial.set_msgtype(Msg::Chat_Personal);
    partial.set_sendid(42);
    partial.set_recvid(7);  // no content, compression flag or mode
    // Guards the premise: if these fields ever stopped being required, the test would no longer
    // exercise an incomplete message.
    ASSERT_FALSE(partial.IsInitialized());
    EXPECT_TRUE(list.AddChatMessage(partial));
    EXPECT_EQ(StoredRows(), 1u);

    // A fresh list has to rebuild the message from its stored bytes, which shows that both writing
    // and reading accept missing required fields.
    CTwinklingMsgList restarted;
    restarted.LoadAll();
    CTwinklingItems taken;
    ASSERT_TRUE(restarted.TakeForConversation(42, kPerson, taken));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(static_cast<const ChatMsgPack::ChatMessageInfo&>(*taken.front()->message).sendid(), 42);
}

TEST_F(PendingTest, WithoutAStoreTheMessageIsReportedUnstoredButStillPending) {
    // With the store closed, AddChatMessage returns false to report that nothing was saved, while
    // the item still enters the list.
    CloseRecordTabel();
    EXPECT_FALSE(list.AddChatMessage(Chat(kPerson, 42, 7, "kept in memory")));
    EXPECT_EQ(list.Count(), 1u);
    CTwinklingItems taken;
    EXPECT_TRUE(list.TakeForConversation(42, kPerson, taken));
    // An id of 0 marks an item that has no row behind it.
    EXPECT_EQ(taken.front()->storeId, 0);
}

TEST_F(PendingTest, LogoutEmptiesTheListAndTheNextSignInBringsTheRowsBack) {
    list.AddChatMessage(Chat(kPerson, 42, 7, "before logout"));
    // Clear differs from taking: it empties the memory and stops the blink but leaves the row, so
    // an unread message outlives the logout.
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(CTrayIcon::Instance().IsBlinking());
    int id = 0, type = 0;
    EXPECT_FALSE(list.PeekLatest(id, type));
    EXPECT_EQ(StoredRows(), 1u);

    list.LoadAll();
    CTwinklingItems taken;
    // This take deletes the row, which is why the second reload below finds nothing to blink for.
    ASSERT_TRUE(list.TakeForConversation(42, kPerson, taken));
    EXPECT_EQ(Texts(taken), std::vector<std::string>{"before logout"});

    // Nothing stored: the reload leaves the tray still.
    list.LoadAll();
    EXPECT_FALSE(CTrayIcon::Instance().IsBlinking());
}

}  // namespace
