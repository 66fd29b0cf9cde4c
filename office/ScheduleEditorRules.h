// The schedule window's rules that need no window: the weekday names and day heads of the recent page,
// the check for reminders set twice, and the refusal of a lunar repeat outside the lunar tables. Pure.
#pragma once

#include <string>

#include "recordstore/RecordTypes.h"

class ScheduleEditorRules {
public:
    // The recent page covers today and three days either side.
    static constexpr int kRecentDaysBefore = 3;
    static constexpr int kRecentDaysAfter = 3;
    static constexpr const wchar_t* kEmptyTitleNotice = L"请输入日程提醒事件的标题!";
    static constexpr const wchar_t* kRepeatedAdvanceNotice = L"日程提醒有相同的提前设置，到时只会提醒一次。";
    static constexpr const wchar_t* kLunarOutOfRangeNotice =
        L"农历只支持1901年至2050年的日期，请选择其他日期或重复方式。";

    // "周日" .. "周六" for a day of the week 0-6 (Sunday first).
    static const wchar_t* WeekdayName(int dayOfWeek);
    // The head of a day of the recent page, `offset` days from today (-3 .. +3).
    static std::wstring RecentHeaderText(int offset, int dayOfWeek);
    // True when a shown reminder slot repeats the first one or another shown slot.
    static bool HasRepeatedAdvance(const st_Schedule& schedule);
    // True when the schedule repeats by the lunar calendar on a date the tables do not cover.
    static bool LunarRepeatOutOfRange(const st_Schedule& schedule);
};
