// A member plans with the calendar, gets reminders on the program's clock and keeps notes: the real
// program signed in at the test server, driven through its automation channel. The clock is stopped
// right after sign-in and moved on by the test, so every reminder minute is the test's choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "tests/login/DemoServer.h"
#include "tests/office_e2e/OfficeDriver.h"

namespace {

using namespace officee2e;

class OfficeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { server = StartDemoServer(); }
    void TearDown() override { server->Stop(); }
    void SignIn(Member& m) { SignInStopped(m); }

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

TEST_F(OfficeEndToEnd, ADayPickedFromTheEditorsDropDownCalendarIsTheSchedulesDate) {
    Member m("picker", server->AccessPort());
    SignIn(m);
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnSchedule"));
    ASSERT_FALSE(m.WaitWindow(kSchedules).empty());
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnAddDec_top"));
    const std::string today = Text(m, kSchedules, "dtStartTime");
    ASSERT_EQ(today.size(), 10u) << today;
    const int year = std::stoi(today.substr(0, 4));
    const int month = std::stoi(today.substr(5, 2));

    // The picker drops its calendar at today's month; a month on, the 15th is chosen.
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tdtStartTime"));
    ASSERT_FALSE(m.WaitWindow(kDatePicker).empty());
    EXPECT_EQ(Text(m, kDatePicker, "lblMonth"), std::to_string(year) + "年" + std::to_string(month) + "月");
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kDatePicker) + "\tbtnNextMonth"));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kDatePicker) + "\tday15"));
    ASSERT_TRUE(apptest::WaitFor([&] { return m.program->VisibleWindow(kDatePicker).empty(); }, 5s));
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    char chosen[32];
    std::snprintf(chosen, sizeof chosen, "%04d-%02d-15", nextYear, nextMonth);
    EXPECT_EQ(Text(m, kSchedules, "dtStartTime"), chosen);

    ASSERT_TRUE(Ok(m, "type\t" + std::string(kSchedules) + "\teditTitle\t月中盘点"));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnsave"));
    // Back on the calendar, today has nothing; the 15th of next month has the schedule.
    ASSERT_TRUE(m.program->AskUntil("state\t" + std::string(kSchedules) + "\thl_main_addschetip",
                                    [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }));
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tbtnRight"));
    int first = -1;
    for (int cell = 0; cell < 7 && first < 0; ++cell) {
        if (Text(m, kSchedules, "day_" + std::to_string(cell)).find(">1<") != std::string::npos) {
            first = cell;
        }
    }
    ASSERT_GE(first, 0);
    ASSERT_TRUE(Ok(m, "click\t" + std::string(kSchedules) + "\tday_" + std::to_string(first + 14)));
    EXPECT_TRUE(RowsHold(m, kSchedules, "lstDaySchdule", {"月中盘点"}));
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
