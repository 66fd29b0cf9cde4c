// Driving the office windows of the real program: signing in with the program's clock stopped, adding
// schedules in the schedule window, stepping the clock and finding the reminder popups.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/chat_e2e/ChatMember.h"

namespace officee2e {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

inline constexpr const char* kSchedules = "WebContactDialog";
inline constexpr const char* kCalendar = "CalendarDialog|日历";
inline constexpr const char* kNoteBook = "NoteBookDialog";
inline constexpr const char* kDatePicker = "DateTimeWnd";
inline constexpr int kSecondMs = 1000;

inline std::string Text(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("text\t" + window + "\t" + control);
    return IsOk(f) && f.size() == 2 ? f[1] : std::string();
}

inline bool Ok(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

// The handles of the visible reminder popups.
inline std::vector<std::string> Reminders(Member& m) {
    std::vector<std::string> handles;
    const Fields f = m.program->Ask("windows");
    for (size_t i = 1; i + 3 < f.size(); i += 4) {
        if (f[i + 1] == "CalendarDialog" && f[i + 2] == "提醒" && f[i + 3] == "1") {
            handles.push_back(f[i]);
        }
    }
    return handles;
}

// The one visible reminder's title once exactly one shows; empty otherwise.
inline std::string OnlyReminderTitle(Member& m) {
    std::string title;
    apptest::WaitFor(
        [&] {
            const std::vector<std::string> open = Reminders(m);
            title = open.size() == 1 ? Text(m, open[0], "txtTitle") : std::string();
            return !title.empty();
        },
        5s);
    return title;
}

// Moves the program's clock on a second at a time, as time passes, so that its reminder worker and the
// synchronised clock it reads both see every second; stops early once `done` holds. False when `done`
// never held within the seconds, nor in the moments after them: the steps can outrun the worker's
// checks, which then come after the last step.
inline bool StepClock(
    Member& m, int seconds, const std::function<bool()>& done = [] { return false; }) {
    for (int i = 0; i < seconds; ++i) {
        if (!Ok(m, "advance\t" + std::to_string(kSecondMs))) {
            return false;
        }
        if (done()) {
            return true;
        }
    }
    return apptest::WaitFor(done, 3s);
}

inline bool RowsHold(Member& m, const std::string& window, const std::string& list,
                     const std::vector<std::string>& texts) {
    return m.program->AskUntil("rows\t" + window + "\t" + list, [&](const Fields& f) {
        std::string all;
        for (const std::string& field : f) {
            all += field + "\n";
        }
        for (const std::string& text : texts) {
            if (all.find(text) == std::string::npos) {
                return false;
            }
        }
        return IsOk(f);
    });
}

// Signed in as zhangsan with the program's clock stopped and the workspace shown.
inline void SignInStopped(Member& m) {
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(Ok(m, "advance\t0"));
    const Fields shown = m.program->Ask("state\t" + std::string(kMain) + "\tbtnSchedule");
    if (!IsOk(shown) || shown.size() < 2 || shown[1] != "1") {
        Ok(m, "click\t" + std::string(kMain) + "\tbtnShowSpace");
    }
}

// A new schedule at the given minutes after the program's now, on today's date (tomorrow's when the
// time passes midnight), with the repeat kind; reminds at the event time.
inline void AddSchedule(Member& m, const std::string& title, int minutesAhead, int repeat) {
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnAddDec_top"));
    const int hour = std::stoi(Text(m, kSchedules, "cmbHours"));
    const int minute = std::stoi(Text(m, kSchedules, "cmbMintu"));
    int at = hour * 60 + minute + minutesAhead;
    if (at >= 24 * 60) {
        at -= 24 * 60;
        // Tomorrow, from the date picker's calendar: a day on from the marked day, then Return.
        ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tdtStartTime"));
        ASSERT_TRUE(Ok(m, "key\tDateTimeWnd\tRIGHT"));
        ASSERT_TRUE(Ok(m, "key\tDateTimeWnd\tRETURN"));
    }
    ASSERT_TRUE(Ok(m, "type\t" + std::string(kSchedules) + "\teditTitle\t" + title));
    ASSERT_TRUE(Ok(m, "select\t" + std::string(kSchedules) + "\tcmbHours\t" + std::to_string(at / 60)));
    ASSERT_TRUE(Ok(m, "select\t" + std::string(kSchedules) + "\tcmbMintu\t" + std::to_string(at % 60)));
    ASSERT_TRUE(Ok(m, "select\t" + std::string(kSchedules) + "\tcomRepeatTip1\t" + std::to_string(repeat)));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnsave"));
    // Saved: back on the calendar page.
    ASSERT_TRUE(m.program->AskUntil("state\t" + std::string(kSchedules) + "\thl_main_dayschelst",
                                    [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }));
}

}  // namespace officee2e
