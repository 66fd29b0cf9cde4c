// The office windows at 10,000 schedules (a quarter of each repeat kind, lunar-yearly among them):
//   - the reminder worker's check of one minute over the whole cache;
//   - opening the calendar popup, whose 42 cells each ask which schedules fall on them, and closing it;
//   - filling the schedule list with the 10,000 schedules of one day (every one of them daily), as the
//     schedule window's day list does, against the same number of plain label rows.
// Goals: the minute check at most 5 ms, the calendar at most 50 ms, the list at most 100 ms (printed
// after the run).
#include <UIlib.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <stdlib.h>
#include <win32/testing.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchTempFolder.h"
#include "office/CCalendarDialog.h"
#include "office/CNowSchduleDialog.h"
#include "office/CSchduleList.h"
#include "office/CSchduleTipThread.h"
#include "recordstore/RecordStore.h"
#include "bench/BenchTimes.h"
#include "bench/BenchToolkit.h"

namespace {

// MakeSchedules deals out four repeat kinds in turn, so 10,000 gives exactly 2,500 of each.
constexpr int kSchedules = 10000;
constexpr int64_t kNoonOfADay = 1719835200;  // 2024-07-01 12:00 UTC

using benchtimes::Record;
using benchtimes::Report;
using benchtimes::Times;

// Everything derives from the index, so each call yields the same data. For i = 30 the schedule
// has Id 31, month 7, day 3, time 06:30 and, in the mixed set, repeat kind 5.
std::vector<st_Schedule> MakeSchedules(bool allDaily) {
    std::vector<st_Schedule> schedules(kSchedules);
    const int kinds[] = {1, 2, 5, 4};
    for (int i = 0; i < kSchedules; ++i) {
        st_Schedule& s = schedules[size_t(i)];
        s.Id = i + 1;
        s.sch_year = 2024;
        s.sch_month = 1 + i % 12;
        // Days stop at 28 so that the date exists in every month, February included.
        s.sch_day = 1 + i % 28;
        s.sch_hours = i % 24;
        // Hour and minute repeat together every 120 schedules, the least common multiple of 24 and
        // 60. So only 120 different times of day occur, each shared by 83 or 84 schedules.
        s.sch_minute = i % 60;
        s.sch_title = "盘点库存 " + std::to_string(i);
        s.sch_tag = i % 3 == 0 ? "带上报表" : "";
        s.sch_event_type = i % 4;
        s.sch_call1 = i % 8;
        s.sch_call2 = i % 5 == 0 ? 2 : -1;
        s.sch_call3 = -1;
        s.sch_call4 = -1;
        s.sch_repeat = allDaily ? 1 : kinds[i % 4];
    }
    return schedules;
}

// The store of a fresh user with the schedules, loaded into the worker's cache.
void StoreSchedules(const std::vector<st_Schedule>& schedules) {
    // An empty folder name marks the first call. Later calls keep the store that is already open
    // and only replace its rows.
    static std::string folder;
    if (folder.empty()) {
        folder = bench::MakeTempFolder("office_bench");
        std::filesystem::create_directories(folder + "/UserData/1");
        InitRecordDb();
        std::string path = folder + "/UserData\\1\\plugs.dll";
        OpenRecordTabel(path);
    }
    // Clears what an earlier benchmark stored; otherwise the second call would leave 20,000
    // schedules. The rows read back belong to the caller, hence the delete.
    std::list<st_Schedule*> old;
    GetAllSchduleInfo(old);
    for (st_Schedule* s : old) {
        DeleteSchduleInfoById(s->Id);
        delete s;
    }
    // The Id is not passed on, so the deletion above relies on the Ids read from the store, not on
    // those from MakeSchedules.
    for (const st_Schedule& s : schedules) {
        InsertSchduleInfo(s.sch_year, s.sch_month, s.sch_day, s.sch_hours, s.sch_minute, s.sch_title,
                          s.sch_event_type, s.sch_tag, s.sch_call1, s.sch_call2, s.sch_call3, s.sch_call4,
                          s.sch_repeat);
    }
    // Must follow the inserts, or the check would run over the previous set.
    CSchduleTipThread::Instance().LoadSchedules();
}

void MinuteCheck(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // flag keeps the 10,000 inserts to the first call.
    static bool stored = false;
    if (!stored) {
        StoreSchedules(MakeSchedules(false));
        stored = true;
    }
    int64_t now = kNoonOfADay;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A minute on each time: the worker checks just that minute.
        now += 60;
        CSchduleTipThread::Instance().Tick(now);
    }
    Record("minute", state, start);
}
BENCHMARK(MinuteCheck)->Unit(benchmark::kMicrosecond);

void OpenCalendar(benchmark::State& state) {
    StoreSchedules(MakeSchedules(false));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // One iteration covers a whole life of the popup: creation, the messages it causes,
        // destruction and the messages of that.
        CCalendarDialog* calendar = CCalendarDialog::Show(nullptr);
        DuiLib::testing::Pump();
        benchmark::DoNotOptimize(calendar);
        ::DestroyWindow(calendar->GetHWND());
        // Handles what the destruction left in the queue, so that the next opening doesn't pay for
        // it. The pointer is not used after the window is destroyed.
        DuiLib::testing::Pump();
    }
    Record("calendar", state, start);
}
BENCHMARK(OpenCalendar)->Unit(benchmark::kMillisecond);

// A window holding a single list whose control class is picked at construction, so both kinds of
// list are measured in the same surroundings.
class Host : public DuiLib::WindowImplBase {
public:
    explicit Host(const wchar_t* listClass) : m_class(listClass) {}
    LPCTSTR GetWindowClassName() const override { return L"OfficeBench"; }
    DuiLib::CDuiString GetSkinFolder() override {
        return DuiLib::CPaintManagerUI::GetInstancePath() + L"skin/";
    }
    // Returns the mark-up itself instead of a file name. The class name is spliced in as the
    // element, which then comes back to CreateControl as its name.
    DuiLib::CDuiString GetSkinFile() override {
        return (L"<Window size=\"300,500\"><Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\" />"
                L"<VerticalLayout><" +
                m_class + L" name=\"list\" vscrollbar=\"true\" /></VerticalLayout></Window>")
            .c_str();
    }
    DuiLib::CControlUI* CreateControl(LPCTSTR name) override {
        if (std::wstring(name) == L"PlainList") {
            return new DuiLib::CListUI();
        }
        return CNowSchduleDialog::CreateScheduleControl(name, m_PaintManager);
    }
    // Empty because the Host is a local of FillList: the end of the window must not free it.
    void OnFinalMessage(HWND) override {}

private:
    std::wstring m_class;
};

void FillList(benchmark::State& state, bool plain) {
    std::vector<st_Schedule> schedules = MakeSchedules(true);
    // Points into schedules, which must neither grow nor go away while the list is in use.
    std::vector<st_Schedule*> day;
    for (st_Schedule& s : schedules) {
        day.push_back(&s);
    }
    Host host(plain ? L"PlainList" : L"SchduleList");
    HWND hwnd = host.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 300, 500);
    auto* list = static_cast<DuiLib::CListUI*>(DuiLib::testing::FindControl(hwnd, L"list"));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Inside the timing: from the second iteration on, clearing the previous 10,000 rows is
        // part of the figure, for both kinds of list.
        list->RemoveAll();
        if (plain) {
            for (const st_Schedule* s : day) {
                auto* row = new DuiLib::CListLabelElementUI();
                row->SetFixedHeight(44);
                row->SetText(std::to_wstring(s->Id).c_str());
                list->Add(row);
            }
        } else {
            // The cast holds only because the Host was given SchduleList as its class when plain
            // is false.
            static_cast<DuiLib::CSchduleList*>(list)->AddSchedules(day, nullptr, &host);
        }
        DuiLib::testing::Pump();
    }
    Record(plain ? "list plain" : "list", state, start);
    list->RemoveAll();
    ::DestroyWindow(hwnd);
    DuiLib::testing::Pump();
}
void ScheduleList(benchmark::State& state) {
    FillList(state, false);
}
void PlainList(benchmark::State& state) {
    FillList(state, true);
}
BENCHMARK(ScheduleList)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // In POSIX notation CST-8 lies eight hours east of UTC, so kNoonOfADay is 20:00 local time.
    // Set before the benchmarks so that they all run in the same zone on every machine.
    setenv("TZ", "CST-8", 1);
    tzset();
    benchtoolkit::RunBenchmarks(&argc, argv);
    Report("the worker's minute check over 10,000 schedules", "minute", 5);
    Report("opening the calendar popup with 10,000 schedules", "calendar", 50);
    Report("the schedule list with 10,000 schedules", "list", 100);
    // The times are kept in nanoseconds: 2,500,000 prints as 2.500 ms. The plain rows are only a
    // baseline and have no goal.
    std::printf("(the same number of plain label rows: %.3f ms)\n", Times()["list plain"] / 1e6);
    return 0;
}
