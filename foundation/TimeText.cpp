/*
 * Turns time stamps into display texts and reads date-time texts into a tm. Relative ages are
 * measured against SyncedClockNow, which asks the installed source or else the machine clock.
 * ParseTime walks format and text side by side and gives each conversion to ReadConversion, whose
 * helpers advance a shared cursor and write directly into the tm. Their Step results separate a
 * failure from a composite that ended early but lets the format go on. Order matters in a format,
 * because am or pm adjusts the hour read before it.
 */
#include "foundation/TimeText.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

constexpr int kJustNowSeconds = 180;
constexpr int kTenMinutesSeconds = 600;
constexpr int kHalfHourSeconds = 1800;
constexpr int kHourSeconds = 3600;
constexpr int kDaySeconds = 86400;
constexpr size_t kFormatBufferChars = 32;

std::atomic<SyncedClockSource> g_clockSource{nullptr};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Locale-independent: a program-wide setlocale must not change how names are matched.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds the case of text but not of word, so word must be given in lower case. The test for the
// terminator stops the comparison inside a short text.
bool MatchesNoCase(const char* text, const char* word, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\0' || AsciiLower(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

const char* SkipSpace(const char* text) {
    while (IsSpace(*text)) {
        ++text;
    }
    return text;
}

// A name from the list in full or by its first three letters; the full name is tried first for each entry.
bool ReadName(const char** cursor, const char* const* names, int count, int* field) {
    *field = -1;
    for (int i = 0; i < count; ++i) {
        size_t full = std::strlen(names[i]);
        if (MatchesNoCase(*cursor, names[i], full)) {
            *field = i;
            *cursor += full;
            return true;
        }
        // "Sept" matches here as month 8 and the cursor moves by 3, leaving the "t" for the rest
        // of the format to match.
        if (MatchesNoCase(*cursor, names[i], 3)) {
            *field = i;
            *cursor += 3;
            return true;
        }
    }
    return false;
}

// Corrects the hour already stored: 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15. An hour
// conversion placed after it would overwrite the correction.
bool ReadMeridiem(const char** cursor, tm* out) {
    if (MatchesNoCase(*cursor, "am", 2)) {
        if (out->tm_hour == 12) {
            out->tm_hour = 0;
        }
    } else if (MatchesNoCase(*cursor, "pm", 2)) {
        if (out->tm_hour < 12) {
            out->tm_hour += 12;
        }
    } else {
        return false;
    }
    *cursor += 2;
    return true;
}

// tm_year counts from 1900, so 24 becomes 124 for 2024 and 68 becomes 168 for 2068, while 69 stays
// 69 for 1969.
int YearFromTwoDigits(int twoDigits) {
    return twoDigits < 69 ? twoDigits + 100 : twoDigits;
}

// ParseTime rejects kFailed alone, while the composite readers return at once on anything but
// kDone.
enum class Step { kFailed, kDone, kStoppedEarly };

// A composite conversion ends early when its separator is missing. That stays a success while text
// remains (the format then goes on), but text that ran out before the composite was complete fails.
Step StopEarly(const char* cursor) {
    return *cursor == '\0' ? Step::kFailed : Step::kStoppedEarly;
}

Step ReadSeparated(const char** cursor, char separator) {
    if (**cursor != separator) {
        return StopEarly(*cursor);
    }
    ++*cursor;
    return Step::kDone;
}

const char* const kDayNames[] = {"sunday",   "monday", "tuesday", "wednesday",
                                 "thursday", "friday", "saturday"};
const char* const kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                   "july",    "august",   "september", "october", "november", "december"};

Step ReadHourMinute(const char** p, tm* out, unsigned minHour, unsigned maxHour) {
    if (!ParseBoundedNumber(p, &out->tm_hour, minHour, maxHour, 0)) {
        return Step::kFailed;
    }
    Step s = ReadSeparated(p, ':');
    if (s != Step::kDone) {
        return s;
    }
    return ParseBoundedNumber(p, &out->tm_min, 0, 59, 0) ? Step::kDone : Step::kFailed;
}

// The hour limits are parameters so that the 12-hour and 24-hour clocks share this code. With
// "08:30 x" it stops early after the minutes and leaves the seconds as they were; "08:30" at the
// end of the text fails.
Step ReadClock(const char** p, tm* out, unsigned minHour, unsigned maxHour) {
    Step s = ReadHourMinute(p, out, minHour, maxHour);
    if (s != Step::kDone) {
        return s;
    }
    s = ReadSeparated(p, ':');
    if (s != Step::kDone) {
        return s;
    }
    // The limit is 60 rather than 59 to admit a leap second.
    return ParseBoundedNumber(p, &out->tm_sec, 0, 60, 0) ? Step::kDone : Step::kFailed;
}

Step ReadConversion(char conversion, const char** p, tm* out) {
    int number = 0;
    switch (conversion) {
        case '%':
            if (**p != '%') {
                return Step::kFailed;
            }
            ++*p;
            return Step::kDone;
        case 'a':
        case 'A':
            return ReadName(p, kDayNames, 7, &out->tm_wday) ? Step::kDone : Step::kFailed;
        case 'b':
        case 'B':
        case 'h':
            return ReadName(p, kMonthNames, 12, &out->tm_mon) ? Step::kDone : Step::kFailed;
        case 'd':
        case 'e':
            return ParseBoundedNumber(p, &out->tm_mday, 1, 31, 0) ? Step::kDone : Step::kFailed;
        case 'D': {
            // tm_mon counts from 0, so the offset of -1 stores month 3 as 2.
            if (!ParseBoundedNumber(p, &out->tm_mon, 1, 12, -1)) {
                return Step::kFailed;
            }
            Step s = ReadSeparated(p, '/');
            if (s != Step::kDone) {
                return s;
            }
            if (!ParseBoundedNumber(p, &out->tm_mday, 1, 31, 0)) {
                return Step::kFailed;
            }
            s = ReadSeparated(p, '/');
            if (s != Step::kDone) {
                return s;
            }
            if (!ParseBoundedNumber(p, &number, 0, 99, 0)) {
                return Step::kFailed;
            }
            out->tm_year = YearFromTwoDigits(number);
            return Step::kDone;
        }
        case 'H':
            return ParseBoundedNumber(p, &out->tm_hour, 0, 23, 0) ? Step::kDone : Step::kFailed;
        case 'I':
            return ParseBoundedNumber(p, &out->tm_hour, 1, 12, 0) ? Step::kDone : Step::kFailed;
        case 'j':
            // tm_yday counts from 0 as well, so day 1 of the year is stored as 0.
            return ParseBoundedNumber(p, &out->tm_yday, 1, 366, -1) ? Step::kDone : Step::kFailed;
        case 'm':
            return ParseBoundedNumber(p, &out->tm_mon, 1, 12, -1) ? Step::kDone : Step::kFailed;
        case 'M':
            return ParseBoundedNumber(p, &out->tm_min, 0, 59, 0) ? Step::kDone : Step::kFailed;
        case 'n':
        case 't':
            *p = SkipSpace(*p);
            return Step::kDone;
        case 'p':
            return ReadMeridiem(p, out) ? Step::kDone : Step::kFailed;
        case 'r': {
            Step s = ReadClock(p, out, 1, 12);
            if (s != Step::kDone) {
                return s;
            }
            // At least one space must stand before am or pm. In "08:30:00pm" the conversion stops
            // early at the "p", with the hour still 8.
            if (!IsSpace(**p)) {
                return StopEarly(*p);
            }
            *p = SkipSpace(*p);
            return ReadMeridiem(p, out) ? Step::kDone : Step::kFailed;
        }
        case 'R':
            return ReadHourMinute(p, out, 0, 23);
        case 'S':
            return ParseBoundedNumber(p, &out->tm_sec, 0, 60, 0) ? Step::kDone : Step::kFailed;
        case 'T':
            return ReadClock(p, out, 0, 23);
        case 'w':
            return ParseBoundedNumber(p, &out->tm_wday, 0, 6, 0) ? Step::kDone : Step::kFailed;
        case 'y':
            if (!ParseBoundedNumber(p, &number, 0, 99, 0)) {
                return Step::kFailed;
            }
            out->tm_year = YearFromTwoDigits(number);
            return Step::kDone;
        case 'Y':
            return ParseBoundedNumber(p, &out->tm_year, 1900, 65535, -1900) ? Step::kDone : Step::kFailed;
        // A conversion letter without a case, including a width or modifier as in "%2d", fails the
        // whole parse.
        default:
            return Step::kFailed;
    }
}

// Tells whether the rest of a format can match an empty text, which holds for white space, %n and
// %t. A lone "%" at the end does not qualify.
bool OnlySpaceLeft(const char* format) {
    for (; *format != '\0'; ++format) {
        if (!IsSpace(*format) && !(format[0] == '%' && (format[1] == 'n' || format[1] == 't'))) {
            return false;
        }
        if (*format == '%') {
            ++format;
        }
    }
    return true;
}

}  // namespace

void SetSyncedClockSource(SyncedClockSource source) {
    g_clockSource.store(source);
}

int64_t SyncedClockNow() {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces the source in between.
    SyncedClockSource source = g_clockSource.load();
    return source != nullptr ? source() : static_cast<int64_t>(time(nullptr));
}

std::wstring RelativeTimeText(int64_t timeStamp) {
    uint32_t now = static_cast<uint32_t>(SyncedClockNow());
    // The unsigned subtraction wraps correctly past 32 bits: a clock of 5 and a stamp of
    // 4294967290 give an age of 11. Read as signed, a stamp slightly ahead of the clock gives a
    // small negative age, which falls under the first text.
    int32_t age = static_cast<int32_t>(now - static_cast<uint32_t>(timeStamp));
    if (age < kJustNowSeconds) {
        return L"刚刚";
    }
    // The minute texts are fixed labels for a range, not computed values: each age from 180 to 599
    // seconds gets this one.
    if (age < kTenMinutesSeconds) {
        return L"3分钟前";
    }
    if (age < kHalfHourSeconds) {
        return L"10分钟前";
    }
    if (age < kHourSeconds) {
        return L"半小时前";
    }
    if (age < kDaySeconds) {
        // Whole hours, rounded down: 7199 seconds gives 1. The days below are cut the same way.
        return std::to_wstring(age / kHourSeconds) + L"小时前";
    }
    return std::to_wstring(age / kDaySeconds) + L"天前";
}

std::wstring LocalTimeStamp() {
    SYSTEMTIME now;
    // A single reading supplies all the fields, so they cannot straddle a change of second or day.
    GetLocalTime(&now);
    wchar_t text[32];
    swprintf(text, 32, L"%4d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    return text;
}

const wchar_t* FormatLocalTime(int64_t time, const wchar_t* format) {
    // More than one thread formats times (the history export among them), so each has its own text.
    thread_local wchar_t buffer[kFormatBufferChars];
    // Emptied before anything can fail, so an early return does not hand out the text of the
    // previous call.
    buffer[0] = L'\0';
    time_t seconds = static_cast<time_t>(time);
    tm local;
    if (format == nullptr || localtime_r(&seconds, &local) == nullptr) {
        return buffer;
    }
    if (wcsftime(buffer, kFormatBufferChars, format, &local) == 0) {
        // After a result of 0 the contents of the buffer are unspecified, so they are cleared
        // again.
        buffer[0] = L'\0';
    }
    return buffer;
}

bool ParseBoundedNumber(const char** cursor, int* field, unsigned minimum, unsigned maximum, int offset) {
    char* end = nullptr;
    // strtoul sets errno on overflow but does not reset it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    // strtoul skips leading white space and takes digits without a width limit. Numbers in a
    // format therefore need something between them: "0830" read by "%H%M" gives 830 for the hour
    // and fails.
    unsigned long number = std::strtoul(*cursor, &end, 10);
    if (errno == ERANGE || number < minimum || number > maximum) {
        return false;
    }
    *field = static_cast<int>(number) + offset;
    *cursor = end;
    return true;
}

const char* ParseTime(const char* text, const char* format, tm* out) {
    if (text == nullptr || format == nullptr || out == nullptr) {
        return nullptr;
    }
    // Fields that the format does not mention stay 0. A failure further on can leave earlier
    // fields filled, so callers must test the result before using out.
    std::memset(out, 0, sizeof(*out));
    const char* p = text;
    for (const char* f = format; *f != '\0'; ++f) {
        if (*p == '\0') {
            // A text that stops before the format is not a whole date: no field may be taken as read.
            return OnlySpaceLeft(f) ? p : nullptr;
        }
        if (IsSpace(*f)) {
            // White space in the format matches any run of it in the text, including none.
            p = SkipSpace(p);
            continue;
        }
        if (*f != '%') {
            if (*f != *p) {
                return nullptr;
            }
            ++p;
            continue;
        }
        ++f;
        // The terminator is tested first, so a format ending in "%" fails here instead of letting
        // the loop step past its end.
        if (*f == '\0' || ReadConversion(*f, &p, out) == Step::kFailed) {
            return nullptr;
        }
    }
    // Text left over is no failure; a caller that needs the whole text used must check that the
    // result points at the terminator.
    return p;
}
