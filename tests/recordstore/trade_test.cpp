// Bulletins, inquiries, quotations and outside-chat purchases.
#include <sqlite3.h>

#include "StoreFixture.h"

namespace {

// Only the values that the tests filter or look up by are parameters; the rest are fixed. The
// fixed text holds a single quote, a percent sign and double quotes, so every row also checks that
// such characters survive storage. The literals 55 and 2 come back as reqMemId and reqFrom where a
// record is read in full.
bool AddRecv(std::string model, int time, int xunjiaId, int isRead) {
    std::string brand = "TI", batch = "22+", package = "SOT-23", count = "1k", other = "It's 50% \"new\"";
    std::string contact = "王", email = "", qq = "", tel = "", ze = "", city = "深圳", url = "", comp = "",
                wechat = "w";
    return InsertRecvXunjiaInfo(model, time, brand, batch, package, count, other, 1, xunjiaId, contact, email,
                                qq, tel, ze, 1, 55, city, isRead, 2, 0, url, comp, wechat);
}

// The time goes in twice, as the second and as the last argument, so rows with different times
// differ in both.
bool AddSent(std::string model, int time) {
    std::string brand = "NXP", batch = "", package = "", count = "10", other = "";
    return InsertSendXunjiaInfo(model, time, brand, batch, package, count, other, 0, time);
}

// The published text is built from the model, so a row can be recognised by either one. Only
// model, time and read flag vary, since those are what the filters test.
bool AddQq(std::string model, int time, int isRead) {
    std::string count = "5k", contact = "李", tel = "139", qq = "123", request = "原装",
                pub = "求购 " + model;
    return InsertQQXunjiaInfo(model, time, count, contact, tel, qq, request, isRead, pub);
}

// Keeps the list's order, so comparing the result with a literal vector checks the sort order as
// well as which rows came back.
template <class T>
std::vector<int> Ids(const OwnedList<T>& list) {
    std::vector<int> ids;
    for (const T* item : list.items) {
        ids.push_back(item->Id);
    }
    return ids;
}

}  // namespace

using TradeTest = StoreTest;

TEST_F(TradeTest, BulletinsAreStoredListedAndMarked) {
    std::string recver = "A, B", title = "It's \"urgent\"", content = "内容 50%", receipt = "8201612211",
                none;
    st_TextFormat font;
    font.FontSz = 14;
    // The insert returns the new row's id, which the marking and deleting calls below take. The
    // two rows differ in time (100 and 300), receipt and flags.
    const int first = InsertRecvWebNotify(8, recver, title, 100, content, receipt, 0, 1, 0, &font);
    const int second = InsertRecvWebNotify(8, recver, title, 300, content, none, 0, 0, 0, &font);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    // The title is passed as a named string, so this catches an insert that escapes the quotes in
    // the caller's own copy.
    EXPECT_EQ(title, "It's \"urgent\"");
    EXPECT_EQ(GetNoReadNotifyCount(), 2);
    // Marking is repeatable, and an id that no row has (999) still returns true. A true result
    // therefore doesn't prove that a row changed; the unread count, down from 2 to 1, does.
    EXPECT_TRUE(SetRecvNotifyIsRead(first));
    EXPECT_TRUE(SetRecvNotifyIsRead(first));
    EXPECT_TRUE(SetRecvNotifyReceiptSend(first));
    EXPECT_TRUE(SetRecvNotifyIsRead(999));
    EXPECT_EQ(GetNoReadNotifyCount(), 1);

    OwnedList<st_RecvNotify> received;
    ASSERT_TRUE(GetRecvNotifyRang(received.items));
    // The bulletin of time 300 precedes the one of time 100, so index 1 below is the first
    // bulletin, the one that was marked.
    EXPECT_EQ(Ids(received), (std::vector<int>{second, first}));
    const st_RecvNotify& r = received.at(1);
    EXPECT_EQ(r.Title, title);
    EXPECT_EQ(r.NotifyCtn, content);
    EXPECT_EQ(r.ReceiptId, receipt);
    // The first two values come from the marking calls above, not from the insert; 14 is the size
    // set in the font passed in.
    EXPECT_EQ(std::vector<int>({r.HasRead, r.SendReceipt, r.Secret, r.FontSz}),
              std::vector<int>({1, 1, 1, 14}));
    // Removing the lower id leaves a gap, and the next insert must not fill it: the new id has to
    // lie above the second one.
    EXPECT_TRUE(DeleteRecvNotifyById(first));
    EXPECT_GT(InsertRecvWebNotify(8, recver, title, 100, content, none, 0, 0, 0, &font), second);

    // Times 10 to 50 rise with the title number, which gives the paging check below a known order.
    for (int t = 1; t <= 5; ++t) {
        std::string members = "1,2,";
        std::string sentTitle = "t" + std::to_string(t);
        ASSERT_TRUE(InsertMySendWebNotify(8, sentTitle, t * 10, none, members));
    }
    EXPECT_EQ(GetSendNotifyTotal(), 5);
    OwnedList<st_SendNotify> sent;
    // The range is a start and an exclusive end over the newest-first order t5, t4, t3, t2, t1.
    // Positions 1 and 2 are t4 and t3, hence two rows starting with t4.
    ASSERT_TRUE(GetSendNotifyRang(1, 3, sent.items));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.at(0).Title, "t4");
    EXPECT_EQ(sent.at(0).MemStr, "1,2,");
    EXPECT_TRUE(DeleteSendNotifyById(sent.at(0).Id));
    EXPECT_EQ(GetSendNotifyTotal(), 4);
}

TEST_F(TradeTest, SentInquiriesPageByTimeWithFilters) {
    for (int i = 1; i <= 25; ++i) {
        // Odd numbers make 13 XABCY models and even numbers make 12 LM358 rows, at times 1001 to
        // 1025.
        ASSERT_TRUE(AddSent(i % 2 ? "XABCY-" + std::to_string(i) : "LM358", 1000 + i));
    }
    OwnedList<st_SendXunjia> page;
    ASSERT_TRUE(GetSendXunjiaInfo(0, 20, page.items, "", 0));
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.at(0).XunjiaTime, 1025);
    page.Clear();
    ASSERT_TRUE(GetSendXunjiaInfo(20, 25, page.items, "", 0));
    EXPECT_EQ(page.size(), 5u);
    page.Clear();
    // This is the call that shows the second number to be an end position. Read as a row count, 20
    // and 25 above would also give five rows, but 20 and 20 would then give five instead of none.
    EXPECT_TRUE(GetSendXunjiaInfo(20, 20, page.items, "", 0));
    EXPECT_EQ(page.size(), 0u);

    EXPECT_EQ(GetSendXunjiaCount("", 0), 25);
    // The filter matches inside the model and ignores case, so "abc" finds all 13 XABCY rows.
    EXPECT_EQ(GetSendXunjiaCount("abc", 0), 13);
    // Rows 1024 and 1025 are later than 1023, but 1024 is an LM358, which leaves one match.
    // XABCY-23, at exactly 1023, is left out.
    EXPECT_EQ(GetSendXunjiaCount("abc", 1023), 1);  // strictly later than the time
    EXPECT_EQ(GetSendXunjiaCount("A_C", 0), 0);     // "_" is not a wildcard

    std::string exact = "LM358", lower = "lm358";
    // The newest LM358 has time 1024, so it counts as existing after 1000 but not after 1024.
    // Unlike the count filter, this lookup needs the exact case of the model.
    EXPECT_TRUE(IsExistXunjiaByModel(exact, 1000));
    EXPECT_FALSE(IsExistXunjiaByModel(exact, 1024));
    EXPECT_FALSE(IsExistXunjiaByModel(lower, 0));
}

TEST_F(TradeTest, ReceivedInquiriesFilterMarkAndLookUp) {
    // The rows get ids 1 to 4 in this order, and the expected lists below rely on that. Rows 1 and
    // 2 share inquiry id 0, rows 3 and 4 share 31, and only row 2 starts as read.
    ASSERT_TRUE(AddRecv("BAV99", 100, 0, 0));
    ASSERT_TRUE(AddRecv("bav99-7", 200, 0, 1));
    ASSERT_TRUE(AddRecv("1N4148", 300, 31, 0));
    ASSERT_TRUE(AddRecv("BAV%99", 400, 31, 0));

    // A maxId of 0 sets no bound, otherwise the bound is inclusive: 3 gives ids 3, 2, 1. A
    // readFlag of -1 takes both states. The minTime is exclusive: 200 drops the row stored at 200.
    struct Filter {
        const char* model;
        int maxId, readFlag, minTime;
        std::vector<int> ids;
    };
    // The percent sign in a filter is literal. As a wildcard, "v%9" would also match BAV99, yet
    // only row 4, BAV%99, is expected.
    for (const Filter& f : {Filter{"", 0, -1, 0, {4, 3, 2, 1}}, Filter{"bav", 0, -1, 0, {4, 2, 1}},
                            Filter{"v%9", 0, -1, 0, {4}}, Filter{"", 3, -1, 0, {3, 2, 1}},
                            Filter{"", 0, 0, 0, {4, 3, 1}}, Filter{"", 0, -1, 200, {4, 3}}}) {
        // The count and the page get the same filters and must agree, since a pager takes its
        // total from one and its rows from the other.
        EXPECT_EQ(GetRecvXunjiaCount(f.model, f.maxId, f.readFlag, f.minTime), static_cast<int>(f.ids.size()))
            << f.model;
        OwnedList<st_RecvXunjia> page;
        EXPECT_TRUE(GetRecvXunjiaInfo(0, 10, page.items, f.model, f.maxId, f.readFlag, f.minTime));
        EXPECT_EQ(Ids(page), f.ids) << f.model;
    }

    // Bulk marking touches unread rows that pass the filters; a row id ignores them.
    EXPECT_TRUE(SetRecvXunjiaIsReader(-1, 1, "bav", 0, 0));
    // Rows 1, 3 and 4 were unread. The "bav" filter marks 1 and 4, which leaves row 3.
    EXPECT_EQ(GetRecvXunjiaCount("", 0, 0, 0), 1);
    EXPECT_TRUE(SetRecvXunjiaIsReader(2, 0, "no such model", 1, 999));
    // Row 2 is unread again although neither the model nor the time filter fits it, so rows 2 and
    // 3 are counted.
    EXPECT_EQ(GetRecvXunjiaCount("", 0, 0, 0), 2);

    st_RecvXunjia record;
    // The -1 is a marker: a lookup that finds nothing must return false and leave the caller's
    // record as it was.
    record.Id = -1;
    EXPECT_FALSE(GetRecvXunjiaByXunjiaId(&record, 12345));
    EXPECT_EQ(record.Id, -1);
    ASSERT_TRUE(GetRecvXunjiaByXunjiaId(&record, 0));
    EXPECT_EQ(record.Id, 1);  // the lowest Id of the rows sharing the inquiry id
    EXPECT_EQ(record.Other, "It's 50% \"new\"");
    EXPECT_EQ(record.City, "深圳");
    EXPECT_EQ(std::vector<int>({record.reqMemId, record.reqFrom, record.IsImporttant}),
              std::vector<int>({55, 2, 1}));
    ASSERT_TRUE(GetRecvXunjiaById(&record, 4));
    EXPECT_EQ(record.IcModel, "BAV%99");
    // With no record to fill, the lookup still reports that the row exists.
    EXPECT_TRUE(GetRecvXunjiaById(nullptr, 4));
    EXPECT_TRUE(IsExistRecvXunjiaInfo(31));
    EXPECT_FALSE(IsExistRecvXunjiaInfo(32));

    // A sent inquiry is added so that the delete can be seen to clear the received ones only.
    ASSERT_TRUE(AddSent("KEPT", 1));
    EXPECT_TRUE(DeleteAllRecvXunjiaRecord());
    EXPECT_EQ(GetRecvXunjiaCount("", 0, -1, 0), 0);
    EXPECT_EQ(GetSendXunjiaCount("", 0), 1);
}

TEST_F(TradeTest, QuotationsPerInquiryAndResponder) {
    std::string text = "¥0.05 含税", other = "¥0.06", contact = "c", email = "e", qq = "q", tel = "t",
                ze = "z", comp = "O'Hara Ltd";
    // Member 70 quotes twice at time 100 and member 71 once at time 300, all on inquiry 5. The
    // equal times matter for the map check below.
    ASSERT_TRUE(InsertBaojiaInfo(5, text, contact, email, qq, tel, ze, comp, 1, 70, 100, 8, 1, 2, 0));
    ASSERT_TRUE(InsertBaojiaInfo(5, other, contact, email, qq, tel, ze, comp, 1, 70, 100, 8, 1, 2, 0));
    ASSERT_TRUE(InsertBaojiaInfo(5, other, contact, email, qq, tel, ze, comp, 2, 71, 300, 8, 0, 0, 1));
    OwnedList<st_Baojia> quotes;
    ASSERT_TRUE(GetBaojiaInfoById(5, quotes.items));
    ASSERT_EQ(quotes.size(), 3u);
    EXPECT_EQ(quotes.at(0).RespMemId, 71);
    EXPECT_EQ(quotes.at(1).CompName, comp);

    // The map is filled beforehand to show that the call adds to it and doesn't clear it. Size 2
    // is the old key 7 plus one entry for both quotations of member 70.
    std::map<int, std::string> mine{{7, "already here"}};
    ASSERT_TRUE(GetMyBaojia(5, mine, 70));
    EXPECT_EQ(mine.size(), 2u);  // two quotations with one time give one entry
    EXPECT_EQ(mine[7], "already here");
    // Inquiry and member must both match: member 71 has answered inquiry 5 but not 6.
    EXPECT_TRUE(IsMyAleryBaojia(5, 71));
    EXPECT_FALSE(IsMyAleryBaojia(6, 71));
}

TEST_F(TradeTest, OutsideChatPurchasesBatchPageAndEmpty) {
    // A row the database refuses does not stop the rest of the batch.
    ASSERT_TRUE(
        pellith::RecordStore().Exec("create trigger refuse before insert on ze_qq_xunjia_record "
                                    "when new.IcModel = 'BAD' begin select raise(abort, 'refused'); end"));
    // The refused model sits second, so the two records after it show whether the batch went on.
    std::vector<st_QqXunjiaInfo> records(4);
    const char* models[] = {"LM358", "BAD", "LM324", "it's 原装"};
    for (int i = 0; i < 4; ++i) {
        records[i].IcModel = models[i];
        records[i].reqTime = 100 + i;
        records[i].Pubctn = std::string("求购 ") + models[i];
    }
    // The batch holds pointers into the vector, so the vector must not grow or go away before the
    // insert has run.
    std::list<st_QqXunjiaInfo*> batch;
    for (auto& r : records) {
        batch.push_back(&r);
    }
    // The batch reports success even though the trigger refuses one of its rows.
    ASSERT_TRUE(BatchInsertQQXunjiaInfo(batch));
    ASSERT_TRUE(AddQq("NE555", 200, 1));

    OwnedList<st_QqXunjiaInfo> page;
    ASSERT_TRUE(GetQqXunjiaInfo(0, 30, page.items, "", 0, -1, 0));
    // Three rows of the batch plus NE555 make four. They come newest first, at times 200, 103, 102
    // and 100.
    ASSERT_EQ(page.size(), 4u);
    EXPECT_EQ(page.at(0).IcModel, "NE555");
    EXPECT_EQ(page.at(1).IcModel, "it's 原装");
    EXPECT_EQ(page.at(1).Pubctn, "求购 it's 原装");
    EXPECT_EQ(page.at(3).IcModel, "LM358");
    EXPECT_LT(page.at(3).Id, page.at(2).Id);

    EXPECT_EQ(GetQqXunjiaInfoCount("lm3", 0, -1, 0), 2);
    // The time bound is exclusive here too: the row at 103 is left out and only NE555, at 200,
    // remains.
    EXPECT_EQ(GetQqXunjiaInfoCount("", 0, -1, 103), 1);
    EXPECT_EQ(GetQqXunjiaInfoCount("", 0, 0, 0), 3);
    EXPECT_TRUE(SetQqXunjiaIsReader(-1, 1, "", 0, 0));
    EXPECT_EQ(GetQqXunjiaInfoCount("", 0, 0, 0), 0);
    // As with received inquiries, a row id overrides the filters: "zzz" and 999 match nothing, yet
    // the row becomes unread.
    EXPECT_TRUE(SetQqXunjiaIsReader(page.at(3).Id, 0, "zzz", 1, 999));
    EXPECT_EQ(GetQqXunjiaInfoCount("", 0, 0, 0), 1);

    EXPECT_TRUE(DeleteAllQqXunjiaRecord());
    EXPECT_EQ(GetQqXunjiaInfoCount("", 0, -1, 0), 0);
    std::list<st_QqXunjiaInfo*> empty;
    // An empty batch counts as success.
    EXPECT_TRUE(BatchInsertQQXunjiaInfo(empty));
}

TEST_F(TradeTest, DeleteAllThatFailsReportsFailureAndKeepsTheRows) {
    ASSERT_TRUE(AddRecv("BAV99", 1, 0, 0));
    ASSERT_TRUE(AddQq("LM358", 1, 0));
    ASSERT_TRUE(
        pellith::RecordStore().Exec("create trigger keep1 before delete on ze_xunjia_recv_record "
                                    "begin select raise(abort, 'kept'); end"));
    ASSERT_TRUE(
        pellith::RecordStore().Exec("create trigger keep2 before delete on ze_qq_xunjia_record "
                                    "begin select raise(abort, 'kept'); end"));
    // The triggers abort each delete, so both calls have to report failure and leave their rows in
    // place.
    EXPECT_FALSE(DeleteAllRecvXunjiaRecord());
    EXPECT_FALSE(DeleteAllQqXunjiaRecord());
    EXPECT_EQ(GetRecvXunjiaCount("", 0, -1, 0), 1);
    EXPECT_EQ(GetQqXunjiaInfoCount("", 0, -1, 0), 1);
    // No transaction is left open behind the failure.
    EXPECT_TRUE(AddSent("AFTER", 1));
    // SQLite refuses to begin a transaction inside another one, so this succeeds only if the
    // failed deletes closed theirs.
    EXPECT_TRUE(pellith::RecordStore().Exec("begin transaction"));
    EXPECT_TRUE(pellith::RecordStore().Exec("commit transaction"));
}

TEST_F(TradeTest, SearchedModelsKeepTheirLatestTime) {
    const char* models[] = {"BC547", "bc557", "BAV99", "LM358", "B_C1", "BXC2", "NE555", "TL431"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(InsertSearchIcModel(models[i], 100 + i));
    }
    // The same spelling updates the existing row's time from 102 to 500, while the lower-case
    // spelling below becomes a row of its own. That makes eight models plus one, nine rows.
    ASSERT_TRUE(InsertSearchIcModel("BAV99", 500));
    ASSERT_TRUE(InsertSearchIcModel("bav99", 50));
    EXPECT_EQ(Count("select count(*) from ze_my_search_ic_info"), 9);

    struct Case {
        int limit;
        const char* prefix;
        std::vector<std::string> models;
    };
    // Latest time comes first: BAV99 leads with 500, then 107, 106, 105 and 104. A limit of -1
    // means no limit and 0 gives nothing. The prefix ignores case, and its underscore is literal,
    // so "B_" finds B_C1 but not BXC2.
    for (const Case& c : {Case{5, "", {"BAV99", "TL431", "NE555", "BXC2", "B_C1"}},
                          Case{-1, "bc", {"bc557", "BC547"}}, Case{-1, "B_", {"B_C1"}}, Case{0, "", {}}}) {
        OwnedList<st_SearchIc> found;
        ASSERT_TRUE(GetSearchIcModel(found.items, c.limit, c.prefix));
        std::vector<std::string> names;
        for (const auto* s : found.items) {
            names.push_back(s->IcModel);
        }
        EXPECT_EQ(names, c.models) << c.prefix << " " << c.limit;
    }
}

TEST_F(TradeTest, AModelFilterOfAnyLengthMatchesOnlyModelsThatHoldIt) {
    // The model is 1102 characters long and ends in both LIKE wildcards, so a filter that is cut
    // short or left unescaped gives a wrong count.
    const std::string model = std::string(1100, 'B') + "%_";
    ASSERT_TRUE(AddQq(model, 100, 0));
    ASSERT_TRUE(AddRecv(model, 100, 0, 0));
    ASSERT_TRUE(InsertSearchIcModel(model, 100));
    struct Filter {
        std::string text;
        int found;  // by contents and by prefix
    };
    // 1101 times B fails because the model has a percent sign at that place, while 1100 in lower
    // case fits. The last filter has the model's length but an underscore where the model has the
    // percent sign, so it would match only if underscores were wildcards.
    for (const Filter& f :
         {Filter{std::string(60000, 'B'), 0}, Filter{std::string(1101, 'B'), 0},
          Filter{std::string(1100, 'b'), 1}, Filter{model, 1}, Filter{std::string(1100, 'B') + "__", 0}}) {
        // Failures are labelled by the filter's length, since the text itself can run to 60000
        // characters.
        SCOPED_TRACE(f.text.size());
        EXPECT_EQ(GetQqXunjiaInfoCount(f.text, 0, -1, 0), f.found);
        EXPECT_EQ(GetRecvXunjiaCount(f.text, 0, -1, 0), f.found);
        OwnedList<st_SearchIc> found;
        ASSERT_TRUE(GetSearchIcModel(found.items, -1, f.text));
        EXPECT_EQ(static_cast<int>(found.size()), f.found);
    }
}
