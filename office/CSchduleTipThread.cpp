/*
 * Watches the cached schedules on a worker thread and posts kScheduleDue with the schedule's id to
 * the notify window when one is due. Each wake runs Tick, which checks the minutes since the last
 * check and then the snoozed reminders. The last checked minute is also kept in a checkpoint file,
 * from which TakeMissedReminders finds what came due while the program was closed. m_lock guards
 * the cache, the snoozes and the minute marks; the window and the clock are swapped without it.
 */
#include "office/CSchduleTipThread.h"

#include <win32/clock.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "office/CLunarCalendar.h"
#include "win32/CAutoMutex.h"
#include "recordstore/RecordStore.h"
#include "foundation/ProgramMessages.h"

namespace {

constexpr int64_t kSecondsPerMinute = 60;

int64_t MinuteOf(int64_t seconds) {
    // Floor division, so instants before 1970 still land in their own minute.
    return seconds >= 0 ? seconds / kSecondsPerMinute
                        : -((-seconds + kSecondsPerMinute - 1) / kSecondsPerMinute);
}

// Orders local times to the minute: later times give larger keys.
int64_t TimeKey(int year, int month, int day, int hour, int minute) {
    // Two decimal digits per field: 2024-03-05 09:07 becomes 202403050907.
    return ((((static_cast<int64_t>(year) * 100 + month) * 100 + day) * 100 + hour) * 100) + minute;
}

}  // namespace

CSchduleTipThread::CSchduleTipThread() : CThread(L"ScheduleTip"), m_clock(&win32::clock::Now) {
    InitializeCriticalSection(&m_lock);
}

CSchduleTipThread::~CSchduleTipThread() {
    // The worker has to end before the cache and the lock it uses are destroyed.
    if (GetHandle() != nullptr) {
        StopWorker();
    }
    ClearCache();
    DeleteCriticalSection(&m_lock);
}

CSchduleTipThread& CSchduleTipThread::Instance() {
    static CSchduleTipThread instance;
    return instance;
}

void CSchduleTipThread::StartWorker() {
    m_wait.Reset();
    // Set before the thread exists, so a clock moved right after StartWorker already counts.
    m_nextTickMs = GetTickCount64() + kTickPeriodMs;
    Start();
}

void CSchduleTipThread::StopWorker() {
    // The wait is stopped first so that Run can leave its loop; Join would otherwise wait for a
    // thread that keeps ticking.
    m_wait.Stop();
    Join();
    m_wait.Release();
}

void CSchduleTipThread::SetNotifyWindow(HWND hwnd) {
    m_notifyWindow.store(hwnd);
}

void CSchduleTipThread::SetClockSource(ClockSource clock) {
    m_clock.store(clock != nullptr ? clock : &win32::clock::Now);
}

void CSchduleTipThread::ClearCache() {
    for (st_Schedule* schedule : m_schedules) {
        delete schedule;
    }
    m_schedules.clear();
}

void CSchduleTipThread::LoadSchedules() {
    // Held over the whole reload, so the worker never walks a list whose entries are being
    // deleted.
    CAutoMutex guard(&m_lock);
    ClearCache();
    std::list<st_Schedule*> loaded;
    GetAllSchduleInfo(loaded);  // on failure the list stays empty and no reminder fires
    m_schedules.swap(loaded);
}

// The pointer still belongs to the cache: the next LoadSchedules deletes what it points to, so
// callers must not keep or free it.
st_Schedule* CSchduleTipThread::FindSchedule(int id) {
    CAutoMutex guard(&m_lock);
    for (st_Schedule* schedule : m_schedules) {
        if (schedule->Id == id) {
            return schedule;
        }
    }
    return nullptr;
}

void CSchduleTipThread::GetSchedulesOnDate(int year, int month, int day, std::vector<st_Schedule*>& out) {
    CAutoMutex guard(&m_lock);
    for (st_Schedule* schedule : m_schedules) {
        if (FallsOnDate(*schedule, year, month, day)) {
            out.push_back(schedule);
        }
    }
}

// Bit n of the result stands for day n, so bit 0 stays unused and day 31 is the top bit. An
// invalid month has no days and gives 0.
uint32_t CSchduleTipThread::DaysWithSchedules(int year, int month) {
    const int length =
        CLunarCalendar::IsValidDate(year, month, 1)
            ? CLunarCalendar::SolarMonthLength(static_cast<uint16_t>(year), static_cast<uint16_t>(month))
            : 0;
    // The facts of each day are worked out once, before the lock is taken, and then used for every
    // schedule.
    std::vector<DayFacts> days;
    uint32_t all = 0;
    for (int day = 1; day <= length; ++day) {
        days.push_back(FactsOf(year, month, day, true));
        all |= 1u << day;
    }
    uint32_t marked = 0;
    CAutoMutex guard(&m_lock);
    for (const st_Schedule* s : m_schedules) {
        // Once every day is marked, further schedules cannot change the result.
        if (marked == all) {
            break;
        }
        const DayFacts event =
            FactsOf(s->sch_year, s->sch_month, s->sch_day, s->sch_repeat == kRepeatLunarYearly);
        for (const DayFacts& date : days) {
            const uint32_t bit = 1u << date.day;
            if ((marked & bit) == 0 && FallsOn(*s, event, date)) {
                marked |= bit;
            }
        }
    }
    return marked;
}

void CSchduleTipThread::AddSnoozeReminder(int id, int minutes) {
    // Negative minutes count as 0. The time is kept to the minute: five minutes from 09:07:50 is
    // stored as 09:12, so the first tick from 09:12:00 on fires it.
    const int64_t fireAt = m_clock.load()() + static_cast<int64_t>(std::max(minutes, 0)) * kSecondsPerMinute;
    const ReminderTime local = LocalTimeOf(fireAt);
    SnoozeReminder entry;
    entry.year = local.year;
    entry.month = local.month;
    entry.day = local.day;
    entry.hour = local.hour;
    entry.minute = local.minute;
    entry.id = id;
    CAutoMutex guard(&m_lock);
    m_snoozes.push_back(entry);
}

size_t CSchduleTipThread::SnoozeCount() {
    CAutoMutex guard(&m_lock);
    return m_snoozes.size();
}

void CSchduleTipThread::Post(int scheduleId) {
    HWND target = m_notifyWindow.load();
    if (target != nullptr) {
        // Posting returns at once. The caller holds m_lock here, and waiting for the window's
        // thread could deadlock if that thread were in FindSchedule.
        PostMessageW(target, ProgramMessage::kScheduleDue, static_cast<WPARAM>(scheduleId), 0);
    }
}

// Expects the caller to hold m_lock, as it walks the cache.
void CSchduleTipThread::CheckMinute(int64_t minute) {
    const MinuteTargets targets = TargetsOf(minute * kSecondsPerMinute);
    for (st_Schedule* schedule : m_schedules) {
        if (IsReminderDue(schedule->sch_repeat, *schedule, targets)) {
            Post(schedule->Id);
        }
    }
}

void CSchduleTipThread::FireDueSnoozes(int64_t now) {
    if (m_snoozes.empty()) {
        return;
    }
    const ReminderTime local = LocalTimeOf(now);
    const int64_t nowKey = TimeKey(local.year, local.month, local.day, local.hour, local.minute);
    // An entry whose minute a late wake skipped fires now rather than waiting forever.
    for (auto it = m_snoozes.begin(); it != m_snoozes.end();) {
        if (TimeKey(it->year, it->month, it->day, it->hour, it->minute) <= nowKey) {
            Post(it->id);
            it = m_snoozes.erase(it);
        } else {
            ++it;
        }
    }
}

void CSchduleTipThread::Tick(int64_t now) {
    CAutoMutex guard(&m_lock);
    const int64_t nowMinute = MinuteOf(now);
    int64_t first = nowMinute;
    if (m_lastCheckedMinute != kNoMinute) {
        if (nowMinute <= m_lastCheckedMinute) {
            // The clock went back (a correction from the server): minutes already checked are not checked
            // again, so no reminder fires twice. A jump back of more than the catch-up window starts over.
            first = m_lastCheckedMinute - nowMinute > kCatchUpMinutes ? nowMinute : nowMinute + 1;
        } else {
            // After minute 100, a tick in minute 103 checks 101 to 103. After a longer gap only
            // the last kCatchUpMinutes minutes are checked, the present one included.
            first = std::max(m_lastCheckedMinute + 1, nowMinute - kCatchUpMinutes + 1);
        }
    }
    for (int64_t minute = first; minute <= nowMinute; ++minute) {
        CheckMinute(minute);
    }
    // If the clock went back a little, nothing was checked and the later mark stays, so checking
    // resumes once the clock has passed it.
    if (first <= nowMinute) {
        m_lastCheckedMinute = nowMinute;
        NoteCheckedMinute(nowMinute);
    }
    FireDueSnoozes(now);
}

void CSchduleTipThread::SetCheckpointPath(const std::string& path) {
    CAutoMutex guard(&m_lock);
    m_checkpointPath = path;
    // Forgets the minute noted for the former path, so the next note first reads the new file.
    m_notedMinute = kNoMinute;
}

int64_t CSchduleTipThread::ReadCheckpoint() const {
    std::ifstream in(m_checkpointPath);
    long long minute = 0;
    // A missing or unreadable file counts as no checkpoint.
    return in >> minute ? static_cast<int64_t>(minute) : kNoMinute;
}

void CSchduleTipThread::NoteCheckedMinute(int64_t minute) {
    if (m_checkpointPath.empty()) {
        return;
    }
    if (m_notedMinute == kNoMinute) {
        m_notedMinute = ReadCheckpoint();
    }
    // A clock that went back notes nothing earlier: minutes noted as checked are never checked again.
    if (m_notedMinute != kNoMinute && minute <= m_notedMinute) {
        return;
    }
    // The minute goes into a side file that then takes the place of the real one, so a write
    // broken off midway leaves the former checkpoint whole.
    const std::string partial = m_checkpointPath + ".new";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << static_cast<long long>(minute) << "\n";
        if (!out) {
            return;
        }
    }
    // The user's own folder keeps its files to the user.
    ::chmod(partial.c_str(), 0600);
    // The minute counts as noted only after the rename succeeds; otherwise the next check tries
    // again.
    if (std::rename(partial.c_str(), m_checkpointPath.c_str()) == 0) {
        m_notedMinute = minute;
    }
}

// Needs the schedules and the checkpoint path set, and must come before the first Tick, which
// would note the present minute and leave nothing to find. Each id is returned once, in the order
// of its first missed minute.
std::vector<int> CSchduleTipThread::TakeMissedReminders(int64_t now) {
    CAutoMutex guard(&m_lock);
    std::vector<int> missed;
    const int64_t nowMinute = MinuteOf(now);
    const int64_t noted = m_checkpointPath.empty() ? kNoMinute : ReadCheckpoint();
    if (noted != kNoMinute && noted < nowMinute) {
        for (int64_t minute = std::max(noted + 1, nowMinute - kCatchUpMinutes + 1); minute <= nowMinute;
             ++minute) {
            const MinuteTargets targets = TargetsOf(minute * kSecondsPerMinute);
            for (const st_Schedule* schedule : m_schedules) {
                if (IsReminderDue(schedule->sch_repeat, *schedule, targets) &&
                    std::find(missed.begin(), missed.end(), schedule->Id) == missed.end()) {
                    missed.push_back(schedule->Id);
                }
            }
        }
    }
    // The present minute was part of the search, so it is marked as checked and Tick does not
    // report it a second time.
    if (m_lastCheckedMinute == kNoMinute || m_lastCheckedMinute < nowMinute) {
        m_lastCheckedMinute = nowMinute;
    }
    m_notedMinute = kNoMinute;
    NoteCheckedMinute(nowMinute);
    return missed;
}

bool CSchduleTipThread::WaitForNextTick() {
    if (!m_wait.WaitUntil(m_nextTickMs)) {
        return false;
    }
    // The checks keep to the grid of the first: a late wake does not push every later check back. A
    // wake a period or more late checks once (the catch-up covers the minutes) and rejoins the grid.
    const uint64_t nowMs = GetTickCount64();
    if (m_nextTickMs <= nowMs) {
        // Moves to the first grid point after now: with a period of 1000, a planned 5000 and a
        // wake at 7300, the next tick is at 8000.
        m_nextTickMs += ((nowMs - m_nextTickMs) / kTickPeriodMs + 1) * kTickPeriodMs;
    }
    return true;
}

unsigned CSchduleTipThread::Run() {
    while (WaitForNextTick()) {
        Tick(m_clock.load()());
    }
    return 0;
}
