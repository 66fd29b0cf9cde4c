// A community of 2,000 members, half of them on line:
//   - opening its window (skin, member list, counts) and closing it again;
//   - filling the member list of the open window, against filling a plain list with the same names;
//   - 1,000 incoming messages into the open window: the last 100 against the first 100.
// Goals: the window opens in at most 150 ms, its list fills in at most 50 ms, and the last 100
// messages take at most 1.5 times the first 100 (all printed after the run, the list's fill beside a
// plain list of one-line labels for scale).
#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/testing.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <map>
#include <string>

#include "ChatMsg.pb.h"
#include "Msg.pb.h"
#include "chat/CChatWindows.h"
#include "chat/CommChatDialog.h"
#include "core/session/COrgMemData.h"
#include "core/session/CSessionData.h"
#include "foundation/CWindowRegistry.h"
#include "bench/BenchTimes.h"

namespace {

// Drives a community window with session data made in memory. MakeCommunity fills the shared
// CSessionData, and each benchmark calls it first, so any of them can run alone. OpenWindow and
// CloseWindow pump the message queue, so that messages left by one step are handled before the
// next. Results are kept by name in Times, in nanoseconds, and main turns them into milliseconds
// after the runs.
constexpr int kMembers = 2000;
// Lies outside 1 to 2,000, the ids of the members, so the two kinds of id cannot be confused.
constexpr int kCommunity = 5001;
// The text main prints spells out 2,000 and 1,000, and the keys in Times say 100, so these
// constants and those strings change together.
constexpr int kMessages = 1000;
constexpr int kSlice = 100;

using benchtimes::Record;
using benchtimes::Times;

void MakeCommunity() {
    // The session is shared by the whole process and a benchmark function may be called several
    // times, so the flag keeps the members from being added twice.
    static bool made = false;
    if (made) {
        return;
    }
    made = true;
    CSessionData& session = CSessionData::Instance();
    Msg::UserInfo me;
    me.set_memid(1);
    session.SetMyUserInfo(me);
    auto* community = new CCommunityData();
    community->CId = kCommunity;
    community->CreateId = 1;
    community->Name = L"现货交流群";
    for (int id = 1; id <= kMembers; ++id) {
        auto* member = new COrgMemData();
        member->MemId = id;
        member->RealName = L"成员" + std::to_wstring(id);
        // Even ids are on line, 2 to 2,000, which makes 1,000 members. Id 1, the user's own, is
        // off line in this list.
        member->UpdateState(0, id % 2 == 0 ? kStateOnline : kStateOffline);
        session.AddMember(member);
        community->MemberIds.insert(id);
    }
    community->AdminIds = {2, 3, 4};
    session.AddCommunity(community);
}

CommChatDialog* OpenWindow() {
    CChatWindows::Instance().OpenChatWindow(kCommunity, IChatWindows::kCommunity);
    DuiLib::testing::Pump();
    return CWindowRegistry::Instance().FindCommChatDialog(kCommunity);
}

void CloseWindow() {
    CWindowRegistry::Instance().CloseAllCommChatDialogs();
    DuiLib::testing::Pump();
}

void BM_OpenCommunityWindow(benchmark::State& state) {
    MakeCommunity();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Closing is inside the loop too, so the recorded time covers one opening and one closing,
        // and the next pass has to open the window anew.
        benchmark::DoNotOptimize(OpenWindow());
        CloseWindow();
    }
    Record("open", state, start);
}

void BM_FillMemberList(benchmark::State& state) {
    MakeCommunity();
    CommChatDialog* window = OpenWindow();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        window->LoadCommunityInfo();
    }
    // Recorded before the window closes, to keep the closing out of the time.
    Record("fill", state, start);
    CloseWindow();
}

void BM_FillPlainList(benchmark::State& state) {
    MakeCommunity();
    DuiLib::CListUI list;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Starts each pass from an empty list, so rows do not add up over the passes; removing the
        // last pass's rows counts in the time.
        list.RemoveAll();
        for (int id = 1; id <= kMembers; ++id) {
            auto* row = new DuiLib::CListLabelElementUI();
            row->SetText((L"成员" + std::to_wstring(id)).c_str());
            row->SetTag(static_cast<UINT_PTR>(id));
            list.Add(row);
        }
    }
    Record("fill plain", state, start);
}

void BM_IncomingMessages(benchmark::State& state) {
    MakeCommunity();
    for (auto _ : state) {
        CommChatDialog* window = OpenWindow();
        ChatMsgPack::ChatMessageInfo msg;
        msg.set_msgtype(Msg::Chat_Community);
        // Sender 2 is a member and not the user's own id 1, so the messages come from someone
        // else.
        msg.set_sendid(2);
        msg.set_recvid(kCommunity);
        msg.set_mode(Msg::login_pc);
        msg.set_msgiscomp(0);
        double first = 0;
        double last = 0;
        for (int i = 0; i < kMessages; ++i) {
            msg.set_msgtime(1700000000 + i);
            msg.set_msgctn("今天到货，型号 STM32F103C8T6 第" + std::to_string(i) + "批");
            // The message is built before the clock starts, so only OnChatMessage is measured.
            const auto t0 = std::chrono::steady_clock::now();
            window->OnChatMessage(msg);
            const double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
            // Messages 0 to 99 go into first and 900 to 999 into last. Each is the sum of 100
            // calls, not a mean.
            if (i < kSlice) {
                first += ns;
            } else if (i >= kMessages - kSlice) {
                last += ns;
            }
        }
        Times()["first 100"] = first;
        Times()["last 100"] = last;
        CloseWindow();
    }
}

BENCHMARK(BM_OpenCommunityWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMemberList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPlainList)->Unit(benchmark::kMillisecond);
// One pass already holds 1,000 messages, so the count is fixed at 1; a further pass would
// overwrite both sums.
BENCHMARK(BM_IncomingMessages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Locale, screen size and instance are process-wide settings and are in place before a
    // benchmark opens the first window.
    setlocale(LC_ALL, "C.UTF-8");
    win32::testing::SetScreenSize(1920, 1080);
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("opening the window of a 2,000-member community: %.1f ms (goal <= 150 ms)\n",
                Times()["open"] / 1e6);
    std::printf("filling its member list: %.1f ms, plain %.1f ms, ratio %.2f (goal <= 50 ms)\n",
                Times()["fill"] / 1e6, Times()["fill plain"] / 1e6,
                Times()["fill plain"] > 0 ? Times()["fill"] / Times()["fill plain"] : 0.0);
    // Both sums are stored by the same pass, so checking the divisor is enough; without that
    // benchmark the line is left out.
    if (Times()["first 100"] > 0) {
        std::printf(
            "1,000 incoming messages: last 100 %.1f ms, first 100 %.1f ms, ratio %.2f (goal <= 1.50)\n",
            Times()["last 100"] / 1e6, Times()["first 100"] / 1e6,
            Times()["last 100"] / Times()["first 100"]);
    }
    return 0;
}
