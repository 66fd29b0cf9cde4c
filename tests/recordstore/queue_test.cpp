// The write queue and its worker: order, the database a write lands in, and draining at close.
#include <atomic>
#include <thread>

#include "StoreFixture.h"

namespace {

bool AddLine(int peer, const std::string& text) {
    st_TextFormat font;
    return AddMemberMsgToTabel(peer, "me", 1, text, 1000, "", 0, &font);
}

}  // namespace

using QueueTest = StoreTest;

TEST_F(QueueTest, WritesRunInQueueOrderAndCreateTheirTableFirst) {
    std::string a = "first name", b = "second name", c = "community";
    AddRecentContact(7, a, 100, 1);
    AddRecentContact(7, b, 200, 1);
    AddRecentContact(7, c, 150, 3);
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(AddLine(42, text));
    }
    Flush();

    OwnedList<st_RecentMsg> recent;
    GetRecentContact(recent.items);
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent.at(0).CName, "second name");
    EXPECT_EQ(recent.at(0).CType, 1);
    EXPECT_EQ(recent.at(1).CType, 3);
    EXPECT_EQ(Count("select CTime from ze_recent_contact where CId = 7 and CType = 1"), 200);

    OwnedList<st_MsgContent> page;
    ASSERT_TRUE(GetMemberMsgById(42, 0, 10, page.items));
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page.at(0).MsgCtn, "three");
    EXPECT_EQ(page.at(2).MsgCtn, "one");
}

TEST_F(QueueTest, WritesQueuedWithNoDatabaseAreDroppedAndNotReplayed) {
    CloseRecordTabel();
    EXPECT_TRUE(AddLine(42, "lost"));
    std::set<int> ids{1};
    EXPECT_TRUE(RemoveTwinklingMsg(ids));
    Flush();
    ASSERT_TRUE(OpenUser(1));
    Flush();
    EXPECT_EQ(GetMemberMsgCount(42), 0);
    EXPECT_EQ(Count("select count(*) from sqlite_master where name = 'ze_rcd_member_42'"), 0);
}

TEST_F(QueueTest, SwitchingUsersLandsQueuedWritesInTheirOwnFile) {
    constexpr int kWrites = 50;
    std::thread switcher;
    {
        // Hold the worker back so the writes are still queued when the switch starts.
        pellith::CAutoMutex hold(pellith::RecordStore().Lock());
        for (int i = 0; i < kWrites; ++i) {
            ASSERT_TRUE(AddLine(42, "for user 1"));
        }
        const std::string userTwo = UserFile(2);
        switcher = std::thread([userTwo] {
            std::string path = userTwo;
            OpenRecordTabel(path);
        });
    }
    switcher.join();
    EXPECT_EQ(GetMemberMsgCount(42), 0);  // user 2's file
    ASSERT_TRUE(OpenUser(1));
    EXPECT_EQ(GetMemberMsgCount(42), kWrites);
}

TEST_F(QueueTest, ReleaseWritesWhatIsStillQueuedAndRefusesLaterWrites) {
    constexpr int kWrites = 300;  // more than one batch of the worker
    std::thread releaser;
    {
        pellith::CAutoMutex hold(pellith::RecordStore().Lock());
        for (int i = 0; i < kWrites; ++i) {
            ASSERT_TRUE(AddLine(43, "queued at exit"));
        }
        releaser = std::thread([] { ReleaseRecordDb(); });
        // The pool is stopped while the worker still waits for the lock: it leaves records behind.
        while (!pellith::RecordStore().IsStopped()) {
            std::this_thread::yield();
        }
    }
    releaser.join();
    EXPECT_EQ(GetMemberMsgCount(43), kWrites);
    EXPECT_FALSE(AddLine(43, "after release"));
    std::set<int> ids{1};
    EXPECT_FALSE(RemoveTwinklingMsg(ids));

    // The store starts again for the rest of the run.
    ASSERT_TRUE(InitRecordDb());
    EXPECT_TRUE(AddLine(43, "again"));
    Flush();
    EXPECT_EQ(GetMemberMsgCount(43), kWrites + 1);
}

TEST_F(QueueTest, AFullQueueKeepsFurtherWritesInMemoryInOrderWithoutHoldingTheProducer) {
    constexpr int kWrites = 3 * pellith::kQueueBufferCount;
    auto& store = pellith::RecordStore();
    {
        // The worker waits for the store lock, so no buffer comes free; the producer goes on all the
        // same and never needs the lock.
        pellith::CAutoMutex hold(store.Lock());
        std::atomic<int> returned{0};
        std::thread producer([&] {
            for (int i = 0; i < kWrites; ++i) {
                AddLine(44, "line " + std::to_string(i));
                ++returned;
            }
        });
        producer.join();
        EXPECT_EQ(returned, kWrites);
    }
    EXPECT_NE(store.LastError().find("write queue is full"), std::string::npos) << store.LastError();
    Flush();
    std::vector<std::string> texts;
    store.Query("select MsgCtn from ze_rcd_member_44 order by MsgId", {},
                [&](const pellith::SqlRow& row) { texts.push_back(row.Text(0)); });
    ASSERT_EQ(texts.size(), static_cast<size_t>(kWrites));
    for (int i = 0; i < kWrites; ++i) {
        ASSERT_EQ(texts[i], "line " + std::to_string(i));
    }
}

TEST_F(QueueTest, ARecordThatSpoilsItsSliceCommitIsTheOnlyOneLost) {
    // A deferred constraint makes the worker's commit fail after the new peer table was created in
    // the same transaction; the rollback takes the table with it, and the slice is run again record
    // by record.
    auto& store = pellith::RecordStore();
    ASSERT_TRUE(store.Exec("PRAGMA foreign_keys = ON"));
    ASSERT_TRUE(store.Exec("create table parent(id integer primary key)"));
    ASSERT_TRUE(store.Exec("create table child(p int references parent(id) deferrable initially deferred)"));
    {
        pellith::CAutoMutex hold(store.Lock());
        ASSERT_TRUE(AddLine(77, "kept though its slice failed"));
        ASSERT_TRUE(store.QueueSql(pellith::kKindTwinklingDelete, 0, "insert into child values(5)", {}));
        ASSERT_TRUE(AddLine(77, "after it in the same slice"));
    }
    Flush();
    EXPECT_EQ(GetMemberMsgCount(77), 2);
    EXPECT_EQ(Count("select count(*) from child"), 0);

    ASSERT_TRUE(AddLine(77, "later"));
    Flush();
    EXPECT_EQ(GetMemberMsgCount(77), 3);
}

TEST_F(QueueTest, InitTwiceKeepsOneWorker) {
    EXPECT_TRUE(InitRecordDb());
    EXPECT_TRUE(InitRecordDb());
    EXPECT_TRUE(pellith::RecordStore().HasThread());
}

TEST_F(QueueTest, WithoutAWorkerAFullQueueIsWrittenByTheProducer) {
    // A store of its own whose worker never starts: the 601st write must not wait forever.
    pellith::CRecordDB store;
    ASSERT_TRUE(store.Open(UserFile(5)));
    constexpr int kWrites = pellith::kQueueBufferCount + 100;
    for (int i = 0; i < kWrites; ++i) {
        ASSERT_TRUE(store.QueueSql(pellith::kKindTwinklingDelete, 0,
                                   "insert into ze_twinkling(CType) values(?)", {i}));
    }
    store.Release();  // no worker was started: returns at once, writing what is left
    int rows = 0;
    store.Query("select count(*) from ze_twinkling", {},
                [&](const pellith::SqlRow& row) { rows = row.Int(0); });
    EXPECT_EQ(rows, kWrites);
    EXPECT_FALSE(store.QueueSql(pellith::kKindTwinklingDelete, 0, "delete from ze_twinkling", {}));
}

// The disk stays full up to the end: what could not be written is counted and said, never silently
// lost.
TEST_F(QueueTest, ReleaseSaysHowManyRecordsTheFullDiskKeptOut) {
    pellith::CRecordDB store;
    ASSERT_TRUE(store.Open(UserFile(5)));
    int pages = 0;
    store.Query("PRAGMA page_count", {}, [&](const pellith::SqlRow& row) { pages = row.Int(0); });
    ASSERT_TRUE(store.Exec("PRAGMA max_page_count = " + std::to_string(pages)));
    const std::string text(2000, 'x');  // no row fits in what the file has free
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(store.QueueSql(pellith::kKindTwinklingDelete, 0,
                                   "insert into ze_twinkling(CType, MsgCtn) values(?, ?)", {i, text}));
    }
    store.Release();
    EXPECT_NE(store.LastError().find("40 queued records could not be written as the store was released"),
              std::string::npos)
        << store.LastError();
}
