// Chat-history writes through the store's queue against the same rows written with one prepared
// statement in one transaction on a raw connection, in the same run.
// Goals: store rate >= 0.5 x raw rate ("ratio"), and the caller's median time per add < 20 us.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"
#include "recordstore/StoreSchema.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;
constexpr int kPeer = 4242;

struct TempDir {
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
        // string.
        std::string pattern = (fs::temp_directory_path() / "pellith-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The apostrophe is deliberate load: it would end an SQL text literal unless the value is bound or
// escaped.
std::string MessageText(int i) {
    return "报价 BAV99 x " + std::to_string(i) + " pcs, it's in stock";
}

// Returns the seconds until all rows are written, and through medianCallUs what a single add costs
// its caller.
double StoreRun(const fs::path& dir, double& medianCallUs) {
    std::string file = (dir / "store.dll").string();
    OpenRecordTabel(file);
    st_TextFormat font;
    font.FontSz = 10;
    std::vector<double> callUs(kRows);
    std::vector<std::string> texts(kRows);
    // Texts are built before the clock starts, here and in RawRun, so that only the writing is
    // compared.
    for (int i = 0; i < kRows; ++i) {
        texts[i] = MessageText(i);
    }
    const std::string name = "张三", path;
    const auto start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
        const auto before = Clock::now();
        AddMemberMsgToTabel(kPeer, name, 7, texts[i], 1700000000 + i, path, 0, &font);
        callUs[i] = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
    }
    // The adds only queue their rows. Without draining the queue and then passing through the
    // store's lock, the clock would stop while rows were still being written.
    pellith::RecordStore().WaitForQueue();
    { pellith::CAutoMutex committed(pellith::RecordStore().Lock()); }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Only the middle element needs its sorted place: index 5,000 of 10,000, the upper of the two
    // middle values. The order of the calls is lost, which no longer matters here.
    std::nth_element(callUs.begin(), callUs.begin() + kRows / 2, callUs.end());
    medianCallUs = callUs[kRows / 2];
    CloseRecordTabel();
    return seconds;
}

double RawRun(const fs::path& dir) {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, pellith::PeerTableCreateSql(0, kPeer).c_str(), nullptr, nullptr, nullptr);
    std::vector<std::string> texts(kRows);
    for (int i = 0; i < kRows; ++i) {
        texts[i] = MessageText(i);
    }
    const std::string name = "张三", path;
    // Preparing the statement and committing both fall inside the timing.
    const auto start = Clock::now();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        ("insert into " + pellith::PeerTableName(0, kPeer) +
         "(SendName, SendId, MsgCtn, MsgTime, FilePath, MsgType, FontFam, FontSz, FontWei, FontLine, "
         "FontItalic, FontColor) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .c_str(),
        -1, &insert, nullptr);
    sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so name, texts and path
        // must stay unchanged until the step is done.
        sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, 7);
        sqlite3_bind_text(insert, 3, texts[i].data(), static_cast<int>(texts[i].size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, 1700000000 + i);
        // Length 0 with a valid pointer binds an empty text, not NULL.
        sqlite3_bind_text(insert, 5, path.data(), 0, SQLITE_STATIC);
        // These fill parameters 6 to 12, from MsgType to FontColor. The 10 at c = 2 lands on
        // parameter 8, FontSz, matching the font size StoreRun sets.
        const int ints[] = {0, 0, 10, 0, 0, 0, 0};
        for (int c = 0; c < 7; ++c) {
            sqlite3_bind_int(insert, 6 + c, ints[c]);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

void BM_QueuedHistoryVsRawInsert(benchmark::State& state) {
    InitRecordDb();
    double storeSeconds = 0, rawSeconds = 0, medianSum = 0;
    int runs = 0;
    for (auto _ : state) {
        // Both runs close their database before this folder goes out of scope and its files are
        // removed.
        TempDir dir;
        double median = 0;
        const double store = StoreRun(dir.path, median);
        const double raw = RawRun(dir.path);
        // Only the store's seconds count as the iteration's time; the raw run shows up in the
        // counters alone.
        state.SetIterationTime(store);
        storeSeconds += store;
        rawSeconds += raw;
        medianSum += median;
        ++runs;
    }
    state.SetItemsProcessed(static_cast<int64_t>(runs) * kRows);
    state.counters["store_rows_per_s"] = runs * kRows / storeSeconds;
    state.counters["raw_rows_per_s"] = runs * kRows / rawSeconds;
    // Both sides write the same number of rows, so the rates' ratio is the inverse of the times':
    // raw 0.05 s against store 0.08 s gives 0.625, above the goal of 0.5.
    state.counters["ratio"] = rawSeconds / storeSeconds;
    state.counters["call_median_us"] = medianSum / runs;
}

// Without manual time, SetIterationTime would have no effect and the raw run and the set-up would
// be counted too.
BENCHMARK(BM_QueuedHistoryVsRawInsert)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
