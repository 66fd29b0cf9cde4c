// Show-html parsing of texts full of links and of tags that never close, with plain text of the same
// length as the baseline in the same run, at 16 KiB and 1 MiB. Goal: the parse stays linear, so the
// marked-up texts' characters a second (items_per_second) at 1 MiB are at least half of theirs at
// 16 KiB, and at least a twentieth of plain text's at 1 MiB.
#include <benchmark/benchmark.h>

#include <UIlib.h>

#include <string>

namespace {

std::wstring Repeat(const std::wstring& unit, int64_t chars) {
    std::wstring out;
    while (int64_t(out.size()) < chars)
        out += unit;
    return out;
}

void Run(benchmark::State& state, const std::wstring& text) {
    for (auto _ : state) {
        DuiLib::THtmlText t = DuiLib::ParseHtmlText(text.c_str());
        benchmark::DoNotOptimize(t.runs.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}

void BM_Plain(benchmark::State& state) {
    Run(state, Repeat(L"plain text ", state.range(0)));
}
void BM_EmptyLinks(benchmark::State& state) {
    Run(state, Repeat(L"{a}x{/a}", state.range(0)));
}
void BM_OpenTags(benchmark::State& state) {
    Run(state, Repeat(L"<b>", state.range(0) / 2) + Repeat(L"</u>", state.range(0) / 2));
}

BENCHMARK(BM_Plain)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyLinks)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTags)->Arg(16 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
