/*
 * Decides when a refresh is due by walking the local minutes since the last call and testing them
 * against the schedule. IsDue judges one minute without state, while Check remembers the last
 * minute it covered.
 */
#include "trade/upload/CKuRefreshSchedule.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int64_t kSecondsPerMinute = 60;

// Rounds down for negative times too: -1 second gives minute -1, where plain division would give
// 0.
int64_t MinuteOf(int64_t seconds) {
    return seconds >= 0 ? seconds / kSecondsPerMinute
                        : -((-seconds + kSecondsPerMinute - 1) / kSecondsPerMinute);
}

}  // namespace

st_AutoRefresh CKuRefreshSchedule::Defaults() {
    st_AutoRefresh s;
    s.Hour1 = 8;
    s.Hour2 = 10;
    s.Hour3 = 12;
    s.Hour4 = 14;
    s.Hour5 = 15;
    s.Hour6 = 16;
    s.InterHour = 8;
    s.InterMinute = 0;
    s.InterTime = 120;
    s.Type = 1;
    s.IsRun = 0;
    return s;
}

bool CKuRefreshSchedule::IsDue(const st_AutoRefresh& s, int hour, int minute) {
    if (s.Type == 0) {
        const int times[6][2] = {{s.Hour1, s.Minute1}, {s.Hour2, s.Minute2}, {s.Hour3, s.Minute3},
                                 {s.Hour4, s.Minute4}, {s.Hour5, s.Minute5}, {s.Hour6, s.Minute6}};
        for (const auto& t : times) {
            if (t[0] == hour && t[1] == minute)
                return true;
        }
        return false;
    }
    if (hour < s.InterHour || s.InterTime <= 0)
        return false;
    // With a start of 8:00 and 120 minutes, 10:00 gives 120 and is due; 8:00 itself gives 0 and is
    // not. The count starts afresh each day.
    const int elapsed = (hour - s.InterHour) * 60 + (minute - s.InterMinute);
    return elapsed > 0 && elapsed % s.InterTime == 0;
}

bool CKuRefreshSchedule::Check(int64_t now) {
    const int64_t nowMinute = MinuteOf(now);
    int64_t first = nowMinute;
    if (m_lastMinute != kNoMinute) {
        // A clock set back checks nothing again; a wake after a long sleep looks back a day at most.
        if (nowMinute <= m_lastMinute)
            return false;
        // After a gap of 5000 minutes only the latest 1440 are walked.
        first = std::max(m_lastMinute + 1, nowMinute - kMaxCatchUpMinutes + 1);
    }
    // Moved on before the loop, so several due minutes in one gap yield a single true.
    m_lastMinute = nowMinute;
    for (int64_t minute = first; minute <= nowMinute; ++minute) {
        const time_t t = static_cast<time_t>(minute * kSecondsPerMinute);
        struct tm local {};
        if (localtime_r(&t, &local) != nullptr && IsDue(m_schedule, local.tm_hour, local.tm_min))
            return true;
    }
    return false;
}
