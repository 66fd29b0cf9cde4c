// The table-driven Chinese calendar: lunar dates, lunar month and day names, solar terms and festivals
// for Gregorian dates from 1901-01-01 to 2050-12-31. Every operation is a pure function of its
// arguments and of the constant tables; nothing is computed astronomically at run time.
//
// A lunar date carries no leap flag: a day of a leap month is reported with the number of the month
// the leap month follows.
//
// Outside the tables' range nothing is read past a table: SolarToLunar gives lunar year, month and day
// 0 (and no solar term) for a date before 1901-01-01, after 2050-12-31 or not a real date, and the day
// label of such a date carries no lunar text.
#pragma once

#include <cstddef>
#include <cstdint>

class CLunarCalendar {
public:
    static constexpr int kFirstYear = 1901;
    static constexpr int kLastYear = 2050;
    // Callers hand in text buffers of this many characters (terminator included).
    static constexpr size_t kTextChars = 260;

    static bool IsLeapYear(int year);
    // 0 (Sunday) to 6 (Saturday), proleptic Gregorian calendar.
    static int DayOfWeek(uint16_t year, uint16_t month, uint16_t day);
    // 28 to 31; 0 for a month outside 1-12.
    static int SolarMonthLength(uint16_t year, uint16_t month);
    // Signed day count from the start date to the end date. A month outside 1-12 counts as the nearest
    // of January or December; the day is added as it is.
    static int DaysBetween(uint16_t endYear, uint16_t endMonth, uint16_t endDay, uint16_t startYear,
                           uint16_t startMonth, uint16_t startDay);
    // A real date with month 1-12 and day 1 to the month's length.
    static bool IsValidDate(int year, int month, int day);
    // A real date from 1901-01-01 to 2050-12-31, the range the tables cover.
    static bool IsSupportedDate(int year, int month, int day);

    // Low 16 bits: days of the month; high 16 bits: days of the leap month after it (0 when none). A
    // year before 1901 gives 30 days and no leap month; a year after 2050 or a month outside 1-12 gives 0.
    static uint32_t LunarMonthLength(uint16_t lunarYear, uint16_t lunarMonth);
    // Days of the lunar year, leap month included; 0 after 2050.
    static int LunarYearLength(uint16_t lunarYear);
    // offset = days since 1901-01-01. An offset before it or past the end of lunar year 2050 gives 0s.
    static void LunarDateFromOffset(int offset, uint16_t& lunarYear, uint16_t& lunarMonth,
                                    uint16_t& lunarDay);
    // The lunar date of a Gregorian date; returns the date's solar-term number (1-24, 0 when none).
    static int SolarToLunar(uint16_t year, uint16_t month, uint16_t day, uint16_t& lunarYear,
                            uint16_t& lunarMonth, uint16_t& lunarDay);
    // Term number 1-24 of the term that falls on the date, 0 when none (and for dates outside 1901-2050).
    static int SolarTermOfDay(uint16_t year, uint16_t month, uint16_t day);

    // Name of term index 0-23; nullptr above.
    static const wchar_t* SolarTermName(int index);
    // Names of lunar months 1-12 and lunar days 1-30; an out-of-range number leaves the buffer unchanged.
    static void LunarMonthName(int lunarMonth, wchar_t* text, size_t textChars = kTextChars);
    static void LunarDayName(int lunarDay, wchar_t* text, size_t textChars = kTextChars);
    // True and the festival text, or false with the buffer unchanged. Solar festivals win over lunar ones,
    // lunar ones over the weekday rules.
    static bool FestivalOfDay(uint16_t year, uint16_t month, uint16_t day, uint16_t lunarMonth,
                              uint16_t lunarDay, wchar_t* text, size_t textChars = kTextChars);
    // The second line of a calendar day cell: a festival (returns true), else the solar term, else the
    // lunar month name on the first of a lunar month, else the lunar day name. The text is empty for a
    // date that is not real, and holds only a solar festival or weekday-rule day outside 1901-2050.
    static bool DayLabel(uint16_t year, uint16_t month, uint16_t day, wchar_t* text,
                         size_t textChars = kTextChars);
};
