/*
 * Checks the push messages at the wire level: which fields are required, how numbers are encoded,
 * and what happens to values and field numbers the schema does not know. Tests either build a
 * message and compare its bytes, or parse hand-written bytes and inspect the result. Incomplete
 * messages are written with SerializePartialAsString and must then be refused by ParseFromString,
 * including when the gap is inside an embedded record. One test walks the fields by reflection,
 * and the last has protoc decode a message from the schema file.
 */
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/reflection.h>
#include <gtest/gtest.h>

#include "PushMsg.pb.h"
#include "session_wire.h"

namespace {

using session_testing::Bytes;
using session_testing::DecodeWithProtoc;

// Fills in just the model, which is enough to make the record complete. It is returned by value,
// and callers assign it into a record owned by the message.
PushPack::IcInfo Ic(const std::string& model) {
    PushPack::IcInfo ic;
    ic.set_icmodel(model);
    return ic;
}

TEST(PushMsg, InquiryCarriesOneIcRecordPerModel) {
    PushPack::XunjiaInfo_c2s inquiry;
    *inquiry.add_ic() = Ic("A1");
    *inquiry.add_ic() = Ic("B2");
    inquiry.set_contact("c");
    inquiry.set_compid(5);
    inquiry.set_memid(7);
    inquiry.set_reqtime(1700000000);
    inquiry.set_mode(Msg::login_pc);
    inquiry.set_tertype(1);
    ASSERT_TRUE(inquiry.IsInitialized());
    // Two records of six bytes, 0A 04 plus four bytes of content, then 12 01 63 for the contact: 6
    // + 6 + 3 = 15. Records keep the order in which they were added.
    EXPECT_EQ(inquiry.SerializeAsString().substr(0, 15),
              Bytes("0A 04 0A 02 41 31 0A 04 0A 02 42 32 12 01 63"));

    // Completeness is checked through nested records, so a missing model in the second one makes
    // the whole inquiry incomplete.
    inquiry.mutable_ic(1)->clear_icmodel();
    EXPECT_FALSE(inquiry.IsInitialized());

    PushPack::XunjiaInfo_s2c pushed;
    // A count without a model is not enough. The partial serialiser is needed below because the
    // normal one expects a complete message.
    pushed.mutable_ic()->set_count("10");
    pushed.set_id(1);
    pushed.set_contact("c");
    pushed.set_tertype(1);
    pushed.set_reqtime(1);
    PushPack::XunjiaInfo_s2c received;
    EXPECT_FALSE(received.ParseFromString(pushed.SerializePartialAsString()));
    pushed.mutable_ic()->set_icmodel("A1");
    EXPECT_TRUE(received.ParseFromString(pushed.SerializeAsString()));
}

TEST(PushMsg, NumberEncodings) {
    PushPack::IcKuRefreshResp refresh;
    refresh.set_result(true);
    refresh.set_errcode(-1);
    // Zigzag again maps -1 to 01.
    EXPECT_EQ(refresh.SerializeAsString(), Bytes("08 01 10 01"));

    PushPack::BaojiaInfo_c2s quote;
    quote.set_reqmemid(-1);
    // 60 is the tag of field 12. This number is not zigzag encoded, so -1 is extended to 64 bits
    // and takes ten bytes: nine times FF, then 01.
    EXPECT_EQ(quote.SerializePartialAsString(), Bytes("60 FF FF FF FF FF FF FF FF FF 01"));

    // BaojiaReplay_c2s has no field 1.
    PushPack::BaojiaReplay_c2s reply;
    reply.set_id(3);
    EXPECT_EQ(reply.SerializePartialAsString(), Bytes("10 03"));

    // The sale notice carries 64-bit numbers where the purchase notice carries text.
    PushPack::QqSaleInfo_notify sale;
    sale.set_infotime(1700000000123LL);
    // Too large for 32 bits, so a narrower field would lose the upper part.
    sale.set_qq(9876543210LL);
    sale.set_pubctn("x");
    sale.set_groupid(-2);
    PushPack::QqSaleInfo_notify saleBack;
    ASSERT_TRUE(saleBack.ParseFromString(sale.SerializeAsString()));
    EXPECT_EQ(saleBack.qq(), 9876543210LL);
    EXPECT_EQ(saleBack.groupid(), -2);
}

TEST(PushMsg, ModeOutsideLoginModeIsKeptAsUnknown) {
    PushPack::SetPushInfo settings;
    // Field 1 is 7, field 2 is a six-byte push record, and the final 18 07 is the mode with a
    // number the enum lacks.
    const std::string bytes = Bytes("08 07 12 06 08 05 18 00 20 02 18 07");
    EXPECT_FALSE(settings.ParseFromString(bytes));
    // The partial parse skips the check for required fields, which makes it possible to see what
    // was kept from the refused bytes.
    ASSERT_TRUE(settings.ParsePartialFromString(bytes));
    EXPECT_FALSE(settings.has_mode());
    EXPECT_EQ(settings.pushinfo().tertype(), 2);
    EXPECT_FALSE(settings.IsInitialized());
    // The unknown mode is written after the known fields. It was last in the input too, so the
    // bytes match exactly.
    EXPECT_EQ(settings.SerializePartialAsString(), bytes);
}

TEST(PushMsg, CopyListAndUnusedNumbers) {
    PushPack::NewApprove_s2c approve;
    // 2A 02 03 04 is the packed form of field 5. It is read as two ids and written back unpacked
    // as 28 03 28 04.
    ASSERT_TRUE(approve.ParseFromString(Bytes("0A 01 74 10 01 1A 01 6E 20 02 2A 02 03 04")));
    ASSERT_EQ(approve.copyid_size(), 2);
    EXPECT_EQ(approve.copyid(1), 4);
    EXPECT_EQ(approve.SerializeAsString(), Bytes("0A 01 74 10 01 1A 01 6E 20 02 28 03 28 04"));

    PushPack::ModifyCompanyInfo_Resp company;
    // The schema has no field 3 here, so 1A 02 7A 7A is kept as unknown and moves behind fields 4
    // and 5 when written.
    ASSERT_TRUE(company.ParseFromString(Bytes("08 01 1A 02 7A 7A 22 01 6E 2A 01 73")));
    EXPECT_EQ(company.companyname(), "n");
    EXPECT_EQ(company.SerializeAsString(), Bytes("08 01 22 01 6E 2A 01 73 1A 02 7A 7A"));

    PushPack::QqBuyInfo_notify notice;
    // The same happens with number 6: 30 09 arrives before field 7 and leaves after it.
    ASSERT_TRUE(notice.ParseFromString(Bytes("0A 01 74 12 01 63 22 01 31 2A 01 70 30 09 38 05")));
    EXPECT_EQ(notice.groupid(), 5);
    EXPECT_EQ(notice.SerializeAsString(), Bytes("0A 01 74 12 01 63 22 01 31 2A 01 70 38 05 30 09"));
}

TEST(PushMsg, SmallMessages) {
    PushPack::UpdateCompLogoInfo removeLogo;
    removeLogo.set_memid(7);
    removeLogo.set_compid(5);
    EXPECT_EQ(removeLogo.SerializeAsString(), Bytes("08 07 10 05"));

    PushPack::IcKuRefreshResp refresh;
    // A false result alone is a complete answer. The other fields may be absent, and
    // has_iscanrefresh tells absent from false.
    EXPECT_TRUE(refresh.ParseFromString(Bytes("08 00")));
    EXPECT_FALSE(refresh.has_iscanrefresh());

    EXPECT_EQ(PushPack::QqBuyInfo_s2c().SerializeAsString(), std::string());
    PushPack::QqBuyInfo_s2c empty;
    // Empty input is a valid message when nothing is required, as here, and a refused one when
    // something is, as with the request below.
    EXPECT_TRUE(empty.ParseFromString(std::string()));
    PushPack::GetOfflineQqBuyInfo request;
    EXPECT_FALSE(request.ParseFromString(std::string()));

    PushPack::XunjiaInfo_s2c pushed;
    pushed.mutable_ic()->set_icmodel("A1");
    pushed.set_id(1);
    pushed.set_contact("c");
    // C3 announces a two-byte UTF-8 character but 28 cannot continue it, so this would be damaged
    // by any text conversion.
    pushed.set_ze(Bytes("C3 28 FF"));
    pushed.set_tertype(1);
    pushed.set_reqtime(1);
    PushPack::XunjiaInfo_s2c received;
    ASSERT_TRUE(received.ParseFromString(pushed.SerializeAsString()));
    EXPECT_EQ(received.ze(), Bytes("C3 28 FF"));
}

TEST(PushMsg, EmbeddedRecordsMustBeComplete) {
    PushPack::AspnetSetPushInfo web;
    // The outer length 04 matches its content, so the bytes are well formed and the refusal is due
    // to the missing field. Adding 20 01 raises the length to 06 and completes the record.
    EXPECT_FALSE(web.ParseFromString(Bytes("0A 04 08 05 18 00")));  // no TerType
    EXPECT_TRUE(web.ParseFromString(Bytes("0A 06 08 05 18 00 20 01")));

    PushPack::GetOfflineQqBuyInfoResp offline;
    offline.set_result(true);
    for (int i = 0; i < 3; ++i) {
        PushPack::QqBuyInfoBase* item = offline.add_arrqqbuyinfo();
        item->set_icmodel("M" + std::to_string(i));
        item->set_reqtime(-5);
        item->set_contact("c");
    }
    PushPack::GetOfflineQqBuyInfoResp received;
    ASSERT_TRUE(received.ParseFromString(offline.SerializeAsString()));
    EXPECT_EQ(received.arrqqbuyinfo(2).reqtime(), -5);
    // One incomplete item in the middle is enough to refuse the whole list; the good items are not
    // delivered on their own.
    offline.mutable_arrqqbuyinfo(1)->clear_contact();
    EXPECT_FALSE(received.ParseFromString(offline.SerializePartialAsString()));
}

TEST(PushMsg, BuyersReplyNeedsAllNineFields) {
    PushPack::BaojiaReplayNet_s2c reply;
    const google::protobuf::Descriptor* descriptor = reply.GetDescriptor();
    const google::protobuf::Reflection* reflection = reply.GetReflection();
    ASSERT_EQ(descriptor->field_count(), 9);
    for (int f = 0; f < descriptor->field_count(); ++f) {
        const google::protobuf::FieldDescriptor* field = descriptor->field(f);
        // Reflection setters must match the field's type, so this relies on the fields being
        // either bytes or int32. Numbers get their position plus one, which is why pricecompid,
        // the fourth field, reads 4.
        if (field->type() == google::protobuf::FieldDescriptor::TYPE_BYTES) {
            reflection->SetString(&reply, field, "r");
        } else {
            reflection->SetInt32(&reply, field, f + 1);
        }
    }
    const std::string whole = reply.SerializeAsString();
    PushPack::BaojiaReplayNet_s2c received;
    ASSERT_TRUE(received.ParseFromString(whole));
    EXPECT_EQ(received.pricecompid(), 4);

    for (int f = 0; f < descriptor->field_count(); ++f) {
        // Works on a copy, so exactly one field is missing in each round.
        PushPack::BaojiaReplayNet_s2c lacking = reply;
        lacking.GetReflection()->ClearField(&lacking, descriptor->field(f));
        EXPECT_FALSE(received.ParseFromString(lacking.SerializePartialAsString()))
            << descriptor->field(f)->name();
    }

    // The web side's form of the reply has the same fields.
    PushPack::BaojiaReply_net2s net;
    EXPECT_TRUE(net.ParseFromString(whole));
    // A number this class lacked in the middle would be moved to the end as unknown and break the
    // equality.
    EXPECT_EQ(net.SerializeAsString(), whole);
}

TEST(PushMsg, ProtocDecodesTheSchemaFile) {
    PushPack::ThirdPartXunjiaInfo_s2c inquiry;
    *inquiry.mutable_ic() = Ic("A1");
    inquiry.mutable_ic()->set_isimportant(true);
    inquiry.set_contact("c");
    // The company id is text in this message, unlike the numeric one in XunjiaInfo_c2s, so a value
    // like 15x is allowed.
    inquiry.set_compid("15x");
    inquiry.set_reqfrom("3");
    inquiry.set_reqtime(-1);
    EXPECT_EQ(
        DecodeWithProtoc("PushMsg.proto", "PushPack.ThirdPartXunjiaInfo_s2c", inquiry.SerializeAsString()),
        "ic {\n  IcModel: \"A1\"\n  IsImportant: true\n}\nContact: \"c\"\nCompId: \"15x\"\n"
        "reqFrom: \"3\"\nreqTime: -1\n");
}

}  // namespace
