/*
 * Answers the schedule window's questions from plain values and st_Schedule fields alone, keeping
 * no state, so each call stands by itself.
 */
#include "office/ScheduleEditorRules.h"

#include "office/CLunarCalendar.h"
#include "office/CSchduleTipThread.h"

namespace {

constexpr const wchar_t* kWeekdayNames[] = {L"周日", L"周一", L"周二", L"周三", L"周四", L"周五", L"周六"};
// The suffix of each day of the recent page, from three days before today to three after.
constexpr const wchar_t* kRecentSuffixes[] = {L"",       L"(前天)", L"(昨天)", L"(今天)",
                                              L"(明天)", L"(后天)", L""};

}  // namespace

const wchar_t* ScheduleEditorRules::WeekdayName(int dayOfWeek) {
    return dayOfWeek >= 0 && dayOfWeek < 7 ? kWeekdayNames[dayOfWeek] : L"";
}

std::wstring ScheduleEditorRules::RecentHeaderText(int offset, int dayOfWeek) {
    std::wstring text = WeekdayName(dayOfWeek);
    if (offset >= -kRecentDaysBefore && offset <= kRecentDaysAfter) {
        // Offsets start at -3, so adding 3 gives the index: -2 picks entry 1 (前天), 0 picks entry 3
        // (今天).
        text += kRecentSuffixes[offset + kRecentDaysBefore];
    }
    return text;
}

bool ScheduleEditorRules::HasRepeatedAdvance(const st_Schedule& s) {
    const int shown[] = {s.sch_call2, s.sch_call3, s.sch_call4};
    for (int i = 0; i < 3; ++i) {
        // A negative slot is not shown and cannot clash. With sch_call1 = 5 and slots -1, 10, 10
        // the first slot is skipped, 10 differs from 5, and the pair of tens gives true.
        if (shown[i] < 0) {
            continue;
        }
        if (shown[i] == s.sch_call1) {
            return true;
        }
        for (int j = i + 1; j < 3; ++j) {
            if (shown[j] == shown[i]) {
                return true;
            }
        }
    }
    return false;
}

bool ScheduleEditorRules::LunarRepeatOutOfRange(const st_Schedule& s) {
    return s.sch_repeat == CSchduleTipThread::kRepeatLunarYearly &&
           !CLunarCalendar::IsSupportedDate(s.sch_year, s.sch_month, s.sch_day);
}
