// The message manager's store work with 100,000 stored messages for one peer: what opening a peer
// costs (a count and the newest page), a page deep in the history, a search (count and first page of
// hits), and the export of everything. Goals from a Release run: open <= 200 ms, a page <= 30 ms, a
// search <= 300 ms, the export <= 3 s; the export holds one piece of 50 messages at a time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <list>
#include <string>

#include "history/ChatHistoryExport.h"
#include "recordstore/CRecordDB.h"
#include "recordstore/RecordStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 100000;
constexpr int kPeer = 4242;
constexpr int kPage = 50;

struct Store {
    Store() {
        std::string pattern = (fs::temp_directory_path() / "history-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : fs::temp_directory_path().string();
        InitRecordDb();
        std::string file = (dir / "plugs.dll").string();
        OpenRecordTabel(file);
        for (int i = 0; i < kMessages; ++i) {
            // Every thousandth message holds the searched word.
            const std::string text = i % 1000 == 0 ? "报价 BAV99 现货 " + std::to_string(i)
                                                   : "询价 LM358 x " + std::to_string(i) + " pcs, 100% new";
            AddMemberMsgToTabel(kPeer, "李四", 1002, text, 1700000000 + i, "", 0, nullptr);
        }
        pellith::RecordStore().WaitForQueue();
    }
    ~Store() {
        CloseRecordTabel();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

Store& TheStore() {
    static Store store;
    return store;
}

void Free(std::list<st_MsgContent*>& rows) {
    for (st_MsgContent* row : rows)
        delete row;
    rows.clear();
}

void BM_OpenPeer(benchmark::State& state) {
    TheStore();
    for (auto _ : state) {
        const int total = GetMemberMsgCount(kPeer);
        std::list<st_MsgContent*> rows;
        GetMemberMsgById(kPeer, 0, std::min(kPage, total), rows);
        benchmark::DoNotOptimize(rows.size());
        Free(rows);
    }
}
BENCHMARK(BM_OpenPeer)->Unit(benchmark::kMillisecond);

void BM_OldestPage(benchmark::State& state) {
    TheStore();
    for (auto _ : state) {
        std::list<st_MsgContent*> rows;
        GetMemberMsgById(kPeer, kMessages - kPage, kMessages, rows);
        benchmark::DoNotOptimize(rows.size());
        Free(rows);
    }
}
BENCHMARK(BM_OldestPage)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
    TheStore();
    std::string text = "bav99";
    for (auto _ : state) {
        const int hits = GetSearchCountByMemberId(kPeer, text, 0);
        std::list<st_MsgContent*> rows;
        GetSearchMemberMsgById(kPeer, text, 0, 0, std::min(kPage, hits), rows);
        benchmark::DoNotOptimize(rows.size());
        Free(rows);
    }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_ExportAll(benchmark::State& state) {
    const fs::path out = TheStore().dir / "export.txt";
    std::atomic<bool> stop{false};
    for (auto _ : state) {
        const ChatHistoryExport::Result result =
            ChatHistoryExport::Run(ChatHistoryExport::kMember, kPeer, out.wstring(), stop, [](int) {});
        if (result != ChatHistoryExport::Result::Done)
            state.SkipWithError("the export failed");
    }
}
BENCHMARK(BM_ExportAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
