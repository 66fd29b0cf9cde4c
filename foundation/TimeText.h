// Time texts for people (relative ages, stamps, patterns) and the reader of date-time texts from web pages.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The server-corrected clock that relative ages are measured against. The application core installs its
// clock synchroniser here at start-up; until then (and in tests that install their own) the machine clock
// of the platform layer is used.
using SyncedClockSource = int64_t (*)();
void SetSyncedClockSource(SyncedClockSource source);  // nullptr restores the machine clock
int64_t SyncedClockNow();

// "刚刚", "3分钟前", "10分钟前", "半小时前", "%d小时前" or "%d天前" for a time stamp in seconds since 1970.
// Stamp and clock are compared by their low 32 bits, so the stamps of 32-bit protocol fields keep working
// once the clock has passed 2038.
std::wstring RelativeTimeText(int64_t timeStamp);

// The local time as 14 digits, year to second ("20150307080509").
std::wstring LocalTimeStamp();

// The local time of a 64-bit time stamp through wcsftime. The text lives in a buffer of the calling thread
// (32 characters) that its next call overwrites; it is empty when the time cannot be converted or the
// formatted text would not fit.
const wchar_t* FormatLocalTime(int64_t time, const wchar_t* format);

// Reads text by a strptime-style format. The result is cleared first; the return is the position after
// the last character read, or NULL when the text does not match or ends before the format does.
const char* ParseTime(const char* text, const char* format, tm* out);

// An unsigned decimal number at *cursor within [minimum, maximum]; stores number + offset and moves the
// cursor past it. A text with no digit reads as 0 and leaves the cursor where it was.
bool ParseBoundedNumber(const char** cursor, int* field, unsigned minimum, unsigned maximum, int offset);
