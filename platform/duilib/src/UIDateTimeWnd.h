// The drop-down month calendar of a date picker: a popup under (or above) the picker with the month's
// days in six weeks, Sunday first, arrows to the months before and after, and a line for today. A day
// clicked (or Return on the marked day) becomes the picker's date and closes the calendar; Escape or a
// click elsewhere closes it unchanged.
//
// Its controls carry names, so tests and the automation channel pick a day by name: "btnPrevMonth",
// "btnNextMonth", "lblMonth" ("2024年7月"), "btnToday", and the day cells "day1" .. "day31" of the
// shown month; the greyed cells of the months around it are "prevday N" and "nextday N" without the
// blank ("prevday30", "nextday2").
#pragma once

#include <UIlib.h>

namespace DuiLib {

class CDateTimeUI;

class CDateTimeWnd : public CWindowWnd, public INotifyUI {
public:
    static constexpr const wchar_t* kClassName = L"DateTimeWnd";
    // Years the calendar pages through; a date outside them is shown at the nearest end.
    static constexpr int kFirstYear = 1601;
    static constexpr int kLastYear = 9999;

    // Opens the calendar of pOwner at its date; NULL when the window could not be made. The object
    // deletes itself when its window ends.
    static CDateTimeWnd* Open(CDateTimeUI* pOwner);

    // Closes the calendar without a choice. Safe to call more than once.
    void CloseCalendar();
    // The picker is going away: forget it.
    void DetachOwner();

    static int DaysInMonth(int year, int month);
    // 0 for Sunday.
    static int DayOfWeek(int year, int month, int day);
    // The date moved by whole days; false (the date unchanged) when that leaves the calendar's years.
    static bool ShiftDays(int& year, int& month, int& day, int days);

protected:
    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;

private:
    static constexpr int kCells = 42;
    // How long after the calendar lost the focus to a press on the picker that press may still arrive.
    static constexpr DWORD kClickThroughMs = 200;

    explicit CDateTimeWnd(CDateTimeUI* pOwner);
    ~CDateTimeWnd() override;
    void BuildControls();
    // Shows the month of the marked date, the marked day highlighted.
    void ShowMonth();
    // Moves the mark by months (its day kept within the new month) or by days.
    void MoveMonths(int months);
    void MoveDays(int days);
    void Choose(int year, int month, int day);

    CDateTimeUI* m_pOwner;
    CPaintManagerUI m_PaintManager;
    CLabelUI* m_pMonth = nullptr;
    CButtonUI* m_pPrev = nullptr;
    CButtonUI* m_pNext = nullptr;
    CButtonUI* m_pCells[kCells] = {};
    // The date marked in the calendar (the picker's until the user moves it) and today's.
    int m_year = 0, m_month = 0, m_day = 0;
    int m_todayYear = 0, m_todayMonth = 0, m_todayDay = 0;
    int m_boldFont = -1;
};

}  // namespace DuiLib
