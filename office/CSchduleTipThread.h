// The process-wide schedule reminder worker: it caches the signed-in user's schedules, checks them
// against the synchronised clock once a minute and posts the main window a message for every reminder
// that is due. It also keeps the snoozed reminders. The repeat and reminder rules are static members
// that the calendar windows use as well (CSchduleTipThread_Rules.cpp).
//
// The cache and the snooze list are shared with the UI thread under one lock. Records handed out by
// FindSchedule and GetSchedulesOnDate stay valid until the next LoadSchedules, which only the UI thread
// calls.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "foundation/CStopWait.h"
#include "foundation/CThread.h"
#include "office/SnoozeReminder.h"
#include "recordstore/RecordTypes.h"
#include "foundation/ProgramMessages.h"

// A local date and time of day to the minute.
struct ReminderTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

class CSchduleTipThread : public CThread {
public:
    // Repeat kinds; the value is also the item index of the editor's repeat choice.
    enum RepeatKind {
        kRepeatOnce = 0,
        kRepeatDaily = 1,
        kRepeatWeekly = 2,
        kRepeatMonthly = 3,
        kRepeatYearly = 4,
        kRepeatLunarYearly = 5,
        kRepeatWeekend = 6,
    };
    static constexpr int kEmptySlot = -1;
    static constexpr DWORD kTickPeriodMs = 60000;
    // A late wake checks the minutes it slept through, up to this far back.
    static constexpr int64_t kCatchUpMinutes = 24 * 60;

    using ClockSource = int64_t (*)();

    CSchduleTipThread();
    ~CSchduleTipThread() override;

    // The one instance the program uses, built on first use (the entry function starts it).
    static CSchduleTipThread& Instance();

    // Resets the stop event and starts the worker; StopWorker signals it and waits for the worker.
    void StartWorker();
    void StopWorker();

    // The window that receives ProgramMessage::kScheduleDue (the main window); nothing is posted without one.
    void SetNotifyWindow(HWND hwnd);
    // Seconds since 1970 (UTC) of the synchronised clock; the platform clock until set. Read without a lock.
    void SetClockSource(ClockSource clock);
    // The synchronised clock's seconds since 1970, which the schedule windows take their today from.
    int64_t Now() const { return m_clock.load()(); }

    // Replaces the cache with the store's schedules (none when the store has none or fails).
    void LoadSchedules();
    st_Schedule* FindSchedule(int id);
    // Appends every cached schedule that falls on the date, in cache order.
    void GetSchedulesOnDate(int year, int month, int day, std::vector<st_Schedule*>& out);
    // The days of the month (bit d for day d) on which at least one cached schedule falls; linear in
    // the schedules, with each date's lunar facts worked out once.
    uint32_t DaysWithSchedules(int year, int month);
    // The file in which the worker notes the last minute it checked, so that the next start can tell
    // which reminders came due while the program was closed; empty for none.
    void SetCheckpointPath(const std::string& path);
    // The schedules whose reminders came due after the noted minute up to now (at most kCatchUpMinutes
    // back), each once, in cache order; the worker goes on after now, so none of them fires again. With
    // no note, none: the note starts now.
    std::vector<int> TakeMissedReminders(int64_t now);
    // Postpones a reminder of the schedule by the minutes, from the synchronised clock's local time.
    void AddSnoozeReminder(int id, int minutes);
    size_t SnoozeCount();

    // One check: every minute not yet checked up to now (at most kCatchUpMinutes back), then the snoozes
    // whose time has come. The worker calls it once a minute; tests call it with their own clock.
    void Tick(int64_t now);

    unsigned Run() override;

    // ---- Rules (pure) ----
    // Seconds before the event that an advance code 0-7 fires; -1 for any other code (an empty slot).
    static int AdvanceSeconds(int code);
    // The local time of now + the code's advance; false for a code outside 0-7.
    static bool ReminderTargetTime(int64_t now, int code, ReminderTime& target);
    static ReminderTime LocalTimeOf(int64_t seconds);
    // True when one of the schedule's reminder slots is due in the minute of now under the repeat kind.
    static bool IsReminderDue(int repeatKind, const st_Schedule& schedule, int64_t now);
    // The local target times of one minute for every advance code, worked out once for all schedules.
    static constexpr int kAdvanceCodes = 8;
    struct MinuteTargets {
        ReminderTime at[kAdvanceCodes];
    };
    static MinuteTargets TargetsOf(int64_t now);
    static bool IsReminderDue(int repeatKind, const st_Schedule& schedule, const MinuteTargets& targets);
    // True when the schedule falls on the date: its own date, and the dates its repeat kind matches.
    static bool FallsOnDate(const st_Schedule& schedule, int year, int month, int day);
    // What the repeat rules ask of a date, worked out once: its weekday and, when asked for, its lunar
    // month and day (lunar false outside the tables).
    struct DayFacts {
        int year = 0;
        int month = 0;
        int day = 0;
        bool valid = false;
        int weekday = -1;
        bool lunar = false;
        int lunarMonth = 0;
        int lunarDay = 0;
    };
    static DayFacts FactsOf(int year, int month, int day, bool withLunar);
    // The date part of the repeat kind, from the facts of the schedule's own date and of the date.
    static bool KindMatches(int kind, const st_Schedule& schedule, const DayFacts& event,
                            const DayFacts& date);
    // FallsOnDate from the facts: the schedule's own date, and the dates its repeat kind matches.
    static bool FallsOn(const st_Schedule& schedule, const DayFacts& event, const DayFacts& date);
    // The repeat item text for kinds 2-5 (" 每周三", " 每月5号" ...); empty for the kinds whose text comes
    // from the skin, and for a kind 5 schedule whose date the lunar calendar does not cover.
    static std::wstring RepeatItemText(const st_Schedule& schedule);

private:
    bool WaitForNextTick();
    void CheckMinute(int64_t minute);
    void FireDueSnoozes(int64_t now);
    void Post(int scheduleId);
    void ClearCache();
    void NoteCheckedMinute(int64_t minute);
    int64_t ReadCheckpoint() const;

    CRITICAL_SECTION m_lock;
    std::list<st_Schedule*> m_schedules;
    std::list<SnoozeReminder> m_snoozes;
    // The last minute (seconds / 60) a tick checked; kNoMinute before the first tick.
    static constexpr int64_t kNoMinute = INT64_MIN;
    int64_t m_lastCheckedMinute = kNoMinute;
    std::string m_checkpointPath;
    int64_t m_notedMinute = kNoMinute;

    // The stop event, with a minute wait that follows the injected clock.
    CStopWait m_wait;
    uint64_t m_nextTickMs = 0;  // tick count of the next check

    std::atomic<HWND> m_notifyWindow{nullptr};
    std::atomic<ClockSource> m_clock;
};
