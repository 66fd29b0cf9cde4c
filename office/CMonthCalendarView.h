// The month calendar on a window's skin: the 42 day cells, the twelve months and the twelve years of
// "tab_date", the title button and the arrows. The calendar popup and the schedule window both show it;
// the window hands it the notifications of those controls and hears of a chosen day. UI thread only.
#pragma once

#include <UIlib.h>

#include <array>
#include <cstdint>
#include <functional>

#include "office/CalendarGrid.h"

class CMonthCalendarView {
public:
    // A day of the shown month was selected (by the user or by the calendar itself).
    std::function<void(int year, int month, int day)> onDaySelected;

    // Finds the controls and tags the month options 1-12.
    void Attach(DuiLib::CPaintManagerUI& manager);
    void SetLunarLine(bool on) { m_lunarLine = on; }
    bool LunarLine() const { return m_lunarLine; }

    // Today from the local time of the seconds since 1970 (the synchronised clock).
    void SetToday(int64_t now);
    int TodayYear() const { return m_todayYear; }
    int TodayMonth() const { return m_todayMonth; }
    int TodayDay() const { return m_todayDay; }

    // Draws the month on the days page and clears the selection.
    void DrawMonth(int year, int month);
    // Draws the shown month again (schedule marks, lunar line), keeping the selection's day.
    void Redraw();
    // Selects a day of the shown month as a click on its cell does.
    void SelectDay(int day);
    // The selected cell gets its unselected look; the selection is forgotten.
    void ClearSelection();

    // Controls' notifications; true when the control was one of the calendar's.
    bool OnSelectChanged(DuiLib::CControlUI* sender);
    bool OnClick(DuiLib::CControlUI* sender);
    // Today's month with today selected ("btnReturnNow").
    void ReturnToToday(int64_t now);

    int ShownYear() const { return m_year; }
    int ShownMonth() const { return m_month; }
    int SelectedDay() const { return m_selectedDay; }
    int Page() const;
    // The day cell's control under the cell index 0-41, for tests and the double click.
    DuiLib::COptionUI* DayCell(int index) const { return m_days[index]; }

private:
    void Previous();
    void Next();
    // One page back (-1) or on (+1): a month, a year or a decade by the page shown.
    void Step(int direction);
    void ZoomOut();
    void ShowMonthsPage();
    void FillDecade();
    void EnableArrows();
    void ShowReturn(bool show);
    void PaintCell(int index, bool selected);
    void SetPage(int page);
    bool OwnsCell(DuiLib::CControlUI* control, const std::array<DuiLib::COptionUI*, 12>& cells) const;

    DuiLib::CControlUI* m_returnNow = nullptr;
    DuiLib::CControlUI* m_left = nullptr;
    DuiLib::CControlUI* m_right = nullptr;
    DuiLib::CControlUI* m_monthRow = nullptr;
    DuiLib::CTabLayoutUI* m_tabs = nullptr;
    std::array<DuiLib::COptionUI*, CalendarGrid::kCells> m_days{};
    std::array<DuiLib::COptionUI*, 12> m_months{};
    std::array<DuiLib::COptionUI*, CalendarGrid::kYearOptions> m_years{};
    std::array<CalendarGrid::Cell, CalendarGrid::kCells> m_cells{};

    bool m_lunarLine = true;
    int m_todayYear = 0;
    int m_todayMonth = 0;
    int m_todayDay = 0;
    int m_year = 0;
    int m_month = 0;
    int m_decadeStart = 0;
    int m_selectedDay = -1;
    int m_selectedCell = -1;
    uint32_t m_marked = 0;  // the shown month's days with schedules, bit d for day d
};
