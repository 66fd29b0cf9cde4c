// The real program's resident memory once signed in to a generated company (10,000 members) on the
// test server, showing its windows on a virtual X server of its own: once with no window manager and
// once under openbox, five runs each. Goal: below 120 MB in both cases (medians). Each run also says
// whether the software renderer's libraries (libLLVM, swrast_dri) were mapped: no window of the
// program needs GL. KORVANE_BENCH_MEMBERS sets another company size, KORVANE_BENCH_RUNS another
// number of runs, and KORVANE_BENCH_SMAPS names a file for the last run's /proc/PID/smaps.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramHarness.h"
#include "tools/testserver/TestServer.h"

// After the toolkit's headers: Xlib's macros would rename their enumerators.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using programtest::Fields;

constexpr int kRuns = 5;
constexpr double kGoalMb = 120;
constexpr const char* kMain = "ZEGuiMainFrame";
// Resident memory counts as settled once it moves by less than this over the settle period.
constexpr long kSettledKb = 1024;
constexpr auto kSettlePeriod = 3s;
constexpr auto kSettleLimit = 40s;

int Members() {
    const char* members = std::getenv("KORVANE_BENCH_MEMBERS");
    return members != nullptr ? std::max(1, std::atoi(members)) : 10000;
}

pid_t Spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void End(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// A virtual X server of the run's own, on the display it picks; DISPLAY names it meanwhile.
class VirtualScreen {
public:
    VirtualScreen() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        m_server = Spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
            &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) {
            m_name = ":" + number;
            setenv("DISPLAY", m_name.c_str(), 1);
        }
    }
    ~VirtualScreen() {
        End(m_manager);
        End(m_server);
        unsetenv("DISPLAY");
    }
    bool Ready() const { return !m_name.empty(); }

    // Starts openbox and waits until it manages the screen.
    bool StartWindowManager() {
        m_manager = Spawn({"openbox", "--sm-disable"});
        Display* x = XOpenDisplay(m_name.c_str());
        if (x == nullptr)
            return false;
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        const bool managed = apptest::WaitFor(
            [&] {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                   &count, &after, &data);
                if (data != nullptr)
                    XFree(data);
                return count == 1;
            },
            10s);
        XCloseDisplay(x);
        return managed;
    }

private:
    pid_t m_server = -1;
    pid_t m_manager = -1;
    std::string m_name;
};

long StatusKb(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size());
    }
    return 0;
}

bool Maps(pid_t pid, const char* library) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos)
            return true;
    }
    return false;
}

bool IsOk(const Fields& f) {
    return !f.empty() && f[0] == "ok";
}

bool SignIn(programtest::Program& program) {
    const std::string main = kMain;
    // The generated company's first member.
    if (!IsOk(program.Ask("type\t" + main + "\tusername\tuser0")) ||
        !IsOk(program.Ask("type\t" + main + "\tuserpwd\tpass0")) ||
        !IsOk(program.Ask("click\t" + main + "\tbtnlogin")))
        return false;
    return program.AskUntil(
        "text\t" + main + "\tmainMemName",
        [](const Fields& f) { return f.size() == 2 && f[1] == "Member 0"; }, 60s);
}

// The resident memory once it stops moving after the sign-in, in kB.
long SettledRssKb(pid_t pid) {
    long last = StatusKb(pid, "VmRSS:");
    auto since = std::chrono::steady_clock::now();
    const auto limit = since + kSettleLimit;
    while (std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(250ms);
        const long now = StatusKb(pid, "VmRSS:");
        if (std::labs(now - last) >= kSettledKb) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= kSettlePeriod) {
            return now;
        }
    }
    return last;
}

struct Figures {
    std::vector<double> rssMb;
    int runs = 0;
    int llvm = 0;
    int swrast = 0;
};
std::map<std::string, Figures> g_figures;
testserver::TestServer* g_server = nullptr;

void SignedIn(benchmark::State& state, bool windowManager) {
    Figures& figures = g_figures[windowManager ? "under openbox" : "without a window manager"];
    for (auto _ : state) {
        VirtualScreen screen;
        if (!screen.Ready() || (windowManager && !screen.StartWindowManager())) {
            state.SkipWithError("no virtual X server (or no openbox)");
            break;
        }
        const std::string tag = "memory" + std::to_string(figures.runs);
        programtest::ProgramFolderCopy folder(tag, g_server->AccessPort());
        programtest::Program program(folder, tag, "gtk");
        const auto start = std::chrono::steady_clock::now();
        if (!program.Connect() || !program.MainWindowShown() || !SignIn(program)) {
            state.SkipWithError("the program did not sign in");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        program.CloseFeatureTips(2s);
        const long rssKb = SettledRssKb(program.Pid());
        ++figures.runs;
        figures.rssMb.push_back(double(rssKb) / 1024);
        // For a look at where the memory goes: the mappings of the last run, with their resident sizes.
        if (const char* smaps = std::getenv("KORVANE_BENCH_SMAPS"))
            std::ofstream(smaps)
                << std::ifstream("/proc/" + std::to_string(program.Pid()) + "/smaps").rdbuf();
        figures.llvm += Maps(program.Pid(), "libLLVM") ? 1 : 0;
        figures.swrast += Maps(program.Pid(), "swrast_dri") ? 1 : 0;
        state.counters["rss_MB"] = double(rssKb) / 1024;
    }
}

void NoWindowManager(benchmark::State& state) {
    SignedIn(state, false);
}
void UnderOpenbox(benchmark::State& state) {
    SignedIn(state, true);
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // As the display tests run: no accessibility bus on a virtual screen, no desktop settings store.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    testserver::TestServer server(testserver::MakeGeneratedFixture(Members()));
    std::string error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "the test server did not start: %s\n", error.c_str());
        return 1;
    }
    g_server = &server;
    const char* runs = std::getenv("KORVANE_BENCH_RUNS");
    const int repetitions = runs != nullptr ? std::max(1, std::atoi(runs)) : kRuns;
    for (auto [name, run] : {std::pair{"NoWindowManager", &NoWindowManager}, {"UnderOpenbox", &UnderOpenbox}})
        benchmark::RegisterBenchmark(name, run)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(repetitions);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, figures] : g_figures) {
        std::printf(
            "%d members, %s: %.1f MB resident (median of %d; goal < %.0f MB); libLLVM mapped in %d, "
            "swrast_dri in %d\n",
            Members(), name.c_str(), Median(figures.rssMb), figures.runs, kGoalMb, figures.llvm,
            figures.swrast);
    }
    return 0;
}
