// The real program signed in to generated companies of 10,000 and 60,000 members, driven from outside
// through its automation channel, as a person meets the two slow places of a large company:
//   - the management centre opened the first time (the administrator's list asked of the server, every
//     page filled) and the second time (filled from what the session holds), each from the click on
//     the main panel's button until the centre shows the signed-in member's form, and the longest
//     answer the program gave on its channel meanwhile (it is asked over and over while it loads);
//   - an organisation change another administrator made (a department added, as the server tells every
//     signed-in member) while the centre is open: the longest answer the program gave on its channel
//     while both trees of the centre took the change, until they are whole again;
//   - keystrokes in the main panel's search box, the first of the session included: from the key until
//     the program has searched, filled the popup and answered the next request.
// Each run starts the program afresh; the figures are medians of the runs (five unless --runs says),
// printed beside the reference measured before this benchmark and the goal. The presenter is the one
// the environment chooses (KORVANE_DISPLAY, else gtk with a DISPLAY): run it once on an X server with a
// window manager and once without. --quick runs one small company once (the CTest run); --runs=N
// sets the runs; --keys-only leaves the centre out and types on for a profile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Msg.pb.h"
#include "OrganizeMsg.pb.h"
#include "tests/app/ProgramHarness.h"
#include "tools/testserver/TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using programtest::Fields;
using programtest::Program;
using programtest::ProgramFolderCopy;

constexpr const char* kMain = "ZEGuiMainFrame";
constexpr const char* kCentre = "ManageDialog";
constexpr const char* kAllRights = "111111111111111";
constexpr auto kPollPause = std::chrono::milliseconds(2);
// A person types a few keys a second: the program may paint between them.
constexpr auto kKeyPause = std::chrono::milliseconds(60);
// The signed-in administrator of the generated company, and the department another administrator adds.
constexpr int kAdminId = 1000;
constexpr int kHeadOffice = 1;
constexpr int kAddedDepartment = 900000;
constexpr const char* kAddedName = "Added by the bench";
// The change is watched at least this long: a rebuild made in one go is over well within it.
constexpr auto kChangeWatch = std::chrono::milliseconds(1500);

// Samples in milliseconds, by figure and company size.
std::map<std::string, std::map<int, std::vector<double>>>& Samples() {
    static std::map<std::string, std::map<int, std::vector<double>>> samples;
    return samples;
}

void Keep(const std::string& figure, int members, double ms) {
    Samples()[figure][members].push_back(ms);
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool IsOk(const Fields& f) {
    return !f.empty() && f[0] == "ok";
}

const char* Presenter() {
    if (const char* chosen = std::getenv("KORVANE_DISPLAY"))
        return chosen;
    return std::getenv("DISPLAY") != nullptr ? "gtk" : "headless";
}

// Asks until the answer satisfies the condition, pausing a little between requests, and keeps the
// longest single answer; false after the time-out.
bool PollUntil(Program& p, const std::string& line, bool (*done)(const Fields&), std::chrono::seconds timeout,
               double* longestMs) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto asked = Clock::now();
        const Fields answer = p.Ask(line);
        *longestMs = std::max(*longestMs, Ms(Clock::now() - asked));
        if (answer.empty())
            return false;
        if (done(answer))
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollPause);
    }
}

bool ShowsMemberZero(const Fields& f) {
    return f.size() == 2 && f[0] == "ok" && f[1] == "Member 0";
}

bool SignIn(Program& p) {
    double ignored = 0;
    return p.Connect() && p.MainWindowShown() &&
           IsOk(p.Ask(std::string("type\t") + kMain + "\tusername\tuser0")) &&
           IsOk(p.Ask(std::string("type\t") + kMain + "\tuserpwd\tpass0")) &&
           IsOk(p.Ask(std::string("click\t") + kMain + "\tbtnlogin")) &&
           PollUntil(p, std::string("text\t") + kMain + "\tmainMemName", ShowsMemberZero,
                     std::chrono::seconds(120), &ignored) &&
           p.CloseFeatureTips();
}

// Keystrokes: the first of the session, then the steady ones. Each is the "type" of one character
// (the program searches and fills the popup before it answers) and the answer to the request after it
// (what the keystroke left queued, the popup's placing among it).
bool Type(Program& p, int members, bool sessionStart) {
    // The hint over the box gives way to the box; later the box takes the keys as it is.
    if (!IsOk(p.Ask(std::string("click\t") + kMain + "\tsearch_tip")) && sessionStart)
        return false;
    // Every name holds "Mem"; the digits narrow to a few.
    const char* const keys[] = {"M", "e", "m", "BACK", "BACK", "BACK", "4", "3", "2", "1"};
    bool first = sessionStart;
    for (const char* key : keys) {
        const bool erase = std::strcmp(key, "BACK") == 0;
        const std::string request = erase ? std::string("key\t") + kMain + "\tBACK"
                                          : std::string("type\t") + kMain + "\tsearch_edit\t" + key;
        const auto start = Clock::now();
        if (!IsOk(p.Ask(request)) || p.Ask("windows").empty())
            return false;
        const double ms = Ms(Clock::now() - start);
        Keep(first ? "first keystroke" : "steady keystroke", members, ms);
        first = false;
        std::this_thread::sleep_for(kKeyPause);
    }
    // The box emptied again; leaving it closes the popup.
    for (int i = 0; i < 4; ++i)
        p.Ask(std::string("key\t") + kMain + "\tBACK");
    return IsOk(p.Ask(std::string("key\t") + kMain + "\tESCAPE"));
}

bool CentreShowsMe(const Fields& f) {
    return f.size() == 2 && f[0] == "ok" && f[1] == "Member 0";
}

bool CentreLoaded(const Fields& f) {
    return f.size() >= 2 && f[0] == "ok" && f[1] == "0";
}

// From the click until the centre shows the signed-in member's form and no loading mark.
bool OpenCentre(Program& p, int members, const char* figure) {
    const auto start = Clock::now();
    // The channel's "click" drains everything the click left queued before it answers, the centre's
    // whole fill included, which no person's click waits for; "clicklater" clicks from the program's
    // own loop, which goes on answering the channel between the fill's slices, as it does a person.
    if (!IsOk(p.Ask(std::string("clicklater\t") + kMain + "\tmgnlayout")))
        return false;
    double longest = Ms(Clock::now() - start);
    if (!PollUntil(p, std::string("text\t") + kCentre + "\tedtRealName", CentreShowsMe,
                   std::chrono::seconds(120), &longest) ||
        !PollUntil(p, std::string("state\t") + kCentre + "\tverLoading", CentreLoaded,
                   std::chrono::seconds(120), &longest))
        return false;
    Keep(figure, members, Ms(Clock::now() - start));
    Keep("longest answer while the centre opens", members, longest);
    return true;
}

bool CloseCentre(Program& p) {
    if (!IsOk(p.Ask(std::string("close\t") + kCentre)))
        return false;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!p.VisibleWindow(kCentre).empty()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollPause);
    }
    return true;
}

bool LoadingHidden(const Fields& f) {
    return f.size() >= 2 && f[0] == "ok" && f[1] == "0";
}

// The server tells the administrator of a department another administrator added; from then the
// channel is asked over and over until the centre's trees are whole (its loading mark gone) and the
// watch is over, and the longest answer is kept. The department must then stand in the tree.
bool ApplyChange(Program& p, testserver::TestServer& server, int members) {
    OrganizePack::AddOrganizeDepartmentResp added;
    added.set_result(true);
    Msg::DepartInfo* info = added.mutable_depinfo();
    info->set_depid(kAddedDepartment);
    info->set_depname(kAddedName);
    info->set_parentid(kHeadOffice);
    info->set_sortid(0);
    std::string body;
    added.SerializeToString(&body);
    const auto start = Clock::now();
    if (!server.InjectPacket(kAdminId, Msg::Add_Organize_Department_Resp, body))
        return false;
    double longest = 0;
    const std::string state = std::string("state\t") + kCentre + "\tverLoading";
    for (;;) {
        const auto asked = Clock::now();
        const Fields answer = p.Ask(state);
        longest = std::max(longest, Ms(Clock::now() - asked));
        if (answer.empty())
            return false;
        if (Clock::now() - start > kChangeWatch && LoadingHidden(answer))
            break;
        if (Clock::now() - start > std::chrono::seconds(60))
            return false;
        std::this_thread::sleep_for(kPollPause);
    }
    Keep("longest answer while a change is applied", members, longest);
    const Fields rows = p.Ask(std::string("rows\t") + kCentre + "\tallinfolist");
    for (const std::string& row : rows)
        if (row.find(kAddedName) != std::string::npos)
            return true;
    return false;
}

std::map<int, std::unique_ptr<testserver::TestServer>>& Servers() {
    static std::map<int, std::unique_ptr<testserver::TestServer>> servers;
    return servers;
}

testserver::TestServer* ServerFor(int members) {
    auto& server = Servers()[members];
    if (!server) {
        testserver::Fixture company = testserver::MakeGeneratedFixture(members);
        company.members[0].authString = kAllRights;
        server = std::make_unique<testserver::TestServer>(company);
        if (!server->Start())
            server.reset();
    }
    return server.get();
}

// --keys-only leaves the centre out and types the keys twenty times over (for a profile of them).
bool& KeysOnly() {
    static bool keysOnly = false;
    return keysOnly;
}

void BM_CompanyRun(benchmark::State& state) {
    const int members = int(state.range(0));
    testserver::TestServer* server = ServerFor(members);
    if (server == nullptr) {
        state.SkipWithError("the test server did not start");
        return;
    }
    for (auto _ : state) {
        ProgramFolderCopy folder("company", server->AccessPort());
        Program program(folder, "company", Presenter());
        if (!SignIn(program)) {
            state.SkipWithError("the program did not sign in");
            return;
        }
        for (int round = 0; round < (KeysOnly() ? 20 : 1); ++round) {
            if (!Type(program, members, round == 0)) {
                state.SkipWithError("the search box did not take the keys");
                return;
            }
        }
        if (KeysOnly())
            continue;
        if (!OpenCentre(program, members, "centre, first open") || !CloseCentre(program) ||
            !OpenCentre(program, members, "centre, second open")) {
            state.SkipWithError("the management centre did not open");
            return;
        }
        if (!ApplyChange(program, *server, members)) {
            state.SkipWithError("the organisation change did not reach the centre's tree");
            return;
        }
    }
}

struct Goal {
    const char* figure;
    int members;
    const char* before;
    double goalMs;
};

const Goal kGoals[] = {
    {"centre, first open", 10000, "527 ms", 300},
    {"centre, first open", 60000, "14600 ms", 1800},
    {"centre, second open", 10000, "255 ms", 150},
    {"centre, second open", 60000, "2100 ms", 0},
    {"longest answer while the centre opens", 10000, "-", 200},
    {"longest answer while the centre opens", 60000, "14000 ms", 200},
    // Measured with the trees rebuilt in one go (load average 7 to 12).
    {"longest answer while a change is applied", 10000, "93-115 ms", 200},
    {"longest answer while a change is applied", 60000, "779-859 ms", 200},
    {"first keystroke", 10000, "53 ms", 5},
    {"first keystroke", 60000, "173-288 ms", 10},
    {"steady keystroke", 10000, "-", 5},
    {"steady keystroke", 60000, "10.7-13.7 ms", 10},
};

const Goal* GoalOf(const std::string& figure, int members) {
    for (const Goal& goal : kGoals)
        if (figure == goal.figure && members == goal.members)
            return &goal;
    return nullptr;
}

void Report() {
    std::printf("\npresenter %s%s\n", Presenter(), std::getenv("DISPLAY") ? "" : " (no DISPLAY)");
    for (const auto& [figure, bySize] : Samples()) {
        double smallest = 0;
        int smallestMembers = 0;
        for (const auto& [members, values] : bySize) {
            // Keystrokes: the median over every steady key of every run; the rest per run.
            const double median = Median(values);
            double worst = *std::max_element(values.begin(), values.end());
            const Goal* goal = GoalOf(figure, members);
            std::printf("%-40s %6d members: median %9.2f ms (max %9.2f, %zu samples)", figure.c_str(),
                        members, median, worst, values.size());
            if (goal != nullptr) {
                std::printf("  before %s", goal->before);
                if (goal->goalMs > 0)
                    std::printf(", goal <= %.0f ms%s", goal->goalMs,
                                median <= goal->goalMs ? "" : "  NOT MET");
            }
            std::printf("\n");
            if (smallestMembers == 0) {
                smallest = median;
                smallestMembers = members;
            } else if (smallest > 0) {
                std::printf("%-40s growth %d -> %d members: %.2fx for %.2fx the company\n", figure.c_str(),
                            smallestMembers, members, median / smallest, double(members) / smallestMembers);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool quick = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--keys-only") == 0) {
            KeysOnly() = true;
        } else if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    auto* run = benchmark::RegisterBenchmark("BM_CompanyRun", BM_CompanyRun)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(1)
                    ->Repetitions(quick ? 1 : runs);
    if (quick) {
        run->Arg(1000);
    } else {
        run->Arg(10000)->Arg(60000);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Report();
    for (auto& [members, server] : Servers())
        if (server)
            server->Stop();
    return 0;
}
