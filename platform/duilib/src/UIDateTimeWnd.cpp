// The date picker's drop-down month calendar.
#include "UIDateTimeWnd.h"

#include "UIInternal.h"

#include <algorithm>

namespace DuiLib {

using namespace detail;

namespace {

// Shows a six-week month grid in a drop-down window and passes the chosen date back to the date
// picker that opened it. Open creates the window, WM_CREATE builds the controls once, and
// ShowMonth refills the same cells whenever the shown date changes. Clicks arrive through Notify
// and keys through HandleMessage; both end in MoveMonths, MoveDays or Choose. Dates are stepped as
// plain day numbers, which takes month ends and leap years out of the navigation code. The link to
// the owner is cut before the window is destroyed, and the object deletes itself in
// OnFinalMessage.
constexpr int kInsetPx = 6;
constexpr int kCellWidthPx = 30;
constexpr int kCellHeightPx = 24;
constexpr int kHeadHeightPx = 28;
constexpr int kWeekdayHeightPx = 22;
constexpr int kFootHeightPx = 26;
constexpr int kGapPx = 2;
// Seven cells plus border and inset on both sides: 7 * 30 + 2 * 6 = 222, plus twice the border.
// The row heights below also add up to 222 before the inset and border, so a row added in
// BuildControls needs its height added here too.
constexpr int kWidthPx = 2 * (kDropBorderPx + kInsetPx) + 7 * kCellWidthPx;
constexpr int kHeightPx = 2 * (kDropBorderPx + kInsetPx) + kHeadHeightPx + kWeekdayHeightPx + 6 * kCellHeightPx +
                          kGapPx + kFootHeightPx;

constexpr DWORD kDayColor = 0xFF333333;
constexpr DWORD kOtherMonthColor = 0xFFB4BAC2;
constexpr DWORD kWeekdayColor = 0xFF7A8794;
constexpr DWORD kHotColor = 0xFF2973C7;
constexpr DWORD kMarkedBkColor = 0xFF3C8CE7;
constexpr DWORD kMarkedTextColor = 0xFFFFFFFF;
constexpr DWORD kTodayBorderColor = 0xFF3C8CE7;
constexpr DWORD kHeadBkColor = 0xFFF3F6FA;

// Starts with Sunday because DayOfWeek returns 0 for Sunday; the headings and the grid offset must
// agree on this.
const wchar_t* const kWeekdays[7] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back: whole-day steps need no clock.
long long DayNumber(int y, int m, int d) {
    // Counts January and February as the end of the previous year, so the leap day falls last and
    // does not shift any other month.
    y -= m <= 2;
    // Integer division truncates towards zero, so negative years are adjusted first to get a
    // floor. An era is 400 years, or 146097 days.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 0 for March,
    // 31 for April, 61 for May.
    const long long doy = (153LL * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant moves day 0 from 0000-03-01 to 1970-01-01. For that date, era 4 and day 135080
    // of the era give 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void FromDayNumber(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Removes the leap days before dividing by 365; otherwise the last days of a long year would
    // be counted into the next one.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // Turns March-based months back into calendar ones: 0 to 9 become March to December, 10 and 11
    // become January and February, which the next line moves into the following year.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

UINT_PTR PackDate(int y, int m, int d) {
    // Decimal packing keeps a whole date in one control tag: 2024-03-05 becomes 20240305. Notify
    // takes it apart with the same factors.
    return UINT_PTR(y) * 10000 + UINT_PTR(m) * 100 + UINT_PTR(d);
}

CButtonUI* NewButton(LPCTSTR name, LPCTSTR text, int width, int height) {
    auto* button = new CButtonUI;
    button->SetName(name);
    button->SetText(text);
    // A width of 0 leaves the button without a fixed width, as the today button wants.
    if (width > 0)
        button->SetFixedWidth(width);
    button->SetFixedHeight(height);
    button->SetTextColor(kDayColor);
    button->SetHotTextColor(kHotColor);
    return button;
}

}  // namespace

int CDateTimeWnd::DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1 to 12, which also protects the table index.
    if (month < 1 || month > 12)
        return 0;
    // Century years are leap years only when divisible by 400: 2000 has 29 days in February, 1900
    // has 28.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

int CDateTimeWnd::DayOfWeek(int year, int month, int day) {
    // 1970-01-01 was a Thursday.
    const long long n = DayNumber(year, month, day);
    // The remainder is negative for dates before 1970, so 7 is added before the final modulo. Day
    // 0 gives 4, Thursday; day -1 gives (-1 + 7 + 4) % 7 = 3, Wednesday.
    return int(((n % 7) + 7 + 4) % 7);
}

CDateTimeWnd::CDateTimeWnd(CDateTimeUI* pOwner) : m_pOwner(pOwner) {
    const SYSTEMTIME& shown = pOwner->GetTime();
    // Year and month are clamped before the day, since the day's limit depends on both. A time of
    // all zeros opens on 1 January of kFirstYear.
    m_year = std::clamp<int>(shown.wYear, kFirstYear, kLastYear);
    m_month = std::clamp<int>(shown.wMonth, 1, 12);
    m_day = std::clamp<int>(shown.wDay, 1, DaysInMonth(m_year, m_month));
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // Read once, so the highlighted day and the today button keep this date while the calendar
    // stays open.
    m_todayYear = now.wYear;
    m_todayMonth = now.wMonth;
    m_todayDay = now.wDay;
}

CDateTimeWnd::~CDateTimeWnd() = default;

CDateTimeWnd* CDateTimeWnd::Open(CDateTimeUI* pOwner) {
    // The drop-down needs an owner window, so a picker not yet in one gets null. The returned
    // pointer must not be deleted by the caller, as the window does that itself.
    if (!WindowOf(pOwner))
        return nullptr;
    auto* wnd = new CDateTimeWnd(pOwner);
    return OpenDropDown(wnd, pOwner, PlaceDropDown(pOwner, kWidthPx, kHeightPx, kHeightPx)) ? wnd : nullptr;
}

LPCTSTR CDateTimeWnd::GetWindowClassName() const {
    return kClassName;
}

void CDateTimeWnd::BuildControls() {
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(kDropBkColor);
    root->SetBorderColor(kDropBorderColor);
    root->SetBorderSize(kDropBorderPx);
    root->SetInset(
        RECT{kDropBorderPx + kInsetPx, kDropBorderPx + kInsetPx, kDropBorderPx + kInsetPx, kDropBorderPx + kInsetPx});

    auto* head = new CHorizontalLayoutUI;
    head->SetFixedHeight(kHeadHeightPx);
    head->SetBkColor(kHeadBkColor);
    m_pPrev = NewButton(L"btnPrevMonth", L"◀", kCellWidthPx, kHeadHeightPx);
    m_pPrev->SetToolTip(L"上个月");
    m_pNext = NewButton(L"btnNextMonth", L"▶", kCellWidthPx, kHeadHeightPx);
    m_pNext->SetToolTip(L"下个月");
    m_pMonth = new CLabelUI;
    m_pMonth->SetName(L"lblMonth");
    m_pMonth->SetTextColor(kDayColor);
    m_pMonth->SetAttribute(L"align", L"center");
    // A negative index means no bold font was added, and the label keeps the default font.
    if (m_boldFont >= 0)
        m_pMonth->SetFont(m_boldFont);
    head->Add(m_pPrev);
    head->Add(m_pMonth);
    head->Add(m_pNext);
    root->Add(head);

    auto* weekdays = new CHorizontalLayoutUI;
    weekdays->SetFixedHeight(kWeekdayHeightPx);
    for (const wchar_t* name : kWeekdays) {
        auto* label = new CLabelUI;
        label->SetText(name);
        label->SetFixedWidth(kCellWidthPx);
        label->SetTextColor(kWeekdayColor);
        label->SetAttribute(L"align", L"center");
        weekdays->Add(label);
    }
    root->Add(weekdays);

    for (int week = 0; week < 6; week++) {
        auto* row = new CHorizontalLayoutUI;
        row->SetFixedHeight(kCellHeightPx);
        for (int wd = 0; wd < 7; wd++) {
            CButtonUI* cell = NewButton(L"", L"", kCellWidthPx, kCellHeightPx);
            // Row by row from the top left, matching the day offset i that ShowMonth uses to fill
            // the cells.
            m_pCells[week * 7 + wd] = cell;
            row->Add(cell);
        }
        root->Add(row);
    }

    auto* gap = new CControlUI;
    gap->SetFixedHeight(kGapPx);
    root->Add(gap);
    CDuiString today;
    today.Format(L"今天: %04d-%02d-%02d", m_todayYear, m_todayMonth, m_todayDay);
    CButtonUI* todayButton = NewButton(L"btnToday", today, 0, kFootHeightPx);
    todayButton->SetTextColor(kHotColor);
    todayButton->SetHotTextColor(kDayColor);
    root->Add(todayButton);

    m_PaintManager.AttachDialog(root);
    // Routes button clicks to Notify.
    m_PaintManager.AddNotifier(this);
}

void CDateTimeWnd::ShowMonth() {
    CDuiString title;
    title.Format(L"%d年%d月", m_year, m_month);
    m_pMonth->SetText(title);
    // The arrows are disabled at the ends of the supported range; MoveMonths clamps as well,
    // because keys and the wheel bypass them.
    m_pPrev->SetEnabled(m_year > kFirstYear || m_month > 1);
    m_pNext->SetEnabled(m_year < kLastYear || m_month < 12);

    const long long first = DayNumber(m_year, m_month, 1);
    // Backs up to the Sunday on or before the 1st. March 2024 starts on a Friday, so the grid
    // begins 5 days earlier, on 25 February. At most 6 leading days plus 31 fit in the six rows.
    const long long start = first - DayOfWeek(m_year, m_month, 1);
    for (int i = 0; i < kCells; i++) {
        int y = 0, m = 0, d = 0;
        FromDayNumber(start + i, y, m, d);
        CButtonUI* cell = m_pCells[i];
        // Comparing months without the year is enough, since six weeks cannot reach the same month
        // of another year.
        const bool inMonth = m == m_month;
        const bool inRange = y >= kFirstYear && y <= kLastYear;
        CDuiString name;
        if (inMonth) {
            name.Format(L"day%d", d);
        } else {
            // Separate names keep a neighbouring month's day from sharing a name with the same day
            // of the shown month.
            name.Format(DayNumber(y, m, d) < first ? L"prevday%d" : L"nextday%d", d);
        }
        cell->SetName(name);
        CDuiString text;
        text.Format(L"%d", d);
        // Days beyond the supported years keep their cell, so the grid stays aligned, but show no
        // number and cannot be clicked.
        cell->SetText(inRange ? text.GetData() : L"");
        cell->SetEnabled(inRange);
        cell->SetTag(PackDate(y, m, d));
        const bool marked = inMonth && d == m_day;
        const bool today = y == m_todayYear && m == m_todayMonth && d == m_todayDay;
        // Each property is written in both cases because cells are reused; otherwise the mark from
        // the previous month would remain.
        cell->SetBkColor(marked ? kMarkedBkColor : 0);
        cell->SetTextColor(marked ? kMarkedTextColor : (inMonth ? kDayColor : kOtherMonthColor));
        cell->SetHotTextColor(marked ? kMarkedTextColor : kHotColor);
        cell->SetBorderColor(today ? kTodayBorderColor : 0);
        cell->SetBorderSize(today ? 1 : 0);
    }
    m_PaintManager.Invalidate();
}

void CDateTimeWnd::MoveMonths(int months) {
    // Counting months from year 0 makes the year carry automatic: January 2024 is 24288, and one
    // step back gives 24287, which is December 2023.
    long long index = (long long)m_year * 12 + (m_month - 1) + months;
    index = std::clamp<long long>(index, (long long)kFirstYear * 12, (long long)kLastYear * 12 + 11);
    m_year = int(index / 12);
    m_month = int(index % 12) + 1;
    // Moving from 31 January 2024 to February lands on the 29th. The shortened day is stored, so
    // going on to March stays on the 29th.
    m_day = std::min(m_day, DaysInMonth(m_year, m_month));
    ShowMonth();
}

bool CDateTimeWnd::ShiftDays(int& year, int& month, int& day, int days) {
    int y = 0, m = 0, d = 0;
    FromDayNumber(DayNumber(year, month, day) + days, y, m, d);
    // The arguments are written only after this test, so a refused step leaves the caller's date
    // whole.
    if (y < kFirstYear || y > kLastYear)
        return false;
    year = y;
    month = m;
    day = d;
    return true;
}

void CDateTimeWnd::MoveDays(int days) {
    if (ShiftDays(m_year, m_month, m_day, days))
        ShowMonth();
}

void CDateTimeWnd::Choose(int year, int month, int day) {
    // The owner is copied first because CloseCalendar clears m_pOwner and may end in this object
    // being deleted. Nothing after that call may read a member.
    CDateTimeUI* owner = m_pOwner;
    CloseCalendar();
    if (!owner)
        return;
    // Starts from the owner's current value, so the time of day survives and only the date parts
    // change.
    SYSTEMTIME chosen = owner->GetTime();
    chosen.wYear = WORD(year);
    chosen.wMonth = WORD(month);
    chosen.wDay = WORD(day);
    chosen.wDayOfWeek = WORD(DayOfWeek(year, month, day));
    owner->ChooseTime(chosen);
}

void CDateTimeWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender)
        return;
    if (msg.pSender == m_pPrev) {
        MoveMonths(-1);
    } else if (msg.pSender == m_pNext) {
        MoveMonths(1);
    } else if (msg.pSender->GetName() == L"btnToday") {
        Choose(m_todayYear, m_todayMonth, m_todayDay);
    } else if (std::find(std::begin(m_pCells), std::end(m_pCells), msg.pSender) != std::end(m_pCells)) {
        // Reading the date from the tag lets a day of a neighbouring month be chosen directly,
        // without first moving to that month.
        const UINT_PTR packed = msg.pSender->GetTag();
        Choose(int(packed / 10000), int(packed / 100 % 100), int(packed % 100));
    }
}

void CDateTimeWnd::CloseCalendar() {
    CDateTimeUI* owner = m_pOwner;
    // Cleared before DropClosed and the focus change, so a nested call cannot report the closing
    // twice.
    m_pOwner = nullptr;
    if (owner)
        owner->DropClosed(this);
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    HWND ownerWnd = ::GetWindow(m_hWnd, GW_OWNER);
    // Focus goes back to the owner only if the calendar still holds it; otherwise closing would
    // pull it from the window the user moved to.
    if (::GetFocus() == m_hWnd && ownerWnd && ::IsWindow(ownerWnd))
        ::SetFocus(ownerWnd);
    ::DestroyWindow(m_hWnd);
}

void CDateTimeWnd::DetachOwner() {
    // Cuts the link without calling DropClosed. Later closing or choosing then leaves the picker
    // alone.
    m_pOwner = nullptr;
}

LRESULT CDateTimeWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    switch (uMsg) {
        case WM_CREATE: {
            // The order matters: the manager needs the window first, BuildControls needs the bold
            // font index, and ShowMonth needs the finished cells.
            m_PaintManager.Init(m_hWnd);
            if (CPaintManagerUI* ownerManager = m_pOwner ? m_pOwner->GetManager() : nullptr) {
                TFontInfo* def = ownerManager->GetDefaultFontInfo();
                m_PaintManager.SetDefaultFont(def->sFontName, def->iSize, def->bBold, def->bUnderline,
                                              def->bItalic);
                m_boldFont = m_PaintManager.AddFont(def->sFontName, def->iSize, true, false, false);
                m_PaintManager.SetDefaultFontColor(ownerManager->GetDefaultFontColor());
                m_PaintManager.SetDefaultDisabledColor(ownerManager->GetDefaultDisabledColor());
            }
            BuildControls();
            ShowMonth();
            return 0;
        }
        case WM_KILLFOCUS:
            // wParam is the window gaining the focus. The cursor is converted to the owner's
            // client coordinates because GetPos uses them.
            if (HWND(wParam) != m_hWnd) {
                // A press on the picker itself takes the focus first: that press closes the calendar and
                // must not open it again.
                HWND owner = WindowOf(m_pOwner);
                POINT pt{};
                if (owner && HWND(wParam) == owner && ::GetCursorPos(&pt) && ::ScreenToClient(owner, &pt) &&
                    ::PtInRect(&m_pOwner->GetPos(), pt))
                    m_pOwner->IgnorePressUntil(::GetTickCount() + kClickThroughMs);
                // Posted rather than closed at once, so the window is not destroyed in the middle
                // of the focus change.
                PostMessage(WM_CLOSE);
            }
            return 0;
        case WM_CLOSE:
            CloseCalendar();
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_ESCAPE:
                case VK_F4:
                    CloseCalendar();
                    return 0;
                case VK_RETURN:
                    Choose(m_year, m_month, m_day);
                    return 0;
                case VK_LEFT:
                    MoveDays(-1);
                    return 0;
                case VK_RIGHT:
                    MoveDays(1);
                    return 0;
                case VK_UP:
                    // One week is one row, so the weekday stays the same. Past the top row, the
                    // grid moves to the previous month.
                    MoveDays(-7);
                    return 0;
                case VK_DOWN:
                    MoveDays(7);
                    return 0;
                case VK_PRIOR:
                    MoveMonths(-1);
                    return 0;
                case VK_NEXT:
                    MoveMonths(1);
                    return 0;
                default:
                    // Other keys are swallowed and do not reach the paint manager.
                    return 0;
            }
        case WM_MOUSEWHEEL:
            // Turning the wheel up goes back a month. Each message moves one month, however large
            // its delta.
            MoveMonths(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1);
            return 0;
        default:
            break;
    }
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CDateTimeWnd::OnFinalMessage(HWND) {
    // The owner is still set if the window was destroyed without CloseCalendar, and it must then
    // be told here, before the object it points to is deleted.
    if (CDateTimeUI* owner = m_pOwner) {
        m_pOwner = nullptr;
        owner->DropClosed(this);
    }
    delete this;
}

}  // namespace DuiLib
