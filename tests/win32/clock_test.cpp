/*
 * Checks that a settable clock drives the Win32 time calls and the C library's time() alike, and
 * that file times convert both ways. A ClockTest case stops the clock with SetManual, may move it
 * with Advance, and then reads it through several calls that must agree. The clock and the TZ
 * variable belong to the whole process, so the fixture puts both back after each case. The
 * conversion table at the end uses neither and needs no fixture.
 */
#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <ctime>

namespace {

// 2023-11-14 22:13:20 UTC, a Tuesday.
constexpr int64_t kEpoch = 1700000000;

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = getenv("TZ");
        savedTz_ = tz ? tz : "";
        // An unset TZ and an empty one mean different zones to the C library, so a flag records
        // which it was. The text itself is copied, because setenv may invalidate the pointer that
        // getenv gave.
        hadTz_ = tz != nullptr;
    }
    void TearDown() override {
        win32::clock::ResetToReal();
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Rereads TZ, so that the zone data the C library keeps in the process matches the
        // restored variable.
        tzset();
    }
    static void UseZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(ClockTest, StoppedClockDrivesTicksWallClockAndTime) {
    // The start at 250 ms makes the later step of 1500 ms cross a second: 250 + 1500 = 1750, so
    // time() gains 1 and the milliseconds read 750.
    win32::clock::SetManual(kEpoch, 250);
    const DWORD tick = GetTickCount();
    EXPECT_EQ(GetTickCount(), tick) << "a stopped clock does not move on its own";

    // time() of the C library is interposed, whichever way it is reached.
    EXPECT_EQ(time(nullptr), time_t(kEpoch));
    EXPECT_EQ(std::time(nullptr), time_t(kEpoch));
    // Looks the symbol up at run time, as a library loaded later would find it, so no inline or
    // macro form in a header can satisfy this check.
    auto viaSymbol = reinterpret_cast<time_t (*)(time_t*)>(dlsym(RTLD_DEFAULT, "time"));
    ASSERT_NE(viaSymbol, nullptr);
    EXPECT_EQ(viaSymbol(nullptr), time_t(kEpoch));
    __time64_t t64 = 0;
    EXPECT_EQ(_time64(&t64), kEpoch);
    EXPECT_EQ(t64, kEpoch);

    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2023);
    EXPECT_EQ(st.wMonth, 11);
    EXPECT_EQ(st.wDay, 14);
    EXPECT_EQ(st.wDayOfWeek, 2);
    EXPECT_EQ(st.wHour, 22);
    EXPECT_EQ(st.wMinute, 13);
    EXPECT_EQ(st.wSecond, 20);
    EXPECT_EQ(st.wMilliseconds, 250);

    win32::clock::Advance(1500);
    EXPECT_EQ(GetTickCount() - tick, 1500u);
    EXPECT_EQ(timeGetTime() - tick, 1500u);
    EXPECT_EQ(GetTickCount64() - ULONGLONG(tick), 1500u);
    EXPECT_EQ(time(nullptr), time_t(kEpoch + 1));
    GetSystemTime(&st);
    EXPECT_EQ(st.wSecond, 21);
    EXPECT_EQ(st.wMilliseconds, 750);
}

TEST_F(ClockTest, LocalTimeFollowsTheProcessZone) {
    // POSIX zones count hours west of UTC, so "CST-8" lies 8 hours east. 22:13 UTC on Tuesday the
    // 14th becomes 06:13 on Wednesday the 15th.
    UseZone("CST-8");
    win32::clock::SetManual(kEpoch);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(local.wDay, 15);
    EXPECT_EQ(local.wHour, 6);
    EXPECT_EQ(local.wDayOfWeek, 3);

    FILETIME utc{}, localFt{}, back{};
    GetSystemTimeAsFileTime(&utc);
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &localFt));
    ULARGE_INTEGER a, b;
    a.u.LowPart = utc.dwLowDateTime;
    a.u.HighPart = utc.dwHighDateTime;
    b.u.LowPart = localFt.dwLowDateTime;
    b.u.HighPart = localFt.dwHighDateTime;
    EXPECT_EQ(b.QuadPart - a.QuadPart, 8ull * 3600 * 10000000);
    ASSERT_TRUE(LocalFileTimeToFileTime(&localFt, &back));
    EXPECT_EQ(CompareFileTime(&back, &utc), 0);
}

TEST_F(ClockTest, ResetToRealNeverMovesTicksBack) {
    win32::clock::SetManual(kEpoch);
    // Puts the stopped ticks almost 28 hours ahead, so that going back to a real counter without
    // an offset could make them drop.
    win32::clock::Advance(100000000);
    const ULONGLONG stopped = GetTickCount64();
    win32::clock::ResetToReal();
    EXPECT_FALSE(win32::clock::IsManual());
    EXPECT_GE(GetTickCount64(), stopped);
    // clock_gettime is the independent reference here, since time() is the function under test.
    timespec real{};
    clock_gettime(CLOCK_REALTIME, &real);
    EXPECT_NEAR(double(time(nullptr)), double(real.tv_sec), 5.0);
}

TEST(FileTimeConversion, KnownInstantsAndInvalidDates) {
    struct Case {
        SYSTEMTIME st;
        bool valid;
        ULONGLONG fileTime;
    };
    // The fields run year, month, weekday, day, hour, minute, second, millisecond. The weekday is
    // 0 in every row, even where that is the wrong day, so valid rows also show that the
    // conversion ignores it. 1601-01-01 is the zero of the scale, and 2023 has no 29 February
    // while 2024 has.
    const Case cases[] = {
        {{1601, 1, 0, 1, 0, 0, 0, 0}, true, 0},
        {{1970, 1, 0, 1, 0, 0, 0, 0}, true, 116444736000000000ull},
        {{2024, 2, 0, 29, 23, 59, 59, 999}, true, 133537247999990000ull},
        {{2023, 2, 0, 29, 0, 0, 0, 0}, false, 0},
        {{2023, 13, 0, 1, 0, 0, 0, 0}, false, 0},
        {{2023, 1, 0, 1, 24, 0, 0, 0}, false, 0},
        {{1600, 12, 0, 31, 0, 0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        FILETIME ft{};
        BOOL ok = SystemTimeToFileTime(&c.st, &ft);
        EXPECT_EQ(ok != FALSE, c.valid) << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay;
        if (!c.valid) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
            continue;
        }
        ULARGE_INTEGER v;
        v.u.LowPart = ft.dwLowDateTime;
        v.u.HighPart = ft.dwHighDateTime;
        EXPECT_EQ(v.QuadPart, c.fileTime);
        SYSTEMTIME round{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &round));
        // The weekday is left out of the comparison because the way back computes the real one,
        // which differs from the 0 put in.
        EXPECT_EQ(round.wYear, c.st.wYear);
        EXPECT_EQ(round.wMonth, c.st.wMonth);
        EXPECT_EQ(round.wDay, c.st.wDay);
        EXPECT_EQ(round.wMilliseconds, c.st.wMilliseconds);
    }
}

}  // namespace
