// Frames of 64 B, 1 KiB and 64 KiB from one engine's SendCommand (on a sender thread, as the program's
// request sender does) to a parser of a second engine over loopback, against the same frames written and
// read on a raw socket pair in the same run: the raw writer sends each whole frame with one call, the raw
// reader takes whatever has arrived in 2 MB reads. Goals: at least 0.8 of the raw throughput for 64 KiB
// frames, at least 100,000 frames a second for 64 B frames. "vs_raw" is the engine's byte rate over the
// raw one of the same frame size.
#include <benchmark/benchmark.h>

#include <windows.h>
#include <winsock2.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "netengine/INetSocket.h"

namespace {

constexpr int kFramesPerIteration = 64;
constexpr int kFrameHeaderBytes = 8;

std::map<int64_t, double> g_rawBytesPerSecond;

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
    auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        expected += kFramesPerIteration;
        PumpUntil(*parser, expected);
        if (parser->failed || sendFailed) {
            state.SkipWithError("connection failed");
            break;
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    senderThread.join();
    sender->Release();
    receiver->Release();
    SetThroughputCounters(state, payloadBytes);

    auto it = g_rawBytesPerSecond.find(payloadBytes);
    if (it != g_rawBytesPerSecond.end() && seconds > 0) {
        double bytes = static_cast<double>(state.iterations() * kFramesPerIteration *
                                           (payloadBytes + kFrameHeaderBytes));
        state.counters["vs_raw"] = bytes / seconds / it->second;
    }
}

// Keeps each raw result so that the engine's run of the same size can report its ratio.
class RawRecorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_name.function_name == "BM_RawSocket" && !run.error_occurred) {
                auto bytes = run.counters.find("bytes_per_second");
                if (bytes != run.counters.end()) {
                    g_rawBytesPerSecond[run.run_name.args.empty() ? 0 : std::stoll(run.run_name.args)] =
                        bytes->second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(64)->Arg(1024)->Arg(64 * 1024)->UseRealTime();
}

BENCHMARK(BM_RawSocket)->Apply(Sizes);
BENCHMARK(BM_EngineSendCommandToParser)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RawRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
