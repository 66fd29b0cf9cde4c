// The one injectable clock: GetTickCount, timeGetTime, GetLocalTime, GetSystemTime, time; test control.
// Every time the system reads (tick counts, wall-clock time, the C library's time(), window timers,
// idle time) comes from here, so tests can stop the clock and move it on without sleeping.
#pragma once

#include "win32/types.h"

#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

WIN32_API DWORD GetTickCount(void);
WIN32_API ULONGLONG GetTickCount64(void);
WIN32_API DWORD timeGetTime(void);
WIN32_API UINT timeBeginPeriod(UINT uPeriod);
WIN32_API UINT timeEndPeriod(UINT uPeriod);

WIN32_API void GetSystemTime(LPSYSTEMTIME lpSystemTime);
WIN32_API void GetLocalTime(LPSYSTEMTIME lpSystemTime);
WIN32_API void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
WIN32_API BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
WIN32_API BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
WIN32_API BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
WIN32_API BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
WIN32_API LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// The C run-time's 64-bit time calls, on the same clock as time().
typedef int64_t __time64_t;
struct tm;
WIN32_API __time64_t _time64(__time64_t* timer);
WIN32_API __time64_t _mktime64(struct tm* timeptr);

#ifdef __cplusplus
#include <cstdint>
#include <functional>

// The C++ side of the stand-in (test control and hooks for other parts of the platform).
#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

namespace win32 {
namespace clock {

// Wall-clock time now, in milliseconds since 1970-01-01 UTC (what time() and GetSystemTime read).
WIN32_CXX_API int64_t NowEpochMs();
// Wall-clock time now, in seconds since 1970-01-01 UTC; the same value time() returns.
WIN32_CXX_API int64_t Now();
// Milliseconds since the clock started; the 64-bit source of GetTickCount.
WIN32_CXX_API uint64_t TickMs();

// Stops the clock at the given wall-clock time. The tick count keeps its current value and from then
// on moves only with Advance.
WIN32_CXX_API void SetManual(int64_t epochSeconds, int milliseconds = 0);
// Moves a stopped clock on; wakes every thread waiting for messages so that due timers fire.
WIN32_CXX_API void Advance(uint64_t milliseconds);
// Back to the real clock (the tick count continues from its current value).
WIN32_CXX_API void ResetToReal();
WIN32_CXX_API bool IsManual();

// Other parts of the platform that wait for time (message loops, timed waits) hear of every change
// of a stopped clock here. The callback runs on the thread that changed the clock, with no lock held.
WIN32_CXX_API int AddChangeListener(std::function<void()> onChange);
WIN32_CXX_API void RemoveChangeListener(int id);

}  // namespace clock
}  // namespace win32
#endif
