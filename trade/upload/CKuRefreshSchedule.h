// When the stock auto-refresh is due: at the fixed times of day, or every interval counted from a start
// time, day by day. Check runs over every minute since the last one it checked, so a late wake still
// sends the refresh (late), and a minute is never checked twice.
#pragma once

#include <cstdint>

#include "recordstore/RecordTypes.h"

class CKuRefreshSchedule {
public:
    // The schedule a user without a stored one starts from.
    static st_AutoRefresh Defaults();
    // Due in the local minute (hour, minute) of a day.
    static bool IsDue(const st_AutoRefresh& schedule, int hour, int minute);

    explicit CKuRefreshSchedule(const st_AutoRefresh& schedule) : m_schedule(schedule) {}
    // True when a refresh is due in any minute after the last one checked up to now (seconds since 1970,
    // read as local time); the first call checks now's minute alone. At most a day is looked back on.
    bool Check(int64_t now);

private:
    static constexpr int64_t kNoMinute = INT64_MIN;
    static constexpr int64_t kMaxCatchUpMinutes = 24 * 60;

    st_AutoRefresh m_schedule;
    int64_t m_lastMinute = kNoMinute;
};
