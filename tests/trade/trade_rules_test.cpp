// The trade's pure rules: which store row each push becomes, what the inquiry and quotation windows
// refuse, how an inquiry reads in the quotation window, the reminders' page queries, paging, and the
// texts of the list rows.
#include <gtest/gtest.h>

#include <string>

#include "PushMsg.pb.h"
#include "core/wire/TradePushRows.h"
#include "trade/InquiryRules.h"
#include "trade/TradePager.h"
#include "trade/TradeRowTexts.h"

namespace {

// Calls the trade functions that need no window, store or session: messages, strings or numbers go
// in, and a row, a text, a verdict or a range comes back. TradePushRows decides whether a push
// concerns the user and fills the row, InquiryRules checks input and composes texts and queries,
// TradePager works out row ranges, and TradeRowTexts words the rows for the lists. A refusal is a
// text and an empty one means accepted; where several inputs are wrong, the expected text fixes
// which check comes first. The tests share no state, and most start from Inquiry() and change a
// field or two.
constexpr int kMe = 1001;
constexpr int kMyCompany = 7;

// The requester 2002 is not kMe, so the push counts as someone else's inquiry until a test changes
// that. The batch is left unset, to show how an absent field is stored.
PushPack::XunjiaInfo_s2c Inquiry() {
    PushPack::XunjiaInfo_s2c p;
    PushPack::IcInfo* ic = p.mutable_ic();
    ic->set_icmodel("LM358");
    ic->set_icbrank("TI");
    ic->set_count("100");
    ic->set_isimportant(true);
    ic->set_bomtype(0);
    p.set_id(5001);
    p.set_contact("王");
    p.set_tel("0755-1234567");
    p.set_ze("zhou88");
    p.set_tertype(1);
    p.set_reqtime(1700000000);
    p.set_reqmemid(2002);
    p.set_reqcity("深圳");
    p.set_compname("某公司");
    return p;
}

TEST(TradePushRows, EachPushFillsTheColumnsOfItsTable) {
    // One row is reused for three conversions, so the zeros and empty texts expected later also
    // prove that old values are overwritten: XunjiaId goes from 5001 to 0 and IcCount from "100"
    // to "".
    st_RecvXunjia row;
    ASSERT_TRUE(TradePushRows::FromInquiry(Inquiry(), kMe, row));
    EXPECT_EQ(row.IcModel, "LM358");
    EXPECT_EQ(row.IcBrank, "TI");
    EXPECT_EQ(row.IcBatch, "");
    EXPECT_EQ(row.IcCount, "100");
    EXPECT_EQ(row.IsImporttant, 1);
    EXPECT_EQ(row.XunjiaId, 5001);
    EXPECT_EQ(row.XunjiaTime, 1700000000);
    EXPECT_EQ(row.TerType, 1);
    EXPECT_EQ(row.reqMemId, 2002);
    EXPECT_EQ(row.City, "深圳");
    EXPECT_EQ(row.ZE, "zhou88");
    // Received inquiries start unread, which is what lights the record button; a quotation starts
    // with IsRead at 1.
    EXPECT_EQ(row.IsRead, 0);
    EXPECT_EQ(row.reqFrom, 0);
    EXPECT_EQ(row.CompName, "某公司");

    PushPack::ThirdPartXunjiaInfo_s2c web;
    *web.mutable_ic() = Inquiry().ic();
    web.set_contact("李");
    web.set_compid(std::to_string(kMyCompany));
    web.set_reqfrom("3");
    web.set_reqtime(1700000100);
    ASSERT_TRUE(TradePushRows::FromWebInquiry(web, kMyCompany, row));
    EXPECT_EQ(row.IcModel, "LM358");
    // A web inquiry has no id and no requesting member, so both columns become 0 rather than keep
    // the values of the inquiry before it.
    EXPECT_EQ(row.XunjiaId, 0);
    EXPECT_EQ(row.TerType, TradePushRows::kWebSiteTerType);
    EXPECT_EQ(row.reqMemId, 0);
    // The push carries this as the text "3" and the row as a number.
    EXPECT_EQ(row.reqFrom, 3);
    EXPECT_EQ(row.XunjiaType, 0);

    PushPack::ThirdPartBomFile_s2c bom;
    bom.set_filename("清单.xlsx");
    bom.set_fileurl("https://files.example/bom/1.xlsx");
    bom.set_contact("赵");
    bom.set_compid(std::to_string(kMyCompany));
    bom.set_reqtime(1700000200);
    bom.set_other("含税");
    ASSERT_TRUE(TradePushRows::FromWebBomFile(bom, kMyCompany, row));
    // The push has no part data, so the model column gets a fixed word, and XunjiaType is what
    // tells such a row from an ordinary inquiry.
    EXPECT_EQ(row.IcModel, "BOM");
    EXPECT_EQ(row.XunjiaType, TradePushRows::kBomInquiryType);
    EXPECT_EQ(row.BomFileUrl, "https://files.example/bom/1.xlsx");
    EXPECT_EQ(row.Other, "含税");
    EXPECT_EQ(row.IcCount, "");
    EXPECT_EQ(row.IsImporttant, 0);

    PushPack::BaojiaInfo_s2c quotation;
    *quotation.mutable_ic() = Inquiry().ic();
    quotation.set_id(5001);
    quotation.set_strcont("2.35");
    quotation.set_contact("赵六");
    quotation.set_compid(9);
    quotation.set_compname("报价公司");
    quotation.set_viptype(3);
    quotation.set_isauth(true);
    quotation.set_resptime(1700000300);
    st_Baojia stored;
    // There is no verdict here, unlike the inquiry conversions: every quotation passed in becomes
    // a row, and the asker is taken from the argument.
    TradePushRows::FromQuotation(quotation, kMe, stored);
    EXPECT_EQ(stored.XunjiaId, 5001);
    EXPECT_EQ(stored.BaojiaCtn, "2.35");
    EXPECT_EQ(stored.RespCompId, 9);
    EXPECT_EQ(stored.RespMemId, 0);  // absent
    EXPECT_EQ(stored.ReqMemId, kMe);
    EXPECT_EQ(stored.Auth, 1);
    EXPECT_EQ(stored.VipType, 3);
    EXPECT_EQ(stored.IsRead, 1);

    // The answer to a sent model keeps its quantity.
    PushPack::XunjiaInfo_c2s_resp answer;
    answer.set_result(true);
    *answer.mutable_ic() = Inquiry().ic();
    answer.set_reqtime(1700000400);
    answer.set_id(5002);
    st_SendXunjia sent;
    TradePushRows::FromSentAnswer(answer, sent);
    EXPECT_EQ(sent.IcModel, "LM358");
    EXPECT_EQ(sent.IcCount, "100");
    EXPECT_EQ(sent.XunjiaId, 5002);
    EXPECT_EQ(sent.XunjiaTime, 1700000400);
}

TEST(TradePushRows, PushesForSomeoneElseAreNotRows) {
    st_RecvXunjia row;
    PushPack::XunjiaInfo_s2c own = Inquiry();
    own.set_reqmemid(kMe);
    EXPECT_FALSE(TradePushRows::FromInquiry(own, kMe, row));
    PushPack::XunjiaInfo_s2c anonymous = Inquiry();
    // An absent requester is not taken for the user. The inquiry is stored, with 0 as the member.
    anonymous.clear_reqmemid();
    EXPECT_TRUE(TradePushRows::FromInquiry(anonymous, kMe, row));
    EXPECT_EQ(row.reqMemId, 0);

    // The company text is compared as a number. " 7" reads as 7 and matches, while "" and "x" read
    // as 0 and so match only an own company of 0. A number too large for 32 bits and a negative
    // one must not end up equal to 7.
    struct Case {
        const char* compId;
        int own;
        bool stored;
    } cases[] = {
        {"7", 7, true}, {" 7", 7, true}, {"8", 7, false},           {"", 7, false},
        {"", 0, true},  {"x", 0, true},  {"99999999999", 7, false}, {"-7", 7, false},
    };
    for (const Case& c : cases) {
        PushPack::ThirdPartXunjiaInfo_s2c web;
        web.mutable_ic()->set_icmodel("NE555");
        web.set_contact("c");
        web.set_compid(c.compId);
        web.set_reqtime(1);
        EXPECT_EQ(TradePushRows::FromWebInquiry(web, c.own, row), c.stored) << c.compId << " / " << c.own;
    }
}

TEST(InquiryRules, ARowIsReadTrimmedUpperCasedAndCheckedInOrder) {
    // An empty model means a row of the window that was left blank: skip is set and there is no
    // refusal, even with a count of 100. Otherwise the model is checked before the count, so "ab"
    // without a count gets the model's message. Both are trimmed, wide spaces included, but only
    // the model is upper-cased: "lm358" becomes "LM358" while "1k" stays "1k".
    struct Case {
        std::wstring model, count;
        std::wstring refusal;
        bool skip;
        std::string sentModel, sentCount;
    } cases[] = {
        {L"  lm358 ", L" 100 ", L"", false, "LM358", "100"},
        {L"\u3000ne555\u3000", L"5", L"", false, "NE555", "5"},
        {L"", L"100", L"", true, "", ""},
        {L"ab", L"", L"IC型号最少需要4个字符", false, "", ""},
        {L"lm358", L"", L"请输入询价数量", false, "", ""},
        {L"lm358", L"\u3000 ", L"请输入询价数量", false, "", ""},
        // Quantities go as the trader wrote them.
        {L"lm358", L"1k", L"", false, "LM358", "1k"},
        {L"lm358", L"10K", L"", false, "LM358", "10K"},
        {L"lm358", L"1,000", L"", false, "LM358", "1,000"},
        {L"lm358", L"约5千", L"", false, "LM358", "约5千"},
        {L"lm358", std::wstring(129, L'9'), L"询价数量最多128个字符", false, "", ""},
        {std::wstring(1000, L'A'), L"1", L"IC型号最多64个字符", false, "", ""},
    };
    for (const Case& c : cases) {
        PushPack::IcInfo ic;
        // An output of the call, reset per case so that a skipped row cannot influence the next
        // one.
        bool skip = false;
        EXPECT_EQ(InquiryRules::ReadInquiryRow(c.model, L"", L"", L"", c.count, L"", false, ic, skip),
                  c.refusal)
            << c.count;
        EXPECT_EQ(skip, c.skip);
        // The message is looked at only for a row that would be sent; after a refusal or a skip
        // its content is not defined by this test.
        if (c.refusal.empty() && !c.skip) {
            EXPECT_EQ(ic.icmodel(), c.sentModel);
            EXPECT_EQ(ic.count(), c.sentCount);
            // An empty brand leaves the field unset instead of sending an empty text, whereas the
            // importance flag is sent even when it is false.
            EXPECT_FALSE(ic.has_icbrank());
            EXPECT_TRUE(ic.has_isimportant());
        }
    }
    // The mail is missing and the telephone is too short. The message about missing entries wins,
    // so presence is checked before form.
    EXPECT_EQ(InquiryRules::CheckInquiryContact(L"张三", L"", L"12"), L"请输入联系人，邮箱，电话");
    EXPECT_EQ(InquiryRules::CheckInquiryContact(L"张三", L"a@b.cn", L"12"), L"请输入正确的联系电话");
    EXPECT_EQ(InquiryRules::CheckInquiryContact(L"张三", L"ab", L"0755-1234"), L"请输入正确的联系邮箱");
    EXPECT_EQ(InquiryRules::CheckInquiryContact(L"张三", L"a@b.cn", L"0755-1234"), L"");
}

TEST(InquiryRules, AQuotationIsCheckedInOrderAndThePlaceholderCountsAsEmpty) {
    // The hint text of the input box is passed along because the box returns it as its content
    // while the user has typed nothing.
    const std::wstring placeholder = L"在这里输入您的报价";
    EXPECT_EQ(InquiryRules::CheckQuotation("", "a@b.cn", "0755-1234", "", L"2.3", placeholder),
              L"为了方便联系，请输入联系人，邮箱，电话等");
    EXPECT_EQ(InquiryRules::CheckQuotation("赵", "a@b.cn", "0755-1234", "", placeholder, placeholder),
              L"请输入报价信息");
    EXPECT_EQ(InquiryRules::CheckQuotation("赵", "a@b.cn", "1", "", L"2.3", placeholder),
              L"请输入正确的联系电话");
    EXPECT_EQ(InquiryRules::CheckQuotation("赵", "ab", "0755-1234", "", L"2.3", placeholder),
              L"请输入正确的联系邮箱");
    EXPECT_EQ(InquiryRules::CheckQuotation("赵", "a@b.cn", "0755-1234", "12a", L"2.3", placeholder),
              L"请输入正确的联系QQ");
    // Several QQ numbers may be given, separated by a comma.
    EXPECT_EQ(
        InquiryRules::CheckQuotation("赵", "a@b.cn", "0755-1234", "123456,2345678", L"2.3", placeholder),
        L"");
    // The limit is 604800 seconds, 7 × 86400. A gap of exactly that length is still valid and one
    // second more is not.
    EXPECT_TRUE(InquiryRules::IsExpired(1000, 1000 + 604801));
    EXPECT_FALSE(InquiryRules::IsExpired(1000, 1000 + 604800));
}

TEST(InquiryRules, OnlyWebAddressesOfBuyersFilesAreOpened) {
    // The scheme is compared without regard to case.
    for (const char* yes : {"http://files.example/bom.xlsx", "HTTPS://files.example/a?b=1"})
        EXPECT_TRUE(InquiryRules::IsOpenableFileAddress(yes)) << yes;
    // The address arrives in a push, so local paths, scripts and other schemes are refused, and so
    // are an address with nothing after the slashes and one with a space in it.
    for (const char* no : {"", "http://", "file:///etc/passwd", "/home/u/bom.xlsx", "javascript:alert(1)",
                           "smb://host/share", "http://a b", "ftp://files.example/bom"})
        EXPECT_FALSE(InquiryRules::IsOpenableFileAddress(no)) << no;
}

TEST(InquiryRules, TheQuotationWindowReadsTheInquiry) {
    PushPack::XunjiaInfo_s2c only;
    // Brand and city are missing, so their labels and the separators between them must vanish too.
    only.mutable_ic()->set_icmodel("X");
    only.mutable_ic()->set_count("5");
    EXPECT_EQ(InquiryRules::RequiredText(only), L"数量：5");
    EXPECT_EQ(InquiryRules::RequiredText(Inquiry()), L"数量：100, 品牌：TI, 来自：深圳");
    PushPack::XunjiaInfo_s2c p = Inquiry();
    // Two characters are too few for the bracketed part to appear; with three it does.
    p.set_ze("ab");
    EXPECT_EQ(InquiryRules::ContactText(p), L"联系人：王");
    p.set_ze("abc");
    EXPECT_EQ(InquiryRules::ContactText(p), L"联系人：王(abc)");
    // Only the year sign is looked for, so the check holds in whatever time zone the test runs.
    EXPECT_NE(InquiryRules::TimeText(1700000000).find(L"年"), std::wstring::npos);
}

TEST(InquiryRules, PageQueriesEncodeEveryValueAndLeaveOutWhatIsAbsent) {
    // Letters, digits and - _ . ~ stay as they are. A space becomes %20, not a plus, and a Chinese
    // character becomes its three UTF-8 bytes.
    EXPECT_EQ(InquiryRules::PercentEncode("a-b_c.d~e f&g=h/深"), "a-b_c.d~e%20f%26g%3Dh%2F%E6%B7%B1");
    PushPack::XunjiaInfo_s2c p = Inquiry();
    p.set_qq("12");  // not a QQ number: left out
    // Keys come in a fixed order. The batch, which was never set, leaves no empty key behind, and
    // the ze value is not passed on although it is set.
    EXPECT_EQ(InquiryRules::InquiryQuery(p),
              "xh=LM358&pp=TI&sl=100&cont=%E7%8E%8B&tel=0755-1234567&city=%E6%B7%"
              "B1%E5%9C%B3&comp=%E6%9F%90%E5%85%AC%E5%8F%B8");
    PushPack::ClickQQInfo_s2c click;
    click.set_compid(7);
    click.set_ip("1.2.3.4");
    // A one-letter city is left out of the sentence; the two-character one further down appears in
    // brackets.
    click.set_city("a");
    click.set_clicktime("10:30");
    click.set_qq("123456");
    // Set but empty counts as absent: the query has no p2.
    click.set_model("");
    EXPECT_EQ(InquiryRules::ClickQuery(click),
              "p1=" + InquiryRules::PercentEncode("来自IP为 1.2.3.4 的访客于 10:30 点击了你的 123456"));
    click.set_city("深圳");
    click.set_model("AD620");
    click.set_clickpage("/p");
    EXPECT_EQ(InquiryRules::ClickQuery(click),
              "p1=" + InquiryRules::PercentEncode("来自IP为 1.2.3.4[深圳] 的访客于 10:30 点击了你的 123456") +
                  "&p2=AD620&p3=%2Fp");
}

TEST(TradePager, PagesReadTheirRowsAndTheButtonsFollow) {
    // Pages count from 1 and a range's end is the row after its last. With 45 rows on page 1, the
    // next page is 20 to 40 and the last 40 to 45. With 40 rows the last page is 20 to 40, not an
    // empty third one. A -1 in the table means that there is nothing to read.
    struct Case {
        int count, page;
        int nextFirst, nextEnd, lastFirst, lastEnd;
        bool forward, back;
    } cases[] = {
        {45, 1, 20, 40, 40, 45, true, false}, {45, 2, 40, 45, 40, 45, true, true},
        {45, 3, -1, -1, 40, 45, false, true}, {40, 1, 20, 40, 20, 40, true, false},
        {40, 2, -1, -1, 20, 40, false, true},
    };
    for (const Case& c : cases) {
        const TradePager pager(c.count, c.page, 20);
        const TradePager::Range next = pager.Next();
        EXPECT_EQ(next.read ? next.first : -1, c.nextFirst) << c.count << "/" << c.page;
        EXPECT_EQ(next.read ? next.end : -1, c.nextEnd);
        EXPECT_EQ(pager.Last().first, c.lastFirst);
        EXPECT_EQ(pager.Last().end, c.lastEnd);
        EXPECT_EQ(pager.ForwardEnabled(), c.forward);
        EXPECT_EQ(pager.BackEnabled(), c.back);
    }
    // No rows means nothing to read, and with a page of -1 there is no next page even though 45
    // rows exist.
    EXPECT_FALSE(TradePager(0, -1, 20).First().read);
    EXPECT_FALSE(TradePager(45, -1, 20).Next().read);
    // Page 3 holds just five rows, but the page before it is a full one.
    EXPECT_EQ(TradePager(45, 3, 20).Previous().first, 20);
    EXPECT_EQ(TradePager(45, 3, 20).Previous().end, 40);
}

TEST(TradeRowTexts, RowsShowRecordTextsAsTextWithTheirLabels) {
    st_RecvXunjia r;
    r.IcModel = "{c #ff0000}LM358{/c}";
    r.IcCount = "10";
    r.Other = "含税";
    r.City = "深圳";
    r.Tel = "0755";
    // The toolkit reads a doubled opener as the character itself.
    EXPECT_EQ(TradeRowTexts::ReceivedModel(r), L"{{c #ff0000}LM358{{/c}");
    EXPECT_EQ(TradeRowTexts::ReceivedMore(r), L"  数量：10(含税)  来自：深圳");
    EXPECT_EQ(TradeRowTexts::ReceivedContact(r), L", 电话：0755");
    // As a parts-list inquiry the same row reads differently: a fixed text replaces the model,
    // Other gets a label of its own instead of brackets, and no quote is offered.
    r.XunjiaType = 1;
    EXPECT_EQ(TradeRowTexts::ReceivedModel(r), TradeRowTexts::kBomModelText);
    EXPECT_EQ(TradeRowTexts::ReceivedMore(r), L"  数量：10BOM配单要求：含税  来自：深圳");
    EXPECT_FALSE(TradeRowTexts::OffersQuote(r));
    // Back to an ordinary inquiry, so that the source alone decides the next answer.
    r.XunjiaType = 0;
    r.reqFrom = 2;
    EXPECT_FALSE(TradeRowTexts::OffersQuote(r));
    EXPECT_STREQ(TradeRowTexts::SourcePicture(r), L"mall.png");
    r.reqFrom = 0;
    r.TerType = 3;
    // No picture is reported as a null pointer, so a caller has to test for it before using the
    // name as text.
    EXPECT_EQ(TradeRowTexts::SourcePicture(r), nullptr);

    st_SendXunjia s;
    EXPECT_EQ(TradeRowTexts::SentMore(s), L"");
    // Heights depend on the number of quotations; the window tests find the same 257, 50 and 74 on
    // real rows.
    EXPECT_EQ(TradeRowTexts::SentRowHeight(3), 257);
    EXPECT_EQ(TradeRowTexts::SentRowHeight(0), 50);
    EXPECT_EQ(TradeRowTexts::ReceivedRowHeight(1), 74);
    st_Baojia b;
    b.Tel = "0755";
    EXPECT_EQ(TradeRowTexts::QuotationMore(b), L", 电话：0755");
}

}  // namespace
