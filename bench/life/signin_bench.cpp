// Sign-in and full loading of a generated company (10,000 members in 500 departments) against the
// test server on loopback, from the sign-in result to the notice that the lists are complete, and as
// the baseline the inflating and parsing of the same organisation body alone.
// The loading is timed twice: on the clock, which includes the test server building and compressing
// the answer on its own thread, and as the UI thread's own processor time (the thread sleeps in the
// message wait while it has nothing to do), which is what the person waits on.
// Goals: the UI thread's loading at most 5 times the baseline, the loading at most 150 ms; the
// process below 120 MB. All figures are printed after the run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <sys/resource.h>
#include <win32/testing.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "core/config/CLoginInfoDB.h"
#include "core/wire/COperatorApp.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "foundation/CWndShadow.h"
#include "proto/OrganizeBody.h"
#include "tools/testserver/TestServer.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr int kMembers = 10000;
constexpr int kDepartments = 500;

testserver::Fixture MakeCompany() {
    testserver::Fixture fixture;
    fixture.companyId = 1;
    fixture.companyName = "基准电子有限公司";
    fixture.companyShortName = "基准";
    for (int d = 1; d <= kDepartments; ++d) {
        testserver::FixtureDepartment dep;
        dep.id = d;
        dep.parentId = d == 1 ? 0 : 1 + (d - 2) / 20;  // a tree of some depth under the company
        dep.sortId = d;
        dep.name = "部门" + std::to_string(d);
        fixture.departments.push_back(dep);
    }
    for (int m = 0; m < kMembers; ++m) {
        testserver::FixtureMember member;
        member.id = 100000 + m;
        member.departmentId = 1 + m % kDepartments;
        member.sortId = m;
        member.sex = m % 2;
        member.account = "user" + std::to_string(m);
        member.passwordDigest = testserver::PasswordDigest("bench");
        member.realName = "成员" + std::to_string(m);
        fixture.members.push_back(member);
    }
    return fixture;
}

struct Watcher : ReceiverImpl<int, SkinChangedParam> {
    void OnNotify(UINT msg, WPARAM, LPARAM) override {
        if (msg == ProgramMessage::kListsLoaded) {
            ++listsLoaded;
        }
    }
    int listsLoaded = 0;
};

// Milliseconds by name, for the report after the run.
std::map<std::string, double>& Figures() {
    static std::map<std::string, double> figures;
    return figures;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Handles messages until the condition holds, sleeping in the message wait in between, so that the
// thread's processor time is its work alone. The program's own timers bound each wait.
template <typename Done>
bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        DuiLib::testing::Pump();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        WaitMessage();
    }
}

void PrintPeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB (goal below 120 MB)\n", usage.ru_maxrss / 1024.0);
}

void BM_InflateAndParseOrganisation(benchmark::State& state) {
    const std::string body = testserver::OrganisationResponseBody(MakeCompany());
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OrganizePack::OrganizeResponse answer;
        const auto status = OrganizeBody::ParseOrganizeResponse(body, &answer);
        benchmark::DoNotOptimize(status);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Figures()["parse"] = Median(times);
}

// Not part of the goal: what the test server spends building and compressing the same body, which
// the loading above includes and the baseline does not.
void BM_ServerBuildsOrganisation(benchmark::State& state) {
    const testserver::Fixture fixture = MakeCompany();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(testserver::OrganisationResponseBody(fixture));
    }
    Figures()["server"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_SignInAndLoad(benchmark::State& state) {
    win32::testing::SetScreenSize(1024, 768);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CWndShadow::Initialize(GetModuleHandleW(nullptr));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = CWndShadow::ShadowClassName();
    RegisterClassW(&wc);
    static const bool senderStarted = COperatorApp::Instance().Start() != 0;
    (void)senderStarted;

    testserver::TestServer server(MakeCompany());
    const std::string body = testserver::OrganisationResponseBody(MakeCompany());
    std::string error;
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "korvane-life-bench";
    std::filesystem::create_directories(folder / "Config");
    auto* frame = new MainFrame();
    const std::string path = folder.string() + "/";
    frame->SetDataFolder(std::wstring(path.begin(), path.end()));
    frame->SetAccessServer("127.0.0.1", server.AccessPort());
    frame->Create(nullptr, L"Korvane", WS_POPUP | WS_CLIPCHILDREN, 0);
    frame->ShowWindow(true);
    DuiLib::testing::Pump();
    Watcher watcher;
    frame->Observer().AddReceiver(&watcher);
    watcher.AddObserver(&frame->Observer());

    const HWND window = frame->GetHWND();
    double toMainPanel = 0;
    std::vector<double> wallMs;
    std::vector<double> uiMs;
    std::vector<double> parseMs;
    std::vector<double> ratios;
    for (auto _ : state) {
        DuiLib::testing::FindControl(window, L"username")->SetText(L"user0");
        DuiLib::testing::FindControl(window, L"userpwd")->SetText(L"bench");
        const int before = watcher.listsLoaded;
        DuiLib::testing::Click(DuiLib::testing::FindControl(window, L"btnlogin"));
        // From the sign-in result (the worker has handed over) to the lists-complete notice.
        if (!PumpUntil([&] { return !frame->IsSignInRunning(); })) {
            state.SkipWithError("no sign-in result");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        const double uiStart = ThreadCpuMs();
        PumpUntil([&] { return frame->IsSignedIn(); });
        toMainPanel += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!PumpUntil([&] { return watcher.listsLoaded > before; })) {
            state.SkipWithError("the loading chain did not end");
            break;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wallMs.push_back(seconds * 1e3);
        uiMs.push_back(ThreadCpuMs() - uiStart);
        state.PauseTiming();
        // The baseline again beside each sign-in, so that both see the machine in the same state.
        const double parseStart = ThreadCpuMs();
        {
            OrganizePack::OrganizeResponse answer;
            benchmark::DoNotOptimize(OrganizeBody::ParseOrganizeResponse(body, &answer));
        }
        parseMs.push_back(ThreadCpuMs() - parseStart);
        ratios.push_back(uiMs.back() / std::max(parseMs.back(), 1e-3));
        frame->Logout(true);
        server.WaitOnline(100000, false, std::chrono::seconds(5));
        state.ResumeTiming();
    }
    // The part up to the main panel: the organisation's request, the server's answer and its storing.
    state.counters["to_main_panel_ms"] =
        benchmark::Counter(toMainPanel * 1000, benchmark::Counter::kAvgIterations);
    // Medians: a shared machine now and then stalls one sign-in.
    Figures()["wall"] = Median(wallMs);
    Figures()["ui"] = Median(uiMs);
    Figures()["paired parse"] = Median(parseMs);
    Figures()["paired ratio"] = Median(ratios);
    state.counters["ui_thread_ms"] = Figures()["ui"];
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    CLoginInfoDB::Instance().Close();
    CSavedLoginList::Instance().Clear();
    server.Stop();
    DuiLib::testing::Pump();
    win32::testing::Reset();
    PrintPeakMemory();
}

BENCHMARK(BM_InflateAndParseOrganisation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerBuildsOrganisation)->Unit(benchmark::kMillisecond);

void Report() {
    std::map<std::string, double>& f = Figures();
    if (f["parse"] <= 0 || f["wall"] <= 0) {
        return;
    }
    std::printf("parsing the answers (the baseline, median): %.2f ms\n", f["parse"]);
    std::printf(
        "sign-in to lists loaded, UI thread (median): %.2f ms, %.1f times the baseline; beside each "
        "sign-in the parse took %.2f ms, %.1f times (median of the pairs; goal <= 5)\n",
        f["ui"], f["ui"] / f["parse"], f["paired parse"], f["paired ratio"]);
    std::printf(
        "sign-in to lists loaded, on the clock (median): %.2f ms, %.1f times the baseline (goal <= 150 ms), "
        "of "
        "which the test server builds the organisation answer in about %.2f ms\n",
        f["wall"], f["wall"] / f["parse"], f["server"]);
}

}  // namespace

int main(int argc, char** argv) {
    // The test run only checks that the benchmark works (KORVANE_BENCH_SMOKE, set by CTest): two
    // sign-ins instead of the fifteen the median is taken over.
    const bool smoke = std::getenv("KORVANE_BENCH_SMOKE") != nullptr;
    benchmark::RegisterBenchmark("BM_SignInAndLoad", BM_SignInAndLoad)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smoke ? 2 : 15);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Report();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "korvane-life-bench", ignored);
    return 0;
}
