// Frames of 64 B, 1 KiB and 64 KiB from one engine's SendCommand (on a sender thread, as the program's
// request sender does) to a parser of a second engine over loopback, against the same frames written and
// read on a raw socket pair in the same run: the raw writer sends each whole frame with one call, the raw
// reader takes whatever has arrived in 2 MB reads. Goals: at least 0.8 of the raw throughput for 64 KiB
// frames, at least 0.5 of it for 64 B frames. Each benchmark runs 5 times, the runs of all of them
// interleaved so that the machine's load falls on both alike; the closing lines give, per frame size,
// the median byte rates and the engine's median over the raw median ("vs_raw").
#include <benchmark/benchmark.h>

#include <windows.h>
#include <winsock2.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "netengine/INetSocket.h"

namespace {

constexpr int kFramesPerIteration = 64;
constexpr int kFrameHeaderBytes = 8;

struct SocketPair {
    SOCKET a = -1;
    SOCKET b = -1;
    SocketPair() {
        SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        a = socket(AF_INET, SOCK_STREAM, 0);
        connect(a, reinterpret_cast<sockaddr*>(&address), sizeof address);
        b = ::accept(listener, nullptr, static_cast<socklen_t*>(nullptr));
        close(listener);
    }
};

class CountingParser : public INetParser {
public:
    int OnRecv(const char*, int len) override {
        ++frames;
        bytes += len;
        return 1;
    }
    int OnError(int, int) override {
        failed = true;
        return 0;
    }
    int OnClose() override {
        failed = true;
        return 0;
    }
    int64_t frames = 0;
    int64_t bytes = 0;
    bool failed = false;
};

// Runs the owner's message loop until the parser has seen the wanted number of frames.
void PumpUntil(const CountingParser& parser, int64_t frames) {
    MSG message;
    while (parser.frames < frames && !parser.failed) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        if (parser.frames < frames && !parser.failed) {
            WaitMessage();
        }
    }
}

void SetThroughputCounters(benchmark::State& state, int64_t payloadBytes) {
    int64_t frames = state.iterations() * kFramesPerIteration;
    state.SetItemsProcessed(frames);
    state.SetBytesProcessed(frames * (payloadBytes + kFrameHeaderBytes));
}

void BM_RawSocket(benchmark::State& state) {
    const int64_t payloadBytes = state.range(0);
    SocketPair pair;
    const size_t frameBytes = static_cast<size_t>(payloadBytes + kFrameHeaderBytes);
    std::string frame(frameBytes, 'r');
    const int64_t total = static_cast<int64_t>(state.max_iterations) * kFramesPerIteration;
    std::thread writer([&] {
        for (int64_t i = 0; i < total; ++i) {
            size_t done = 0;
            while (done < frame.size()) {
                ssize_t n = send(pair.a, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
                if (n <= 0) {
                    return;
                }
                done += static_cast<size_t>(n);
            }
        }
    });
    std::vector<char> buffer(1 << 21);
    for (auto _ : state) {
        size_t wanted = frame.size() * kFramesPerIteration;
        while (wanted > 0) {
            ssize_t n = recv(pair.b, buffer.data(), std::min(wanted, buffer.size()), 0);
            if (n <= 0) {
                state.SkipWithError("raw receive failed");
                break;
            }
            wanted -= static_cast<size_t>(n);
        }
    }
    writer.join();
    close(pair.a);
    close(pair.b);
    SetThroughputCounters(state, payloadBytes);
}

void BM_EngineSendCommandToParser(benchmark::State& state) {
    const int64_t payloadBytes = state.range(0);
    SocketPair pair;
    INetSocket* sender = CreateNetSocket();
    INetSocket* receiver = CreateNetSocket();
    CountingParser* parser = new CountingParser();
    parser->AddRef();
    receiver->AddParser(parser);
    if (sender->Attach(pair.a) != 1 || receiver->Attach(pair.b) != 1) {
        state.SkipWithError("attach failed");
    }
    std::string payload(static_cast<size_t>(payloadBytes), 'e');
    const int64_t total = static_cast<int64_t>(state.max_iterations) * kFramesPerIteration;
    std::atomic<bool> sendFailed(false);
    std::thread senderThread([&] {
        for (int64_t i = 0; i < total; ++i) {
            if (sender->SendCommand(payload.data(), static_cast<int>(payload.size())) != 1) {
                sendFailed = true;
                return;
            }
        }
    });
    int64_t expected = 0;
    for (auto _ : state) {
        expected += kFramesPerIteration;
        PumpUntil(*parser, expected);
        if (parser->failed || sendFailed) {
            state.SkipWithError("connection failed");
            break;
        }
    }
    senderThread.join();
    sender->Release();
    receiver->Release();
    SetThroughputCounters(state, payloadBytes);
}

// Keeps the byte rate of every run, per benchmark and frame size, for the medians at the end.
class RateRecorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) {
                const int64_t size = run.run_name.args.empty() ? 0 : std::stoll(run.run_name.args);
                rates[run.run_name.function_name][size].push_back(bytes->second.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() {
        auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            const size_t n = values.size();
            return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        };
        for (const auto& raw : rates["BM_RawSocket"]) {
            const auto engine = rates["BM_EngineSendCommandToParser"].find(raw.first);
            if (engine == rates["BM_EngineSendCommandToParser"].end() || raw.second.empty() ||
                engine->second.empty()) {
                continue;
            }
            const double rawRate = median(raw.second);
            const double engineRate = median(engine->second);
            std::printf(
                "frames of %6lld B: raw %9.1f MB/s, engine %9.1f MB/s (medians of %zu and %zu runs), "
                "vs_raw %.2f\n",
                static_cast<long long>(raw.first), rawRate / 1e6, engineRate / 1e6, raw.second.size(),
                engine->second.size(), engineRate / rawRate);
        }
    }

private:
    std::map<std::string, std::map<int64_t, std::vector<double>>> rates;
};

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(64)->Arg(1024)->Arg(64 * 1024)->UseRealTime()->Repetitions(5);
}

BENCHMARK(BM_RawSocket)->Apply(Sizes);
BENCHMARK(BM_EngineSendCommandToParser)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    // Interleaved unless asked otherwise: the load of a shared machine changes from second to second.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RateRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
