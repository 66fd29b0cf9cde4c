/*
 * Turns a year and month into 42 dated cells, then a cell into mark-up and a colour, with no state
 * kept between calls. MonthCells comes first; CellText and CellColour read the date and tag it
 * wrote, and the tag alone tells them whether a cell belongs to the shown month. ArrowsFor works
 * apart from the cells, on the page and the shown year and month.
 */
#include "office/CalendarGrid.h"

#include <cwchar>

#include "office/CLunarCalendar.h"

namespace {

constexpr const wchar_t* kOtherMonthFormat = L"<f 1><c #cecac3>%d</c></f>";
constexpr const wchar_t* kWeekdayFormat = L"<f 1><c #555555>%d</c></f>";
constexpr const wchar_t* kWeekendFormat = L"<f 1><c #FF9366>%d</c></f>";
constexpr const wchar_t* kFestivalLine = L"<n><f 3><c #FF9300>%ls</c></f>";
constexpr const wchar_t* kLunarLine = L"<n><f 3><c #808080>%ls</c></f>";
constexpr const wchar_t* kSelectedFormat = L"<f 1><b><c #FFFFFF>%d</c></b></f>";
constexpr const wchar_t* kSelectedLine = L"<n><f 3><c #FFFFFF>%ls</c></f>";
constexpr int kSunday = 0;
constexpr int kSaturday = 6;

std::wstring Format(const wchar_t* format, int day) {
    wchar_t text[64];
    std::swprintf(text, 64, format, day);
    return text;
}

std::wstring Format(const wchar_t* format, const wchar_t* line) {
    wchar_t text[CLunarCalendar::kTextChars + 64];
    std::swprintf(text, sizeof text / sizeof text[0], format, line);
    return text;
}

}  // namespace

std::array<CalendarGrid::Cell, CalendarGrid::kCells> CalendarGrid::MonthCells(int year, int month) {
    std::array<Cell, kCells> cells{};
    int before = CLunarCalendar::DayOfWeek(uint16_t(year), uint16_t(month), 1);
    // A month that starts on a Sunday gets seven cells of the month before, not none. The longest
    // case is then 7 + 31 = 38, so the month fits and at least four cells remain for the next one.
    if (before == kSunday) {
        before = kCellsPerRow;
    }
    int prevYear = year;
    int prevMonth = month;
    PreviousMonth(prevYear, prevMonth);
    const int prevLength = CLunarCalendar::SolarMonthLength(uint16_t(prevYear), uint16_t(prevMonth));
    int i = 0;
    for (; i < before; ++i) {
        // With before = 3 and a previous month of 30 days, the cells get 28, 29 and 30.
        cells[i] = Cell{prevYear, prevMonth, prevLength - before + 1 + i, kPreviousMonthTag};
    }
    const int length = CLunarCalendar::SolarMonthLength(uint16_t(year), uint16_t(month));
    for (int day = 1; day <= length; ++day, ++i) {
        cells[i] = Cell{year, month, day, day};
    }
    int nextYear = year;
    int nextMonth = month;
    NextMonth(nextYear, nextMonth);
    for (int day = 1; i < kCells; ++day, ++i) {
        cells[i] = Cell{nextYear, nextMonth, day, kNextMonthTag};
    }
    return cells;
}

std::wstring CalendarGrid::CellText(const Cell& cell, bool selected, bool lunarLine) {
    // Days outside the shown month stay one plain line, even when selected or with the lunar line
    // on.
    if (!cell.InShownMonth()) {
        return Format(kOtherMonthFormat, cell.day);
    }
    wchar_t label[CLunarCalendar::kTextChars] = L"";
    bool festival = false;
    if (lunarLine) {
        festival =
            CLunarCalendar::DayLabel(uint16_t(cell.year), uint16_t(cell.month), uint16_t(cell.day), label);
    }
    // A date the tables do not cover has no lunar text: its cell keeps one line.
    const bool withLine = lunarLine && label[0] != L'\0';
    if (selected) {
        return Format(kSelectedFormat, cell.day) + (withLine ? Format(kSelectedLine, label) : std::wstring());
    }
    const int weekday =
        CLunarCalendar::DayOfWeek(uint16_t(cell.year), uint16_t(cell.month), uint16_t(cell.day));
    const bool weekend = weekday == kSunday || weekday == kSaturday;
    std::wstring text = Format(weekend ? kWeekendFormat : kWeekdayFormat, cell.day);
    if (withLine) {
        text += Format(festival ? kFestivalLine : kLunarLine, label);
    }
    return text;
}

DWORD CalendarGrid::CellColour(const Cell& cell, int todayYear, int todayMonth, int todayDay) {
    // Today is tested first, so it keeps its colour also where it falls among the days of a
    // neighbouring month.
    if (cell.year == todayYear && cell.month == todayMonth && cell.day == todayDay) {
        return kTodayColour;
    }
    return cell.InShownMonth() ? kShownMonthColour : kOtherMonthColour;
}

CalendarGrid::Arrows CalendarGrid::ArrowsFor(int page, int year, int month) {
    Arrows arrows;
    switch (page) {
        case kDaysPage:
            // Left stops at January 1901, right at December 2049.
            arrows.left = !(year == kFirstYear && month == 1);
            arrows.right = !(year > kLastYear - 1 && month == 12);
            break;
        case kMonthsPage:
            arrows.left = year > kFirstYear;
            arrows.right = year <= kLastYear - 1;
            break;
        default:
            // The year is a decade's start here: at 1910 left is still on and leads to 1900, where
            // it is off. Right is on at 2030 and off at 2040.
            arrows.left = year >= kFirstYear + 9;
            arrows.right = year < kLastYear - 9;
            break;
    }
    return arrows;
}

void CalendarGrid::PreviousMonth(int& year, int& month) {
    if (--month < 1) {
        month = 12;
        --year;
    }
}

void CalendarGrid::NextMonth(int& year, int& month) {
    if (++month > 12) {
        month = 1;
        ++year;
    }
}
