// The repeat rules of schedules and the due rule of their reminders.
#include <time.h>

#include "office/CLunarCalendar.h"
#include "office/CSchduleTipThread.h"

namespace {

// Seconds before the event, by advance code. Code 7 is two weeks, not one: the editor's item says so.
constexpr int kAdvanceSeconds[] = {0, 300, 900, 1800, 3600, 86400, 172800, 1209600};
constexpr int kAdvanceCodeCount = sizeof(kAdvanceSeconds) / sizeof(kAdvanceSeconds[0]);

const wchar_t* const kWeeklyTexts[7] = {L" 每周日", L" 每周一", L" 每周二", L" 每周三",
                                        L" 每周四", L" 每周五", L" 每周六"};

constexpr int kSaturday = 6;
constexpr int kSunday = 0;

int WeekdayOf(int year, int month, int day) {
    return CLunarCalendar::DayOfWeek(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                     static_cast<uint16_t>(day));
}

// Lunar month and day of a date the tables cover; false for any other date.
bool LunarMonthDay(int year, int month, int day, int& lunarMonth, int& lunarDay) {
    if (!CLunarCalendar::IsSupportedDate(year, month, day)) {
        return false;
    }
    uint16_t ly = 0, lm = 0, ld = 0;
    CLunarCalendar::SolarToLunar(static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                                 static_cast<uint16_t>(day), ly, lm, ld);
    lunarMonth = lm;
    lunarDay = ld;
    return lm != 0;
}

}  // namespace

CSchduleTipThread::DayFacts CSchduleTipThread::FactsOf(int year, int month, int day, bool withLunar) {
    DayFacts facts;
    facts.year = year;
    facts.month = month;
    facts.day = day;
    facts.valid = CLunarCalendar::IsValidDate(year, month, day);
    facts.weekday = facts.valid ? WeekdayOf(year, month, day) : -1;
    facts.lunar = withLunar && LunarMonthDay(year, month, day, facts.lunarMonth, facts.lunarDay);
    return facts;
}

// The date part of a repeat rule: does the kind, anchored at the schedule's date, match the date?
// Kinds 3 and 4 compare the day numbers as they are, so a monthly schedule on the 31st falls only in
// months of 31 days and a yearly one on 29 February only in leap years, as users have come to expect.
// The lunar facts are needed for kind 5 only.
bool CSchduleTipThread::KindMatches(int kind, const st_Schedule& s, const DayFacts& event,
                                    const DayFacts& date) {
    switch (kind) {
        case kRepeatOnce:
            return date.year == s.sch_year && date.month == s.sch_month && date.day == s.sch_day;
        case kRepeatDaily:
            return true;
        case kRepeatWeekly:
            return event.valid && date.weekday == event.weekday;
        case kRepeatMonthly:
            return date.day == s.sch_day;
        case kRepeatYearly:
            return date.month == s.sch_month && date.day == s.sch_day;
        case kRepeatLunarYearly:
            // Lunar months carry no leap flag, so the same day of a leap month of that number matches too.
            return event.lunar && date.lunar && event.lunarMonth == date.lunarMonth &&
                   event.lunarDay == date.lunarDay;
        case kRepeatWeekend:
            return date.weekday == kSaturday || date.weekday == kSunday;
        default:
            return false;
    }
}

namespace {

bool KindMatchesDate(int kind, const st_Schedule& s, int year, int month, int day) {
    const bool lunar = kind == CSchduleTipThread::kRepeatLunarYearly;
    return CSchduleTipThread::KindMatches(
        kind, s, CSchduleTipThread::FactsOf(s.sch_year, s.sch_month, s.sch_day, lunar),
        CSchduleTipThread::FactsOf(year, month, day, lunar));
}

}  // namespace

int CSchduleTipThread::AdvanceSeconds(int code) {
    return code >= 0 && code < kAdvanceCodeCount ? kAdvanceSeconds[code] : -1;
}

ReminderTime CSchduleTipThread::LocalTimeOf(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    ReminderTime result;
    if (localtime_r(&t, &local) == nullptr) {
        return result;
    }
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    return result;
}

bool CSchduleTipThread::ReminderTargetTime(int64_t now, int code, ReminderTime& target) {
    const int advance = AdvanceSeconds(code);
    if (advance < 0) {
        return false;
    }
    target = LocalTimeOf(now + advance);
    return true;
}

CSchduleTipThread::MinuteTargets CSchduleTipThread::TargetsOf(int64_t now) {
    MinuteTargets targets;
    for (int code = 0; code < kAdvanceCodes; ++code) {
        ReminderTargetTime(now, code, targets.at[code]);
    }
    return targets;
}

bool CSchduleTipThread::IsReminderDue(int repeatKind, const st_Schedule& s, int64_t now) {
    return IsReminderDue(repeatKind, s, TargetsOf(now));
}

bool CSchduleTipThread::IsReminderDue(int repeatKind, const st_Schedule& s, const MinuteTargets& targets) {
    if (repeatKind < kRepeatOnce || repeatKind > kRepeatWeekend) {
        return false;
    }
    for (int code : {s.sch_call1, s.sch_call2, s.sch_call3, s.sch_call4}) {
        if (code < 0 || code >= kAdvanceCodes) {
            continue;  // an empty slot, or a code the editor never writes
        }
        const ReminderTime& t = targets.at[code];
        if (t.hour == s.sch_hours && t.minute == s.sch_minute &&
            KindMatchesDate(repeatKind, s, t.year, t.month, t.day)) {
            return true;
        }
    }
    return false;
}

bool CSchduleTipThread::FallsOnDate(const st_Schedule& s, int year, int month, int day) {
    const bool lunar = s.sch_repeat == kRepeatLunarYearly;
    return FallsOn(s, FactsOf(s.sch_year, s.sch_month, s.sch_day, lunar), FactsOf(year, month, day, lunar));
}

bool CSchduleTipThread::FallsOn(const st_Schedule& s, const DayFacts& event, const DayFacts& date) {
    if (date.year == s.sch_year && date.month == s.sch_month && date.day == s.sch_day) {
        return true;
    }
    return KindMatches(s.sch_repeat, s, event, date);
}

std::wstring CSchduleTipThread::RepeatItemText(const st_Schedule& s) {
    switch (s.sch_repeat) {
        case kRepeatWeekly:
            if (!CLunarCalendar::IsValidDate(s.sch_year, s.sch_month, s.sch_day)) {
                return std::wstring();
            }
            return kWeeklyTexts[WeekdayOf(s.sch_year, s.sch_month, s.sch_day)];
        case kRepeatMonthly:
            return L" 每月" + std::to_wstring(s.sch_day) + L"号";
        case kRepeatYearly:
            return L" 每年" + std::to_wstring(s.sch_month) + L"月" + std::to_wstring(s.sch_day) + L"号";
        case kRepeatLunarYearly: {
            int lunarMonth = 0, lunarDay = 0;
            if (!LunarMonthDay(s.sch_year, s.sch_month, s.sch_day, lunarMonth, lunarDay)) {
                return std::wstring();
            }
            return L" 每年农历" + std::to_wstring(lunarMonth) + L"月" + std::to_wstring(lunarDay) + L"号";
        }
        default:
            return std::wstring();
    }
}
