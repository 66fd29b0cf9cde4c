// With no database open every synchronous function fails and leaves its outputs alone.
#include <functional>

#include "StoreFixture.h"

using ClosedStoreTest = StoreTest;

// The fixture's SetUp has already opened user 1, so the closed state has to be made here. The
// outputs are filled with known values first, then the readers and writers run, and only
// afterwards are those values compared, so one stray write from an earlier call still shows at the
// end.
TEST_F(ClosedStoreTest, EveryReaderAndWriterFailsWithoutTouchingOutputs) {
    CloseRecordTabel();
    CloseRecordTabel();  // closing twice is harmless

    // These variables are shared by the calls below and passed by reference. Distinct ones are
    // used where a call has several outputs, so each position is watched.
    std::string text = "keep", t2 = "keep", t3 = "keep", t4 = "keep", t5 = "keep";
    int n = 77, n2 = 77, n3 = 77, n4 = 77, n5 = 77, n6 = 77, n7 = 77, n8 = 77;
    st_TextFormat font;
    st_AutoRefresh refresh;
    refresh.Hour1 = 77;
    st_RecvXunjia inquiry;
    inquiry.Id = 77;
    std::map<int, std::string> map{{1, "keep"}};
    std::set<int> ids{1};

    // Each lambda turns its function's own failure value into false: counts and new ids fail with
    // 0, hence the "!= 0", while bool functions are returned as they are. Where two calls are
    // joined by ||, the second runs only because the first gave false, so the entry passes only if
    // both fail.
    const std::vector<std::pair<const char*, std::function<bool()>>> failures = {
        {"member count", [&] { return GetMemberMsgCount(1) != 0; }},
        {"search count", [&] { return GetSearchCountByCommId(1, text, 0) != 0; }},
        {"remove recent", [&] { return RemoveRecentContact(0, 0); }},
        {"settings", [&] { return GetSysSetTip(1, n, n2, n3, n4, n5, n6, n7, n8); }},
        {"settings write", [&] { return UpdateSysSetEmail(1, 1, text, t2); }},
        {"pending add", [&] { return AddTwinklingMsg(0, text) != 0; }},
        {"bulletin", [&] { return InsertRecvWebNotify(1, text, t2, 1, t3, t4, 0, 0, 0, &font) != 0; }},
        {"bulletin send", [&] { return InsertMySendWebNotify(1, text, 1, t2, t3); }},
        {"bulletin total", [&] { return GetSendNotifyTotal() != 0; }},
        {"mark read", [&] { return SetRecvNotifyIsRead(1); }},
        {"received inquiry", [&] { return GetRecvXunjiaById(&inquiry, 1); }},
        {"quotation map", [&] { return GetMyBaojia(1, map, 1); }},
        {"delete all", [&] { return DeleteAllRecvXunjiaRecord(); }},
        {"delete all purchases", [&] { return DeleteAllQqXunjiaRecord(); }},
        {"member card", [&] { return GetMemberInfo(1, text, t2, t3, n, t4, t5, text, text, text, n2, n3); }},
        {"auto refresh", [&] { return GetAutoRefreshInfo(&refresh, 1); }},
        {"auto refresh write", [&] { return SetAutoRefreshInfo(&refresh, 1); }},
        {"font", [&] { return GetMyFontInfo(1, n, n2, n3, n4, n5, n6); }},
        {"my id", [&] { return IsExistMyId() || InsertMyId(1); }},
        {"note", [&] { return InsertNote(text, t2, 1) != 0 || UpdateNote(1, text, t2, 1) != 0; }},
        {"head icons", [&] { return GetAllHeadIconList(map); }},
        {"contact book", [&] { return AddContactBook("a", "b", "c", 1); }},
        {"schedule set", [&] { return GetSchedlueSetInfo(1, n, n2); }},
        {"schedule write", [&] { return UpdateSchduleSetInfo(1, 1, 1); }},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(f.second()) << f.first;
    }

    // Should a reader hand out records after all, the OwnedList members delete them when the test
    // ends.
    struct Lists {
        OwnedList<st_MsgContent> messages;
        OwnedList<st_RecentMsg> recent;
        OwnedList<st_RecvNotify> bulletins;
        OwnedList<st_QqXunjiaInfo> purchases;
        OwnedList<st_ContactBook> book;
        OwnedList<st_Schedule> schedules;
    } lists;
    EXPECT_FALSE(GetMemberMsgById(1, 0, 50, lists.messages.items));
    // No result is checked for this reader, so its failure shows only in the list staying empty.
    GetRecentContact(lists.recent.items);
    EXPECT_FALSE(GetRecvNotifyRang(lists.bulletins.items));
    EXPECT_FALSE(GetQqXunjiaInfo(0, 30, lists.purchases.items, "", 0, -1, 0));
    EXPECT_FALSE(GetAllContactBook(lists.book.items));
    EXPECT_FALSE(GetAllSchduleInfo(lists.schedules.items));
    // The sizes are unsigned, so a sum of 0 means that all six lists are empty.
    EXPECT_EQ(lists.messages.size() + lists.recent.size() + lists.bulletins.size() + lists.purchases.size() +
                  lists.book.size() + lists.schedules.size(),
              0u);

    EXPECT_EQ(text + t2 + t3 + t4 + t5, "keepkeepkeepkeepkeep");
    EXPECT_EQ(n + n2 + n3 + n4 + n5 + n6 + n7 + n8, 8 * 77);
    EXPECT_EQ(refresh.Hour1, 77);
    EXPECT_EQ(inquiry.Id, 77);
    EXPECT_EQ(map, (std::map<int, std::string>{{1, "keep"}}));

    // The inquiry window refuses a model while it cannot check; the queued delete is accepted.
    std::string model = "BAV99";
    // These two calls stand outside the table because their answer without a database is true.
    EXPECT_TRUE(IsExistXunjiaByModel(model, 0));
    EXPECT_TRUE(RemoveTwinklingMsg(ids));
}

// The path is built by hand because UserFile would create the folder. User 1 is still open when
// the call is made, so IsOpen being false also shows that a failed open does not leave the earlier
// file in use.
TEST_F(ClosedStoreTest, AFileThatCannotBeOpenedLeavesTheStoreClosed) {
    std::string path = (root_ / "missing-folder" / "plugs.dll").string();
    EXPECT_FALSE(OpenRecordTabel(path));
    EXPECT_FALSE(pellith::RecordStore().IsOpen());
    EXPECT_EQ(GetSendNotifyTotal(), 0);
    EXPECT_FALSE(fs::exists(path));
}
