// The month calendar's rules: which dates fill the 42 cells, how a cell is written and coloured, and how
// far the arrows go; the schedule editor's rules; where the office pop-ups open.
#include <gtest/gtest.h>

#include <string>

#include "office/BesidePlacement.h"
#include "office/CalendarGrid.h"
#include "office/ScheduleEditorRules.h"

namespace {

using Cell = CalendarGrid::Cell;

TEST(CalendarGrid, MonthCellsStartOnSundayWithTheMonthBeforeAndFillSixRows) {
    struct Case {
        int year, month;
        int leading;  // cells of the month before
        int length;
        Cell first;
    };
    const Case cases[] = {
        // September 2024 starts on a Sunday: a whole row of August first.
        {2024, 9, 7, 30, {2024, 8, 25, CalendarGrid::kPreviousMonthTag}},
        // February 2024 has 29 days, after four of January.
        {2024, 2, 4, 29, {2024, 1, 28, CalendarGrid::kPreviousMonthTag}},
        // January 1901 starts on a Tuesday; the cells before are December 1900.
        {1901, 1, 2, 31, {1900, 12, 30, CalendarGrid::kPreviousMonthTag}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        const auto cells = CalendarGrid::MonthCells(c.year, c.month);
        EXPECT_EQ(cells[0].year, c.first.year);
        EXPECT_EQ(cells[0].month, c.first.month);
        EXPECT_EQ(cells[0].day, c.first.day);
        EXPECT_EQ(cells[c.leading - 1].tag, CalendarGrid::kPreviousMonthTag);
        EXPECT_EQ(cells[c.leading].tag, 1);
        EXPECT_EQ(cells[c.leading + c.length - 1].tag, c.length);
        const Cell& after = cells[c.leading + c.length];
        EXPECT_EQ(after.tag, CalendarGrid::kNextMonthTag);
        EXPECT_EQ(after.day, 1);
        EXPECT_EQ(cells[41].day, CalendarGrid::kCells - c.leading - c.length);
    }
}

TEST(CalendarGrid, CellTextsByKindOfDay) {
    const Cell weekday{2024, 5, 14, 14};   // a Tuesday, lunar 4-7
    const Cell saturday{2024, 5, 18, 18};  // lunar 4-11
    const Cell festival{2024, 5, 1, 1};    // a Wednesday, labour day
    const Cell otherMonth{2024, 6, 1, CalendarGrid::kNextMonthTag};
    struct Case {
        Cell cell;
        bool selected;
        bool lunar;
        std::wstring text;
    };
    const Case cases[] = {
        {weekday, false, true, L"<f 1><c #555555>14</c></f><n><f 3><c #808080>初七</c></f>"},
        {saturday, false, true, L"<f 1><c #FF9366>18</c></f><n><f 3><c #808080>十一</c></f>"},
        {festival, false, true, L"<f 1><c #555555>1</c></f><n><f 3><c #FF9300>劳动节</c></f>"},
        {otherMonth, false, true, L"<f 1><c #cecac3>1</c></f>"},
        {weekday, true, true, L"<f 1><b><c #FFFFFF>14</c></b></f><n><f 3><c #FFFFFF>初七</c></f>"},
        {weekday, true, false, L"<f 1><b><c #FFFFFF>14</c></b></f>"},
        {saturday, false, false, L"<f 1><c #FF9366>18</c></f>"},
        // Past the lunar tables the cell keeps one line instead of reading beyond them.
        {Cell{2051, 1, 3, 3}, false, true, L"<f 1><c #555555>3</c></f>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarGrid::CellText(c.cell, c.selected, c.lunar), c.text);
    }
}

TEST(CalendarGrid, TodayAndTheNeighbouringMonthsHaveTheirBackgrounds) {
    EXPECT_EQ(CalendarGrid::CellColour(Cell{2024, 5, 14, 14}, 2024, 5, 14), CalendarGrid::kTodayColour);
    EXPECT_EQ(CalendarGrid::CellColour(Cell{2024, 5, 15, 15}, 2024, 5, 14), CalendarGrid::kShownMonthColour);
    EXPECT_EQ(CalendarGrid::CellColour(Cell{2024, 6, 1, -2}, 2024, 5, 14), CalendarGrid::kOtherMonthColour);
}

TEST(CalendarGrid, TheArrowsKeepTheCalendarWithin1901And2049) {
    struct Case {
        int page, year, month;
        bool left, right;
    };
    const Case cases[] = {
        {CalendarGrid::kDaysPage, 1901, 1, false, true},   {CalendarGrid::kDaysPage, 1901, 2, true, true},
        {CalendarGrid::kDaysPage, 2049, 12, true, false},  {CalendarGrid::kDaysPage, 2048, 12, true, true},
        {CalendarGrid::kMonthsPage, 1901, 1, false, true}, {CalendarGrid::kMonthsPage, 2048, 1, true, true},
        {CalendarGrid::kMonthsPage, 2049, 1, true, false}, {CalendarGrid::kYearsPage, 1900, 1, false, true},
        {CalendarGrid::kYearsPage, 1910, 1, true, true},   {CalendarGrid::kYearsPage, 2040, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        const CalendarGrid::Arrows arrows = CalendarGrid::ArrowsFor(c.page, c.year, c.month);
        EXPECT_EQ(arrows.left, c.left);
        EXPECT_EQ(arrows.right, c.right);
    }
    // The decade pages: 1900-1909 shows 1899 to 1910 with the first two out of reach, 2040-2049 ends at 2050.
    EXPECT_EQ(CalendarGrid::DecadeStart(1905), 1900);
    EXPECT_EQ(CalendarGrid::DecadeYear(1900, 0), 1899);
    EXPECT_EQ(CalendarGrid::DecadeYear(1900, 11), 1910);
    EXPECT_FALSE(CalendarGrid::YearChoosable(1899));
    EXPECT_FALSE(CalendarGrid::YearChoosable(1900));
    EXPECT_TRUE(CalendarGrid::YearChoosable(1901));
    EXPECT_EQ(CalendarGrid::DecadeYear(2040, 11), 2050);
    EXPECT_FALSE(CalendarGrid::YearChoosable(2050));
}

st_Schedule Slots(int call1, int call2, int call3, int call4) {
    st_Schedule s;
    s.sch_call1 = call1;
    s.sch_call2 = call2;
    s.sch_call3 = call3;
    s.sch_call4 = call4;
    return s;
}

TEST(ScheduleEditorRules, RepeatedAdvancesAmongTheShownSlots) {
    EXPECT_TRUE(ScheduleEditorRules::HasRepeatedAdvance(Slots(0, 0, 0, -1)));
    EXPECT_TRUE(ScheduleEditorRules::HasRepeatedAdvance(Slots(1, 2, -1, 2)));
    EXPECT_TRUE(ScheduleEditorRules::HasRepeatedAdvance(Slots(3, -1, -1, 3)));
    EXPECT_FALSE(ScheduleEditorRules::HasRepeatedAdvance(Slots(0, 1, 2, 3)));
    // Empty slots are all -1 and repeat nothing.
    EXPECT_FALSE(ScheduleEditorRules::HasRepeatedAdvance(Slots(0, -1, -1, -1)));
}

TEST(ScheduleEditorRules, RecentHeadsAndTheLunarRefusalOutsideTheTables) {
    EXPECT_EQ(ScheduleEditorRules::RecentHeaderText(-3, 0), L"周日");
    EXPECT_EQ(ScheduleEditorRules::RecentHeaderText(-1, 1), L"周一(昨天)");
    EXPECT_EQ(ScheduleEditorRules::RecentHeaderText(0, 2), L"周二(今天)");
    EXPECT_EQ(ScheduleEditorRules::RecentHeaderText(2, 6), L"周六(后天)");
    EXPECT_EQ(ScheduleEditorRules::RecentHeaderText(3, 3), L"周三");
    st_Schedule s;
    s.sch_year = 2051;
    s.sch_month = 1;
    s.sch_day = 1;
    s.sch_repeat = 5;
    EXPECT_TRUE(ScheduleEditorRules::LunarRepeatOutOfRange(s));
    s.sch_repeat = 1;
    EXPECT_FALSE(ScheduleEditorRules::LunarRepeatOutOfRange(s));
    s.sch_year = 2050;
    s.sch_month = 12;
    s.sch_day = 31;
    s.sch_repeat = 5;
    EXPECT_FALSE(ScheduleEditorRules::LunarRepeatOutOfRange(s));
}

TEST(BesidePlacement, LeftOfTheMainWindowThenRightThenCentred) {
    const SIZE size{300, 200};
    const SIZE screen{1280, 800};
    struct Case {
        RECT main;
        bool visible;
        POINT at;
    };
    const Case cases[] = {
        {{400, 100, 700, 700}, true, {92, 100}},    // room on the left
        {{100, 100, 400, 700}, true, {408, 100}},   // none on the left, room on the right
        {{200, 100, 1000, 700}, true, {490, 300}},  // room on neither side: centred
        {{400, 700, 700, 790}, true, {92, 600}},    // kept on the screen at the bottom
        {{400, 100, 700, 700}, false, {490, 300}},  // main window hidden: centred
    };
    for (const Case& c : cases) {
        const POINT at = BesidePlacement::Place(c.main, c.visible, size, screen);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

}  // namespace
