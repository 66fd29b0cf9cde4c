// The stock import at the largest sheet a 97-2003 workbook holds: 65,536 rows (the header row among
// them) of 10 columns of typical stock cells.
//   - reading it as the import does (CSheetFile over the spreadsheet driver), .xls and .xlsx;
//   - checking every cell and building the upload file from the rows.
// Goals: .xls read at most 1 s, .xlsx at most 1.5 s, check and upload file at most 500 ms, and the
// memory the read adds at most 4 times the cell text it holds (printed after the run).
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "sheets/CSpreadsheetDriver.h"
#include "trade/upload/CSheetFile.h"
#include "trade/upload/CStockFields.h"
#include "trade/upload/CStoreUploadFile.h"
#include "bench/BenchTimes.h"

namespace {

// Includes the header, so MakeSheet builds 65,535 data rows, starting at r = 1.
constexpr int kRows = 65536;
constexpr int kColumns = 10;
// The fields of the ten columns.
const int kFields[kColumns] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

using benchtimes::Times;

// Keeps milliseconds per iteration, the unit of the goals in main. When the library repeats a
// benchmark with more iterations, the last call overwrites the earlier figures.
void Record(const char* name, benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0)
        Times()[name] = ms / double(state.iterations());
}

sheets::SheetTable MakeSheet() {
    sheets::SheetTable sheet{L"norvex", {}, {}};
    for (int c = 0; c < kColumns; ++c)
        sheet.fields.push_back(CStockFields::Name(kFields[c]));
    const wchar_t* brands[] = {L"TI", L"ST", L"NXP", L"ON", L"ADI", L"Microchip", L"Infineon"};
    for (int r = 1; r < kRows; ++r) {
        // For r = 10 the row starts LM1010DR, ON, A-10, 70, and has 2020+ as its eighth cell and
        // 10.25 as its last. The cells must stay in the order of kFields, by which they are named
        // and checked.
        sheet.rows.push_back({L"LM" + std::to_wstring(1000 + r) + L"DR", brands[r % 7],
                              L"A-" + std::to_wstring(r % 40), std::to_wstring(r * 7 % 100000), L"现货",
                              L"原装", L"SOP-8", std::to_wstring(2018 + r % 8) + L"+", L"卷带",
                              std::to_wstring(r % 90) + L".25"});
    }
    return sheet;
}

// The process id keeps runs apart. The name is fixed at the first call, which main makes before it
// forks, so the children find the parent's files instead of a folder named after themselves.
std::string Folder() {
    static const std::string folder = "/tmp/korvane_stock_bench_" + std::to_string(getpid());
    return folder;
}

std::wstring PathOf(const char* extension) {
    const std::string path = Folder() + "/stock" + extension;
    // Widens byte by byte, which is right only because the path is plain ASCII.
    return std::wstring(path.begin(), path.end());
}

// Counts characters only, without the strings' own overhead. This is the unit in which the memory
// of a read is expressed.
size_t HeldTextBytes(const sheets::SheetTable& sheet) {
    size_t chars = 0;
    for (const auto& f : sheet.fields)
        chars += f.size();
    for (const auto& row : sheet.rows)
        for (const auto& cell : row)
            chars += cell.size();
    return chars * sizeof(wchar_t);
}

// A high-water mark in kilobytes on Linux: it never falls, so a difference of two calls shows only
// growth beyond the earlier peak.
long PeakRssKb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ReadSheet(benchmark::State& state, const char* extension, const char* name) {
    const std::wstring path = PathOf(extension);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Constructed anew in each iteration, so opening, reading and releasing the sheet are all
        // timed.
        CSheetFile sheet(path, L"");
        // A partial read would give a flattering time, so it is reported as an error. The total
        // includes the header row.
        if (sheet.GetTotalRows() != kRows)
            state.SkipWithError("the sheet was not read whole");
        benchmark::DoNotOptimize(sheet.GetTotalColumns());
    }
    Record(name, state, start);
}

void BM_ReadXls(benchmark::State& state) {
    ReadSheet(state, ".xls", "read .xls");
}
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond);

void BM_ReadXlsx(benchmark::State& state) {
    ReadSheet(state, ".xlsx", "read .xlsx");
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);

void BM_CheckAndBuildUploadFile(benchmark::State& state) {
    const sheets::SheetTable sheet = MakeSheet();
    const std::vector<int> fields(std::begin(kFields), std::end(kFields));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        size_t errors = 0;
        for (const auto& row : sheet.rows) {
            // An empty result means that the cell is valid. The count is handed to DoNotOptimize
            // so that the checks cannot be dropped as unused.
            for (int c = 0; c < kColumns; ++c)
                errors += CStockFields::Validate(row[static_cast<size_t>(c)], kFields[c]).empty() ? 0 : 1;
        }
        const std::string file = CStoreUploadFile::Build(fields, sheet.rows);
        benchmark::DoNotOptimize(errors);
        benchmark::DoNotOptimize(file.size());
    }
    Record("check and upload file", state, start);
}
BENCHMARK(BM_CheckAndBuildUploadFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(Folder());
    size_t held = 0;
    {
        // The block releases the sheet before the children fork; otherwise its freed or held
        // memory would blur what a read adds.
        const sheets::SheetTable sheet = MakeSheet();
        std::wstring error;
        if (!sheets::CSpreadsheetDriver::WriteWorkbook(PathOf(".xls"), {sheet}, error) ||
            !sheets::CSpreadsheetDriver::WriteWorkbook(PathOf(".xlsx"), {sheet}, error)) {
            std::fprintf(stderr, "the benchmark's workbooks cannot be written\n");
            return 1;
        }
        held = HeldTextBytes(sheet);
    }
    // The measuring children start from what the program holds before an import.
    malloc_trim(0);
    // The memory one read adds, measured in a child so that nothing before it counts.
    auto peakOfRead = [&](const char* extension) -> double {
        // Forking copies the parent's state, so each format is measured from the same start, and
        // one read cannot raise the peak of the other.
        const pid_t child = fork();
        if (child == 0) {
            const long before = PeakRssKb();
            CSheetFile read(PathOf(extension), L"");
            const long after = PeakRssKb();
            // The exit status carries the result in tenths: 58,600 KB of growth over 20,000,000
            // bytes of text gives 30, read back as 3.0. A status has only eight bits, hence the
            // cap at 255, or 25.5 times. _exit skips the exit handlers and buffered output
            // inherited from the parent.
            _exit(static_cast<int>(std::min<long>(255, (after - before) * 1024 * 10 / long(held))));
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended by a signal gives -1, which the report below counts as a missed goal.
        return WIFEXITED(status) ? WEXITSTATUS(status) / 10.0 : -1;
    };
    const double xlsPeak = peakOfRead(".xls");
    const double xlsxPeak = peakOfRead(".xlsx");
    const double xlsBytes = static_cast<double>(std::filesystem::file_size(Folder() + "/stock.xls"));
    const double xlsxBytes = static_cast<double>(std::filesystem::file_size(Folder() + "/stock.xlsx"));
    // Comes after the memory measurements, so that the benchmarks' own allocations are not in the
    // children's starting state.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nGoals (cell text held: %.1f MB; files: .xls %.1f MB, .xlsx %.1f MB):\n", held / 1e6,
                xlsBytes / 1e6, xlsxBytes / 1e6);
    // The names must match those given to Record exactly, since they are the keys of the stored
    // times.
    const std::pair<const char*, double> goals[] = {
        {"read .xls", 1000}, {"read .xlsx", 1500}, {"check and upload file", 500}};
    for (const auto& [name, goal] : goals) {
        const double ms = Times()[name];
        std::printf("  %-24s %8.1f ms  (goal <= %.0f ms) %s\n", name, ms, goal,
                    ms <= goal ? "met" : "NOT MET");
    }
    std::printf("  %-24s %8.1f x   (goal <= 4x the cell text) %s\n", "memory of a .xls read", xlsPeak,
                xlsPeak >= 0 && xlsPeak <= 4 ? "met" : "NOT MET");
    std::printf("  %-24s %8.1f x   (goal <= 4x the cell text) %s\n", "memory of a .xlsx read", xlsxPeak,
                xlsxPeak >= 0 && xlsxPeak <= 4 ? "met" : "NOT MET");
    std::error_code ignored;
    // With an error code the removal doesn't throw, so a leftover folder cannot spoil a finished
    // run.
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}
