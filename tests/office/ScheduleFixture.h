// Schedules on a real store file, a window of the platform stand-in that records the reminder messages
// posted to it, and local time fixed to China's (UTC+8).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <windows.h>

#include <win32/clock.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "office/CLunarCalendar.h"
#include "office/CSchduleTipThread.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace schedule_test {

namespace fs = std::filesystem;

constexpr int64_t kChinaOffsetSeconds = 8 * 3600;

// Seconds since 1970 of a local time in UTC+8.
inline int64_t At(int y, int m, int d, int h, int mi, int s = 0) {
    const int64_t days = CLunarCalendar::DaysBetween(uint16_t(y), uint16_t(m), uint16_t(d), 1970, 1, 1);
    return days * 86400 + h * 3600 + mi * 60 + s - kChinaOffsetSeconds;
}

inline std::string Text(const ReminderTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

inline st_Schedule Make(int kind, int y, int m, int d, int h, int mi, std::initializer_list<int> slots) {
    st_Schedule s;
    s.Id = 1;
    s.sch_year = y;
    s.sch_month = m;
    s.sch_day = d;
    s.sch_hours = h;
    s.sch_minute = mi;
    s.sch_title = "event";
    s.sch_repeat = kind;
    int* calls[4] = {&s.sch_call1, &s.sch_call2, &s.sch_call3, &s.sch_call4};
    int i = 0;
    for (int* call : calls) {
        *call = -1;
    }
    for (int slot : slots) {
        *calls[i++] = slot;
    }
    return s;
}

inline std::vector<WPARAM>& Recorded() {
    static std::vector<WPARAM> recorded;
    return recorded;
}

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ProgramMessage::kScheduleDue) {
        Recorded().push_back(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "CST-8", 1);
        tzset();
        Recorded().clear();

        WNDCLASSW wc{};
        wc.lpfnWndProc = RecorderProc;
        wc.lpszClassName = L"ScheduleRecorder";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, L"ScheduleRecorder", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(window_, nullptr);

        std::string pattern = (fs::temp_directory_path() / "office-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "UserData" / "1");
        std::string path = root_.string() + "/UserData\\1\\plugs.dll";
        ASSERT_TRUE(InitRecordDb());
        ASSERT_TRUE(OpenRecordTabel(path));
    }

    void TearDown() override {
        win32::clock::ResetToReal();
        DestroyWindow(window_);
        CloseRecordTabel();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Stores a schedule; ids count up from 1 in a fresh store.
    static void Store(const st_Schedule& s) {
        ASSERT_TRUE(InsertSchduleInfo(s.sch_year, s.sch_month, s.sch_day, s.sch_hours, s.sch_minute,
                                      s.sch_title, s.sch_event_type, s.sch_tag, s.sch_call1, s.sch_call2,
                                      s.sch_call3, s.sch_call4, s.sch_repeat));
    }

    // Delivers what the worker posted and returns it (and forgets it).
    std::vector<WPARAM> TakePosted() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        std::vector<WPARAM> posted;
        posted.swap(Recorded());
        return posted;
    }

    // Blocks until at least count reminders were delivered to the window (posted by another thread).
    // A worker that never posts fails the test after a generous real-time limit instead of hanging it.
    bool WaitForPosted(size_t count) {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> guard(lock);
            if (!done.wait_for(guard, std::chrono::seconds(kWaitLimitSeconds), [&] { return finished; })) {
                PostMessageW(window_, kGiveUp, 0, 0);
            }
        });
        MSG msg;
        bool gaveUp = false;
        while (Recorded().size() < count && !gaveUp && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            gaveUp = msg.message == kGiveUp;
            DispatchMessageW(&msg);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
        }
        done.notify_all();
        watchdog.join();
        return Recorded().size() >= count;
    }

    static constexpr UINT kGiveUp = WM_APP + 1;
    static constexpr int kWaitLimitSeconds = 30;

    HWND window_ = nullptr;
    fs::path root_;
};

}  // namespace schedule_test
