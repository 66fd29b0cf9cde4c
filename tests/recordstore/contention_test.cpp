// Contention: another process on the same user file, callers next to a busy worker, producers that
// never stop, a folder that cannot be written.
#include <fcntl.h>
#include <sqlite3.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "StoreFixture.h"

extern char** environ;

namespace {

// A store_peer process with a pipe to its input and one from its output.
class PeerProcess {
public:
    explicit PeerProcess(std::vector<std::string> args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        args.insert(args.begin(), STORE_PEER_PATH);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, STORE_PEER_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~PeerProcess() {
        CloseInput();
        Wait();
        if (output_ >= 0) {
            close(output_);
        }
    }
    bool Started() const { return pid_ > 0; }
    void Send(char c) { (void)!write(input_, &c, 1); }
    void CloseInput() {
        if (input_ >= 0) {
            close(input_);
            input_ = -1;
        }
    }
    std::string ReadLine() {
        std::string line;
        char c;
        while (read(output_, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }
    int Wait() {
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
        }
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int exitCode_ = -1;
};

std::string ChatText(int i) {
    return "row " + std::to_string(i) + ": BAV99 2,000 pcs in stock, ships tomorrow from the Shenzhen store";
}

bool AddChat(int peer, const std::string& text) {
    st_TextFormat font;
    return AddMemberMsgToTabel(peer, "me", 1, text, 1000, "", 0, &font);
}

// Sets or clears the immutable flag, which even root cannot write past; false when not permitted.
bool SetImmutable(const fs::path& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

}  // namespace

using ContentionTest = StoreTest;

TEST_F(ContentionTest, EveryQueuedRowArrivesWhileAnotherProcessKeepsCommitting) {
    constexpr int kRows = 20000;
    PeerProcess peer({"commit", UserPath(1).string()});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "ready");
    for (int i = 0; i < kRows; ++i) {
        ASSERT_TRUE(AddChat(42, ChatText(i)));
    }
    Flush();
    peer.CloseInput();
    const long commits = std::stol("0" + peer.ReadLine());
    EXPECT_EQ(peer.Wait(), 0);
    EXPECT_GT(commits, 1);
    // On a busy machine the other process's commits may hold the file longer than a flush waits: what
    // is still queued then goes in once the file is free. Nothing may be missing.
    Flush();
    EXPECT_EQ(GetMemberMsgCount(42), kRows);
    EXPECT_EQ(Count("select count(distinct MsgCtn) from ze_rcd_member_42"), kRows);
    EXPECT_GE(Count("select count(*) from peer_rows"), 20 * commits);
}

TEST_F(ContentionTest, RowsQueuedWhileAnotherConnectionHoldsTheWriteLockArriveAndReadsGoOn) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(UserPath(1).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "begin immediate; insert into ze_my_id values(5)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    constexpr int kRows = 50;
    for (int i = 0; i < kRows; ++i) {
        ASSERT_TRUE(AddChat(42, ChatText(i)));
    }
    // Each read cuts short the worker's wait for the file, so the worker fails its slice and must
    // run it again later; the reads see the file as it was.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Count("select count(*) from ze_my_id"), 0);
    }
    ASSERT_EQ(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    Flush();
    EXPECT_EQ(GetMemberMsgCount(42), kRows);
    EXPECT_EQ(Count("select count(distinct MsgCtn) from ze_rcd_member_42"), kRows);
    EXPECT_EQ(Count("select count(*) from ze_my_id"), 1);
}

TEST_F(ContentionTest, AddsReturnAtOnceWhileAnotherConnectionHoldsTheFileExclusively) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(UserPath(1).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    constexpr int kRows = 2000;  // well past a slice and every buffer
    auto longest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < kRows; ++i) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(AddChat(42, ChatText(i)));
        longest = std::max(longest, std::chrono::steady_clock::now() - started);
    }
    // The bound is kUiWaitMs; a loaded machine may take a thread off its processor for a while, and
    // a waiting add used to take the whole busy time-out (5 s).
    EXPECT_LT(longest, std::chrono::milliseconds(5 * pellith::kUiWaitMs));
    const std::string error = pellith::RecordStore().LastError();
    EXPECT_NE(error.find("write queue is full"), std::string::npos) << error;
    ASSERT_EQ(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    Flush();
    EXPECT_EQ(GetMemberMsgCount(42), kRows);
    EXPECT_EQ(Count("select count(distinct MsgCtn) from ze_rcd_member_42"), kRows);
}

TEST_F(ContentionTest, RowsQueuedWhileTheDiskIsFullAreWrittenOnceThereIsRoom) {
    auto& store = pellith::RecordStore();
    ASSERT_TRUE(AddChat(42, "before"));
    Flush();
    // The connection's page limit stands in for a full disk: any growth of the file fails as
    // SQLITE_FULL.
    const int pages = Count("PRAGMA page_count");
    ASSERT_TRUE(store.Exec("PRAGMA max_page_count = " + std::to_string(pages)));
    constexpr int kRows = 2400;
    for (int i = 0; i < kRows; ++i) {
        ASSERT_TRUE(AddChat(42, ChatText(i)));
    }
    while ((store.LastResult() & 0xff) != SQLITE_FULL) {
        std::this_thread::yield();  // until the worker has met the full disk
    }
    EXPECT_LT(GetMemberMsgCount(42), kRows + 1);
    ASSERT_TRUE(store.Exec("PRAGMA max_page_count = 1073741823"));
    Flush();
    EXPECT_EQ(GetMemberMsgCount(42), kRows + 1);
    EXPECT_EQ(Count("select count(distinct MsgCtn) from ze_rcd_member_42"), kRows + 1);
}

// The main window closes while the disk stays full: the close does not wait for ever, and says what
// it could not keep.
TEST_F(ContentionTest, CloseOnAFullDiskReturnsAndSaysWhatWasNotWritten) {
    auto& store = pellith::RecordStore();
    ASSERT_TRUE(AddChat(42, "before"));
    Flush();
    ASSERT_TRUE(store.Exec("PRAGMA max_page_count = " + std::to_string(Count("PRAGMA page_count"))));
    const std::string text(8000, 'x');  // no row fits in what the file has free
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(AddChat(42, text + std::to_string(i)));
    }
    CloseRecordTabel();
    const std::string error = store.LastError();
    EXPECT_NE(error.find("10 queued records could not be written before the file closed"), std::string::npos)
        << error;
    EXPECT_NE(error.find("full"), std::string::npos) << error;
}

TEST_F(ContentionTest, ProcessesOpeningOneNewFileTogetherAllOpenItAndKeepTheirRows) {
    constexpr int kProcesses = 4;
    constexpr int kRows = 200;
    for (int round = 0; round < 5; ++round) {
        const fs::path file = UserPath(100 + round);
        fs::create_directories(file.parent_path());
        std::vector<std::unique_ptr<PeerProcess>> peers;
        for (int p = 0; p < kProcesses; ++p) {
            peers.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{
                "open", file.string(), std::to_string(10 + p), std::to_string(kRows)}));
            ASSERT_TRUE(peers.back()->Started());
        }
        for (auto& peer : peers) {
            peer->Send('g');
        }
        for (int p = 0; p < kProcesses; ++p) {
            peers[p]->CloseInput();
            const std::string error = peers[p]->ReadLine();
            EXPECT_EQ(peers[p]->Wait(), 0) << "round " << round << " process " << p << ": " << error;
        }
        ASSERT_TRUE(OpenUser(100 + round));
        for (int p = 0; p < kProcesses; ++p) {
            EXPECT_EQ(GetMemberMsgCount(10 + p), kRows) << "round " << round << " process " << p;
        }
    }
}

TEST_F(ContentionTest, ACallerWaitsForAtMostOneSliceOfTheWorker) {
    constexpr int kRows = 20000;
    auto& store = pellith::RecordStore();
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kRows; ++i) {
            AddChat(42, ChatText(i));
        }
        done = true;
    });
    // The store lock measures each caller's wait in records the worker ran meanwhile: at most the
    // rest of the slice that was running, or one slice that had just begun.
    store.Lock()->ResetLongestWait();
    while (!done) {
        int found = 0;
        store.Query("select count(*) from ze_recent_contact where CId = ?", {7},
                    [&](const pellith::SqlRow& row) { found = row.Int(0); });
        EXPECT_EQ(found, 0);
    }
    const uint64_t longest = store.Lock()->LongestWait();
    producer.join();
    Flush();
    EXPECT_LE(longest, pellith::kSliceRecords);
    EXPECT_GT(longest, 0u);  // the reads did wait behind the worker
    EXPECT_EQ(GetMemberMsgCount(42), kRows);
}

// Closing or opening waits for what was queued before the call, not for a producer that keeps on.
TEST_F(ContentionTest, CloseAndOpenReturnWhileAnotherThreadKeepsQueueing) {
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"close", [] { CloseRecordTabel(); }},
        {"open",
         [this] {
             std::string other = UserFile(2);
             OpenRecordTabel(other);
         }},
    };
    constexpr int kCeiling = 100000;  // the producer stops here if the call never returns
    for (const auto& call : calls) {
        ASSERT_TRUE(OpenUser(1));
        const int before = GetMemberMsgCount(42);
        std::atomic<bool> stop{false};
        std::atomic<int> queued{0};
        // Several producers keep the queue full, so it never runs empty while the call waits. They keep
        // no more than a few buffers' worth ahead of the worker: however fast they are next to it (an
        // optimised build is many times faster than the disk), what the call has to wait for stays
        // small, and only a call that waits for them runs them up to the ceiling.
        constexpr uint64_t kMostAhead = 2 * pellith::kQueueBufferCount;
        std::vector<std::thread> producers;
        for (int p = 0; p < 4; ++p) {
            producers.emplace_back([&] {
                while (!stop && queued < kCeiling) {
                    if (pellith::RecordStore().Backlog() >= kMostAhead) {
                        std::this_thread::yield();
                        continue;
                    }
                    AddChat(42, "steady");
                    ++queued;
                }
            });
        }
        while (queued < 2 * pellith::kQueueBufferCount) {
            std::this_thread::yield();
        }
        const int queuedBeforeCall = queued;
        call.second();
        const int queuedAtReturn = queued;
        stop = true;
        for (std::thread& producer : producers) {
            producer.join();
        }
        EXPECT_LT(queuedAtReturn, kCeiling) << call.first;
        ASSERT_TRUE(OpenUser(1));
        EXPECT_GE(GetMemberMsgCount(42) - before, queuedBeforeCall) << call.first;
    }
}

TEST_F(ContentionTest, AFileInAFolderThatCannotBeWrittenOpensReadOnlyWithItsHistory) {
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(AddChat(42, text));
    }
    Flush();
    CloseRecordTabel();
    const fs::path folder = UserPath(1).parent_path();
    // access() lets root write anywhere except past the immutable flag, so that is the honest way
    // to make a folder this process cannot write.
    if (!SetImmutable(folder, true)) {
        GTEST_SKIP() << "the immutable flag cannot be set here";
    }
    struct Restore {
        fs::path folder;
        ~Restore() { SetImmutable(folder, false); }
    } restore{folder};
    ASSERT_NE(access(folder.c_str(), W_OK), 0);

    EXPECT_FALSE(OpenUser(1));
    auto& store = pellith::RecordStore();
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_NE(store.LastError().find("read-only"), std::string::npos) << store.LastError();
    EXPECT_EQ(GetMemberMsgCount(42), 3);
    OwnedList<st_MsgContent> page;
    ASSERT_TRUE(GetMemberMsgById(42, 0, 10, page.items));
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(page.at(0).MsgCtn, "three");

    // New records are refused, the history stays as it was, and nothing waits on a retry.
    EXPECT_TRUE(AddChat(42, "four"));
    Flush();
    EXPECT_EQ(GetMemberMsgCount(42), 3);
    EXPECT_FALSE(fs::exists(UserPath(1).string() + "-wal"));
    CloseRecordTabel();
}
