// The repeat rules, advance codes and due rule of schedule reminders, scanned minute by minute.
#include <string>
#include <vector>

#include "ScheduleFixture.h"

using namespace schedule_test;

namespace {

using T = CSchduleTipThread;

// The rules are static functions of CSchduleTipThread and get plain values here, so these tests
// need no store, window or running worker.
class ScheduleRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // In this POSIX form the sign counts west of Greenwich, so CST-8 is eight hours ahead of
        // UTC, with no daylight saving. tzset makes the C library take the value up; without a
        // fixed zone the local times would change with the machine.
        setenv("TZ", "CST-8", 1);
        tzset();
    }

    // Every local minute from..to (both dates inclusive) in which a reminder of the schedule is due.
    static std::vector<std::string> DueMinutes(const st_Schedule& s, int fromY, int fromM, int fromD, int toY,
                                               int toM, int toD) {
        std::vector<std::string> due;
        // The loop runs while t is not past end, so 23:59 of the last date is scanned too: one day
        // alone gives 24 * 60 = 1440 checks.
        const int64_t end = At(toY, toM, toD, 23, 59);
        for (int64_t t = At(fromY, fromM, fromD, 0, 0); t <= end; t += 60) {
            // A minute is either due or not, so it is listed once however many advance slots point
            // at it.
            if (T::IsReminderDue(s.sch_repeat, s, t)) {
                due.push_back(Text(T::LocalTimeOf(t)));
            }
        }
        return due;
    }
};

}  // namespace

TEST_F(ScheduleRulesTest, AdvanceCodesAndTargetTimes) {
    // The index is the advance code and the value is in seconds: code 2 is a quarter of an hour,
    // code 7 is 14 * 86400 = 1209600.
    const int expected[] = {0, 300, 900, 1800, 3600, 86400, 172800, 1209600};
    for (int code = 0; code < 8; ++code) {
        EXPECT_EQ(T::AdvanceSeconds(code), expected[code]);
    }
    // Zero is a valid advance, at the time itself, so a code outside 0 to 7 is told apart by -1.
    for (int bad : {-1, -7, 8, 100}) {
        EXPECT_EQ(T::AdvanceSeconds(bad), -1);
        ReminderTime untouched;
        EXPECT_FALSE(T::ReminderTargetTime(At(2024, 3, 5, 9, 0), bad, untouched));
    }
    ReminderTime t;
    ASSERT_TRUE(T::ReminderTargetTime(At(2024, 12, 31, 23, 30, 59), 4, t));  // one hour on crosses the year
    EXPECT_EQ(Text(t), "2025-01-01 00:30");
    // 2024 is a leap year, so 14 days after 16 February pass the 29th and land on 1 March.
    ASSERT_TRUE(T::ReminderTargetTime(At(2024, 2, 16, 8, 0), 7, t));
    EXPECT_EQ(Text(t), "2024-03-01 08:00");
}

TEST_F(ScheduleRulesTest, RepeatKindsOverTheirRanges) {
    struct Case {
        const char* name;
        st_Schedule s;
        int from[3], to[3];
        std::vector<std::string> due;
    };
    // The advance is taken off the event's date, not only its hour: yearly on 5 March with code 5
    // is due on 4 March. The leap month case has two dates because 2025 has two sixth lunar
    // months, and the tenth day of each counts. Bad fields, such as hour 24 or 30 February, must
    // give no minute at all rather than roll over to a valid time.
    const Case cases[] = {
        {"once, at the time and 15 minutes before",
         Make(0, 2024, 3, 5, 9, 30, {0, 2}),
         {2024, 3, 1},
         {2024, 3, 31},
         {"2024-03-05 09:15", "2024-03-05 09:30"}},
        {"once, two weeks before",
         Make(0, 2024, 3, 20, 10, 0, {7}),
         {2024, 3, 1},
         {2024, 3, 31},
         {"2024-03-06 10:00"}},
        {"yearly, a day before",
         Make(4, 2024, 3, 5, 9, 0, {5}),
         {2026, 2, 1},
         {2026, 4, 30},
         {"2026-03-04 09:00"}},
        {"weekly, anchored three weeks ahead",
         Make(2, 2024, 6, 26, 10, 0, {0}),
         {2024, 6, 1},
         {2024, 6, 30},
         {"2024-06-05 10:00", "2024-06-12 10:00", "2024-06-19 10:00", "2024-06-26 10:00"}},
        {"monthly on the 31st only in months that have one",
         Make(3, 2024, 1, 31, 12, 0, {0}),
         {2024, 1, 1},
         {2024, 12, 31},
         {"2024-01-31 12:00", "2024-03-31 12:00", "2024-05-31 12:00", "2024-07-31 12:00", "2024-08-31 12:00",
          "2024-10-31 12:00", "2024-12-31 12:00"}},
        {"yearly on 29 February skips common years",
         Make(4, 2024, 2, 29, 8, 0, {0}),
         {2025, 1, 1},
         {2025, 12, 31},
         {}},
        {"lunar yearly on the mid-autumn day",
         Make(5, 2024, 9, 17, 20, 0, {0}),
         {2025, 1, 1},
         {2025, 12, 31},
         {"2025-10-06 20:00"}},
        {"lunar yearly also on the same day of a leap month",
         Make(5, 2024, 7, 15, 9, 0, {0}),
         {2025, 6, 1},
         {2025, 8, 31},
         {"2025-07-04 09:00", "2025-08-03 09:00"}},
        {"weekend on Saturdays and Sundays",
         Make(6, 2024, 3, 6, 8, 0, {0}),
         {2024, 3, 1},
         {2024, 3, 17},
         {"2024-03-02 08:00", "2024-03-03 08:00", "2024-03-09 08:00", "2024-03-10 08:00", "2024-03-16 08:00",
          "2024-03-17 08:00"}},
        {"two slots with one code",
         Make(1, 2024, 3, 5, 9, 0, {3, 3}),
         {2024, 3, 5},
         {2024, 3, 5},
         {"2024-03-05 08:30"}},
        {"every slot empty", Make(1, 2024, 3, 5, 9, 0, {}), {2024, 3, 5}, {2024, 3, 6}, {}},
        {"codes the editor never writes",
         Make(1, 2024, 3, 5, 9, 0, {-5, 8, 99, -2}),
         {2024, 3, 5},
         {2024, 3, 6},
         {}},
        {"repeat kind 9", Make(9, 2024, 3, 5, 9, 0, {0}), {2024, 3, 5}, {2024, 3, 5}, {}},
        {"hour 24", Make(1, 2024, 3, 5, 24, 0, {0}), {2024, 3, 5}, {2024, 3, 6}, {}},
        {"minute 60", Make(1, 2024, 3, 5, 9, 60, {0}), {2024, 3, 5}, {2024, 3, 6}, {}},
        {"once on 30 February", Make(0, 2024, 2, 30, 9, 0, {0}), {2024, 2, 28}, {2024, 3, 2}, {}},
        {"weekly on 0000-00-00", Make(2, 0, 0, 0, 9, 0, {0}), {2024, 3, 1}, {2024, 3, 8}, {}},
        {"lunar yearly on 2050-12-32", Make(5, 2050, 12, 32, 9, 0, {0}), {2024, 3, 1}, {2024, 3, 3}, {}},
        {"lunar yearly past the tables", Make(5, 2024, 9, 17, 9, 0, {0}), {2051, 1, 1}, {2051, 1, 3}, {}},
    };
    // The whole list is compared, so a minute too many fails as surely as a missing one.
    for (const Case& c : cases) {
        EXPECT_EQ(DueMinutes(c.s, c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2]), c.due)
            << c.name;
    }
}

TEST_F(ScheduleRulesTest, DailyAndWeekendRemindersOverAWholeYear) {
    // Code 1 is five minutes, hence 07:40. The scan starts in January, before the schedule's own 5
    // March, and still expects all 366 days of the leap year: the date does not mark a beginning.
    const std::vector<std::string> daily =
        DueMinutes(Make(1, 2024, 3, 5, 7, 45, {1}), 2024, 1, 1, 2024, 12, 31);
    ASSERT_EQ(daily.size(), 366u);
    for (const std::string& minute : daily) {
        ASSERT_EQ(minute.substr(11), "07:40");
    }
    const std::vector<std::string> weekend =
        DueMinutes(Make(6, 2024, 3, 6, 8, 0, {0}), 2024, 1, 1, 2024, 12, 31);
    // 2024 has 52 Saturdays and 52 Sundays. The schedule's own date, a Wednesday, adds no
    // reminder.
    EXPECT_EQ(weekend.size(), 104u);
}

TEST_F(ScheduleRulesTest, DatesASchedulesFallsOn) {
    const st_Schedule weekly = Make(2, 2024, 6, 26, 10, 0, {0});
    EXPECT_TRUE(T::FallsOnDate(weekly, 2024, 6, 5));  // before the anchor too
    EXPECT_TRUE(T::FallsOnDate(weekly, 2030, 1, 2));
    EXPECT_FALSE(T::FallsOnDate(weekly, 2024, 6, 27));
    const st_Schedule weekend = Make(6, 2024, 3, 6, 8, 0, {0});
    // FallsOnDate is wider than the due rule here: the weekend kind is listed on its own date,
    // though no reminder is due then.
    EXPECT_TRUE(T::FallsOnDate(weekend, 2024, 3, 6));  // its own Wednesday
    EXPECT_TRUE(T::FallsOnDate(weekend, 2024, 3, 9));
    EXPECT_FALSE(T::FallsOnDate(weekend, 2024, 3, 13));
    const st_Schedule unknown = Make(9, 2024, 3, 6, 8, 0, {0});
    // An unknown kind is likewise listed on its own date alone, while the due rule gives it no
    // minute.
    EXPECT_TRUE(T::FallsOnDate(unknown, 2024, 3, 6));
    EXPECT_FALSE(T::FallsOnDate(unknown, 2024, 3, 7));
    const st_Schedule lunar = Make(5, 2024, 9, 17, 20, 0, {0});
    // 17 September 2024 is the 15th of the eighth lunar month, which comes on 6 October in 2025,
    // so the same solar date a year later does not match.
    EXPECT_TRUE(T::FallsOnDate(lunar, 2025, 10, 6));
    EXPECT_FALSE(T::FallsOnDate(lunar, 2025, 9, 17));
    EXPECT_FALSE(T::FallsOnDate(lunar, 2051, 9, 17));
    const st_Schedule monthly = Make(3, 2024, 1, 31, 12, 0, {0});
    // A month without a 31st is skipped; its last day does not stand in.
    EXPECT_FALSE(T::FallsOnDate(monthly, 2024, 2, 29));
    EXPECT_TRUE(T::FallsOnDate(monthly, 2024, 3, 31));
}

TEST_F(ScheduleRulesTest, RepeatItemTexts) {
    struct Case {
        st_Schedule s;
        const wchar_t* text;
    };
    // The texts begin with a space. Kinds that need no date detail, unknown kinds and dates that
    // cannot be worked out give an empty text. A leap month is written like the plain month of its
    // number.
    const Case cases[] = {
        {Make(2, 2024, 3, 4, 9, 0, {0}), L" 每周一"},
        {Make(2, 2024, 3, 6, 9, 0, {0}), L" 每周三"},
        {Make(2, 2024, 3, 9, 9, 0, {0}), L" 每周六"},
        {Make(2, 2024, 3, 10, 9, 0, {0}), L" 每周日"},
        {Make(3, 2024, 3, 5, 9, 0, {0}), L" 每月5号"},
        {Make(4, 2024, 3, 5, 9, 0, {0}), L" 每年3月5号"},
        {Make(5, 2024, 9, 17, 9, 0, {0}), L" 每年农历8月15号"},
        {Make(5, 2020, 5, 23, 9, 0, {0}), L" 每年农历4月1号"},  // the leap fourth month
        {Make(0, 2024, 3, 5, 9, 0, {0}), L""},
        {Make(1, 2024, 3, 5, 9, 0, {0}), L""},
        {Make(6, 2024, 3, 5, 9, 0, {0}), L""},
        {Make(9, 2024, 3, 5, 9, 0, {0}), L""},
        {Make(5, 2051, 3, 5, 9, 0, {0}), L""},
        {Make(2, 0, 0, 0, 9, 0, {0}), L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::RepeatItemText(c.s), c.text)
            << c.s.sch_repeat << " " << c.s.sch_year << "-" << c.s.sch_month;
    }
}
