/*
 * Turns solar dates into lunar dates, solar terms, festivals and the short label of a calendar
 * cell, using fixed tables and no changing state. A conversion counts the days since 1 January of
 * the first table year, then takes off whole lunar years and months until the rest is a day within
 * a month. DayLabel joins the parts: it converts the date, then prefers a festival, then a solar
 * term, then the lunar month or day name. Dates outside the tables give a zero lunar date and term
 * 0, which the naming methods pass over.
 */
#include "office/CLunarCalendar.h"

#include <cwchar>

#include "office/LunarTables.h"

namespace {

using namespace lunar_tables;

// 1901-01-01 lies in the eleventh month of lunar 1900; the lunar new year of 1901 is 49 days later.
constexpr int kDaysBeforeLunar1901 = 49;
// The first table day is day 11 of the eleventh lunar month, so 19 days (11 to 29) remain in that
// month. The other 30 of the 49 days are the twelfth month.
constexpr int kDaysLeftInLunar1900Month11 = 19;
constexpr int kFirstDayOfLunar1900Month11 = 11;
constexpr int kDaysOfMonthsBeforeTables = 30;
constexpr int kShortLunarMonthDays = 29;
constexpr int kLongLunarMonthDays = 30;
constexpr int kSolarTermMidMonthDay = 15;

// The days before each month modulo 7: 59 days come before March, and 59 % 7 is 3.
constexpr int kMonthOffsetsForWeekday[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Two terms a month, starting in January: month m owns the entries 2m - 2 and 2m - 1.
const wchar_t* const kSolarTermNames[24] = {L"小寒", L"大寒", L"立春", L"雨水", L"惊蛰", L"春分",
                                            L"清明", L"谷雨", L"立夏", L"小满", L"芒种", L"夏至",
                                            L"小暑", L"大暑", L"立秋", L"处暑", L"白露", L"秋分",
                                            L"寒露", L"霜降", L"立冬", L"小雪", L"大雪", L"冬至"};

const wchar_t* const kLunarMonthNames[12] = {L"正月", L"二月", L"三月", L"四月", L"五月",   L"六月",
                                             L"七月", L"八月", L"九月", L"十月", L"十一月", L"十二月"};

// Day 20 is written "廿十" rather than "二十": the calendar cells have always shown it so, and people who
// read them are used to it.
const wchar_t* const kLunarDayNames[30] = {
    L"初一", L"初二", L"初三", L"初四", L"初五", L"初六", L"初七", L"初八", L"初九", L"初十",
    L"十一", L"十二", L"十三", L"十四", L"十五", L"十六", L"十七", L"十八", L"十九", L"廿十",
    L"廿一", L"廿二", L"廿三", L"廿四", L"廿五", L"廿六", L"廿七", L"廿八", L"廿九", L"三十"};

struct DatedFestival {
    int month;
    int day;
    const wchar_t* text;
};

const DatedFestival kSolarFestivals[] = {
    {1, 1, L"元旦"},    {2, 14, L"情人节"}, {3, 8, L"妇女节"},   {3, 12, L"植树节"},  {4, 1, L"愚人节"},
    {5, 1, L"劳动节"},  {5, 4, L"青年节"},  {6, 1, L"儿童节"},   {7, 1, L"建党节"},   {8, 1, L"建军节"},
    {9, 10, L"教师节"}, {10, 1, L"国庆节"}, {11, 11, L"光棍节"}, {12, 24, L"平安夜"}, {12, 25, L"圣诞节"},
};

// By lunar month and day; a leap month counts as the month it follows, so its days match as well.
const DatedFestival kLunarFestivals[] = {
    {1, 1, L"春节"},    {1, 15, L"元宵节"}, {5, 5, L"端午节"},  {7, 7, L"七夕"},
    {8, 15, L"中秋节"}, {9, 9, L"重阳节"},  {12, 8, L"腊八节"},
};

int ClampMonth(int month) {
    return month < 1 ? 1 : (month > 12 ? 12 : month);
}

// Counts the leap years from year 1 through the given year, which lets DaysBetween do without a
// loop over years.
int LeapDaysThrough(int year) {
    return year / 4 - year / 100 + year / 400;
}

// Cuts a text that is too long and always ends it with a zero, which wcsncpy alone does not do
// when the source fills the buffer.
void CopyText(wchar_t* text, size_t textChars, const wchar_t* source) {
    if (text == nullptr || textChars == 0) {
        return;
    }
    std::wcsncpy(text, source, textChars - 1);
    text[textChars - 1] = L'\0';
}

bool HasTables(int year) {
    return year >= kFirstYear && year <= kLastYear;
}

// Two years share a byte, the earlier one in the high half: index 0 reads the upper four bits of
// byte 0, index 1 the lower four. Zero means no leap month. The year must lie within the tables,
// as the index is not checked.
int LeapMonthOf(int year) {
    const int index = year - kFirstYear;
    const uint8_t pair = kLeapMonthNibbles[index / 2];
    return index % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

int LunarMonthDays(uint32_t length) {
    return static_cast<int>(length & 0xFFFF);
}

int LeapMonthDays(uint32_t length) {
    return static_cast<int>(length >> 16);
}

}  // namespace

bool CLunarCalendar::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Returns 0 for Sunday to 6 for Saturday. For 1 January 2000, y is 1999 and the sum is 4 + 499 -
// 19 + 4 + 0 + 1 = 489, and 489 % 7 = 6, a Saturday.
int CLunarCalendar::DayOfWeek(uint16_t year, uint16_t month, uint16_t day) {
    const int y = static_cast<int>(year) - 1;
    const int m = ClampMonth(month);
    int sum = y % 7 + y / 4 - y / 100 + y / 400 + kMonthOffsetsForWeekday[m - 1] + day;
    if (IsLeapYear(year) && m > 2) {
        sum += 1;
    }
    // Year 0 makes y negative and can make the sum negative too; the second modulo keeps the
    // result within 0 to 6.
    return (sum % 7 + 7) % 7;
}

int CLunarCalendar::SolarMonthLength(uint16_t year, uint16_t month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kMonthDays[month - 1];
}

// The difference is signed and leaves out the start day, so equal dates give 0. From 31 December
// 2023 to 1 March 2024 it is 365 + 0 + 61 - 365 = 61, where 61 already holds 29 February.
int CLunarCalendar::DaysBetween(uint16_t endYear, uint16_t endMonth, uint16_t endDay, uint16_t startYear,
                                uint16_t startMonth, uint16_t startDay) {
    auto daysIntoYear = [](int year, int month, int day) {
        const int m = ClampMonth(month);
        return kDaysBeforeMonth[m - 1] + (IsLeapYear(year) && m > 2 ? 1 : 0) + day;
    };
    return (endYear - startYear) * 365 + LeapDaysThrough(endYear - 1) - LeapDaysThrough(startYear - 1) +
           daysIntoYear(endYear, endMonth, endDay) - daysIntoYear(startYear, startMonth, startDay);
}

bool CLunarCalendar::IsValidDate(int year, int month, int day) {
    // The range is tested before the cast, which would otherwise turn the year 65537 into 1.
    if (year < 0 || year > 0xFFFF) {
        return false;
    }
    // An invalid month has length 0, so no day can pass.
    return day >= 1 && day <= SolarMonthLength(static_cast<uint16_t>(year), static_cast<uint16_t>(month));
}

bool CLunarCalendar::IsSupportedDate(int year, int month, int day) {
    return HasTables(year) && IsValidDate(year, month, day);
}

// Packs two lengths into one number: the month itself in the low 16 bits and the leap month that
// follows it, if there is one, in the high 16. The result is 0 for a bad month or a year after the
// tables.
uint32_t CLunarCalendar::LunarMonthLength(uint16_t lunarYear, uint16_t lunarMonth) {
    if (lunarMonth < 1 || lunarMonth > 12 || lunarYear > kLastYear) {
        return 0;
    }
    if (lunarYear < kFirstYear) {
        return kDaysOfMonthsBeforeTables;
    }
    const int leap = LeapMonthOf(lunarYear);
    int bit = 16 - lunarMonth;
    // The leap month takes a bit of its own, which moves the later months down by one. With leap
    // month 4, month 4 is bit 12, its leap month bit 11 and month 5 bit 10.
    if (leap != 0 && lunarMonth > leap) {
        bit -= 1;
    }
    const uint16_t word = kMonthLengthWords[lunarYear - kFirstYear];
    uint32_t length = (word >> bit) & 1 ? kLongLunarMonthDays : kShortLunarMonthDays;
    if (lunarMonth == leap) {
        const uint32_t leapDays = (word >> (bit - 1)) & 1 ? kLongLunarMonthDays : kShortLunarMonthDays;
        length |= leapDays << 16;
    }
    return length;
}

int CLunarCalendar::LunarYearLength(uint16_t lunarYear) {
    int days = 0;
    for (uint16_t month = 1; month <= 12; ++month) {
        const uint32_t length = LunarMonthLength(lunarYear, month);
        days += LunarMonthDays(length) + LeapMonthDays(length);
    }
    return days;
}

void CLunarCalendar::LunarDateFromOffset(int offset, uint16_t& lunarYear, uint16_t& lunarMonth,
                                         uint16_t& lunarDay) {
    lunarYear = lunarMonth = lunarDay = 0;
    if (offset < 0) {
        return;
    }
    // These days belong to the lunar year before the tables and are worked out from constants.
    // Offset 0 is day 11 of month 11, offset 18 is day 29, and offset 19 is day 1 of month 12.
    if (offset < kDaysBeforeLunar1901) {
        lunarYear = kFirstYear - 1;
        if (offset < kDaysLeftInLunar1900Month11) {
            lunarMonth = 11;
            lunarDay = static_cast<uint16_t>(offset + kFirstDayOfLunar1900Month11);
        } else {
            lunarMonth = 12;
            lunarDay = static_cast<uint16_t>(offset - kDaysLeftInLunar1900Month11 + 1);
        }
        return;
    }
    int n = offset - kDaysBeforeLunar1901;
    int year = kFirstYear;
    for (; year <= kLastYear; ++year) {
        const int length = LunarYearLength(static_cast<uint16_t>(year));
        // Strictly less, as n counts from 0: n equal to the length is already the new year's day
        // of the following year.
        if (n < length) {
            break;
        }
        n -= length;
    }
    if (year > kLastYear) {
        return;  // past the end of the tables
    }
    const int leap = LeapMonthOf(year);
    int month = 1;
    // The year loop left n below the length of this year, which is the sum of these same months,
    // so the loop ends with a break and month stays within 12.
    for (; month <= 12; ++month) {
        const uint32_t length = LunarMonthLength(static_cast<uint16_t>(year), static_cast<uint16_t>(month));
        if (n < LunarMonthDays(length)) {
            break;
        }
        n -= LunarMonthDays(length);
        if (month == leap) {
            if (n < LeapMonthDays(length)) {
                break;  // a day of the leap month keeps the number of the month it follows
            }
            n -= LeapMonthDays(length);
        }
    }
    lunarYear = static_cast<uint16_t>(year);
    lunarMonth = static_cast<uint16_t>(month);
    lunarDay = static_cast<uint16_t>(n + 1);
}

// Fills in the lunar date and returns the solar term of the day, 1 to 24, or 0 for none. The lunar
// year can be one less than the solar year, as in January.
int CLunarCalendar::SolarToLunar(uint16_t year, uint16_t month, uint16_t day, uint16_t& lunarYear,
                                 uint16_t& lunarMonth, uint16_t& lunarDay) {
    if (!IsSupportedDate(year, month, day)) {
        lunarYear = lunarMonth = lunarDay = 0;
        return 0;
    }
    LunarDateFromOffset(DaysBetween(year, month, day, kFirstYear, 1, 1), lunarYear, lunarMonth, lunarDay);
    return SolarTermOfDay(year, month, day);
}

int CLunarCalendar::SolarTermOfDay(uint16_t year, uint16_t month, uint16_t day) {
    if (!HasTables(year) || month < 1 || month > 12) {
        return 0;
    }
    const uint8_t terms = kSolarTermBytes[(year - kFirstYear) * kSolarTermBytesPerYear + (month - 1)];
    if (day < kSolarTermMidMonthDay) {
        // The high half of the byte counts back from day 15 to the first term, the low half
        // forward to the second. In April a high half of 10 gives day 5 and term 7, which is 清明 at
        // name index 6.
        return day == kSolarTermMidMonthDay - (terms >> 4) ? 2 * month - 1 : 0;
    }
    return day == kSolarTermMidMonthDay + (terms & 0x0F) ? 2 * month : 0;
}

const wchar_t* CLunarCalendar::SolarTermName(int index) {
    return index >= 0 && index < 24 ? kSolarTermNames[index] : nullptr;
}

void CLunarCalendar::LunarMonthName(int lunarMonth, wchar_t* text, size_t textChars) {
    if (lunarMonth >= 1 && lunarMonth <= 12) {
        CopyText(text, textChars, kLunarMonthNames[lunarMonth - 1]);
    }
}

void CLunarCalendar::LunarDayName(int lunarDay, wchar_t* text, size_t textChars) {
    if (lunarDay >= 1 && lunarDay <= 30) {
        CopyText(text, textChars, kLunarDayNames[lunarDay - 1]);
    }
}

// The first match wins: fixed solar dates, then lunar dates, then the weekday rules. When nothing
// matches, the buffer is left untouched.
bool CLunarCalendar::FestivalOfDay(uint16_t year, uint16_t month, uint16_t day, uint16_t lunarMonth,
                                   uint16_t lunarDay, wchar_t* text, size_t textChars) {
    for (const DatedFestival& festival : kSolarFestivals) {
        if (festival.month == month && festival.day == day) {
            CopyText(text, textChars, festival.text);
            return true;
        }
    }
    for (const DatedFestival& festival : kLunarFestivals) {
        if (festival.month == lunarMonth && festival.day == lunarDay) {
            CopyText(text, textChars, festival.text);
            return true;
        }
    }
    // The weekday rules, from the weekday w of the month's first day.
    const int w = DayOfWeek(year, month, 1);
    const wchar_t* ruled = nullptr;
    // With w = 1 (Monday) the Sundays fall on 7 and 14, and 15 - 1 = 14. If the month starts on a
    // Sunday, the second one is the 8th.
    if (month == 5 && day == (w == 0 ? 8 : 15 - w)) {
        ruled = L"母亲节";  // second Sunday of May
    } else if (month == 6 && day == (w == 0 ? 15 : 22 - w)) {
        ruled = L"父亲节";  // third Sunday of June
    } else if (month == 11 && day == (w == 0 ? 26 : (w <= 4 ? 26 - w : 33 - w))) {
        ruled = L"感恩节";  // fourth Thursday of November
    }
    if (ruled == nullptr) {
        return false;
    }
    CopyText(text, textChars, ruled);
    return true;
}

// Returns true only for a festival, though the text is also filled for terms and lunar names.
bool CLunarCalendar::DayLabel(uint16_t year, uint16_t month, uint16_t day, wchar_t* text, size_t textChars) {
    // Cleared first because the naming methods leave the buffer alone for a value out of range, as
    // happens for a valid date beyond the tables.
    CopyText(text, textChars, L"");
    if (!IsValidDate(year, month, day)) {
        return false;
    }
    uint16_t lunarYear = 0, lunarMonth = 0, lunarDay = 0;
    const int term = SolarToLunar(year, month, day, lunarYear, lunarMonth, lunarDay);
    if (FestivalOfDay(year, month, day, lunarMonth, lunarDay, text, textChars)) {
        return true;
    }
    if (term != 0) {
        // Terms are numbered from 1 and names from 0.
        CopyText(text, textChars, SolarTermName(term - 1));
    } else if (lunarDay == 1) {
        LunarMonthName(lunarMonth, text, textChars);
    } else {
        LunarDayName(lunarDay, text, textChars);
    }
    return false;
}
