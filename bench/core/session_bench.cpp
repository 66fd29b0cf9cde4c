// The session data of a company of 60,000 members in 5,000 departments (top, 10 divisions, 100 regions,
// 4,889 teams; a few members at every level, most in teams), as the organisation answer fills it.
// Goals: FindMember <= 1 us ("find_us"), counting every department's row (CountDepartmentMembers of
// each department) <= 50 ms in all ("all_counts_ms"), RemoveDepartmentTree of the top <= 50 ms
// ("remove_ms"). Each also reports its ratio to a baseline of the same run: a plain hash map lookup
// of the same ids, one walk over the member list, and ClearOrganization of the same company.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/session/CSessionData.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMembers = 60000;
constexpr int kDepartments = 5000;
constexpr int kDivisions = 10;
constexpr int kRegions = 100;
// Member ids run from 100000 to 159999, clear of the department ids 1 to 5000.
constexpr int kFirstMemberId = 100000;
// A missed goal does not stop or fail the run; it shows as 0 in the goal_met counter.
constexpr double kFindGoalUs = 1.0;
constexpr double kAllCountsGoalMs = 50.0;
constexpr double kRemoveGoalMs = 50.0;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Department ids 1..kDepartments: 1 is the top, then the divisions, the regions and the teams.
int ParentOf(int depId) {
    if (depId == 1)
        return 0;
    if (depId <= 1 + kDivisions)
        return 1;
    // Divisions have ids 2 to 11 and take the regions, ids 12 to 111, in turn: region 12 goes
    // under 2 + 0 % 10 = 2, region 111 under 2 + 99 % 10 = 11.
    if (depId <= 1 + kDivisions + kRegions)
        return 2 + (depId - 2 - kDivisions) % kDivisions;
    // Teams, ids 112 to 5000, go round the regions the same way: team 112 under 12 + 0 % 100 = 12,
    // team 5000 under 12 + 4888 % 100 = 100.
    return 2 + kDivisions + (depId - 2 - kDivisions - kRegions) % kRegions;
}

// The fixed seed gives the same company on each call, so passes and baselines work on equal data.
// Both loops draw from one generator, so an added or reordered draw changes everything generated
// after it. Ids rise from the top down, so a parent is added before its children.
void FillCompany(CSessionData& session) {
    std::mt19937 random(60000);
    for (int id = 1; id <= kDepartments; ++id) {
        auto* department = new COrgDepData;
        department->DepId = id;
        department->ParentId = ParentOf(id);
        department->SortId = static_cast<int>(random() % 100);
        department->SetName(L"部门");
        session.AddDepartment(department);
    }
    for (int i = 0; i < kMembers; ++i) {
        auto* member = new COrgMemData;
        member->MemId = kFirstMemberId + i;
        // One in twenty above the teams, the rest spread over the teams.
        member->DepId = i % 20 == 0
                            ? 1 + static_cast<int>(random() % (1 + kDivisions + kRegions))
                            : 2 + kDivisions + kRegions +
                                  static_cast<int>(random() % (kDepartments - 1 - kDivisions - kRegions));
        member->SortId = static_cast<int>(random() % 1000);
        member->SetRealName(L"成员");
        member->DeskState = i % 3 == 0 ? kStateOnline : kStateOffline;
        session.AddMember(member);
    }
}

// Lookups in shuffled order do not follow the order the members were added in; the fixed seed
// repeats that order from run to run.
std::vector<int> ShuffledMemberIds() {
    std::vector<int> ids(kMembers);
    std::iota(ids.begin(), ids.end(), kFirstMemberId);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    return ids;
}

void BM_FillCompany(benchmark::State& state) {
    for (auto _ : state) {
        CSessionData session;
        const auto start = Clock::now();
        FillCompany(session);
        // The time is taken before the session goes out of scope, so its destruction is not
        // counted.
        state.SetIterationTime(Seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * (kMembers + kDepartments));
}

void BM_FindMember(benchmark::State& state) {
    CSessionData session;
    FillCompany(session);
    const std::vector<int> ids = ShuffledMemberIds();
    // The baseline map borrows the session's member pointers, so the session has to outlive its
    // use.
    std::unordered_map<int, COrgMemData*> plain;
    for (COrgMemData* member : session.GetMembers())
        plain.emplace(member->MemId, member);
    double sessionSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int id : ids)
            benchmark::DoNotOptimize(session.FindMember(id));
        const double pass = Seconds(start);
        sessionSeconds += pass;
        // Just the session's pass is reported as the iteration's time; the map's pass over the
        // same ids goes into its own sum.
        state.SetIterationTime(pass);
        start = Clock::now();
        for (int id : ids)
            benchmark::DoNotOptimize(plain.find(id));
        plainSeconds += Seconds(start);
    }
    const double lookups = static_cast<double>(state.iterations()) * kMembers;
    state.SetItemsProcessed(static_cast<int64_t>(lookups));
    // Microseconds per lookup: a pass of 0.03 s over 60,000 ids gives 0.5.
    state.counters["find_us"] = sessionSeconds / lookups * 1e6;
    // Both sums cover the same number of lookups, so they divide directly.
    state.counters["vs_hash_map"] = sessionSeconds / plainSeconds;
    state.counters["goal_met"] = sessionSeconds / lookups * 1e6 <= kFindGoalUs;
}

void BM_CountEveryDepartment(benchmark::State& state) {
    CSessionData session;
    FillCompany(session);
    std::vector<int> departments;
    for (const COrgDepData* department : session.GetDepartments())
        departments.push_back(department->DepId);
    double countSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        int online = 0;
        for (int depId : departments)
            benchmark::DoNotOptimize(session.CountDepartmentMembers(depId, &online));
        const double pass = Seconds(start);
        countSeconds += pass;
        state.SetIterationTime(pass);
        // The baseline visits each member once, whatever the number of departments.
        start = Clock::now();
        int onLine = 0;
        for (const COrgMemData* member : session.GetMembers())
            onLine += member->IsOnline() ? 1 : 0;
        benchmark::DoNotOptimize(onLine);
        walkSeconds += Seconds(start);
    }
    // Milliseconds for one pass over all 5,000 departments, not for one call.
    const double passMs = countSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["all_counts_ms"] = passMs;
    state.counters["vs_member_walk"] = countSeconds / walkSeconds;
    state.counters["goal_met"] = passMs <= kAllCountsGoalMs;
}

void BM_RemoveDepartmentTreeOfTop(benchmark::State& state) {
    double removeSeconds = 0, clearSeconds = 0;
    for (auto _ : state) {
        {
            // The inner scope destroys this session before the second company is built, so the two
            // never exist together.
            CSessionData session;
            FillCompany(session);
            const auto start = Clock::now();
            session.RemoveDepartmentTree(1);
            const double pass = Seconds(start);
            removeSeconds += pass;
            state.SetIterationTime(pass);
            // Department 1 is the root of every other, so removing its tree has to empty both
            // lists. The check comes after the clock is read and costs the figure nothing.
            if (!session.GetMembers().empty() || !session.GetDepartments().empty())
                state.SkipWithError("the tree of the top left records behind");
        }
        CSessionData session;
        FillCompany(session);
        const auto start = Clock::now();
        session.ClearOrganization();
        clearSeconds += Seconds(start);
    }
    const double passMs = removeSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["remove_ms"] = passMs;
    state.counters["vs_clear"] = removeSeconds / clearSeconds;
    state.counters["goal_met"] = passMs <= kRemoveGoalMs;
}

// Manual time makes the library use the values from SetIterationTime. With its own clock, the
// filling and the baselines inside the loops would count too.
BENCHMARK(BM_FillCompany)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMember)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountEveryDepartment)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveDepartmentTreeOfTop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
