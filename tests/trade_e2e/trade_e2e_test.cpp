// Two members of the demo company trade in their real programs: 张三 asks the network for a price, 赵六
// is told at once (stored unread, a reminder with a quote button), answers with a quotation, and 张三
// is told of it; a web-site inquiry and a visitor's click pushed by the test server reach 赵六 too.
#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "PushMsg.pb.h"
#include "recordstore/RecordStore.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

constexpr int kZhangsan = 1001;
constexpr int kZhaoliu = 1004;
constexpr const char* kInquiryWindow = "XunjiaDialog";
constexpr const char* kQuotationWindow = "BaojiaDialog";
constexpr const char* kBusinessTip = "SysTipDialog";
constexpr const char* kClickTip = "XunjiaTipDialog";
constexpr const char* kBuyIc = "MulSelectDialog";

std::string Text(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("text\t" + window + "\t" + control);
    return IsOk(f) && f.size() == 2 ? f[1] : std::string();
}

bool Ok(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

// The text of the message box the program shows now, which is then closed with its button.
std::string Refusal(Member& m) {
    if (m.WaitWindow("MessageBoxDialog").empty())
        return std::string();
    const std::string text = Text(m, "MessageBoxDialog", "TipMsg");
    if (!Ok(m, "click\tMessageBoxDialog\tButtonMiddleOK"))
        Ok(m, "click\tMessageBoxDialog\tButtonOK");
    apptest::WaitFor([&] { return m.WaitWindow("MessageBoxDialog", 100ms).empty(); }, 5s);
    return text;
}

bool TextBecomes(Member& m, const std::string& window, const std::string& control, const std::string& text) {
    return m.program->AskUntil(
        "text\t" + window + "\t" + control, [&](const Fields& f) { return f.size() == 2 && f[1] == text; },
        10s);
}

// What a member's record store holds, read from its file as the program wrote it.
struct Store {
    explicit Store(Member& m, int ownId)
        : path(m.folder.Folder() + "UserData/" + std::to_string(ownId) + "/plugs.dll") {}
    template <typename Read>
    auto With(Read read) {
        OpenRecordTabel(path);
        auto result = read();
        CloseRecordTabel();
        return result;
    }
    std::list<st_RecvXunjia> Received() {
        return With([] {
            std::list<st_RecvXunjia*> rows;
            GetRecvXunjiaInfo(0, 50, rows, std::string(), 0, -1, 0);
            std::list<st_RecvXunjia> copies;
            for (st_RecvXunjia* row : rows) {
                copies.push_back(*row);
                delete row;
            }
            return copies;
        });
    }
    std::list<st_SendXunjia> Sent() {
        return With([] {
            std::list<st_SendXunjia*> rows;
            GetSendXunjiaInfo(0, 50, rows, std::string(), 0);
            std::list<st_SendXunjia> copies;
            for (st_SendXunjia* row : rows) {
                copies.push_back(*row);
                delete row;
            }
            return copies;
        });
    }
    std::list<st_Baojia> Quotations(int xunjiaId) {
        return With([xunjiaId] {
            std::list<st_Baojia*> rows;
            GetBaojiaInfoById(xunjiaId, rows);
            std::list<st_Baojia> copies;
            for (st_Baojia* row : rows) {
                copies.push_back(*row);
                delete row;
            }
            return copies;
        });
    }
    std::string path;
};

class TradeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { server = StartDemoServer(); }
    void TearDown() override { server->Stop(); }

    void SignIn(Member& m, const char* account, const char* password, const char* name, int id) {
        ASSERT_TRUE(m.Start());
        ASSERT_TRUE(m.SignIn(account, password, name));
        ASSERT_TRUE(server->WaitOnline(id, true, 10s));
    }
    // Types into an edit after emptying it.
    void Fill(Member& m, const std::string& window, const std::string& control, const std::string& text) {
        ASSERT_TRUE(Ok(m, "click\t" + window + "\t" + control));
        ASSERT_TRUE(Ok(m, "key\t" + window + "\tEND"));
        for (int i = 0; i < 40; ++i)
            m.program->Ask("key\t" + window + "\tBACK");
        ASSERT_TRUE(Ok(m, "type\t" + window + "\t" + control + "\t" + text));
    }

    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(TradeEndToEnd, AnInquiryReachesTheOtherMemberWhoseQuotationComesBack) {
    Member buyer("trade_buyer", server->AccessPort());
    Member seller("trade_seller", server->AccessPort());
    SignIn(buyer, "zhangsan", "demo123", "张三", kZhangsan);
    SignIn(seller, "admin", "admin123", "赵六", kZhaoliu);

    // The buyer asks for a price from the main panel's inquiry button: the model goes upper-cased and
    // trimmed, and the window closes itself once the server answered it.
    ASSERT_TRUE(Ok(buyer, "click\t" + std::string(kMain) + "\tbtnXunjia"));
    ASSERT_FALSE(buyer.WaitWindow(kInquiryWindow).empty());
    Fill(buyer, kInquiryWindow, "edticmodel", " lm358dr ");
    Fill(buyer, kInquiryWindow, "editcontact", "张三");
    Fill(buyer, kInquiryWindow, "editemail", "zhangsan@example.com");
    Fill(buyer, kInquiryWindow, "editphone", "0755-88881001");
    // A model without a quantity is refused with a clear text and nothing goes out.
    server->ClearReceived();
    ASSERT_TRUE(Ok(buyer, "clicklater\t" + std::string(kInquiryWindow) + "\tbtnsend"));
    EXPECT_EQ(Refusal(buyer), "请输入询价数量");
    EXPECT_FALSE(server->WaitForPacket(1601, kZhangsan, 300ms).has_value());

    Fill(buyer, kInquiryWindow, "edticcount", "2000");
    ASSERT_TRUE(Ok(buyer, "click\t" + std::string(kInquiryWindow) + "\tbtnsend"));
    ASSERT_TRUE(apptest::WaitFor([&] { return buyer.WaitWindow(kInquiryWindow, 100ms).empty(); }, 10s));
    Store buyerStore(buyer, kZhangsan);
    ASSERT_TRUE(apptest::WaitFor([&] { return buyerStore.Sent().size() == 1; }, 10s));
    const st_SendXunjia sent = buyerStore.Sent().front();
    EXPECT_EQ(sent.IcModel, "LM358DR");
    EXPECT_EQ(sent.IcCount, "2000");

    // The seller has it stored unread and sees the reminder with its quote button.
    Store sellerStore(seller, kZhaoliu);
    ASSERT_TRUE(apptest::WaitFor([&] { return sellerStore.Received().size() == 1; }, 10s));
    const st_RecvXunjia received = sellerStore.Received().front();
    EXPECT_EQ(received.IcModel, "LM358DR");
    EXPECT_EQ(received.XunjiaId, sent.XunjiaId);
    EXPECT_EQ(received.reqMemId, kZhangsan);
    EXPECT_EQ(received.IsRead, 0);
    ASSERT_FALSE(seller.WaitWindow(kBusinessTip).empty());
    EXPECT_TRUE(TextBecomes(seller, kBusinessTip, "lbTitle", "询价提醒 (1/1)"));

    // The received list of the buy-IC window shows it.
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kMain) + "\tbtnbuyic"));
    ASSERT_FALSE(seller.WaitWindow(kBuyIc).empty());
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kBuyIc) + "\toptbaojia"));
    EXPECT_TRUE(
        seller.program->AskUntil("rows\t" + std::string(kBuyIc) + "\tlstbaojiaroot", [](const Fields& f) {
            for (const std::string& field : f)
                if (field.find("LM358DR") != std::string::npos)
                    return true;
            return false;
        }));

    // The seller quotes from the reminder.
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kBusinessTip) + "\tbtnbaojia"));
    ASSERT_FALSE(seller.WaitWindow(kQuotationWindow).empty());
    EXPECT_EQ(Text(seller, kQuotationWindow, "lbBuyInfo"), "采购:LM358DR");
    EXPECT_EQ(Text(seller, kQuotationWindow, "lbRequired"), "数量：2000");
    // A copyable text takes the click: the copied toast shows at it.
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kQuotationWindow) + "\tlbRequired"));
    EXPECT_FALSE(seller.WaitWindow("COPY").empty());
    Fill(seller, kQuotationWindow, "rebaojia", "现货 2.35元，含税");
    Fill(seller, kQuotationWindow, "editcontact", "赵六");
    Fill(seller, kQuotationWindow, "editemail", "zhaoliu@example.com");
    Fill(seller, kQuotationWindow, "editphone", "0755-88881004");
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kQuotationWindow) + "\tbtnsend"));
    ASSERT_TRUE(server->WaitQuotationCount(1, 10s));
    ASSERT_TRUE(apptest::WaitFor([&] { return seller.WaitWindow(kQuotationWindow, 100ms).empty(); }, 10s));

    // The buyer has the quotation under the inquiry and a reminder of it.
    ASSERT_TRUE(apptest::WaitFor([&] { return buyerStore.Quotations(sent.XunjiaId).size() == 1; }, 10s));
    const st_Baojia quotation = buyerStore.Quotations(sent.XunjiaId).front();
    EXPECT_EQ(quotation.BaojiaCtn, "现货 2.35元，含税");
    EXPECT_EQ(quotation.RespMemId, kZhaoliu);
    EXPECT_EQ(quotation.IsRead, 1);
    ASSERT_FALSE(buyer.WaitWindow(kBusinessTip).empty());
    EXPECT_TRUE(TextBecomes(buyer, kBusinessTip, "lbTitle", "报价提醒 (1/1)"));

    // A second quotation for the same inquiry is refused before anything goes out.
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kBusinessTip) + "\tbtnbaojia"));
    ASSERT_FALSE(seller.WaitWindow(kQuotationWindow).empty());
    server->ClearReceived();
    ASSERT_TRUE(Ok(seller, "clicklater\t" + std::string(kQuotationWindow) + "\tbtnsend"));
    EXPECT_EQ(Refusal(seller), "该条询价信息您已经报过价了，不可以重复报价！");
    EXPECT_FALSE(server->WaitForPacket(1604, kZhaoliu, 300ms).has_value());
}

TEST_F(TradeEndToEnd, QuantitiesGoAsTypedAndTheInquirersAccountReachesTheReceivedListAndTheQuotation) {
    Member buyer("trade_count_buyer", server->AccessPort());
    Member seller("trade_count_seller", server->AccessPort());
    SignIn(buyer, "zhangsan", "demo123", "张三", kZhangsan);
    SignIn(seller, "admin", "admin123", "赵六", kZhaoliu);

    // Three rows with quantities as traders write them; the account box keeps the buyer's account.
    ASSERT_TRUE(Ok(buyer, "click\t" + std::string(kMain) + "\tbtnXunjia"));
    ASSERT_FALSE(buyer.WaitWindow(kInquiryWindow).empty());
    ASSERT_TRUE(Ok(buyer, "click\t" + std::string(kInquiryWindow) + "\tbtnadd"));
    ASSERT_TRUE(Ok(buyer, "click\t" + std::string(kInquiryWindow) + "\tbtnadd"));
    const char* models[] = {"NE555P", "TL431A", "AMS1117"};
    const char* counts[] = {"1k", "10K", "1,000"};
    for (int i = 0; i < 3; ++i) {
        Fill(buyer, kInquiryWindow, "edticmodel#" + std::to_string(i), models[i]);
        Fill(buyer, kInquiryWindow, "edticcount#" + std::to_string(i), counts[i]);
    }
    Fill(buyer, kInquiryWindow, "editcontact", "张三");
    Fill(buyer, kInquiryWindow, "editemail", "zhangsan@example.com");
    Fill(buyer, kInquiryWindow, "editphone", "0755-88881001");
    ASSERT_EQ(Text(buyer, kInquiryWindow, "editze"), "zhangsan");
    ASSERT_TRUE(Ok(buyer, "click\t" + std::string(kInquiryWindow) + "\tbtnsend"));
    ASSERT_TRUE(apptest::WaitFor([&] { return buyer.WaitWindow(kInquiryWindow, 100ms).empty(); }, 10s));

    Store sellerStore(seller, kZhaoliu);
    ASSERT_TRUE(apptest::WaitFor([&] { return sellerStore.Received().size() == 3; }, 10s));
    for (const st_RecvXunjia& row : sellerStore.Received()) {
        const int i = row.IcModel == models[0] ? 0 : row.IcModel == models[1] ? 1 : 2;
        EXPECT_EQ(row.IcModel, models[i]);
        EXPECT_EQ(row.IcCount, counts[i]);
        EXPECT_EQ(row.ZE, "zhangsan");
    }

    // 最新急购 › 收到的询价 shows the account in each row's contact part.
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kMain) + "\tbtnbuyic"));
    ASSERT_FALSE(seller.WaitWindow(kBuyIc).empty());
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kBuyIc) + "\toptbaojia"));
    EXPECT_TRUE(
        seller.program->AskUntil("rows\t" + std::string(kBuyIc) + "\tlstbaojiaroot", [](const Fields& f) {
            int withAccount = 0;
            for (const std::string& field : f)
                withAccount += field.find("ZE：zhangsan") != std::string::npos;
            return withAccount == 3;
        }));
    EXPECT_EQ(Text(seller, kBuyIc, "contact#0"),
              "张三, 电话：0755-88881001, 邮箱：zhangsan@example.com, ZE：zhangsan");

    // The quotation window opened from that row names the inquirer with his account.
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kBuyIc) + "\tbtnbaojia#0"));
    ASSERT_FALSE(seller.WaitWindow(kQuotationWindow).empty());
    EXPECT_TRUE(TextBecomes(seller, kQuotationWindow, "lbContact", "联系人：张三(zhangsan)"));
}

TEST_F(TradeEndToEnd, AWebSiteInquiryAndAVisitorClickPushedByTheServerAppear) {
    Member seller("trade_web", server->AccessPort());
    SignIn(seller, "admin", "admin123", "赵六", kZhaoliu);

    server->PushWebInquiry(kZhaoliu, "STM32F103C8T6", "<b>王先生</b>", "2");
    Store store(seller, kZhaoliu);
    ASSERT_TRUE(apptest::WaitFor([&] { return store.Received().size() == 1; }, 10s));
    const st_RecvXunjia row = store.Received().front();
    EXPECT_EQ(row.IcModel, "STM32F103C8T6");
    EXPECT_EQ(row.reqFrom, 2);
    EXPECT_EQ(row.TerType, 2);
    EXPECT_EQ(row.XunjiaId, 0);
    ASSERT_FALSE(seller.WaitWindow(kBusinessTip).empty());
    // A web-site inquiry has no title and no quote button.
    const Fields quote = seller.program->Ask("state\t" + std::string(kBusinessTip) + "\tbtnbaojia");
    ASSERT_TRUE(IsOk(quote));
    EXPECT_EQ(quote[1], "0");

    // Another company's inquiry is dropped without a trace.
    PushPack::ThirdPartXunjiaInfo_s2c other;
    other.mutable_ic()->set_icmodel("NE555");
    other.set_contact("x");
    other.set_compid("77");
    other.set_reqtime(1);
    ASSERT_TRUE(server->InjectPacket(kZhaoliu, 1630, other.SerializePartialAsString()));

    server->PushVisitorClick(kZhaoliu, "203.0.113.9", "深圳", "AD620");
    server->PushVisitorClick(kZhaoliu, "203.0.113.10", "", "");
    ASSERT_FALSE(seller.WaitWindow(kClickTip).empty());
    EXPECT_TRUE(TextBecomes(seller, kClickTip, "lbTitle", "访客点击提醒 (1/2)"));
    ASSERT_TRUE(Ok(seller, "click\t" + std::string(kClickTip) + "\tbtnpagedown"));
    EXPECT_TRUE(TextBecomes(seller, kClickTip, "lbTitle", "访客点击提醒 (2/2)"));
    EXPECT_EQ(store.Received().size(), 1u);
}

}  // namespace
