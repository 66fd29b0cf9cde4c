// The lunar calendar: the generated tables, conversions, solar terms, festivals and day labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/CLunarCalendar.h"
#include "office/LunarTables.h"

namespace {

using C = CLunarCalendar;

// A plain year, month and day with no leap flag, so an ordinary month and the leap month after it
// compare equal. Several tests also use it to hold Gregorian dates, including impossible ones.
struct Lunar {
    int year, month, day;
    bool operator==(const Lunar& o) const { return year == o.year && month == o.month && day == o.day; }
};

// Lets gtest print a readable date when an assertion on this type fails.
std::ostream& operator<<(std::ostream& os, const Lunar& l) {
    return os << l.year << "-" << l.month << "-" << l.day;
}

// Converts a Gregorian date and hands the solar term number, which is the return value of
// SolarToLunar, to the optional term pointer.
Lunar ToLunar(int y, int m, int d, int* term = nullptr) {
    // The 99s are markers: a test that expects 0-0-0 passes only if the call really wrote its
    // outputs.
    uint16_t ly = 99, lm = 99, ld = 99;
    const int t = C::SolarToLunar(uint16_t(y), uint16_t(m), uint16_t(d), ly, lm, ld);
    if (term != nullptr) {
        *term = t;
    }
    return {ly, lm, ld};
}

std::wstring Label(int y, int m, int d, bool* festival = nullptr) {
    // Starts with text in the buffer, so an expected empty label proves that DayLabel cleared it.
    wchar_t text[C::kTextChars] = L"untouched";
    const bool isFestival = C::DayLabel(uint16_t(y), uint16_t(m), uint16_t(d), text);
    if (festival != nullptr) {
        *festival = isFestival;
    }
    return text;
}

// Calls f(y, m, d) for every day from 1901-01-01 to 2050-12-31.
template <class F>
void ForEachDay(F f) {
    // Days come in calendar order without gaps. Callers rely on that when they carry a running
    // offset or the previous lunar date from one call to the next.
    for (int y = C::kFirstYear; y <= C::kLastYear; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= C::SolarMonthLength(uint16_t(y), uint16_t(m)); ++d) {
                f(y, m, d);
            }
        }
    }
}

// Returns the month whose number is repeated in that lunar year, or 0 if none is. LunarMonthLength
// packs the leap month's length into the upper 16 bits: for 2020, month 4 gives (29 << 16) | 30,
// so the shift leaves 29 and the answer is 4.
int LeapMonth(int year) {
    for (uint16_t m = 1; m <= 12; ++m) {
        if (C::LunarMonthLength(uint16_t(year), m) >> 16) {
            return m;
        }
    }
    return 0;
}

}  // namespace

TEST(LunarTables, HoldTheKnownRowsAndEndWithZeros) {
    using namespace lunar_tables;
    struct Row {
        int year;
        uint16_t word;
        int leap;
    };
    // Checks the raw word and the leap month decoded through the class for the same year, so the
    // table and the code that reads it are tested together.
    for (const Row& row : {Row{1901, 0x4AE0, 0}, Row{1903, 0x5268, 5}, Row{2020, 0x74A8, 4},
                           Row{2023, 0x4DA8, 2}, Row{2033, 0x4AE8, 11}}) {
        SCOPED_TRACE(row.year);
        EXPECT_EQ(kMonthLengthWords[row.year - 1901], row.word);
        EXPECT_EQ(LeapMonth(row.year), row.leap);
    }
    // The years 1901 to 2050 take indexes 0 to 149, so 150 and 151 lie just past the last real
    // year and must stay zero.
    EXPECT_EQ(kMonthLengthWords[150], 0);
    EXPECT_EQ(kMonthLengthWords[151], 0);
    // 150 years at one nibble each fill 75 bytes, indexes 0 to 74. What follows is padding.
    for (size_t i = 75; i < kLeapMonthByteCount; ++i) {
        EXPECT_EQ(kLeapMonthNibbles[i], 0);
    }
    const std::vector<uint8_t> terms1901(kSolarTermBytes, kSolarTermBytes + 12);
    EXPECT_EQ(terms1901,
              (std::vector<uint8_t>{0x96, 0xB4, 0x96, 0xA6, 0x97, 0x97, 0x78, 0x79, 0x79, 0x69, 0x78, 0x77}));
    // Checks both halves of each byte against the range they may hold. ASSERT stops at the first
    // bad byte instead of reporting a long run of them.
    for (size_t i = 0; i < kSolarTermByteCount; ++i) {
        const int high = kSolarTermBytes[i] >> 4, low = kSolarTermBytes[i] & 15;
        ASSERT_TRUE(high >= 6 && high <= 12 && low >= 3 && low <= 9) << "byte " << i;
    }
}

TEST(LunarCalendar, MonthAndYearLengths) {
    std::vector<int> months1901;
    for (uint16_t m = 1; m <= 12; ++m) {
        months1901.push_back(int(C::LunarMonthLength(1901, m)));
    }
    EXPECT_EQ(months1901, (std::vector<int>{29, 30, 29, 29, 30, 29, 30, 29, 30, 30, 30, 29}));
    // The sum of the twelve lengths above. 1903 and 2020 come out about a month longer because the
    // year length includes the leap month.
    EXPECT_EQ(C::LunarYearLength(1901), 354);
    EXPECT_EQ(C::LunarYearLength(1903), 383);
    EXPECT_EQ(C::LunarYearLength(2020), 384);
    EXPECT_EQ(C::LunarMonthLength(2020, 4), (29u << 16) | 30u);  // the leap fourth month has 29 days
    // Month 5 of the same year has no leap twin, so its upper half is zero.
    EXPECT_EQ(C::LunarMonthLength(2020, 5) >> 16, 0u);
    EXPECT_EQ(LeapMonth(2023), 2);
    EXPECT_EQ(LeapMonth(2033), 11);

    // Outside the tables: before 1901 every month has 30 days; after 2050 and for bad months nothing.
    EXPECT_EQ(C::LunarMonthLength(1900, 7), 30u);
    // Twelve months of the fallback 30 days.
    EXPECT_EQ(C::LunarYearLength(1900), 360);
    EXPECT_EQ(C::LunarMonthLength(2051, 1), 0u);
    // The largest 16-bit year must be refused like 2051, not wrapped round into a table index.
    EXPECT_EQ(C::LunarMonthLength(65535, 1), 0u);
    EXPECT_EQ(C::LunarYearLength(2051), 0);
    EXPECT_EQ(C::LunarMonthLength(2020, 0), 0u);
    EXPECT_EQ(C::LunarMonthLength(2020, 13), 0u);
}

TEST(LunarCalendar, GregorianArithmetic) {
    // Weekdays count from Sunday as 0, so 2 is a Tuesday.
    EXPECT_EQ(C::DayOfWeek(1901, 1, 1), 2);
    EXPECT_EQ(C::DayOfWeek(2024, 5, 12), 0);
    // 2000 is divisible by 400 and so has a 29 February. The next line shows that 1 March is one
    // weekday later, not the same one.
    EXPECT_EQ(C::DayOfWeek(2000, 2, 29), 2);
    EXPECT_EQ(C::DayOfWeek(2000, 3, 1), 3);
    EXPECT_EQ(C::DayOfWeek(2050, 12, 31), 6);
    // 1900 is divisible by 100 but not by 400, so it is no leap year.
    EXPECT_EQ(C::SolarMonthLength(1900, 2), 28);
    EXPECT_EQ(C::SolarMonthLength(2000, 2), 29);
    EXPECT_EQ(C::SolarMonthLength(2023, 2), 28);
    EXPECT_EQ(C::SolarMonthLength(2024, 12), 31);
    EXPECT_EQ(C::SolarMonthLength(2024, 0), 0);
    EXPECT_EQ(C::SolarMonthLength(2024, 13), 0);
    EXPECT_EQ(C::DaysBetween(2024, 3, 1, 2024, 3, 1), 0);
    EXPECT_EQ(C::DaysBetween(1901, 2, 19, 1901, 1, 1), 49);
    // 150 years of 365 days and 37 leap days make 54787 days, so the last is 54786 after the
    // first.
    EXPECT_EQ(C::DaysBetween(2050, 12, 31, 1901, 1, 1), 54786);
    EXPECT_EQ(C::DaysBetween(1901, 1, 1, 2050, 12, 31), -54786);
    EXPECT_EQ(C::DaysBetween(2000, 3, 1, 2000, 2, 28), 2);
    // Bad dates stay inside the month tables and give some answer.
    for (const Lunar& bad : {Lunar{0, 0, 0}, Lunar{2050, 13, 32}, Lunar{65535, 99, 99}}) {
        const int weekday = C::DayOfWeek(uint16_t(bad.year), uint16_t(bad.month), uint16_t(bad.day));
        EXPECT_TRUE(weekday >= 0 && weekday <= 6) << bad;
    }
    EXPECT_EQ(C::DaysBetween(2024, 13, 1, 2024, 12, 1), 0);  // month 13 counts as December

    // Weekdays agree with day counting across the whole range.
    int offset = 0;
    ForEachDay([&](int y, int m, int d) {
        ASSERT_EQ(C::DaysBetween(uint16_t(y), uint16_t(m), uint16_t(d), 1901, 1, 1), offset);
        // Offset 0 is 1901-01-01, a Tuesday, hence the 2 added before taking the remainder by 7.
        ASSERT_EQ(C::DayOfWeek(uint16_t(y), uint16_t(m), uint16_t(d)), (offset + 2) % 7)
            << y << "-" << m << "-" << d;
        ++offset;
    });
}

TEST(LunarCalendar, KnownDatesConvert) {
    struct Case {
        int y, m, d;
        Lunar lunar;
    };
    // The first rows lie before the lunar new year of 1901-02-19 and so belong to lunar 1900,
    // whose last two months here have 29 and 30 days. A leap month repeats its number: both
    // 2020-04-23 and 2020-05-23 give 2020-4-1.
    const Case cases[] = {
        {1901, 1, 1, {1900, 11, 11}},   {1901, 1, 19, {1900, 11, 29}},
        {1901, 1, 20, {1900, 12, 1}},   {1901, 2, 18, {1900, 12, 30}},
        {1901, 2, 19, {1901, 1, 1}},    {1912, 2, 18, {1912, 1, 1}},
        {1903, 6, 30, {1903, 5, 6}},  // leap fifth month
        {1950, 2, 17, {1950, 1, 1}},    {1976, 1, 31, {1976, 1, 1}},
        {2000, 2, 5, {2000, 1, 1}},     {2010, 2, 14, {2010, 1, 1}},
        {2020, 4, 23, {2020, 4, 1}},    {2020, 5, 23, {2020, 4, 1}},  // leap fourth
        {2020, 6, 21, {2020, 5, 1}},    {2023, 1, 22, {2023, 1, 1}},
        {2023, 2, 20, {2023, 2, 1}},    {2023, 3, 22, {2023, 2, 1}},  // leap second month
        {2023, 4, 20, {2023, 3, 1}},    {2024, 2, 10, {2024, 1, 1}},
        {2024, 9, 17, {2024, 8, 15}},   {2025, 1, 29, {2025, 1, 1}},
        {2033, 12, 22, {2033, 11, 1}},  // leap eleventh month
        {2049, 2, 2, {2049, 1, 1}},     {2050, 1, 23, {2050, 1, 1}},
        {2050, 12, 31, {2050, 11, 18}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToLunar(c.y, c.m, c.d), c.lunar) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(LunarCalendar, EveryDayOfTheRangeConvertsAndFollowsTheDayBefore) {
    // The lunar date of 1900-12-31, one day before the loop starts. The first day converts to
    // 1900-11-11 and so passes the same follow-on check as the rest.
    Lunar previous{1900, 11, 10};
    int newYears = 0, leapMonths = 0;
    ForEachDay([&](int y, int m, int d) {
        const Lunar l = ToLunar(y, m, d);
        ASSERT_TRUE(l.month >= 1 && l.month <= 12 && l.day >= 1 && l.day <= 30) << y << "-" << m << "-" << d;
        if (l.day == 1) {
            // A new month may start only after day 29 or 30, the two lengths a lunar month can
            // have.
            ASSERT_TRUE(previous.day == 29 || previous.day == 30) << y << "-" << m << "-" << d;
            const bool sameMonth = l.month == previous.month;  // the first day of a leap month
            leapMonths += sameMonth ? 1 : 0;
            // The next month is the same number (a leap month) or one higher, and the remainder
            // turns 12 into 1.
            ASSERT_TRUE(sameMonth || l.month == previous.month % 12 + 1) << y << "-" << m << "-" << d;
            // Without the sameMonth test a leap first month would count as a second new year.
            if (l.month == 1 && !sameMonth) {
                ++newYears;
                ASSERT_EQ(l.year, previous.year + 1);
            }
        } else {
            ASSERT_EQ(l, (Lunar{previous.year, previous.month, previous.day + 1}))
                << y << "-" << m << "-" << d;
        }
        const std::wstring label = Label(y, m, d);
        ASSERT_FALSE(label.empty()) << y << "-" << m << "-" << d;
        // The first month's name can never appear as a label, because its first day is the Spring
        // Festival, or a solar festival that wins over it, and festivals come before month names.
        ASSERT_NE(label, L"正月") << y << "-" << m << "-" << d;
        previous = l;
    });
    // One lunar new year falls in each of the 150 Gregorian years, from 1901-02-19 to 2050-01-23.
    EXPECT_EQ(newYears, 150);
    int tableLeaps = 0;
    for (int y = 1901; y <= 2050; ++y) {
        tableLeaps += LeapMonth(y) != 0 ? 1 : 0;
    }
    // Leap months met while walking the days must match those listed in the tables, so none is
    // skipped or invented by the conversion.
    EXPECT_EQ(leapMonths, tableLeaps);
}

TEST(LunarCalendar, OffsetsAndDatesOutsideTheTablesGiveNoLunarDate) {
    for (const Lunar& date :
         {Lunar{1900, 12, 31}, Lunar{2051, 1, 1}, Lunar{0, 0, 0}, Lunar{2050, 12, 32}, Lunar{2024, 2, 30},
          Lunar{2023, 2, 29}, Lunar{2024, 13, 1}, Lunar{65535, 12, 31}}) {
        // Set to -1 so that the 0 expected below must come from the call.
        int term = -1;
        EXPECT_EQ(ToLunar(date.year, date.month, date.day, &term), (Lunar{0, 0, 0})) << date;
        EXPECT_EQ(term, 0) << date;
    }
    uint16_t ly = 9, lm = 9, ld = 9;
    // Offsets count days from 1901-01-01 as 0, so -1 is the day before the range.
    C::LunarDateFromOffset(-1, ly, lm, ld);
    EXPECT_EQ((Lunar{ly, lm, ld}), (Lunar{0, 0, 0}));
    // Far beyond the last lunar year: the search must end at the tables' edge and give zeros.
    C::LunarDateFromOffset(1 << 30, ly, lm, ld);
    EXPECT_EQ((Lunar{ly, lm, ld}), (Lunar{0, 0, 0}));
    // The last day of lunar 2050 is still in the tables; the day after is not.
    int last = C::DaysBetween(2050, 1, 23, 1901, 1, 1) + C::LunarYearLength(2050) - 1;
    // The offset of lunar new year 2050 plus that year's length, less one. It lies past
    // 2050-12-31, which is only lunar 11-18, so it is reached here by offset and not by date.
    C::LunarDateFromOffset(last, ly, lm, ld);
    EXPECT_EQ(ly, 2050);
    EXPECT_EQ(lm, 12);
    C::LunarDateFromOffset(last + 1, ly, lm, ld);
    EXPECT_EQ(ly, 0);

    EXPECT_EQ(C::SolarTermOfDay(1900, 12, 22), 0);
    EXPECT_EQ(C::SolarTermOfDay(2051, 1, 5), 0);
    EXPECT_EQ(C::SolarTermOfDay(2024, 0, 6), 0);
    EXPECT_EQ(C::SolarTermOfDay(2024, 13, 6), 0);
}

TEST(LunarCalendar, SolarTerms) {
    struct Case {
        int y, m, d, term;
    };
    // Terms are numbered from 1, and 0 means that the day has none. Month m holds terms 2m - 1 and
    // 2m, so 24 falls in December.
    const Case cases[] = {
        {1901, 1, 6, 1},    {1901, 1, 21, 2},  {1901, 2, 4, 3},  {1901, 2, 19, 4},  {1901, 12, 22, 24},
        {2023, 12, 22, 24}, {2024, 1, 6, 1},   {2024, 1, 20, 2}, {2024, 2, 4, 3},   {2024, 3, 20, 6},
        {2024, 4, 4, 7},    {2024, 6, 21, 12}, {2024, 8, 7, 15}, {2024, 9, 22, 18}, {2024, 12, 21, 24},
        {2021, 12, 21, 24},  // a minute before midnight in China
        {2024, 2, 5, 0},    {2024, 3, 21, 0},  {2024, 1, 15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C::SolarTermOfDay(uint16_t(c.y), uint16_t(c.m), uint16_t(c.d)), c.term)
            << c.y << "-" << c.m << "-" << c.d;
    }
    int term = 0;
    ToLunar(2024, 2, 4, &term);
    EXPECT_EQ(term, 3);
    // Names are indexed from 0 while SolarTermOfDay counts from 1: term 3, found on 2024-02-04
    // just above, has its name at index 2.
    EXPECT_STREQ(C::SolarTermName(0), L"小寒");
    EXPECT_STREQ(C::SolarTermName(2), L"立春");
    EXPECT_STREQ(C::SolarTermName(23), L"冬至");
    EXPECT_EQ(C::SolarTermName(24), nullptr);
    EXPECT_EQ(C::SolarTermName(-1), nullptr);

    // Every month of the range has exactly its two terms, in order.
    for (int y = 1901; y <= 2050; ++y) {
        for (int m = 1; m <= 12; ++m) {
            std::vector<int> found;
            for (int d = 1; d <= C::SolarMonthLength(uint16_t(y), uint16_t(m)); ++d) {
                if (int t = C::SolarTermOfDay(uint16_t(y), uint16_t(m), uint16_t(d))) {
                    found.push_back(t);
                }
            }
            ASSERT_EQ(found, (std::vector<int>{2 * m - 1, 2 * m})) << y << "-" << m;
        }
    }
}

TEST(LunarCalendar, MonthAndDayNames) {
    wchar_t text[C::kTextChars] = L"keep";
    C::LunarMonthName(1, text);
    EXPECT_STREQ(text, L"正月");
    C::LunarMonthName(12, text);
    EXPECT_STREQ(text, L"十二月");
    C::LunarDayName(20, text);
    EXPECT_STREQ(text, L"廿十");
    C::LunarDayName(21, text);
    EXPECT_STREQ(text, L"廿一");
    C::LunarDayName(30, text);
    EXPECT_STREQ(text, L"三十");
    // A number out of range writes nothing, so the buffer still holds the last valid name, that of
    // day 30.
    for (int bad : {0, 13, -1}) {
        C::LunarMonthName(bad, text);
        EXPECT_STREQ(text, L"三十");
    }
    for (int bad : {0, 31, -5}) {
        C::LunarDayName(bad, text);
        EXPECT_STREQ(text, L"三十");
    }
    // A short buffer is cut, never overrun.
    wchar_t two[2] = {L'x', L'y'};
    // Two characters leave room for one and the terminator, so the three-character name keeps its
    // first.
    C::LunarMonthName(11, two, 2);
    EXPECT_EQ(two[0], L'十');
    EXPECT_EQ(two[1], L'\0');
}

TEST(LunarCalendar, FestivalsByDateLunarDateAndWeekday) {
    struct Case {
        int y, m, d;
        const wchar_t* text;
    };
    // The weekday festivals include the extremes: May 2022 starts on a Sunday, so its second
    // Sunday is the 8th, the earliest possible, and November 2018 starts on a Thursday, so its
    // fourth is the 22nd.
    const Case cases[] = {
        {2024, 1, 1, L"元旦"},     {2024, 2, 14, L"情人节"},  {2024, 3, 8, L"妇女节"},
        {2024, 3, 12, L"植树节"},  {2024, 4, 1, L"愚人节"},   {2024, 5, 1, L"劳动节"},
        {2024, 5, 4, L"青年节"},   {2024, 6, 1, L"儿童节"},   {2024, 7, 1, L"建党节"},
        {2024, 8, 1, L"建军节"},   {2024, 9, 10, L"教师节"},  {2024, 10, 1, L"国庆节"},
        {2024, 11, 11, L"光棍节"}, {2024, 12, 24, L"平安夜"}, {2024, 12, 25, L"圣诞节"},
        {2024, 2, 10, L"春节"},    {2024, 2, 24, L"元宵节"},  {2024, 6, 10, L"端午节"},
        {2024, 8, 10, L"七夕"},    {2024, 9, 17, L"中秋节"},  {2024, 10, 11, L"重阳节"},
        {2024, 1, 18, L"腊八节"},  {2024, 5, 12, L"母亲节"},  {2024, 6, 16, L"父亲节"},
        {2024, 11, 28, L"感恩节"}, {2022, 5, 8, L"母亲节"},   {2020, 11, 26, L"感恩节"},
        {2018, 11, 22, L"感恩节"},  // 1st of month Sun/Sun/Thu
        {2010, 2, 14, L"情人节"},   // also the lunar new year: the solar festival wins
    };
    for (const Case& c : cases) {
        bool festival = false;
        EXPECT_EQ(Label(c.y, c.m, c.d, &festival), c.text) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_TRUE(festival);
    }

    wchar_t text[C::kTextChars] = L"keep";
    // The caller passes the lunar date itself, so the test can pair dates that never meet in the
    // calendar and put two rules in conflict.
    EXPECT_TRUE(C::FestivalOfDay(2024, 5, 4, 5, 5, text));  // solar before lunar
    EXPECT_STREQ(text, L"青年节");
    EXPECT_TRUE(C::FestivalOfDay(2024, 5, 12, 8, 15, text));  // lunar before the weekday rules
    EXPECT_STREQ(text, L"中秋节");
    wcscpy(text, L"keep");
    // With no festival the function returns false and leaves the buffer alone, which DayLabel's
    // callers never see because DayLabel replaces the text.
    EXPECT_FALSE(C::FestivalOfDay(2024, 5, 13, 4, 6, text));
    EXPECT_STREQ(text, L"keep");

    // The weekday rules for every weekday the month can start on.
    for (int y = 1901; y <= 2050; ++y) {
        std::vector<int> sundaysOfMay, sundaysOfJune, thursdaysOfNovember;
        // Thirty days are enough for May too: its second Sunday is the 14th at the latest.
        for (int d = 1; d <= 30; ++d) {
            if (C::DayOfWeek(uint16_t(y), 5, uint16_t(d)) == 0)
                sundaysOfMay.push_back(d);
            if (C::DayOfWeek(uint16_t(y), 6, uint16_t(d)) == 0)
                sundaysOfJune.push_back(d);
            if (C::DayOfWeek(uint16_t(y), 11, uint16_t(d)) == 4)
                thursdaysOfNovember.push_back(d);
        }
        for (int d = 1; d <= 30; ++d) {
            // Lunar 0-0 matches no lunar festival, which leaves the solar and weekday rules. The
            // text must be compared because fixed festivals such as 1 May also return true.
            const bool may =
                C::FestivalOfDay(uint16_t(y), 5, uint16_t(d), 0, 0, text) && wcscmp(text, L"母亲节") == 0;
            // Index 1 is the second Sunday. Below, index 2 is the third Sunday of June and index 3
            // the fourth Thursday of November.
            ASSERT_EQ(may, d == sundaysOfMay[1]) << y << "-5-" << d;
            const bool june =
                C::FestivalOfDay(uint16_t(y), 6, uint16_t(d), 0, 0, text) && wcscmp(text, L"父亲节") == 0;
            ASSERT_EQ(june, d == sundaysOfJune[2]) << y << "-6-" << d;
            const bool nov =
                C::FestivalOfDay(uint16_t(y), 11, uint16_t(d), 0, 0, text) && wcscmp(text, L"感恩节") == 0;
            ASSERT_EQ(nov, d == thursdaysOfNovember[3]) << y << "-11-" << d;
        }
    }
}

TEST(LunarCalendar, TheFifthOfALeapFifthMonthIsDragonBoatDayToo) {
    for (int year : {1903, 2009}) {
        // Guards the premise: without a leap fifth month the count of two below would mean
        // nothing.
        ASSERT_EQ(LeapMonth(year), 5);
        int days = 0;
        for (int m = 5; m <= 7; ++m) {
            for (int d = 1; d <= C::SolarMonthLength(uint16_t(year), uint16_t(m)); ++d) {
                const Lunar l = ToLunar(year, m, d);
                // True twice in such a year, as the leap month carries the same number. In 1903
                // the second time is 29 June, since 30 June is lunar 5-6.
                if (l.month == 5 && l.day == 5) {
                    ++days;
                    EXPECT_EQ(Label(year, m, d), L"端午节") << year << "-" << m << "-" << d;
                }
            }
        }
        EXPECT_EQ(days, 2) << year;
    }
}

TEST(LunarCalendar, DayLabelsFallBackFromFestivalToTermToMonthToDay) {
    // Starts as true, so the false expected below shows that the flag was written.
    bool festival = true;
    EXPECT_EQ(Label(2024, 3, 20, &festival), L"春分");
    EXPECT_FALSE(festival);
    // The first day of a lunar month shows the month's name in place of the day's.
    EXPECT_EQ(Label(2024, 3, 10, &festival), L"二月");  // lunar 2-1
    EXPECT_FALSE(festival);
    EXPECT_EQ(Label(2024, 3, 11), L"初二");
    EXPECT_EQ(Label(2024, 3, 29), L"廿十");
    EXPECT_EQ(Label(2020, 5, 23), L"四月");  // first day of the leap fourth month
    // This is day twelve of the eleventh month, while the next line is the first day of the
    // twelfth month. The two labels differ by one character.
    EXPECT_EQ(Label(1901, 1, 2), L"十二");
    EXPECT_EQ(Label(1901, 1, 20), L"十二月");

    // Outside the tables: no lunar text, only what the Gregorian date alone gives.
    festival = false;
    EXPECT_EQ(Label(2051, 1, 1, &festival), L"元旦");
    EXPECT_TRUE(festival);
    // The second Sunday of May 2051: the weekday rule needs no lunar table and so still works
    // here.
    EXPECT_EQ(Label(2051, 5, 14), L"母亲节");
    for (const Lunar& bad : {Lunar{2051, 1, 2}, Lunar{1900, 12, 31}, Lunar{0, 0, 0}, Lunar{2050, 12, 32},
                             Lunar{2024, 2, 30}, Lunar{2024, 0, 1}}) {
        festival = true;
        EXPECT_EQ(Label(bad.year, bad.month, bad.day, &festival), L"") << bad;
        EXPECT_FALSE(festival);
    }
}
