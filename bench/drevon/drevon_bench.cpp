// One file moved over loopback: a plain socket copy (read the file, send, receive, write the file, in
// the library's chunk size) against the library's direct TCP transfer and its relayed transfer through
// the test server, in the same run, for a 200 MB and a 1 GiB file. Goals: direct at least 0.8 of the
// plain copy at both sizes, relayed at least 0.5; the process's resident memory grows by less than
// 32 MB over the transfers (both ends run in this process). KORVANE_BENCH_FILE_MB runs one size of
// its own instead. The closing lines give the median rates, the median ratios of each run to the
// plain copy run just before it ("vs_plain") beside their goals, the peak resident growth, and the
// machine's load average when the runs began and ended (the figures mean little on a busy machine).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Drevon.h"
#include "tools/testserver/MeetingServer.h"

namespace {

constexpr size_t kChunkBytes = 256 * 1024;

constexpr double kDirectGoal = 0.8;
constexpr double kRelayGoal = 0.5;
constexpr long kGrowthGoalMb = 32;
constexpr int kRuns = 5;

std::string g_folder;
std::string g_source;
std::string g_target;
uint64_t g_size = 0;
testserver::MeetingServer* g_relay = nullptr;
// Median rates by size and kind of transfer.
std::map<uint64_t, std::map<std::string, std::vector<double>>> g_rates;
long g_baseRssKb = 0;

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

HWND ReportWindow() {
    static HWND window = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"DrevonBench";
        RegisterClassW(&wc);
        return CreateWindowExW(0, L"DrevonBench", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

// Waits for both end reports; true when both said success.
bool AwaitEnds(UINT sendEnd, UINT recvEnd) {
    bool sent = false, received = false, ok = true;
    while (!sent || !received) {
        MSG msg{};
        if (GetMessageW(&msg, ReportWindow(), 0, 0) <= 0) {
            return false;
        }
        if (msg.message == sendEnd || msg.message == recvEnd) {
            (msg.message == sendEnd ? sent : received) = true;
            ok = ok && msg.wParam == 1;
        }
    }
    return ok;
}

std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

// Makes the source file of `mb` megabytes, once per size (the previous size's file goes).
void UseFile(int64_t mb) {
    const uint64_t size = static_cast<uint64_t>(mb) * 1048576;
    if (size == g_size) {
        return;
    }
    g_size = size;
    g_source = g_folder + "/source.bin";
    g_target = g_folder + "/target.bin";
    std::ofstream out(g_source, std::ios::binary | std::ios::trunc);
    std::vector<char> block(kChunkBytes);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<char>(i * 131 + 7);
    }
    for (uint64_t left = g_size; left > 0; left -= std::min<uint64_t>(left, block.size())) {
        out.write(block.data(), static_cast<std::streamsize>(std::min<uint64_t>(left, block.size())));
    }
}

void Record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    g_rates[g_size][name].push_back(static_cast<double>(g_size) / seconds);
}

void PlainCopy(benchmark::State& state) {
    UseFile(state.range(0));
    for (auto _ : state) {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const auto start = std::chrono::steady_clock::now();
        std::thread sender([&] {
            const int peer = accept(listener, nullptr, nullptr);
            const int in = open(g_source.c_str(), O_RDONLY);
            std::vector<char> chunk(kChunkBytes);
            ssize_t got;
            while ((got = read(in, chunk.data(), chunk.size())) > 0) {
                for (ssize_t off = 0; off < got;) {
                    off += send(peer, chunk.data() + off, size_t(got - off), MSG_NOSIGNAL);
                }
            }
            close(in);
            close(peer);
        });
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int out = open(g_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char> chunk(kChunkBytes);
        ssize_t got;
        while ((got = recv(fd, chunk.data(), chunk.size(), 0)) > 0) {
            (void)!write(out, chunk.data(), size_t(got));
        }
        close(out);
        close(fd);
        sender.join();
        close(listener);
        Record(state, "plain",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        unlink(g_target.c_str());
    }
}

void Direct(benchmark::State& state) {
    UseFile(state.range(0));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int port = 0;
        DrevonHandle send =
            InitTcpSendTrans(Wide(g_source).c_str(), 1, ReportWindow(), L"127.0.0.1", port, "bench");
        DrevonHandle recv =
            StartTcpRecvTrans(Wide(g_target).c_str(), L"127.0.0.1", port, g_size, 2, ReportWindow(), "bench");
        if (!AwaitEnds(DrevonReport::kTcpSend, DrevonReport::kTcpRecv)) {
            state.SkipWithError("the direct transfer failed");
        }
        Record(state, "direct",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        DestoryTcpSendTrans(send);
        DestoryTcpRecvTrans(recv);
        unlink(g_target.c_str());
    }
}

void Relayed(benchmark::State& state) {
    UseFile(state.range(0));
    int n = 0;
    for (auto _ : state) {
        const std::string key = "bench-" + std::to_string(n++);
        const auto start = std::chrono::steady_clock::now();
        DrevonHandle send = StartFawardSendTrans(L"127.0.0.1", g_relay->RelayPort(), key.c_str(),
                                                 Wide(g_source).c_str(), 1, ReportWindow());
        DrevonHandle recv = StartFawardRecvTrans(L"127.0.0.1", g_relay->RelayPort(), key.c_str(),
                                                 Wide(g_target).c_str(), 2, ReportWindow(), g_size);
        if (!AwaitEnds(DrevonReport::kRelaySend, DrevonReport::kRelayRecv)) {
            state.SkipWithError("the relayed transfer failed");
        }
        Record(state, "relay",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        DestoryFawardSendTrans(send);
        DestoryFawardRecvTrans(recv);
        unlink(g_target.c_str());
    }
}

// The one-minute load average, as the system reports it.
std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string first;
    loadavg >> first;
    return first.empty() ? "unknown" : first;
}

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int64_t> sizesMb{200, 1024};
    if (const char* mb = std::getenv("KORVANE_BENCH_FILE_MB")) {
        sizesMb = {std::atol(mb)};
    }
    g_folder = "/tmp/korvane-drevon-bench-" + std::to_string(getpid());
    mkdir(g_folder.c_str(), 0700);
    testserver::MeetingServer relay;
    if (!relay.Start("127.0.0.1")) {
        return 1;
    }
    g_relay = &relay;
    // Each size runs its three kinds in turn, five times over, so that a machine busy with other work
    // slows the plain copy as much as the transfers it is the reference of.
    for (int64_t mb : sizesMb) {
        for (int run = 1; run <= kRuns; ++run) {
            const std::string suffix = "/" + std::to_string(mb) + "MB/run" + std::to_string(run);
            for (auto [name, kind] :
                 {std::pair{"PlainCopy", &PlainCopy}, {"Direct", &Direct}, {"Relayed", &Relayed}}) {
                benchmark::RegisterBenchmark((name + suffix).c_str(), kind)
                    ->Arg(mb)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
            }
        }
    }
    g_baseRssKb = PeakRssKb();
    const std::string loadBefore = LoadAverage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The ratio is the median of each run's against the plain copy just before it.
    for (auto& [size, rates] : g_rates) {
        const std::vector<double>& plain = rates["plain"];
        for (auto [name, goal] : {std::pair{"direct", kDirectGoal}, {"relay", kRelayGoal}}) {
            const std::vector<double>& rate = rates[name];
            std::vector<double> ratios;
            for (size_t i = 0; i < std::min(plain.size(), rate.size()); ++i) {
                ratios.push_back(rate[i] / plain[i]);
            }
            std::printf("%s %llu MB: %.1f MB/s, plain copy %.1f MB/s, vs_plain %.2f (goal >= %.2f)\n", name,
                        static_cast<unsigned long long>(size >> 20), Median(rate) / 1048576,
                        Median(plain) / 1048576, Median(ratios), goal);
        }
    }
    std::printf("peak resident growth %ld MB (goal < %ld MB)\n", (PeakRssKb() - g_baseRssKb) / 1024,
                kGrowthGoalMb);
    std::printf("load average %s at the start, %s at the end\n", loadBefore.c_str(), LoadAverage().c_str());
    relay.Stop();
    unlink(g_source.c_str());
    rmdir(g_folder.c_str());
    return 0;
}
