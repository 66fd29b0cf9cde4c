/*
 * Checks the clock texts and the date parser against fixed instants, so that no result depends on
 * the real time. The fixture points the synced clock at a function returning a global; its tests
 * move that global, or drop the function and pin the machine clock instead. The parser tests need
 * no fixture: they pass a text, a format and a tm, then check the returned end pointer together
 * with the fields. A null end pointer means the text or the format was refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include <windows.h>

#include "foundation/TimeText.h"

namespace {

constexpr int64_t kNow = 1425715509;  // 2015-03-07 08:05:09 UTC
// Not constant, so that a test can move the synced clock. SetUp puts it back to kNow, because a
// moved value would otherwise carry into the next test.
int64_t g_fakeNow = kNow;
int64_t FakeClock() {
    return g_fakeNow;
}

class TimeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected local times hold only at offset zero. tzset makes the C library take up the
        // changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        SetSyncedClockSource(&FakeClock);
        g_fakeNow = kNow;
    }
    void TearDown() override {
        // Both clock overrides outlive the fixture object, so they are undone here even when a
        // test touched only one of them.
        SetSyncedClockSource(nullptr);
        win32::clock::ResetToReal();
    }
};

TEST_F(TimeTextTest, RelativeTextsAtEveryThreshold) {
    struct Case {
        int64_t age;
        const wchar_t* text;
    };
    // The limits come with the last second before them: 179 still reads as just now, 180 as three
    // minutes. From 600 to 1799 the text stays at ten minutes. Hours and days round down, so 86399
    // / 3600 gives 23 and 172799 / 86400 gives 1. A negative age, from a stamp ahead of the clock,
    // reads like zero.
    const Case cases[] = {
        {-50000, L"刚刚"},    {0, L"刚刚"},       {179, L"刚刚"},      {180, L"3分钟前"},
        {599, L"3分钟前"},    {600, L"10分钟前"}, {1799, L"10分钟前"}, {1800, L"半小时前"},
        {3599, L"半小时前"},  {3600, L"1小时前"}, {7199, L"1小时前"},  {7200, L"2小时前"},
        {86399, L"23小时前"}, {86400, L"1天前"},  {172799, L"1天前"},  {86400 * 400, L"400天前"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativeTimeText(static_cast<int>(kNow - c.age)), c.text) << c.age;
    }
}

TEST_F(TimeTextTest, RelativeTextComparesTheLowWordsOfA64BitClock) {
    // A clock past 2038 still compares with the 32-bit stamps of the protocol.
    g_fakeNow = (int64_t(1) << 32) + 1000;
    // The low 32 bits of the clock are 1000 and the stamp is -2600, so the age is 1000 + 2600 =
    // 3600, exactly the one-hour limit. A full 64-bit difference would give more than 49,000 days.
    EXPECT_EQ(RelativeTimeText(1000 - 3600), L"1小时前");
}

TEST_F(TimeTextTest, WithoutAnInstalledClockTheMachineClockIsUsed) {
    SetSyncedClockSource(nullptr);
    win32::clock::SetManual(kNow);
    // The machine clock is pinned, so the fallback can be compared for equality without a
    // tolerance.
    EXPECT_EQ(SyncedClockNow(), kNow);
    EXPECT_EQ(RelativeTimeText(static_cast<int>(kNow - 600)), L"10分钟前");
}

TEST_F(TimeTextTest, LocalTimeStampHasFourteenDigitsOfTheLocalClock) {
    win32::clock::SetManual(kNow);
    EXPECT_EQ(LocalTimeStamp(), L"20150307080509");
}

TEST_F(TimeTextTest, FormatLocalTimeFormatsAndStaysTerminated) {
    EXPECT_STREQ(FormatLocalTime(kNow, L"%Y-%m-%d %H:%M"), L"2015-03-07 08:05");
    // Too long for the 32-character buffer: an empty text rather than a cut one.
    EXPECT_STREQ(FormatLocalTime(kNow, L"%Y-%m-%d %H:%M:%S %Y-%m-%d %H:%M:%S"), L"");
    EXPECT_STREQ(FormatLocalTime(kNow, nullptr), L"");
}

TEST_F(TimeTextTest, FormatLocalTimeKeepsOneBufferPerThread) {
    // This pointer is kept across the other thread's call. With one shared buffer it would read
    // 2016 by the time it is compared.
    const wchar_t* mine = FormatLocalTime(kNow, L"%Y");
    std::wstring other;
    const wchar_t* theirs = nullptr;
    std::thread worker([&] {
        // The 366 days step over 29 February 2016 and land on 7 March 2016, so the two threads
        // format different years.
        theirs = FormatLocalTime(kNow + 86400 * 366, L"%Y");
        // The text is copied while the worker still runs, since its buffer may not outlive the
        // thread. After the join only the pointer value is compared.
        other = theirs;
    });
    worker.join();
    EXPECT_NE(mine, theirs);
    EXPECT_STREQ(mine, L"2015");
    EXPECT_EQ(other, L"2016");
}

TEST(ParseTime, ReadsTheWebDateFormat) {
    const char* text = "2015/03/07 08:05:09";
    tm out;
    // The nonzero fill makes the zero checks on tm_wday and tm_isdst meaningful: a field left
    // alone would show the pattern.
    std::memset(&out, 0x55, sizeof(out));
    const char* end = ParseTime(text, "%Y/%m/%d %H:%M:%S", &out);
    ASSERT_EQ(end, text + std::strlen(text));
    // tm_year counts from 1900, so 2015 is stored as 115, and tm_mon counts from 0, so March is 2.
    EXPECT_EQ(out.tm_year, 115);
    EXPECT_EQ(out.tm_mon, 2);
    EXPECT_EQ(out.tm_mday, 7);
    EXPECT_EQ(out.tm_hour, 8);
    EXPECT_EQ(out.tm_min, 5);
    EXPECT_EQ(out.tm_sec, 9);
    EXPECT_EQ(out.tm_wday, 0) << "fields the format does not name are cleared";
    EXPECT_EQ(out.tm_isdst, 0);
}

TEST(ParseTime, RefusesTextsThatDoNotMatchOrEndEarly) {
    const char* const bad[] = {
        "2015/13/07 08:05:09",  // month 13
        "2015/03/00 08:05:09",  // day 0
        "1899/03/07 08:05:09",  // year before 1900
        "2015/03/07 24:05:09",  // hour 24
        "2015-03-07 08:05:09",  // wrong separator
        "2015/03/07",           // ends before the time
        "2015/03/07 08:05:",    // ends inside the time
        "",
    };
    for (const char* text : bad) {
        tm out;
        EXPECT_EQ(ParseTime(text, "%Y/%m/%d %H:%M:%S", &out), nullptr) << text;
    }
    tm out;
    EXPECT_EQ(ParseTime(nullptr, "%Y", &out), nullptr);
    // An unknown conversion letter and a lone percent sign at the end of the format both fail,
    // although the text is a good year.
    EXPECT_EQ(ParseTime("2015", "%Q", &out), nullptr);
    EXPECT_EQ(ParseTime("2015", "%", &out), nullptr);
}

TEST(ParseTime, ConversionTable) {
    struct Case {
        const char* text;
        const char* format;
        // A pointer to member lets one loop check a different field for each row.
        int tm::*field;
        int value;
        // Tells a full name from its abbreviation: "WEDNESDAY" under %a must use up all 9
        // characters, not just 3.
        size_t consumed;
    };
    // Two-digit years split at 69: 68 means 2068 and is stored as 168, while 69 means 1969 and is
    // stored as 69. %j counts from 1 but tm_yday from 0, so 366 becomes 365. With a meridiem, 07
    // pm becomes 19, 12 pm stays 12 and 12 AM becomes 0.
    const Case cases[] = {
        {"68", "%y", &tm::tm_year, 168, 2},
        {"69", "%y", &tm::tm_year, 69, 2},
        {"99", "%y", &tm::tm_year, 99, 2},
        {"366", "%j", &tm::tm_yday, 365, 3},
        {"6", "%w", &tm::tm_wday, 6, 1},
        {"60", "%S", &tm::tm_sec, 60, 2},
        {"12", "%I", &tm::tm_hour, 12, 2},
        {"31", "%e", &tm::tm_mday, 31, 2},
        {"sat", "%a", &tm::tm_wday, 6, 3},
        {"Saturday", "%A", &tm::tm_wday, 6, 8},
        {"THU", "%a", &tm::tm_wday, 4, 3},
        {"WEDNESDAY", "%a", &tm::tm_wday, 3, 9},
        {"dec", "%b", &tm::tm_mon, 11, 3},
        {"September", "%B", &tm::tm_mon, 8, 9},
        {"MAY", "%h", &tm::tm_mon, 4, 3},
        {"03/07/15", "%D", &tm::tm_year, 115, 8},
        {"03/07/15", "%D", &tm::tm_mon, 2, 8},
        {"11:30:00 pm", "%r", &tm::tm_hour, 23, 11},
        {"12:00:00 AM", "%r", &tm::tm_hour, 0, 11},
        {"12:15", "%R", &tm::tm_min, 15, 5},
        {"23:59:60", "%T", &tm::tm_sec, 60, 8},
        {"07pm", "%I%p", &tm::tm_hour, 19, 4},
        {"12pm", "%I%p", &tm::tm_hour, 12, 4},
        {"2015%", "%Y%%", &tm::tm_year, 115, 5},
        {"x \t\n7", "x%n%d", &tm::tm_mday, 7, 5},
        {"  7", " %d", &tm::tm_mday, 7, 3},
        {"7", " %d", &tm::tm_mday, 7, 1},  // white space in the format may match none
    };
    for (const Case& c : cases) {
        tm out;
        const char* end = ParseTime(c.text, c.format, &out);
        ASSERT_NE(end, nullptr) << c.text << " / " << c.format;
        EXPECT_EQ(out.*c.field, c.value) << c.text << " / " << c.format;
        EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << c.text << " / " << c.format;
    }
}

TEST(ParseTime, NamesAndMeridiemThatDoNotMatchFail) {
    tm out;
    EXPECT_EQ(ParseTime("xyz", "%a", &out), nullptr);
    // The failed name search leaves -1 behind, so the fields hold no usable date after a null
    // return.
    EXPECT_EQ(out.tm_wday, -1);
    EXPECT_EQ(ParseTime("su", "%a", &out), nullptr);
    EXPECT_EQ(ParseTime("foo", "%b", &out), nullptr);
    EXPECT_EQ(out.tm_mon, -1);
    EXPECT_EQ(ParseTime("07xm", "%I%p", &out), nullptr);
    EXPECT_EQ(ParseTime("11:30:00 xm", "%r", &out), nullptr);
    EXPECT_EQ(ParseTime("-5", "%d", &out), nullptr) << "a sign is read, and the number is out of range";
    // Twenty digits exceed even 64 bits. The overflow has to end in a refusal, not wrap round to a
    // year in range.
    EXPECT_EQ(ParseTime("99999999999999999999", "%Y", &out), nullptr);
}

TEST(ParseTime, CompositeStopsAtAMissingSeparatorAndGoesOn) {
    tm out;
    const char* text = "08.30";
    // %R reads the hour, meets '.' instead of ':' and leaves the rest to the format.
    const char* end = ParseTime(text, "%R.%M", &out);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(out.tm_hour, 8);
    EXPECT_EQ(out.tm_min, 30);
    // A composite whose text runs out is not a whole time.
    EXPECT_EQ(ParseTime("08:30", "%T", &out), nullptr);
    EXPECT_EQ(ParseTime("03/07", "%D", &out), nullptr);
}

TEST(ParseTime, TrailingFormatWhiteSpaceNeedsNoText) {
    tm out;
    const char* text = "2015";
    EXPECT_EQ(ParseTime(text, "%Y \t", &out), text + 4);
}

TEST(ParseBoundedNumber, MinimumZeroAcceptsNoDigitWithoutMoving) {
    const char* text = "ab";
    const char* cursor = text;
    int field = 42;
    // With no digit to read the value is 0, which lies within 0 to 23 and is stored. The same text
    // fails below, where the minimum is 1.
    EXPECT_TRUE(ParseBoundedNumber(&cursor, &field, 0, 23, 0));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(cursor, text);
    EXPECT_FALSE(ParseBoundedNumber(&cursor, &field, 1, 31, 0));

    const char* digits = "1900x";
    cursor = digits;
    // The last argument is added after the range check: 1900 passes the minimum, then 1900 - 1900
    // stores 0. Reading stops at the 'x'.
    EXPECT_TRUE(ParseBoundedNumber(&cursor, &field, 1900, 65535, -1900));
    EXPECT_EQ(field, 0);
    EXPECT_EQ(cursor, digits + 4);
}

}  // namespace
