/*
 * Drives a calendar with three levels, where the title button zooms out from days to months to
 * years and choosing an option zooms back in. Attach resolves the controls into indexed arrays,
 * and SetToday has to run before a month is drawn because cell colours depend on the stored date.
 * DrawMonth loads one month's cells and schedule marks, PaintCell puts them on the options, and
 * SelectDay moves the selection and reports it through onDaySelected. The months and years pages
 * change the shown year without reloading the cells, which stay those of the last DrawMonth.
 */
#include "office/CMonthCalendarView.h"

#include "office/CSchduleTipThread.h"

namespace {

// Six rows of seven cells fill m_days; three rows of four options fill both m_months and m_years.
constexpr int kDayRows = 6;
constexpr int kOptionRows = 3;
constexpr int kOptionsPerRow = 4;

// The n-th option of a row of the skin.
DuiLib::COptionUI* NthOption(DuiLib::CPaintManagerUI& manager, const wchar_t* row, int n) {
    auto* container = manager.FindControl<DuiLib::CContainerUI>(row);
    if (container == nullptr) {
        return nullptr;
    }
    int seen = 0;
    for (int i = 0; i < container->GetCount(); ++i) {
        DuiLib::CControlUI* child = container->GetItemAt(i);
        // The class test comes before the count, so other children of the row do not shift the
        // index: n = 2 gives the third option however many spacers precede it.
        if (child != nullptr && std::wcscmp(child->GetClass(), L"OptionUI") == 0 && seen++ == n) {
            return static_cast<DuiLib::COptionUI*>(child);
        }
    }
    return nullptr;
}

// Both numbers are passed even when the format has a single %d, as in the year title; surplus
// arguments are ignored.
void SetText(DuiLib::CControlUI* control, const wchar_t* format, int a, int b = 0) {
    if (control != nullptr) {
        wchar_t text[32];
        std::swprintf(text, 32, format, a, b);
        control->SetText(text);
    }
}

}  // namespace

void CMonthCalendarView::Attach(DuiLib::CPaintManagerUI& manager) {
    m_returnNow = manager.FindControl(L"btnReturnNow");
    m_left = manager.FindControl(L"btnLeft");
    m_right = manager.FindControl(L"btnRight");
    m_monthRow = manager.FindControl(L"btnMonthRow");
    m_tabs = manager.FindControl<DuiLib::CTabLayoutUI>(L"tab_date");
    wchar_t name[32];
    for (int row = 0; row < kDayRows; ++row) {
        std::swprintf(name, 32, L"hlayout_day%d", row + 1);
        for (int col = 0; col < CalendarGrid::kCellsPerRow; ++col) {
            // Row names count from 1 and indexes from 0: the third option of hlayout_day2 has row
            // 1 and col 2 and lands at 1 * 7 + 2 = 9. An option that is not found stays a null
            // entry, which painting and matching skip.
            m_days[row * CalendarGrid::kCellsPerRow + col] = NthOption(manager, name, col);
        }
    }
    for (int row = 0; row < kOptionRows; ++row) {
        for (int col = 0; col < kOptionsPerRow; ++col) {
            std::swprintf(name, 32, L"hlayout_month%d", row + 1);
            m_months[row * kOptionsPerRow + col] = NthOption(manager, name, col);
            std::swprintf(name, 32, L"hlayout_Year%d", row + 1);
            m_years[row * kOptionsPerRow + col] = NthOption(manager, name, col);
        }
    }
    for (int i = 0; i < 12; ++i) {
        if (m_months[i] != nullptr) {
            // OnSelectChanged reads the month back from this tag, so index 6 carries 7.
            m_months[i]->SetTag(UINT_PTR(i + 1));
        }
    }
}

void CMonthCalendarView::SetToday(int64_t now) {
    // Only the stored date changes; cells already painted keep their colours until they are
    // painted again.
    const ReminderTime local = CSchduleTipThread::LocalTimeOf(now);
    m_todayYear = local.year;
    m_todayMonth = local.month;
    m_todayDay = local.day;
}

int CMonthCalendarView::Page() const {
    // Without the tab control the view behaves as if the days page were shown.
    return m_tabs != nullptr ? m_tabs->GetCurSel() : CalendarGrid::kDaysPage;
}

void CMonthCalendarView::SetPage(int page) {
    if (m_tabs != nullptr) {
        m_tabs->SelectItem(page);
    }
}

void CMonthCalendarView::DrawMonth(int year, int month) {
    m_year = year;
    m_month = month;
    SetText(m_monthRow, L"%d年%d月", year, month);
    SetPage(CalendarGrid::kDaysPage);
    // A cell index of the old month means nothing in the new one, and SelectDay would repaint it
    // as the former selection.
    m_selectedDay = -1;
    m_selectedCell = -1;
    m_cells = CalendarGrid::MonthCells(year, month);
    m_marked = CSchduleTipThread::Instance().DaysWithSchedules(year, month);
    for (int i = 0; i < CalendarGrid::kCells; ++i) {
        PaintCell(i, false);
    }
}

void CMonthCalendarView::Redraw() {
    // DrawMonth resets the selection, so the day is saved first. Restoring it through SelectDay
    // calls onDaySelected again.
    const int day = m_selectedDay;
    DrawMonth(m_year, m_month);
    if (day > 0) {
        SelectDay(day);
    }
}

void CMonthCalendarView::PaintCell(int index, bool selected) {
    DuiLib::COptionUI* option = m_days[index];
    if (option == nullptr) {
        return;
    }
    const CalendarGrid::Cell& cell = m_cells[index];
    option->SetText(CalendarGrid::CellText(cell, selected, m_lunarLine).c_str());
    // A day of the shown month may carry a second, lunar line, so only the neighbouring months'
    // days are held to a single line.
    option->SetTextStyle(cell.InShownMonth() ? (DT_CENTER | DT_VCENTER)
                                             : (DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    option->SetBkColor(CalendarGrid::CellColour(cell, m_todayYear, m_todayMonth, m_todayDay));
    // Bit 3 (value 8) marks day 3, and the unsigned 1u keeps the shift valid for day 31. Cells of
    // neighbouring months are excluded because the mask describes the shown month alone.
    const bool marked = cell.InShownMonth() && (m_marked & (1u << cell.day)) != 0;
    option->SetBkImage(marked ? CalendarGrid::kScheduleMark : L"");
    option->SetTag(UINT_PTR(INT_PTR(cell.tag)));
    // The second argument suppresses the selection notification, so painting does not lead back
    // into OnSelectChanged.
    option->Selected(selected, false);
}

// Finds the cell by its tag, so no weekday offset is needed. A day without a matching cell leaves
// the selection, the return button and the listener untouched.
void CMonthCalendarView::SelectDay(int day) {
    for (int i = 0; i < CalendarGrid::kCells; ++i) {
        if (m_cells[i].tag == day) {
            if (m_selectedCell >= 0 && m_selectedCell != i) {
                PaintCell(m_selectedCell, false);
            }
            m_selectedCell = i;
            m_selectedDay = day;
            PaintCell(i, true);
            ShowReturn(!(m_year == m_todayYear && m_month == m_todayMonth && day == m_todayDay));
            if (onDaySelected) {
                onDaySelected(m_year, m_month, day);
            }
            return;
        }
    }
}

void CMonthCalendarView::ClearSelection() {
    if (m_selectedCell >= 0) {
        PaintCell(m_selectedCell, false);
    }
    m_selectedCell = -1;
    m_selectedDay = -1;
}

void CMonthCalendarView::ShowReturn(bool show) {
    if (m_returnNow != nullptr) {
        m_returnNow->SetVisible(show);
    }
}

bool CMonthCalendarView::OwnsCell(DuiLib::CControlUI* control,
                                  const std::array<DuiLib::COptionUI*, 12>& cells) const {
    for (DuiLib::COptionUI* cell : cells) {
        if (cell != nullptr && cell == control) {
            return true;
        }
    }
    return false;
}

bool CMonthCalendarView::OnSelectChanged(DuiLib::CControlUI* sender) {
    for (int i = 0; i < CalendarGrid::kCells; ++i) {
        if (m_days[i] != sender || sender == nullptr) {
            continue;
        }
        // A change on a day option while another page is up is consumed but must not move the
        // calendar.
        if (Page() != CalendarGrid::kDaysPage) {
            return true;
        }
        const int tag = m_cells[i].tag;
        if (tag == CalendarGrid::kPreviousMonthTag) {
            // A click on a cell bypasses the arrows' enabled state, so the end of the range is
            // checked here. Repainting removes the selected look the click gave the cell.
            if (m_year == CalendarGrid::kFirstYear && m_month == 1) {
                PaintCell(i, false);
            } else {
                Previous();
            }
        } else if (tag == CalendarGrid::kNextMonthTag) {
            if (m_year == CalendarGrid::kLastYear && m_month == 12) {
                PaintCell(i, false);
            } else {
                Next();
            }
        } else {
            // A click on the selected day would unselect it: it stays the selection.
            SelectDay(tag);
        }
        return true;
    }
    if (OwnsCell(sender, m_months)) {
        auto* option = static_cast<DuiLib::COptionUI*>(sender);
        if (option->IsSelected() && Page() == CalendarGrid::kMonthsPage) {
            DrawMonth(m_year, static_cast<int>(option->GetTag()));
            EnableArrows();
            SelectDay(1);
        }
        return true;
    }
    if (OwnsCell(sender, m_years)) {
        auto* option = static_cast<DuiLib::COptionUI*>(sender);
        const int year = static_cast<int>(option->GetTag());
        // The month is kept and the days are not drawn yet; that happens when a month is chosen on
        // the next page.
        if (option->IsSelected() && Page() == CalendarGrid::kYearsPage && CalendarGrid::YearChoosable(year)) {
            m_year = year;
            ShowMonthsPage();
            EnableArrows();
        }
        return true;
    }
    return false;
}

bool CMonthCalendarView::OnClick(DuiLib::CControlUI* sender) {
    if (sender == nullptr) {
        return false;
    }
    if (sender == m_left) {
        Previous();
    } else if (sender == m_right) {
        Next();
    } else if (sender == m_monthRow) {
        ZoomOut();
    } else {
        return false;
    }
    return true;
}

void CMonthCalendarView::Previous() {
    Step(-1);
}

void CMonthCalendarView::Next() {
    Step(1);
}

void CMonthCalendarView::Step(int direction) {
    switch (Page()) {
        case CalendarGrid::kDaysPage:
            if (direction < 0) {
                CalendarGrid::PreviousMonth(m_year, m_month);
            } else {
                CalendarGrid::NextMonth(m_year, m_month);
            }
            DrawMonth(m_year, m_month);
            // SelectDay decides last about this button and hides it if the first of the month is
            // today. It also calls the listener, which then finds the month and arrows up to date.
            ShowReturn(true);
            EnableArrows();
            SelectDay(1);
            return;
        case CalendarGrid::kMonthsPage:
            // The year is not limited here; the arrows are, so EnableArrows has to follow each
            // step.
            m_year += direction;
            ShowMonthsPage();
            break;
        default:
            m_decadeStart += 10 * direction;
            FillDecade();
            break;
    }
    EnableArrows();
}

void CMonthCalendarView::ZoomOut() {
    ShowReturn(true);
    if (Page() == CalendarGrid::kDaysPage) {
        ShowMonthsPage();
    } else if (Page() == CalendarGrid::kMonthsPage) {
        m_decadeStart = CalendarGrid::DecadeStart(m_year);
        FillDecade();
        SetPage(CalendarGrid::kYearsPage);
    }
    EnableArrows();
}

void CMonthCalendarView::ShowMonthsPage() {
    SetText(m_monthRow, L"%d年", m_year);
    for (int i = 0; i < 12; ++i) {
        if (m_months[i] != nullptr) {
            m_months[i]->SetTag(UINT_PTR(i + 1));
            // Clearing the options silently lets the month chosen last time raise a change when it
            // is clicked again.
            m_months[i]->Selected(false, false);
        }
    }
    SetPage(CalendarGrid::kMonthsPage);
}

void CMonthCalendarView::FillDecade() {
    // A start of 2020 is labelled 2020-2029. There are more options than those ten years, so each
    // takes its year from DecadeYear and carries it in its tag.
    SetText(m_monthRow, L"%d-%d", m_decadeStart, m_decadeStart + 9);
    for (int i = 0; i < CalendarGrid::kYearOptions; ++i) {
        DuiLib::COptionUI* option = m_years[i];
        if (option == nullptr) {
            continue;
        }
        const int year = CalendarGrid::DecadeYear(m_decadeStart, i);
        SetText(option, L"%d", year);
        option->SetTag(UINT_PTR(year));
        option->Selected(false, false);
        option->SetEnabled(CalendarGrid::YearChoosable(year));
    }
}

void CMonthCalendarView::EnableArrows() {
    // The page is read from the tab control, so callers switch pages before calling this.
    const int page = Page();
    const CalendarGrid::Arrows arrows =
        CalendarGrid::ArrowsFor(page, page == CalendarGrid::kYearsPage ? m_decadeStart : m_year, m_month);
    if (m_left != nullptr) {
        m_left->SetEnabled(arrows.left);
    }
    if (m_right != nullptr) {
        m_right->SetEnabled(arrows.right);
    }
}

void CMonthCalendarView::ReturnToToday(int64_t now) {
    // Today is taken afresh because the date may have changed while the calendar was open.
    SetToday(now);
    DrawMonth(m_todayYear, m_todayMonth);
    ShowReturn(false);
    EnableArrows();
    SelectDay(m_todayDay);
}
