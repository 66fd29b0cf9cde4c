// The injectable clock. Real mode reads CLOCK_MONOTONIC for ticks and CLOCK_REALTIME for the wall clock;
// manual mode holds both still until a test advances them. Switching modes never moves the tick count
// backwards, because callers subtract tick counts to measure intervals.
#include "win32/clock.h"

#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Serves Win32 and C time calls from one process-wide clock state guarded by a mutex. Readers lock
// that state, take a millisecond value, then convert it outside the lock into tick counts,
// SYSTEMTIME, FILETIME or seconds. Mode changes rewrite the state under the lock and call the
// registered listeners after releasing it. Calendar work goes through milliseconds since 1970 as
// the common form, with local time obtained by adding the time zone's offset to that number.
constexpr int64_t kFileTimeTicksPerMs = 10000;
// Milliseconds from 1601-01-01 (the FILETIME epoch) to 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetMs = 11644473600000LL;
// The year range keeps converted values within 63 bits: the end of year 30827 still leaves the top
// bit of a FILETIME clear, the bit FileTimeToSystemTime rejects.
constexpr int kMinFileTimeYear = 1601;
constexpr int kMaxFileTimeYear = 30827;

// The lock covers the fields below it. The manual values count only while manual is true, and
// tickOffsetMs only while it is false.
struct ClockState {
    std::mutex lock;
    bool manual = false;
    int64_t manualEpochMs = 0;
    uint64_t manualTickMs = 0;
    // Real mode: tick = monotonic milliseconds + tickOffsetMs.
    int64_t tickOffsetMs = 0;
    int nextListenerId = 1;
    std::map<int, std::function<void()>> listeners;
};

ClockState& State() {
    // Never destroyed: threads may read the clock while the process exits.
    static ClockState* state = new ClockState;
    return *state;
}

int64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t RealEpochMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

uint64_t TickLocked(const ClockState& s) {
    // The caller must hold the lock, because mode, held tick and offset have to be read as one
    // consistent set.
    return s.manual ? s.manualTickMs : uint64_t(MonotonicMs() + s.tickOffsetMs);
}

// Must be called with the lock released: it takes the lock itself, and std::mutex is not
// recursive.
void NotifyListeners() {
    std::vector<std::function<void()>> listeners;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        for (auto& entry : State().listeners)
            listeners.push_back(entry.second);
    }
    // Callbacks run on a copy, outside the lock, so they may read the clock or add and remove
    // listeners without deadlock. A listener removed after the copy was made can still be called
    // once.
    for (auto& listener : listeners)
        listener();
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of a year and month lengths
    // follow one formula. For 1970-01-01, y becomes 1969, era 4, yoe 369 and doy 306, so doe is
    // 135080 and 584388 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    // The adjustment before dividing rounds the 400-year era down for negative day numbers, which
    // keeps doe within 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = int64_t(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be within 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

void EpochMsToSystemTime(int64_t epochMs, SYSTEMTIME* st) {
    // Rounds down to the day, so instants before 1970 keep a non-negative time of day: -1 ms gives
    // day -1 and 86399999 ms, which is 23:59:59.999 on 1969-12-31.
    int64_t days = epochMs >= 0 ? epochMs / 86400000 : -((-epochMs + 86399999) / 86400000);
    int64_t msOfDay = epochMs - days * 86400000;
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, &y, &m, &d);
    st->wYear = WORD(y);
    st->wMonth = WORD(m);
    st->wDay = WORD(d);
    // 1970-01-01 was a Thursday (4).
    st->wDayOfWeek = WORD(((days % 7) + 7 + 4) % 7);
    st->wHour = WORD(msOfDay / 3600000);
    st->wMinute = WORD(msOfDay / 60000 % 60);
    st->wSecond = WORD(msOfDay / 1000 % 60);
    st->wMilliseconds = WORD(msOfDay % 1000);
}

int64_t FileTimeToEpochMs(const FILETIME* ft) {
    // Joins the halves in unsigned arithmetic; the division then drops what is below a
    // millisecond.
    uint64_t v = (uint64_t(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
    return int64_t(v / kFileTimeTicksPerMs) - kFileTimeEpochOffsetMs;
}

void EpochMsToFileTime(int64_t epochMs, FILETIME* ft) {
    // Epoch 0 becomes 11644473600000 * 10000 = 116444736000000000 ticks. Instants before 1601
    // would wrap in the unsigned cast.
    uint64_t v = uint64_t(epochMs + kFileTimeEpochOffsetMs) * kFileTimeTicksPerMs;
    ft->dwLowDateTime = DWORD(v & 0xFFFFFFFFu);
    ft->dwHighDateTime = DWORD(v >> 32);
}

// Offset of local time from UTC at a UTC instant, in seconds (the process's TZ).
long LocalOffsetAtUtc(int64_t epochSeconds) {
    time_t t = time_t(epochSeconds);
    tm local{};
    // A failed lookup counts as UTC, so callers need no error path.
    if (!localtime_r(&t, &local))
        return 0;
    return local.tm_gmtoff;
}

}  // namespace

namespace win32 {
namespace clock {

int64_t NowEpochMs() {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.manual ? s.manualEpochMs : RealEpochMs();
}

int64_t Now() {
    int64_t ms = NowEpochMs();
    // Rounds down rather than towards zero: -1500 ms gives -(2499 / 1000) = -2 seconds.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

uint64_t TickMs() {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return TickLocked(s);
}

void SetManual(int64_t epochSeconds, int milliseconds) {
    {
        ClockState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        // The tick must be captured before manual is set, or TickLocked would return the old held
        // value. Only the wall clock jumps; a tick of 5000 stays 5000.
        s.manualTickMs = TickLocked(s);
        s.manualEpochMs = epochSeconds * 1000 + milliseconds;
        s.manual = true;
    }
    NotifyListeners();
}

void Advance(uint64_t milliseconds) {
    {
        ClockState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.manual) {
            // Advancing a running clock stops it first, so the step is exact.
            s.manualTickMs = TickLocked(s);
            s.manualEpochMs = RealEpochMs();
            s.manual = true;
        }
        // Both clocks move by the same step, so tick intervals and wall-clock intervals agree in
        // manual mode.
        s.manualTickMs += milliseconds;
        s.manualEpochMs += int64_t(milliseconds);
    }
    NotifyListeners();
}

void ResetToReal() {
    {
        ClockState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.manual) {
            int64_t real = MonotonicMs();
            // Chooses the offset that makes the first real tick equal the held one: held 9000 with
            // monotonic 4000 gives 5000, while held 5000 with monotonic 8000 gives -3000.
            s.tickOffsetMs = int64_t(s.manualTickMs) - real;
            s.manual = false;
        }
    }
    NotifyListeners();
}

bool IsManual() {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.manual;
}

// Returns the id that RemoveChangeListener needs; ids start at 1. Registering does not call the
// listener.
int AddChangeListener(std::function<void()> onChange) {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    int id = s.nextListenerId++;
    s.listeners[id] = std::move(onChange);
    return id;
}

void RemoveChangeListener(int id) {
    ClockState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.listeners.erase(id);
}

}  // namespace clock
}  // namespace win32

WIN32_API DWORD GetTickCount(void) {
    // Keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days. Unsigned
    // subtraction of two counts still gives the right interval across one wrap.
    return DWORD(win32::clock::TickMs() & 0xFFFFFFFFu);
}

WIN32_API ULONGLONG GetTickCount64(void) {
    return win32::clock::TickMs();
}

WIN32_API DWORD timeGetTime(void) {
    return GetTickCount();
}

WIN32_API UINT timeBeginPeriod(UINT uPeriod) {
    // Only the range is checked; no timer resolution is stored or changed, so begin and end calls
    // need no pairing here.
    return uPeriod >= 1 && uPeriod <= 1000 ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

WIN32_API UINT timeEndPeriod(UINT uPeriod) {
    return timeBeginPeriod(uPeriod);
}

WIN32_API void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (lpSystemTime)
        EpochMsToSystemTime(win32::clock::NowEpochMs(), lpSystemTime);
}

WIN32_API void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime)
        return;
    int64_t ms = win32::clock::NowEpochMs();
    // The offset lookup takes whole seconds, rounded down as in Now so that instants before 1970
    // fall in the right second.
    int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    EpochMsToSystemTime(ms + int64_t(LocalOffsetAtUtc(seconds)) * 1000, lpSystemTime);
}

WIN32_API void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
    if (lpSystemTimeAsFileTime)
        EpochMsToFileTime(win32::clock::NowEpochMs(), lpSystemTimeAsFileTime);
}

WIN32_API BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME lpFileTime) {
    if (!st || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The month test comes before DaysInMonth and short-circuits, which protects the table lookup.
    // 1900-02-29 is refused because 1900 is not a leap year. The day of week is not looked at.
    if (st->wYear < kMinFileTimeYear || st->wYear > kMaxFileTimeYear || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay);
    int64_t ms = days * 86400000 + st->wHour * 3600000LL + st->wMinute * 60000LL + st->wSecond * 1000LL +
                 st->wMilliseconds;
    EpochMsToFileTime(ms, lpFileTime);
    return TRUE;
}

WIN32_API BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
    if (!lpFileTime || !lpSystemTime || (lpFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EpochMsToSystemTime(FileTimeToEpochMs(lpFileTime), lpSystemTime);
    return TRUE;
}

WIN32_API BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
    if (!lpFileTime || !lpLocalFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t ms = FileTimeToEpochMs(lpFileTime);
    EpochMsToFileTime(ms + int64_t(LocalOffsetAtUtc(ms / 1000)) * 1000, lpLocalFileTime);
    return TRUE;
}

WIN32_API BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
    if (!lpLocalFileTime || !lpFileTime) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t localMs = FileTimeToEpochMs(lpLocalFileTime);
    // The offset at the local instant, looked up at its nearest UTC guess.
    long offset = LocalOffsetAtUtc(localMs / 1000);
    // The second lookup corrects the first near a clock change. In a zone going from UTC-5 to
    // UTC-4 at 07:00 UTC, local 03:30 first finds -5 hours, which points at 08:30 UTC; there the
    // offset is -4, so the result is 07:30 UTC.
    offset = LocalOffsetAtUtc(localMs / 1000 - offset);
    EpochMsToFileTime(localMs - int64_t(offset) * 1000, lpFileTime);
    return TRUE;
}

WIN32_API LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    uint64_t x = (uint64_t(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    uint64_t y = (uint64_t(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Interposed over the C library's time(): callers anywhere in the process that link this library before
// libc read the injectable clock.
extern "C" __attribute__((visibility("default"))) time_t time(time_t* timer) noexcept {
    time_t now = time_t(win32::clock::Now());
    if (timer)
        *timer = now;
    return now;
}

WIN32_API __time64_t _time64(__time64_t* timer) {
    __time64_t now = win32::clock::Now();
    if (timer)
        *timer = now;
    return now;
}

WIN32_API __time64_t _mktime64(struct tm* timeptr) {
    // Conversion uses the process time zone through mktime, which also normalises the caller's
    // struct; the injectable clock plays no part.
    return timeptr ? __time64_t(mktime(timeptr)) : -1;
}
