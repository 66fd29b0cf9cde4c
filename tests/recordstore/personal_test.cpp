// Recent contacts, settings, pending messages, profile records, address book and schedules.
#include <algorithm>
#include <cstring>

#include "StoreFixture.h"

using PersonalTest = StoreTest;

// Ids double as times here, so the newest contact is the one with the highest id. The table keeps
// all 1200 rows and only the read stops at 1000, which gives ids 1200 down to 201.
TEST_F(PersonalTest, RecentContactsKeepTheNewestThousandAndRemovalsFollowTheQueue) {
    st_TextFormat font;
    std::string name = "x";
    for (int i = 1; i <= 1200; ++i) {
        AddRecentContact(i, name, i, 1);
    }
    Flush();
    OwnedList<st_RecentMsg> recent;
    // The placeholder shows that the read appends to the list instead of clearing it: 1 + 1000 =
    // 1001 entries, with the contacts starting at index 1.
    recent.items.push_back(new st_RecentMsg());
    GetRecentContact(recent.items);
    ASSERT_EQ(recent.size(), 1001u);
    EXPECT_EQ(recent.at(1).CId, 1200);
    EXPECT_EQ(recent.at(1000).CId, 201);

    EXPECT_TRUE(RemoveRecentContact(1200, 1));
    EXPECT_TRUE(RemoveRecentContact(1199, 3));  // other type: nothing removed
    // 1200 rows less the one removed. The call with type 3 returned true as well, so true does not
    // mean that a row went.
    EXPECT_EQ(Count("select count(*) from ze_recent_contact"), 1199);
    // Id 0 stands for every contact, not for one with that id: the count drops from 1199 to 0. The
    // rows here all have type 1, so this does not settle whether the type still narrows such a
    // removal.
    EXPECT_TRUE(RemoveRecentContact(0, 1));
    EXPECT_EQ(Count("select count(*) from ze_recent_contact"), 0);

    // A removal comes after what was queued before it, so nothing queued comes back.
    for (int i = 1; i <= 300; ++i) {
        // There is no Flush between these adds and the removal, so some of the 300 may still be
        // queued when it is called. A removal that overtook the queue would leave them to be
        // written afterwards.
        AddRecentContact(i, name, i, 1);
    }
    EXPECT_TRUE(RemoveRecentContact(0, 1));
    // Without this the count could be 0 merely because the adds had not been written yet.
    Flush();
    EXPECT_EQ(Count("select count(*) from ze_recent_contact"), 0);
    font.FontSz = 9;
    for (int i = 1; i <= 300; ++i) {
        AddMemberMsgToTabel(5, "王五", 5, "queued", i, "", 0, &font);
    }
    // Chat history follows the same rule: the clear is called right behind 300 queued rows, and
    // none of them may show up after the Flush.
    ClearAllMsgByMemberId(5);
    Flush();
    EXPECT_EQ(GetMemberMsgCount(5), 0);
}

TEST_F(PersonalTest, SettingsRowsAreWrittenByUpdateOrInsert) {
    int tips[8];
    std::fill(std::begin(tips), std::end(tips), -7);
    // User 3 has no row yet. The getter then returns false and leaves its eight arguments as they
    // were, which the -7 filling makes visible, so a caller can preset its own defaults.
    EXPECT_FALSE(GetSysSetTip(3, tips[0], tips[1], tips[2], tips[3], tips[4], tips[5], tips[6], tips[7]));
    EXPECT_EQ(std::count(std::begin(tips), std::end(tips), -7), 8);

    ASSERT_TRUE(UpdateSysSetTip(3, 1, 1, 1, 1, 1, 1, 1, 1));
    // The call before found no row and created it; this one overwrites it. The alternating values
    // would expose two neighbouring settings being swapped, which eight equal values cannot.
    ASSERT_TRUE(UpdateSysSetTip(3, 1, 0, 1, 0, 1, 0, 1, 0));
    ASSERT_TRUE(GetSysSetTip(3, tips[0], tips[1], tips[2], tips[3], tips[4], tips[5], tips[6], tips[7]));
    EXPECT_EQ(std::vector<int>(std::begin(tips), std::end(tips)), (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(Count("select count(*) from ze_sys_set_tip"), 1);

    // The general row's arguments come in another order than its columns: values go by name.
    std::string page = "Ctrl+Alt+Z", message = "Ctrl+Alt+X", screen = "Ctrl+Alt+A";
    ASSERT_TRUE(UpdateSysSetNormal(3, 1, 15, 0, 1, 0, 1, page, message, screen));
    // Each start value differs from the one stored (0 against 1 or 15, 9 against 0), so an
    // argument the getter failed to fill would be noticed.
    int autoRun = 0, freeTime = 0, closeIsExit = 9, showMain = 0, enableScreen = 9, showMsg = 0;
    std::string p, m, s;
    ASSERT_TRUE(GetSysSetNormal(3, autoRun, freeTime, closeIsExit, showMain, enableScreen, showMsg, p, m, s));
    EXPECT_EQ(std::vector<int>({autoRun, freeTime, closeIsExit, showMain, enableScreen, showMsg}),
              std::vector<int>({1, 15, 0, 1, 0, 1}));
    // Read straight from the column, because a setter and a getter that mixed up the same two
    // fields would cancel each other out in the round trip above.
    EXPECT_EQ(Count("select FreeTime from ze_sys_set_normal"), 15);
    EXPECT_EQ(p + m + s, page + message + screen);

    // Quotes and backslashes have to come back byte for byte. A single quote pasted unescaped into
    // SQL would end the literal early.
    std::string local = "C:\\Program Files\\O'Mail\\mail.exe", web = "https://mail.example/?a='1'";
    ASSERT_TRUE(UpdateSysSetEmail(3, 1, local, web));
    int isLocal = 0;
    std::string l, w;
    ASSERT_TRUE(GetSysSetEmail(3, isLocal, l, w));
    EXPECT_EQ(l, local);
    EXPECT_EQ(w, web);
}

TEST_F(PersonalTest, PendingMessagesGetFreshIdsAndAreRemovedThroughTheQueue) {
    OwnedList<st_TwinklingInfo> pending;
    EXPECT_TRUE(GetAllTwinklingMsg(pending.items));
    EXPECT_EQ(pending.size(), 0u);

    std::string text = "Q2hhdA==";
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(AddTwinklingMsg(0, text), i);
    }
    std::set<int> first{1, 2, 3};
    ASSERT_TRUE(RemoveTwinklingMsg(first));
    // The table has to be empty before the next add. With rows 1 to 3 still in it, id 4 would
    // follow anyway and prove nothing about reuse.
    Flush();
    EXPECT_EQ(AddTwinklingMsg(2, text), 4);  // ids are never reused
    for (int i = 5; i <= 10; ++i) {
        AddTwinklingMsg(1, text);
    }
    // Id 2 went in the first removal, so only 9 and 5 still match a row, and an absent id is no
    // error. Of ids 4 to 10 that leaves 4, 6, 7, 8 and 10.
    std::set<int> some{9, 5, 2}, none;
    ASSERT_TRUE(RemoveTwinklingMsg(some));
    // An empty set succeeds and removes nothing; it must not turn into a delete without a
    // condition.
    ASSERT_TRUE(RemoveTwinklingMsg(none));
    Flush();
    ASSERT_TRUE(GetAllTwinklingMsg(pending.items));
    std::vector<int> ids;
    for (const auto* p : pending.items) {
        ids.push_back(p->Id);
    }
    EXPECT_EQ(ids, (std::vector<int>{4, 6, 7, 8, 10}));
    EXPECT_EQ(pending.at(0).CType, 2);
    EXPECT_EQ(pending.at(0).MsgCtn, text);
}

TEST_F(PersonalTest, KeyedProfileRowsRoundTripAndUpdateInPlace) {
    std::string contact = "O'Brien", email = "o@x.cn", qq = "10001", tel = "+86 21", ze = "张三";
    std::string c2 = "李四 \"Li\"", e2 = "l@x.cn";
    ASSERT_TRUE(InsertContactInfo(8, contact, email, qq, tel, ze));
    // Same key with another name and address: the row is replaced, neither refused nor doubled.
    ASSERT_TRUE(InsertContactInfo(8, c2, e2, qq, tel, ze));
    std::string a, b, c, d, e;
    ASSERT_TRUE(GetContactInfo(8, a, b, c, d, e));
    EXPECT_EQ(std::vector<std::string>({a, b, c, d, e}), std::vector<std::string>({c2, e2, qq, tel, ze}));
    EXPECT_EQ(Count("select count(*) from ze_contact_info"), 1);
    std::string untouched = "keep";
    EXPECT_FALSE(GetContactInfo(9, untouched, b, c, d, e));
    EXPECT_EQ(untouched, "keep");

    std::string icon = "head/1.png", site = "www.x.cn", sign = "50% off";
    ASSERT_TRUE(InsertMemberInfo(8, icon, ze, contact, 1, tel, tel, email, site, sign, 2, 1700000000));
    std::string newIcon = "head/2.png";
    ASSERT_TRUE(UpdateMemberHeadIcon(8, newIcon));
    EXPECT_TRUE(UpdateMemberHeadIcon(99, newIcon));  // no card: nothing created
    EXPECT_EQ(Count("select count(*) from ze_member_info"), 1);
    std::string h, cn, ca, t, ph, em, ws, sg;
    int auth = 0, priv = 0, stamp = 0;
    ASSERT_TRUE(GetMemberInfo(8, h, cn, ca, auth, t, ph, em, ws, sg, priv, stamp));
    EXPECT_EQ(h, newIcon);
    EXPECT_EQ(sg, sign);
    EXPECT_EQ(std::vector<int>({auth, priv, stamp}), std::vector<int>({1, 2, 1700000000}));

    st_AutoRefresh schedule;
    schedule.Hour1 = 8;
    schedule.Minute1 = 30;
    schedule.Hour2 = 10;
    schedule.Minute6 = 59;
    schedule.InterTime = 120;
    schedule.IsRun = 1;
    ASSERT_TRUE(SetAutoRefreshInfo(&schedule, 8));
    // Hours and minutes are easy to shift by one place. Reading two columns by name pins the
    // mapping, which the round trip below cannot do if write and read shift alike.
    EXPECT_EQ(Count("select Minute1 from ze_auto_refresh_info where Id = 8"), 30);
    EXPECT_EQ(Count("select Hour2 from ze_auto_refresh_info where Id = 8"), 10);
    st_AutoRefresh read;
    ASSERT_TRUE(GetAutoRefreshInfo(&read, 8));
    // The byte comparison takes in the fields this test never set, so the stored row has to give
    // back the struct's defaults too.
    EXPECT_EQ(std::memcmp(&read, &schedule, sizeof read), 0);

    ASSERT_TRUE(UpdateMyFontInfo(8, 1, 12, 0, 1, 0, 0xFF));
    ASSERT_TRUE(UpdateMyFontInfo(8, 2, 14, 1, 0, 1, 0x00FF00));
    int f[6] = {};
    ASSERT_TRUE(GetMyFontInfo(8, f[0], f[1], f[2], f[3], f[4], f[5]));
    EXPECT_EQ(std::vector<int>(f, f + 6), (std::vector<int>{2, 14, 1, 0, 1, 0x00FF00}));

    std::string search = "bav'99", readSearch;
    ASSERT_TRUE(UpdateLastSearchInfo(8, search));
    ASSERT_TRUE(GetLastSearchInfo(8, readSearch));
    EXPECT_EQ(readSearch, search);

    int screen = 5, chat = 5;
    EXPECT_FALSE(GetScreenAndChatInfo(8, screen, chat));
    EXPECT_EQ(screen + chat, 10);
    ASSERT_TRUE(UpdateScreenAndChatInfo(8, 1, 0));
    ASSERT_TRUE(GetScreenAndChatInfo(8, screen, chat));
    // Packs both values into one number: 1 * 10 + 0 = 10. Swapped values would give 1 and
    // untouched ones 55.
    EXPECT_EQ(screen * 10 + chat, 10);
}

TEST_F(PersonalTest, ListsGetIdsFromTheDatabase) {
    EXPECT_FALSE(IsExistMyId());
    EXPECT_TRUE(InsertMyId(8));
    EXPECT_TRUE(IsExistMyId());
    // Unlike the contact row of the test above, a second insert of the same id is refused, not
    // turned into an update.
    EXPECT_FALSE(InsertMyId(8));

    std::string title = "周一", body = "It's due", later = "later";
    EXPECT_EQ(InsertNote(title, body, 100), 1);
    EXPECT_EQ(InsertNote(title, later, 200), 2);
    EXPECT_TRUE(RemoveNote(1));
    // The result 1 says that the statement ran, not how many rows it changed, so a caller cannot
    // use it to learn whether the note still exists.
    EXPECT_EQ(UpdateNote(1, title, later, 300), 1);  // removed id: nothing changes
    EXPECT_EQ(UpdateNote(2, title, body, 300), 1);
    OwnedList<st_NoteInfo> notes;
    ASSERT_TRUE(GetAllNote(notes.items));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.at(0).NoteCtn, body);
    EXPECT_EQ(notes.at(0).NoteTime, 300);

    std::string web = "官网", url = "https://x.cn", tool = "calc", path = "/usr/bin/calc";
    const int first = InsertMyApp(web, url, 0);
    const int second = InsertMyApp(tool, path, 1);
    EXPECT_LT(first, second);
    OwnedList<st_AppInfo> apps;
    ASSERT_TRUE(GetMyApp(apps.items));
    // Read twice on purpose: the list grows to 2 + 2 = 4 entries, and index 2 is the first app
    // again. A caller that refreshes its list has to clear it first.
    ASSERT_TRUE(GetMyApp(apps.items));
    ASSERT_EQ(apps.size(), 4u);
    EXPECT_EQ(apps.at(0).AppName, web);
    EXPECT_EQ(apps.at(1).AppCmd, path);
    EXPECT_EQ(apps.at(2).Id, first);
    EXPECT_TRUE(RemoveAppById(first));

    std::string pic1 = "a.png", pic2 = "b.png";
    const int id1 = InsertHeadIcon(pic1);
    const int id2 = InsertHeadIcon(pic2);
    // Only ids missing from the map are filled in: id1 keeps "kept" instead of becoming "a.png",
    // while id2 is added.
    std::map<int, std::string> icons{{id1, "kept"}};
    ASSERT_TRUE(GetAllHeadIconList(icons));
    EXPECT_EQ(icons, (std::map<int, std::string>{{id1, "kept"}, {id2, pic2}}));
    EXPECT_TRUE(RemoveHeadIcon(id1));
}

TEST_F(PersonalTest, AddressBookSortsBytewiseAndKeepsMissingTagsEmpty) {
    ASSERT_TRUE(AddContactBook("张三", "z@x.cn", "138", 1));
    ASSERT_TRUE(AddContactBook("bob", "b@x.cn", "139", 0));
    ASSERT_TRUE(AddContactBook("Zed O'Neil", "", "", 1));
    OwnedList<st_ContactBook> book;
    ASSERT_TRUE(GetAllContactBook(book.items));
    ASSERT_EQ(book.size(), 3u);
    // The order is that of the UTF-8 bytes: 'Z' is 0x5A, 'b' is 0x62 and the Chinese name starts
    // with 0xE5. A sort that ignored case would put 'b' before 'Z'.
    EXPECT_EQ(book.at(0).ContName, "Zed O'Neil");
    EXPECT_EQ(book.at(1).ContName, "bob");
    EXPECT_EQ(book.at(2).ContName, "张三");
    // AddContactBook takes no tag, so this entry has none until the update below gives it one;
    // until then it reads as empty text.
    EXPECT_EQ(book.at(2).Tag, "");
    EXPECT_TRUE(book.at(2).SortKey.empty());

    ASSERT_TRUE(UpdateContactBookById(book.at(2).Id, "张三", "z@x.cn", "138", 0, "供应商 \"A\""));
    EXPECT_TRUE(UpdateContactBookById(999, "nobody", "", "", 0, ""));
    EXPECT_TRUE(RemoveContactBookById(book.at(1).Id));
    book.Clear();
    ASSERT_TRUE(GetAllContactBook(book.items));
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book.at(1).Tag, "供应商 \"A\"");
    EXPECT_EQ(book.at(1).Sex, 0);

    EXPECT_TRUE(RemoveAllContactBookInfo());
    EXPECT_TRUE(RemoveAllContactBookInfo());
    book.Clear();
    EXPECT_TRUE(GetAllContactBook(book.items));
    EXPECT_EQ(book.size(), 0u);
}

TEST_F(PersonalTest, SchedulesAndTheirDisplaySettings) {
    ASSERT_TRUE(InsertSchduleInfo(2026, 12, 21, 9, 30, "会议 'A'", 1, "room 5", 2, -1, -1, -1, 0));
    ASSERT_TRUE(InsertSchduleInfo(2026, 12, 22, 10, 0, "second", 0, "", 0, 1, -1, -1, 2));
    ASSERT_TRUE(InsertSchduleInfo(2026, 12, 23, 11, 0, "third", 3, "", 4, -1, -1, -1, 6));
    OwnedList<st_Schedule> all;
    ASSERT_TRUE(GetAllSchduleInfo(all.items));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(0).sch_title, "third");
    const st_Schedule& first = all.at(2);
    EXPECT_EQ(first.sch_title, "会议 'A'");
    EXPECT_EQ(std::vector<int>({first.sch_year, first.sch_month, first.sch_day, first.sch_hours,
                                first.sch_minute, first.sch_event_type, first.sch_call1, first.sch_call2,
                                first.sch_call3, first.sch_call4, first.sch_repeat}),
              std::vector<int>({2026, 12, 21, 9, 30, 1, 2, -1, -1, -1, 0}));

    ASSERT_TRUE(UpdateSchduleInfoById(first.Id, 2027, 1, 1, 0, 0, "moved", 2, "t", 0, 0, 0, 0, 4));
    ASSERT_TRUE(DeleteSchduleInfoById(all.at(0).Id));
    all.Clear();
    ASSERT_TRUE(GetAllSchduleInfo(all.items));
    ASSERT_EQ(all.size(), 2u);
    // The list runs from the last inserted to the first, not by date: moved to 2027, this entry is
    // later than the remaining one of 2026 and still comes second.
    EXPECT_EQ(all.at(1).sch_title, "moved");
    EXPECT_EQ(all.at(1).sch_repeat, 4);

    int show = 7, lunar = 7;
    EXPECT_FALSE(GetSchedlueSetInfo(8, show, lunar));
    EXPECT_EQ(show + lunar, 14);
    ASSERT_TRUE(UpdateSchduleSetInfo(8, 1, 0));
    ASSERT_TRUE(UpdateSchduleSetInfo(8, 0, 1));
    ASSERT_TRUE(GetSchedlueSetInfo(8, show, lunar));
    // 0 * 10 + 1 = 1, where swapped values would give 10. The second update has overwritten the
    // first one's 1 and 0.
    EXPECT_EQ(show * 10 + lunar, 1);
    EXPECT_EQ(Count("select count(*) from ze_schdule_set_info"), 1);
}
