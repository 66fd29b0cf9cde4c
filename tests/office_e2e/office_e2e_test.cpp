// A member plans with the calendar, gets reminders on the program's clock and keeps notes: the real
// program signed in at the test server, driven through its automation channel. The clock is stopped
// right after sign-in and moved on by the test, so every reminder minute is the test's choice.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

constexpr const char* kSchedules = "WebContactDialog";
constexpr const char* kCalendar = "CalendarDialog|日历";
constexpr const char* kNoteBook = "NoteBookDialog";
constexpr int kSecondMs = 1000;

std::string Text(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("text\t" + window + "\t" + control);
    return IsOk(f) && f.size() == 2 ? f[1] : std::string();
}

bool Ok(Member& m, const std::string& line) {
    return IsOk(m.program->Ask(line));
}

// The handles of the visible reminder popups.
std::vector<std::string> Reminders(Member& m) {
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
std::string OnlyReminderTitle(Member& m) {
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
// never held within the seconds.
bool StepClock(
    Member& m, int seconds, const std::function<bool()>& done = [] { return false; }) {
    for (int i = 0; i < seconds; ++i) {
        if (!Ok(m, "advance\t" + std::to_string(kSecondMs))) {
            return false;
        }
        if (done()) {
            return true;
        }
    }
    return false;
}

bool RowsHold(Member& m, const std::string& window, const std::string& list,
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

class OfficeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { server = StartDemoServer(); }
    void TearDown() override { server->Stop(); }

    // Signed in as zhangsan with the program's clock stopped.
    void SignIn(Member& m) {
        ASSERT_TRUE(m.Start());
        ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
        ASSERT_TRUE(Ok(m, "advance\t0"));
        if (Text(m, kMain, "btnSchedule").empty() ||
            !IsOk(m.program->Ask("state\t" + std::string(kMain) + "\tbtnSchedule")) ||
            m.program->Ask("state\t" + std::string(kMain) + "\tbtnSchedule")[1] != "1") {
            Ok(m, "click\t" + std::string(kMain) + "\tbtnShowSpace");
        }
    }

    // A new schedule at the given minutes after the program's now, on today's date (tomorrow's when the
    // time passes midnight), with the repeat kind; reminds at the event time.
    void AddSchedule(Member& m, const std::string& title, int minutesAhead, int repeat) {
        ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnAddDec_top"));
        const int hour = std::stoi(Text(m, kSchedules, "cmbHours"));
        const int minute = std::stoi(Text(m, kSchedules, "cmbMintu"));
        int at = hour * 60 + minute + minutesAhead;
        if (at >= 24 * 60) {
            at -= 24 * 60;
            ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnDateNext"));
        }
        ASSERT_TRUE(Ok(m, "type\t" + std::string(kSchedules) + "\teditTitle\t" + title));
        ASSERT_TRUE(Ok(m, "select\t" + std::string(kSchedules) + "\tcmbHours\t" + std::to_string(at / 60)));
        ASSERT_TRUE(Ok(m, "select\t" + std::string(kSchedules) + "\tcmbMintu\t" + std::to_string(at % 60)));
        ASSERT_TRUE(
            Ok(m, "select\t" + std::string(kSchedules) + "\tcomRepeatTip1\t" + std::to_string(repeat)));
        ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnsave"));
        // Saved: back on the calendar page.
        ASSERT_TRUE(m.program->AskUntil("state\t" + std::string(kSchedules) + "\thl_main_dayschelst",
                                        [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }));
    }

    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(OfficeEndToEnd, DailyAndLunarSchedulesRemindAtTheirMinuteAndASnoozeBringsTheReminderBack) {
    Member m("office", server->AccessPort());
    SignIn(m);
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnSchedule"));
    ASSERT_FALSE(m.WaitWindow(kSchedules).empty());
    AddSchedule(m, "晨会", 2, 1);
    AddSchedule(m, "中秋", 20, 5);

    // The lists show both: today's list has the daily one, the recent page both under today's head.
    EXPECT_TRUE(RowsHold(m, kSchedules, "lstDaySchdule", {"晨会"}));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\topt_recente"));
    EXPECT_TRUE(RowsHold(m, kSchedules, "lstRecentSchdule", {"(今天)", "晨会", "中秋"}));

    // The calendar popup marks today, which has schedules, and writes a lunar line under each day.
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnDailay"));
    ASSERT_FALSE(m.WaitWindow("CalendarDialog").empty());
    int marked = 0;
    int lunarLines = 0;
    for (int cell = 0; cell < 42; ++cell) {
        const std::string name = "day_" + std::to_string(cell);
        const Fields look = m.program->Ask("look\t" + std::string(kCalendar) + "\t" + name);
        if (IsOk(look) && look.size() == 3 && look[2].find("ScheduleExist.png") != std::string::npos) {
            ++marked;
        }
        if (Text(m, kCalendar, name).find("<n><f 3>") != std::string::npos) {
            ++lunarLines;
        }
    }
    // The daily schedule falls on every day of the month.
    EXPECT_GE(marked, 28);
    EXPECT_GE(lunarLines, 28);
    ASSERT_TRUE(Ok(m, "close\t" + std::string(kCalendar)));

    // The daily reminder is due two minutes on (the clock stands somewhere in the minute it showed):
    // nothing a minute on, then it pops up, once.
    const auto anyReminder = [&] { return !Reminders(m).empty(); };
    EXPECT_FALSE(StepClock(m, 60, anyReminder));
    ASSERT_TRUE(StepClock(m, 150, anyReminder));
    ASSERT_EQ(OnlyReminderTitle(m), "晨会");
    const std::string popup = Reminders(m)[0];
    EXPECT_EQ(Text(m, popup, "txtTime").size(), 5u);

    // Five minutes of snooze close it and bring it back after five minutes.
    ASSERT_TRUE(Ok(m, "click\t" + popup + "\tButtonTip"));
    ASSERT_TRUE(Ok(m, "menu\tmenu_delay_five"));
    ASSERT_TRUE(apptest::WaitFor([&] { return Reminders(m).empty(); }, 5s));
    EXPECT_FALSE(StepClock(m, 4 * 60, anyReminder));
    ASSERT_TRUE(StepClock(m, 150, anyReminder));
    ASSERT_EQ(OnlyReminderTitle(m), "晨会");
    ASSERT_TRUE(Ok(m, "click\t" + Reminders(m)[0] + "\tButtonOK"));
    ASSERT_TRUE(apptest::WaitFor([&] { return Reminders(m).empty(); }, 5s));

    // The lunar-yearly one comes by its own minute, and the daily one does not come again before it.
    ASSERT_TRUE(StepClock(m, 16 * 60, anyReminder));
    ASSERT_EQ(OnlyReminderTitle(m), "中秋");
}

TEST_F(OfficeEndToEnd, ANoteWrittenAndSavedIsThereWhenTheNotebookOpensAgain) {
    Member m("notes", server->AccessPort());
    SignIn(m);
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnnote"));
    ASSERT_FALSE(m.WaitWindow(kNoteBook).empty());
    // An empty notebook has nothing to export.
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kNoteBook) + "\tbtnnew"));
    ASSERT_TRUE(RowsHold(m, kNoteBook, "notebook", {"无主题"}));
    // Pressing new on the untouched empty note replaces it: one note stays.
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kNoteBook) + "\tbtnnew"));
    Fields rows = m.program->Ask("rows\t" + std::string(kNoteBook) + "\tnotebook");
    EXPECT_EQ(rows.size(), 3u);

    ASSERT_TRUE(Ok(m, "key\t" + std::string(kNoteBook) + "\tEND"));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kNoteBook) + "\teditTitle"));
    for (int i = 0; i < 3; ++i) {
        Ok(m, "key\t" + std::string(kNoteBook) + "\tBACK");
    }
    ASSERT_TRUE(Ok(m, "type\t" + std::string(kNoteBook) + "\teditTitle\t周报"));
    ASSERT_TRUE(Ok(m, "type\t" + std::string(kNoteBook) + "\tresignle\t本周完成日历和提醒"));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kNoteBook) + "\tbtnsave"));
    ASSERT_TRUE(RowsHold(m, kNoteBook, "notebook", {"周报", "修改时间："}));
    ASSERT_TRUE(Ok(m, "close\t" + std::string(kNoteBook)));
    ASSERT_TRUE(apptest::WaitFor([&] { return m.program->VisibleWindow(kNoteBook).empty(); }, 5s));

    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnnote"));
    ASSERT_FALSE(m.WaitWindow(kNoteBook).empty());
    EXPECT_TRUE(RowsHold(m, kNoteBook, "notebook", {"周报"}));
    EXPECT_EQ(Text(m, kNoteBook, "editTitle"), "周报");
    EXPECT_EQ(Text(m, kNoteBook, "resignle"), "本周完成日历和提醒");
}

}  // namespace
