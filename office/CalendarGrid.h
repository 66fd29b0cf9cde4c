// The rules of the month calendar shared by the calendar popup and the schedule window: which dates fill
// the 42 cells of a month, how a cell is written and coloured, which years the decade page offers and
// when the arrows may move on. Pure; the windows apply the results to their controls.
#pragma once

#include <windows.h>

#include <array>
#include <string>

class CalendarGrid {
public:
    static constexpr int kCells = 42;
    static constexpr int kCellsPerRow = 7;
    // The calendars browse January 1901 to December 2049, inside the lunar tables.
    static constexpr int kFirstYear = 1901;
    static constexpr int kLastYear = 2049;
    static constexpr int kPreviousMonthTag = -1;
    static constexpr int kNextMonthTag = -2;
    static constexpr int kYearOptions = 12;

    // Pages of "tab_date".
    enum Page { kDaysPage = 0, kMonthsPage = 1, kYearsPage = 2 };

    struct Cell {
        int year = 0;
        int month = 0;
        int day = 0;
        int tag = 0;  // the day for the shown month, kPreviousMonthTag or kNextMonthTag otherwise
        bool InShownMonth() const { return tag > 0; }
    };

    static constexpr DWORD kTodayColour = 0xFFFFBF68;
    static constexpr DWORD kShownMonthColour = 0xFFFFFFFF;
    static constexpr DWORD kOtherMonthColour = 0xFFF3F3F3;
    static constexpr const wchar_t* kScheduleMark = L"file='ScheduleExist.png' corner='5,5,15,15'";

    // The cells of a month, row by row from Sunday: the end of the previous month (a whole row when the
    // month starts on a Sunday), the month, then the start of the next month.
    static std::array<Cell, kCells> MonthCells(int year, int month);
    // The cell's mark-up; the lunar line is the calendar's label of the day.
    static std::wstring CellText(const Cell& cell, bool selected, bool lunarLine);
    static DWORD CellColour(const Cell& cell, int todayYear, int todayMonth, int todayDay);

    // The first year of the decade that holds the year.
    static int DecadeStart(int year) { return year - year % 10; }
    // The year of option i (0-11) on the decade page: from the year before the decade to the one after.
    static int DecadeYear(int decadeStart, int index) { return decadeStart - 1 + index; }
    static bool YearChoosable(int year) { return year >= kFirstYear && year <= kLastYear; }

    struct Arrows {
        bool left = true;
        bool right = true;
    };
    // `year` is the shown year (the decade's start on the years page).
    static Arrows ArrowsFor(int page, int year, int month);
    // The month before and after, wrapping the year.
    static void PreviousMonth(int& year, int& month);
    static void NextMonth(int& year, int& month);
};
