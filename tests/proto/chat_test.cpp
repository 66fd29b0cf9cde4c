// Chat messages and bulletins: field layout, the compressed-content rule, receipt identifiers.

#include <zlib.h>

#include <random>

#include <gtest/gtest.h>

#include "ChatMsg.pb.h"
#include "proto/CompressedBody.h"
#include "proto/NotifyReceipt.h"
#include "proto/PacketHeader.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::HexOf;

// Bytes that zlib cannot shrink, so compressed content comes out longer than the input.
std::string Incompressible(size_t size) {
    // The fixed seed yields the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// compressBound gives the worst-case size for the buffer; compress then writes the real length
// back into size, and the final resize cuts off the unused tail.
std::string Deflate(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

TEST(ChatMessages, MsgIsCompIsFieldSevenAndFieldSixIsUnused) {
    ChatMsgPack::ChatMessageInfo message;
    message.set_msgtype(Msg::Chat_Community);
    message.set_sendid(1);
    message.set_recvid(2);
    message.set_msgctn("hi");
    message.set_msgiscomp(0);
    message.set_msgtime(-1);
    message.set_mode(Msg::login_pc);
    // Each tag is the field number times 8 plus the wire type: 2a is field 5 with a length, 38 is
    // field 7. Field 6 would show as 30 or 32. The 0 in field 7 is still written because it was
    // set. The time of -1 comes out as 40 01, the zigzag form, where a plain int32 would take ten
    // bytes.
    EXPECT_EQ(HexOf(SerializeBody(message)), "08 03 10 01 18 02 2a 02 68 69 38 00 40 01 48 00");
}

TEST(ChatMessages, AbsentFontRecordReadsAsTheDefaults) {
    ChatMsgPack::ChatMessageInfo message;
    EXPECT_EQ(message.msgtype(), Msg::Chat_Personal);
    // No font record was set, so this refers to the shared default instance, not to a part of the
    // message.
    const ChatMsgPack::TxtFontAttr& font = message.txtattr();
    EXPECT_EQ(font.fontfam(), Msg::FF_Song);
    EXPECT_EQ(font.fontsz(), Msg::FS_9);
    EXPECT_EQ(font.fontwei(), Msg::FW_Normal);
    EXPECT_EQ(font.fontline(), Msg::FU_Normal);
    EXPECT_EQ(font.fontitalic(), Msg::FI_Normal);
    EXPECT_EQ(font.fontcolor(), 0u);
}

TEST(ChatMessages, FontSizeOutsideTheListFailsTheFontRecord) {
    // FontFam 4, FontSz given below, the other four 0.
    ChatMsgPack::TxtFontAttr font;
    EXPECT_TRUE(font.ParseFromString(Bytes("08 04 10 18 18 00 20 00 28 00 30 00")));
    EXPECT_EQ(font.fontfam(), Msg::FF_Lishu);
    EXPECT_EQ(font.fontsz(), Msg::FS_24);
    // Hex 18 is 24, a listed size; hex 17 is 23, which is not. Protobuf puts an unlisted enum
    // value among the unknown fields, so the size counts as missing and the parse fails.
    EXPECT_FALSE(font.ParseFromString(Bytes("08 04 10 17 18 00 20 00 28 00 30 00")));
}

// The same flag has different numbers: hasReceipt is tag 48 (field 9) when received and 58 (field
// 11) when sent. Field 9 of a sent bulletin holds the recipients, so the two layouts cannot be
// swapped.
TEST(ChatMessages, BulletinNumberingDiffersBetweenTheTwoDirections) {
    ChatMsgPack::WebNotifyMsg_s2c received;
    // SendId 1, RecvName, MsgCtn, MsgIsComp 0, MsgTime 0, NotifyTitle, hasReceipt(9), hasSecret(10),
    // ReceiptStr(11)
    ASSERT_TRUE(received.ParseFromString(Bytes("10 01 1a 00 2a 00 30 00 38 00 42 00 48 01 50 01 5a 01 37")));
    EXPECT_TRUE(received.hasreceipt());
    EXPECT_TRUE(received.hassecret());
    EXPECT_EQ(received.receiptstr(), "7");

    ChatMsgPack::WebNotifyMsg_c2s sent;
    sent.set_sendid(1);
    sent.add_localrecvid(3);
    sent.add_localrecvid(4);
    sent.set_hasreceipt(true);
    sent.set_mode(Msg::login_pc);
    // LocalRecvId (9) one tag per id; hasReceipt is field 11 here, mode field 14.
    EXPECT_EQ(HexOf(SerializeBody(sent)), "10 01 48 03 48 04 58 01 70 00");
    ChatMsgPack::WebNotifyMsg_c2s packed;
    // Here 4a 02 03 04 is field 9 in packed form: one tag, a length of 2, then both ids. The
    // parser accepts it, and writing it out again gives one tag per id.
    packed.ParsePartialFromString(Bytes("10 01 4a 02 03 04 58 01 70 00"));
    EXPECT_EQ(SerializeBody(packed), SerializeBody(sent));
}

TEST(CompressedContent, ThresholdsOfThePackingRule) {
    struct Case {
        size_t size;
        bool sent;
        int32_t isCompressed;
    };
    // The size of the text decides, not the compressed size: 500 bytes go plain, 501 are
    // compressed, and 2097152 (2 MiB) is the last size accepted. These bytes grow when compressed,
    // so the 2 MiB case is sent even though its result is longer than that.
    const Case cases[] = {{0, true, kContentPlain},
                          {500, true, kContentPlain},
                          {501, true, kContentCompressed},
                          {2097152, true, kContentCompressed},
                          {2097153, false, kContentPlain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string content = Incompressible(c.size);
        PackedContent packed;
        ASSERT_EQ(PackContent(content, &packed), c.sent);
        if (!c.sent) {
            continue;
        }
        EXPECT_EQ(packed.isCompressed, c.isCompressed);
        if (c.isCompressed == kContentCompressed) {
            EXPECT_GT(packed.bytes.size(), content.size());  // compressed even though it grew
        }
        EXPECT_EQ(UnpackContent(packed.bytes, packed.isCompressed), content);
    }
}

TEST(CompressedContent, RefusedContentLeavesTheMessageUntouched) {
    ChatMsgPack::ChatMessageInfo message;
    // The size has to be judged before either field is written, or a refused message would go on
    // with half its content set.
    EXPECT_FALSE(SetPackedContent(&message, std::string(kMaxContentBytes + 1, 'a')));
    EXPECT_FALSE(message.has_msgctn());
    EXPECT_FALSE(message.has_msgiscomp());

    ChatMsgPack::WebNotifyMsg_c2s bulletin;
    // 600 bytes lie above the 500 that stay plain, and a run of one letter shrinks well. The same
    // helper serves chat messages and bulletins.
    ASSERT_TRUE(SetPackedContent(&bulletin, std::string(600, 'a')));
    EXPECT_EQ(bulletin.msgiscomp(), 1);
    EXPECT_LT(bulletin.msgctn().size(), 600u);
}

TEST(CompressedContent, ChatMessageRoundTripThroughTheWire) {
    // Over 700 characters, so the text travels compressed, with quotes, brackets and slashes that
    // must come back unchanged.
    const std::string text = "/c[\"" + std::string(700, 'x') + "\"] [!3] //";
    ChatMsgPack::ChatMessageInfo sent;
    ASSERT_TRUE(SetPackedContent(&sent, text));
    ChatMsgPack::ChatMessageInfo received;
    // Just the content fields were filled in, so a partial parse is used, which does not insist on
    // required fields.
    received.ParsePartialFromString(SerializeBody(sent));
    EXPECT_EQ(ReadContent(received), text);
}

TEST(CompressedContent, ReceiversInflateOnlyValueOneAndWithinTheLimit) {
    const std::string deflated = Deflate("hello");
    EXPECT_EQ(UnpackContent(deflated, 1), "hello");
    EXPECT_EQ(UnpackContent(deflated, 2), deflated);  // any other value: the text itself
    EXPECT_EQ(UnpackContent("plain", 0), "plain");

    struct Case {
        const char* name;
        std::string stream;
        bool inflates;
    };
    // The limit applies to the inflated size, since both long runs are small as streams. The
    // truncated case loses three of the four check bytes at the end, and the damaged one has its
    // last byte changed from 15 to 01 (hex). In both the text is complete, yet the stream is
    // refused.
    const Case cases[] = {
        {"exactly the limit", Deflate(std::string(kMaxContentBytes, 'z')), true},
        {"one byte over", Deflate(std::string(kMaxContentBytes + 1, 'z')), false},
        {"not zlib", "not a zlib stream", false},
        {"truncated", deflated.substr(0, deflated.size() - 3), false},
        {"damaged check", deflated.substr(0, deflated.size() - 1) + "\x01", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = UnpackContent(c.stream, 1);
        // UnpackContent reports failure as an empty text, so a caller cannot tell a bad stream
        // from an empty message.
        EXPECT_EQ(!text.empty(), c.inflates);
    }

    // A stream that inflates to exactly the limit fits; one byte more fails.
    constexpr size_t kLimit = 0x400000;
    std::string out;
    EXPECT_TRUE(InflateBounded(Deflate(std::string(kLimit, 'q')), kLimit, &out));
    EXPECT_EQ(out.size(), kLimit);
    EXPECT_FALSE(InflateBounded(Deflate(std::string(kLimit + 1, 'q')), kLimit, &out));
    // The earlier call left 4 MiB in out, so a failure must clear it and not leave old or partial
    // text behind.
    EXPECT_TRUE(out.empty());
}

TEST(NotifyReceipts, IdentifierIsMemberIdThenTheFixedWidthLocalTime) {
    std::tm time{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March and appears as 03.
    time.tm_year = 2015 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 4;
    time.tm_hour = 5;
    time.tm_min = 6;
    time.tm_sec = 7;
    EXPECT_EQ(MakeReceiptStr(57, time), "5720150304050607");

    std::tm january11 = time;
    january11.tm_mon = 0;
    january11.tm_mday = 11;
    std::tm november1 = time;
    november1.tm_mon = 10;
    november1.tm_mday = 1;
    // Without leading zeros both dates would read 2015111, since 1 then 11 looks like 11 then 1.
    // The fixed width keeps them apart as 20150111 and 20151101.
    EXPECT_NE(MakeReceiptStr(57, january11), MakeReceiptStr(57, november1));
}

TEST(NotifyReceipts, ConfirmedMembersComeFromMemstr) {
    ChatMsgPack::GetNotifyReceiptResp answer;
    answer.set_receiptstr("1");
    EXPECT_TRUE(ConfirmedMembers(answer).empty());
    answer.set_memstr(",3,,5,");
    // Leading, doubled and trailing commas leave empty pieces, which are skipped and not read as
    // member 0.
    EXPECT_EQ(ConfirmedMembers(answer), (std::vector<int64_t>{3, 5}));
}

TEST(TimeFields, Int32FieldsTakeTheLowThirtyTwoBits) {
    EXPECT_EQ(Int32TimeField(1426485600), 1426485600);
    // Bit 32 is dropped and 5 remains. In the next case all the low 32 bits are set, which a
    // signed field reads as -1.
    EXPECT_EQ(Int32TimeField(0x100000005LL), 5);
    EXPECT_EQ(Int32TimeField(0xFFFFFFFFLL), -1);
}

}  // namespace
