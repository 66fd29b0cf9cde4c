/*
 * Runs the schedule window as three tab pages over one shared month view: the calendar with a
 * day's list, the editor, and the recent list. Notices come in through Notify, which sends clicks
 * through a name table and hands what is left to the month view. The editor is filled by
 * OpenNewSchedule or OpenEditSchedule, read back by ReadEditor and stored by SaveSchedule, with
 * m_editedId telling an insert from an update. After a change to the store, the cache in
 * CSchduleTipThread is reloaded first and the calendar redrawn afterwards, because the lists are
 * filled from that cache.
 */
#include "office/CDayScheduleDialog.h"

#include <ctime>
#include <new>
#include <vector>

#include "core/config/CClientConfig.h"
#include "core/session/CSessionData.h"
#include "foundation/CMessageBoxEx.h"
#include "foundation/CWindowRegistry.h"
#include "office/SingleDialog.h"
#include "foundation/NamedRow.h"
#include "foundation/ProgramMessages.h"
#include "foundation/TextConvert.h"
#include "foundation/menus/CScheduleSetMenu.h"
#include "office/CLunarCalendar.h"
#include "office/CalendarGrid.h"
#include "office/CNowSchduleDialog.h"
#include "office/CSchduleList.h"
#include "office/CSchduleTipThread.h"
#include "office/ScheduleEditorRules.h"
#include "recordstore/RecordStore.h"

namespace {

constexpr DWORD kDialogStyle = 0x90cf0000;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int kMenuLeftShiftPx = 10;
constexpr int kMenuGapPx = 2;
constexpr int kTagLimitChars = 64;
// Controls of the month page whose tag lies in 1 to 31 are taken as day cells by the double-click
// handling.
constexpr int kMaxDayTag = 31;

// The colour options in the order the editor reads them, with the event type each stands for.
struct ColourOption {
    const wchar_t* name;
    int eventType;
};
// The plain choice, optWidth, is not in this table and stands for event type 0. OpenEditSchedule
// also tests the range 1 to 3 directly, so a further colour needs a change there too.
constexpr ColourOption kColourOptions[] = {{L"optRed", 1}, {L"optBlue", 3}, {L"optOrgin", 2}};
// Index i here, in kReminderComboNames and in the local slot arrays means the same reminder: 0 is
// hlTip2, comTip2 and sch_call2. The three must keep the same order.
constexpr const wchar_t* kReminderRowNames[] = {L"hlTip2", L"hlTip3", L"hlTip4"};
constexpr const wchar_t* kReminderComboNames[] = {L"comTip2", L"comTip3", L"comTip4"};

bool IsNamed(DuiLib::TNotifyUI& msg, const wchar_t* name) {
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// A format may use fewer than three numbers, since surplus arguments are ignored. With
// L"%d-%02d-%02d" the values 2024, 3 and 5 give "2024-03-05".
std::wstring Formatted(const wchar_t* format, int a, int b, int c) {
    wchar_t text[64];
    std::swprintf(text, 64, format, a, b, c);
    return text;
}

// A combo that is not in the skin reads as index 0, its first entry.
int ComboIndex(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
    auto* combo = pm.FindControl<DuiLib::CComboUI>(name);
    return combo != nullptr ? combo->GetCurSel() : 0;
}

void SelectCombo(DuiLib::CPaintManagerUI& pm, const wchar_t* name, int index) {
    if (auto* combo = pm.FindControl<DuiLib::CComboUI>(name)) {
        combo->SelectItem(index);
    }
}

// The second argument, false, stops the option from sending its select-changed notice. Without it,
// setting the tab options from code would run OnSelectChanged again from inside the page switch.
void Select(DuiLib::CPaintManagerUI& pm, const wchar_t* name, bool selected) {
    if (auto* option = pm.FindControl<DuiLib::COptionUI>(name)) {
        option->Selected(selected, false);
    }
}

bool IsSelected(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
    auto* option = pm.FindControl<DuiLib::COptionUI>(name);
    return option != nullptr && option->IsSelected();
}

void SetVisible(DuiLib::CPaintManagerUI& pm, const wchar_t* name, bool visible) {
    if (DuiLib::CControlUI* control = pm.FindControl(name)) {
        control->SetVisible(visible);
    }
}

void SetText(DuiLib::CPaintManagerUI& pm, const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CControlUI* control = pm.FindControl(name)) {
        control->SetText(text.c_str());
    }
}

// A missing control reads as empty text, so ReadEditor treats a missing title field like an empty
// title.
std::wstring TextOf(DuiLib::CPaintManagerUI& pm, const wchar_t* name) {
    DuiLib::CControlUI* control = pm.FindControl(name);
    return control != nullptr ? std::wstring(control->GetText().GetData()) : std::wstring();
}

int DayOfWeek(int year, int month, int day) {
    return CLunarCalendar::DayOfWeek(uint16_t(year), uint16_t(month), uint16_t(day));
}

}  // namespace

CDayScheduleDialog::~CDayScheduleDialog() = default;

CDayScheduleDialog* CDayScheduleDialog::Current() {
    return CWindowRegistry::Instance().dayScheduleDialog.Get();
}

CDayScheduleDialog* CDayScheduleDialog::Show(HWND mainWindow, ObserverImpl<int, SkinChangedParam>* observer) {
    return ShowSingleDialog(CWindowRegistry::Instance().dayScheduleDialog, mainWindow, L"日程提醒",
                            kDialogStyle, observer);
}

void CDayScheduleDialog::OnGone() {
    CSingleWindow<CDayScheduleDialog>& single = CWindowRegistry::Instance().dayScheduleDialog;
    // The comparison keeps a window that is going away from clearing an entry that belongs to
    // another instance.
    if (single.Get() == this) {
        single.Clear();
    }
}

// The schedule list is not a stock DuiLib control, so it comes from the factory shared with
// CNowSchduleDialog. InitWindow finds the lists by dynamic_cast and would get null for an object
// of another class.
DuiLib::CControlUI* CDayScheduleDialog::CreateControl(LPCTSTR pstrClass) {
    return CNowSchduleDialog::CreateScheduleControl(pstrClass, m_PaintManager);
}

// The base class goes first, since the controls are looked up afterwards. Pointers that stay null
// because the skin lacks a control are tested where they are used.
void CDayScheduleDialog::InitWindow() {
    CSkinnedWindow::InitWindow();
    if (DuiLib::CControlUI* bg = m_PaintManager.FindControl(L"bg")) {
        bg->SetBkImage(L"file='dlgbk0.png' corner='200,100,6,6'");
    }
    m_tabs = m_PaintManager.FindControl<DuiLib::CTabLayoutUI>(L"tab_main");
    m_dayList = dynamic_cast<DuiLib::CSchduleList*>(m_PaintManager.FindControl(L"lstDaySchdule"));
    m_recentList = dynamic_cast<DuiLib::CSchduleList*>(m_PaintManager.FindControl(L"lstRecentSchdule"));
    m_date = dynamic_cast<DuiLib::CDateTimeUI*>(m_PaintManager.FindControl(L"dtStartTime"));
    if (auto* tag = m_PaintManager.FindControl<DuiLib::CRichEditUI>(L"reTag")) {
        tag->SetLimitText(kTagLimitChars);
    }
    m_calendar.Attach(m_PaintManager);
    // Set before SelectDay runs at the end of this method, so that the selection of today can
    // already reach it. The callback is held by m_calendar, a member of this dialog, so the
    // captured pointer does not outlive the window.
    m_calendar.onDaySelected = [this](int year, int month, int day) {
        SetText(m_PaintManager, L"lbScheduleTime", Formatted(L"%d-%02d-%02d", year, month, day));
        ShowDaySchedules(year, month, day);
    };
    // Just the value 1 turns the lunar line on; any other stored number counts as off.
    m_calendar.SetLunarLine(CClientConfig::Instance().showLunarDates == 1);
    Select(m_PaintManager, L"btn_Lunar", m_calendar.LunarLine());
    m_calendar.SetToday(CSchduleTipThread::Instance().Now());
    m_calendar.DrawMonth(m_calendar.TodayYear(), m_calendar.TodayMonth());
    SetText(
        m_PaintManager, L"lbScheduleTime",
        Formatted(L"%d-%02d-%02d", m_calendar.TodayYear(), m_calendar.TodayMonth(), m_calendar.TodayDay()));
    m_calendar.SelectDay(m_calendar.TodayDay());
}

LRESULT CDayScheduleDialog::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The base class carries out the command first, so that IsZoomed below sees the new state.
    // Asked earlier, it would leave the maximise and restore buttons the wrong way round.
    const LRESULT result = CWndShadowEx::OnSysCommand(uMsg, wParam, lParam, bHandled);
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    SetVisible(m_PaintManager, L"maxbtn", !zoomed);
    SetVisible(m_PaintManager, L"restorebtn", zoomed);
    return result;
}

void CDayScheduleDialog::ShowPage(int page) {
    if (m_tabs != nullptr) {
        m_tabs->SelectItem(page);
    }
}

// Swaps each list with its hint, depending on whether the list has rows; a list missing from the
// skin counts as empty. It has to run after anything that adds or removes rows.
void CDayScheduleDialog::ShowListTips() {
    const bool noDay = m_dayList == nullptr || m_dayList->GetCount() == 0;
    SetVisible(m_PaintManager, L"hl_main_addschetip", noDay);
    SetVisible(m_PaintManager, L"hl_main_dayschelst", !noDay);
    const bool noRecent = m_recentList == nullptr || m_recentList->GetCount() == 0;
    SetVisible(m_PaintManager, L"hl_recenttip", noRecent);
    SetVisible(m_PaintManager, L"hl_recentlst", !noRecent);
}

// The schedule pointers are borrowed from CSchduleTipThread and not freed here. The null header
// puts the rows straight into the list instead of under a date, as the recent page does.
void CDayScheduleDialog::ShowDaySchedules(int year, int month, int day) {
    std::vector<st_Schedule*> schedules;
    CSchduleTipThread::Instance().GetSchedulesOnDate(year, month, day, schedules);
    if (m_dayList != nullptr) {
        m_dayList->RemoveAll();
        m_dayList->AddSchedules(schedules, nullptr, this);
    }
    ShowListTips();
}

void CDayScheduleDialog::ShowRecentSchedules() {
    // The recent page has its own pair of switch options, which is set here to match the page.
    // BackToCalendar does the same for the pair on the calendar page.
    Select(m_PaintManager, L"opt_sec_datetime", false);
    Select(m_PaintManager, L"opt_sec_recente", true);
    ShowPage(kRecentPage);
    if (m_recentList == nullptr) {
        return;
    }
    m_recentList->RemoveAll();
    const int64_t now = CSchduleTipThread::Instance().Now();
    for (int k = -ScheduleEditorRules::kRecentDaysBefore; k <= ScheduleEditorRules::kRecentDaysAfter; ++k) {
        // Stepping in seconds lets LocalTimeOf deal with the ends of months and years: k = -1 asks
        // for the moment 86400 seconds before now, which on 1 March falls on the last day of
        // February.
        const ReminderTime date = CSchduleTipThread::LocalTimeOf(now + k * kSecondsPerDay);
        std::vector<st_Schedule*> schedules;
        CSchduleTipThread::Instance().GetSchedulesOnDate(date.year, date.month, date.day, schedules);
        // A day without schedules gets no header, so the list can stay empty and ShowListTips then
        // shows the hint.
        if (schedules.empty()) {
            continue;
        }
        CListTreeNode* header = m_recentList->AddDateHeader(
            ScheduleEditorRules::RecentHeaderText(k, DayOfWeek(date.year, date.month, date.day)),
            Formatted(L"%d-%02d-%02d", date.year, date.month, date.day), nullptr, this);
        // Without a header the day is left out, because a null parent would add its rows at the
        // top level with no date above them.
        if (header == nullptr) {
            continue;
        }
        m_recentList->AddSchedules(schedules, header, this);
        // Today and the days ahead open; the days gone stay closed.
        m_recentList->SetNodeExpanded(header, k >= 0);
    }
    ShowListTips();
}

// Leaves the editor or the recent page without storing anything. opt_recente has to be cleared
// here: if it stayed selected, clicking it again would change no selection and the recent page
// could not be opened.
void CDayScheduleDialog::BackToCalendar() {
    ShowPage(kCalendarPage);
    Select(m_PaintManager, L"opt_datetime", true);
    Select(m_PaintManager, L"opt_recente", false);
}

// The date line shows today, not the date of the schedule being edited. For 5 March it reads
// "3月5日", a space and the weekday name; the third number is a filler that the format does not use.
void CDayScheduleDialog::FillEditorHeading(const wchar_t* heading) {
    ShowPage(kEditorPage);
    const int today = DayOfWeek(m_calendar.TodayYear(), m_calendar.TodayMonth(), m_calendar.TodayDay());
    SetText(m_PaintManager, L"lbScheDate",
            Formatted(L"%d月%d日", m_calendar.TodayMonth(), m_calendar.TodayDay(), 0) + L" " +
                ScheduleEditorRules::WeekdayName(today));
    SetText(m_PaintManager, L"txtNewSche", heading);
}

void CDayScheduleDialog::SetEditorDate(int year, int month, int day) {
    if (m_date == nullptr) {
        return;
    }
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    // The weekday is worked out here because SYSTEMTIME carries it as a separate field that does
    // not follow from the other three.
    time.wDayOfWeek = static_cast<WORD>(DayOfWeek(year, month, day));
    m_date->SetTime(&time);
}

void CDayScheduleDialog::OpenNewSchedule() {
    // Zero marks a schedule that has no record yet, which makes SaveSchedule insert instead of
    // update.
    m_editedId = 0;
    FillEditorHeading(L"新建日程");
    // With no day selected the editor starts on the first of the month shown, so the date is valid
    // in whatever month that is.
    const int day = m_calendar.SelectedDay() > 0 ? m_calendar.SelectedDay() : 1;
    SetEditorDate(m_calendar.ShownYear(), m_calendar.ShownMonth(), day);
    const ReminderTime now = CSchduleTipThread::LocalTimeOf(CSchduleTipThread::Instance().Now());
    // Hours and minutes are used directly as combo indexes: 14:05 selects items 14 and 5.
    // ReadEditor reads them back the same way, so both combos must start at 0 without gaps.
    SelectCombo(m_PaintManager, L"cmbHours", now.hour);
    SelectCombo(m_PaintManager, L"cmbMintu", now.minute);
    SelectCombo(m_PaintManager, L"comTip1", 0);
    SelectCombo(m_PaintManager, L"comRepeatTip1", 0);
    SetText(m_PaintManager, L"editTitle", L"");
    SetText(m_PaintManager, L"reTag", L"");
    Select(m_PaintManager, L"optWidth", true);
    for (const ColourOption& colour : kColourOptions) {
        Select(m_PaintManager, colour.name, false);
    }
    for (const wchar_t* row : kReminderRowNames) {
        SetVisible(m_PaintManager, row, false);
    }
    UpdateAddReminderButton();
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"editTitle")) {
        title->SetFocus();
    }
    // Comes after SetEditorDate because the repeat texts are built from the date in the picker.
    UpdateRepeatTexts();
}

void CDayScheduleDialog::OpenEditSchedule(int id) {
    const st_Schedule* schedule = CSchduleTipThread::Instance().FindSchedule(id);
    // An id that is no longer in the cache leaves the page and m_editedId as they were.
    if (schedule == nullptr) {
        return;
    }
    m_editedId = id;
    FillEditorHeading(L"编辑日程");
    SetEditorDate(schedule->sch_year, schedule->sch_month, schedule->sch_day);
    SelectCombo(m_PaintManager, L"cmbHours", schedule->sch_hours);
    SelectCombo(m_PaintManager, L"cmbMintu", schedule->sch_minute);
    SelectCombo(m_PaintManager, L"comTip1", schedule->sch_call1);
    SelectCombo(m_PaintManager, L"comRepeatTip1", schedule->sch_repeat);
    std::wstring text;
    Utf8ToWide(schedule->sch_title.c_str(), text);
    SetText(m_PaintManager, L"editTitle", text);
    text.clear();
    Utf8ToWide(schedule->sch_tag.c_str(), text);
    SetText(m_PaintManager, L"reTag", text);
    Select(m_PaintManager, L"optWidth", true);
    for (const ColourOption& colour : kColourOptions) {
        Select(m_PaintManager, colour.name, schedule->sch_event_type == colour.eventType);
    }
    // Corrects the selection made before the loop. Type 3 selects optBlue and clears optWidth,
    // while type 0 matches no colour and leaves optWidth selected.
    Select(m_PaintManager, L"optWidth", schedule->sch_event_type < 1 || schedule->sch_event_type > 3);
    // A negative value marks an unused reminder, whose row is hidden. The first reminder,
    // sch_call1, is not among them because its combo has no row to hide.
    const int slots[kReminderRows] = {schedule->sch_call2, schedule->sch_call3, schedule->sch_call4};
    for (int i = 0; i < kReminderRows; ++i) {
        SetVisible(m_PaintManager, kReminderRowNames[i], slots[i] >= 0);
        if (slots[i] >= 0) {
            SelectCombo(m_PaintManager, kReminderComboNames[i], slots[i]);
        }
    }
    UpdateAddReminderButton();
    if (DuiLib::CControlUI* title = m_PaintManager.FindControl(L"editTitle")) {
        title->SetFocus();
    }
    UpdateRepeatTexts();
}

// Rewrites the entries of the repeat combo whose wording depends on the date, so it has to run
// after each change of the picker. The other entries keep the text they have.
void CDayScheduleDialog::UpdateRepeatTexts() {
    auto* repeat = m_PaintManager.FindControl<DuiLib::CComboUI>(L"comRepeatTip1");
    if (repeat == nullptr || m_date == nullptr) {
        return;
    }
    st_Schedule probe;
    probe.sch_year = m_date->GetTime().wYear;
    probe.sch_month = m_date->GetTime().wMonth;
    probe.sch_day = m_date->GetTime().wDay;
    for (int kind : {CSchduleTipThread::kRepeatWeekly, CSchduleTipThread::kRepeatMonthly,
                     CSchduleTipThread::kRepeatYearly, CSchduleTipThread::kRepeatLunarYearly}) {
        // The repeat kind is also the item index, and ReadEditor stores that index as sch_repeat.
        // The items in the skin therefore have to stand in the order of the kRepeat constants.
        probe.sch_repeat = kind;
        if (DuiLib::CControlUI* item = repeat->GetItemAt(kind)) {
            item->SetText(CSchduleTipThread::RepeatItemText(probe).c_str());
        }
    }
}

// Disables the add button once the three optional rows are visible. A row missing from the skin
// counts as not shown, so the button then stays enabled.
void CDayScheduleDialog::UpdateAddReminderButton() {
    bool allShown = true;
    for (const wchar_t* row : kReminderRowNames) {
        DuiLib::CControlUI* control = m_PaintManager.FindControl(row);
        allShown = allShown && control != nullptr && control->IsVisible();
    }
    if (DuiLib::CControlUI* add = m_PaintManager.FindControl(L"btnAddSche")) {
        add->SetEnabled(!allShown);
    }
}

// Shows the first hidden row, which fills gaps: with hlTip2 and hlTip4 visible, hlTip3 is the one
// that appears. Its combo goes back to entry 0, because a removed row still holds its former
// choice.
void CDayScheduleDialog::AddReminderRow() {
    for (int i = 0; i < kReminderRows; ++i) {
        DuiLib::CControlUI* row = m_PaintManager.FindControl(kReminderRowNames[i]);
        if (row != nullptr && !row->IsVisible()) {
            row->SetVisible(true);
            SelectCombo(m_PaintManager, kReminderComboNames[i], 0);
            break;
        }
    }
    UpdateAddReminderButton();
}

// The argument is an index from 0 to 2, not the number in the control's name: btnRemoveSche3
// passes 1. The rows after it do not move up, so a later slot can be in use while an earlier one
// is empty.
void CDayScheduleDialog::RemoveReminderRow(int row) {
    SetVisible(m_PaintManager, kReminderRowNames[row], false);
    UpdateAddReminderButton();
}

// Returns false after telling the user why the entry cannot be stored; the structure may be partly
// filled by then and must not be used. A title and a lunar repeat within range are required.
bool CDayScheduleDialog::ReadEditor(st_Schedule& s) {
    const std::wstring title = TextOf(m_PaintManager, L"editTitle");
    if (title.empty()) {
        ShowMessageBox(m_hWnd, 0, ScheduleEditorRules::kEmptyTitleNotice, kNoticeCaption);
        return false;
    }
    // Carries the id, or 0 for a new schedule, into the structure that SaveSchedule tests.
    s.Id = m_editedId;
    if (m_date != nullptr) {
        s.sch_year = m_date->GetTime().wYear;
        s.sch_month = m_date->GetTime().wMonth;
        s.sch_day = m_date->GetTime().wDay;
    }
    s.sch_hours = ComboIndex(m_PaintManager, L"cmbHours");
    s.sch_minute = ComboIndex(m_PaintManager, L"cmbMintu");
    WideToUtf8(title.c_str(), s.sch_title);
    WideToUtf8(TextOf(m_PaintManager, L"reTag").c_str(), s.sch_tag);
    // Type 0 remains when no colour is selected. If several were, the first in table order would
    // win.
    s.sch_event_type = 0;
    for (const ColourOption& colour : kColourOptions) {
        if (IsSelected(m_PaintManager, colour.name)) {
            s.sch_event_type = colour.eventType;
            break;
        }
    }
    s.sch_call1 = ComboIndex(m_PaintManager, L"comTip1");
    // Visibility decides whether a reminder counts: a hidden row is stored as kEmptySlot whatever
    // its combo still holds.
    int* slots[kReminderRows] = {&s.sch_call2, &s.sch_call3, &s.sch_call4};
    for (int i = 0; i < kReminderRows; ++i) {
        DuiLib::CControlUI* row = m_PaintManager.FindControl(kReminderRowNames[i]);
        *slots[i] = row != nullptr && row->IsVisible() ? ComboIndex(m_PaintManager, kReminderComboNames[i])
                                                       : CSchduleTipThread::kEmptySlot;
    }
    s.sch_repeat = ComboIndex(m_PaintManager, L"comRepeatTip1");
    // Can be tested only now, as the rule needs both the date and the repeat kind in the
    // structure.
    if (ScheduleEditorRules::LunarRepeatOutOfRange(s)) {
        ShowMessageBox(m_hWnd, 0, ScheduleEditorRules::kLunarOutOfRangeNotice, kNoticeCaption);
        return false;
    }
    // Reminders that repeat the same advance bring up a notice but do not stop the save.
    if (ScheduleEditorRules::HasRepeatedAdvance(s)) {
        ShowMessageBox(m_hWnd, 0, ScheduleEditorRules::kRepeatedAdvanceNotice, kNoticeCaption);
    }
    return true;
}

void CDayScheduleDialog::SaveSchedule() {
    st_Schedule s;
    if (!ReadEditor(s)) {
        return;
    }
    // The editor's id picks the call: above 0 the record is updated in place, and 0 inserts a new
    // one.
    const bool stored =
        s.Id > 0 ? UpdateSchduleInfoById(s.Id, s.sch_year, s.sch_month, s.sch_day, s.sch_hours, s.sch_minute,
                                         s.sch_title, s.sch_event_type, s.sch_tag, s.sch_call1, s.sch_call2,
                                         s.sch_call3, s.sch_call4, s.sch_repeat)
                 : InsertSchduleInfo(s.sch_year, s.sch_month, s.sch_day, s.sch_hours, s.sch_minute,
                                     s.sch_title, s.sch_event_type, s.sch_tag, s.sch_call1, s.sch_call2,
                                     s.sch_call3, s.sch_call4, s.sch_repeat);
    if (!stored) {
        return;  // the editor stays as it is
    }
    // The reload has to come before Redraw, or the day list would be filled from the cache as it
    // was before the save.
    CSchduleTipThread::Instance().LoadSchedules();
    BackToCalendar();
    // Drawing the month again selects the day again, which lists it from the reloaded cache.
    m_calendar.Redraw();
}

// One schedule can stand in both lists, so both are searched. The hints are refreshed last, since
// the removal may have emptied a list.
void CDayScheduleDialog::RemoveScheduleRows(int id) {
    if (m_recentList != nullptr) {
        m_recentList->RemoveScheduleRows(id);
    }
    if (m_dayList != nullptr) {
        m_dayList->RemoveScheduleRows(id);
    }
    ShowListTips();
}

void CDayScheduleDialog::DeleteSchedule(int id) {
    DeleteSchduleInfoById(id);  // a failed delete still reloads and removes the rows
    CSchduleTipThread::Instance().LoadSchedules();
    RemoveScheduleRows(id);
    m_calendar.Redraw();
    // The today window, if open, is told by a posted message, so this method does not wait for it.
    // Its wParam 0 means removal, the same meaning HandleCustomMessage gives it here.
    if (CNowSchduleDialog* today = CNowSchduleDialog::Current()) {
        ::PostMessageW(today->GetHWND(), ProgramMessage::kScheduleChanged, 0, static_cast<LPARAM>(id));
    }
}

// Expects the view to have its new lunar setting already and brings the button and the drawing
// into line with it.
void CDayScheduleDialog::ApplyLunarSetting() {
    Select(m_PaintManager, L"btn_Lunar", m_calendar.LunarLine());
    m_calendar.ClearSelection();
    m_calendar.Redraw();
}

void CDayScheduleDialog::ToggleLunarLine() {
    auto* option = m_PaintManager.FindControl<DuiLib::COptionUI>(L"btn_Lunar");
    // DuiLib reports the click before it flips the option, so the option still shows the old state
    // and the opposite is what the user wants. Without the button, the view's own state is
    // reversed.
    const bool on = option != nullptr ? !option->IsSelected() : !m_calendar.LunarLine();
    m_calendar.SetLunarLine(on);
    CClientConfig& config = CClientConfig::Instance();
    config.showLunarDates = on ? 1 : 0;
    // The call stores both schedule settings together, so the sign-in setting is passed along
    // unchanged.
    UpdateSchduleSetInfo(CSessionData::Instance().GetMyUserInfo().memid(), config.schedulesAtSignIn,
                         config.showLunarDates);
    // ApplyLunarSetting is not used here: it would also set the button, and the flip that follows
    // the click would turn it back.
    m_calendar.ClearSelection();
    m_calendar.Redraw();
}

void CDayScheduleDialog::OpenScheduleSettings(DuiLib::CControlUI* anchor) {
    const RECT rc = anchor->GetPos();
    // GetPos gives client coordinates, while the menu is placed in screen coordinates. A button
    // with left 200 and bottom 40 gives the client point 190, 42, which is then converted.
    POINT at{rc.left - kMenuLeftShiftPx, rc.bottom + kMenuGapPx};
    ::ClientToScreen(m_hWnd, &at);
    (new CScheduleSetMenu(m_hWnd))->Show(this, at.x, at.y);
}

void CDayScheduleDialog::OnSelectChanged(DuiLib::TNotifyUI& msg) {
    // The month view is asked first; true means that the option was one of its own.
    if (m_calendar.OnSelectChanged(msg.pSender)) {
        return;
    }
    auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"));
    // Switching between two options can report the one that was left as well, and that one must
    // not open a page.
    if (option == nullptr || !option->IsSelected()) {
        return;
    }
    if (IsNamed(msg, L"opt_recente")) {
        ShowRecentSchedules();
    } else if (IsNamed(msg, L"opt_sec_datetime")) {
        BackToCalendar();
    }
}

// Looks the sender up by name in a static table and stops at the first match. The lambdas capture
// nothing, so they fit a plain function pointer, and they get the dialog as an argument. The edit
// and delete buttons carry the schedule id in their tag.
void CDayScheduleDialog::OnClick(DuiLib::TNotifyUI& msg) {
    using Handler = void (*)(CDayScheduleDialog&, DuiLib::TNotifyUI&);
    struct Row {
        const wchar_t* name;
        Handler handle;
    };
    using D = CDayScheduleDialog;
    using N = DuiLib::TNotifyUI;
    // clang-format off
    static const Row kRows[] = {
        {L"closebtn", [](D& d, N&) { d.Close(); }},
        {L"minbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
        {L"maxbtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {L"restorebtn", [](D& d, N&) { ::SendMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); }},
        {L"btn_Lunar", [](D& d, N&) { d.ToggleLunarLine(); }},
        {L"btnReturnNow", [](D& d, N&) { d.m_calendar.ReturnToToday(CSchduleTipThread::Instance().Now()); }},
        {L"btnAddDec_top", [](D& d, N&) { d.OpenNewSchedule(); }},
        {L"btnAddDec_top2", [](D& d, N&) { d.OpenNewSchedule(); }},
        {L"btnAddDec_bottom", [](D& d, N&) { d.OpenNewSchedule(); }},
        {L"btnAddDec_bottom2", [](D& d, N&) { d.OpenNewSchedule(); }},
        {L"btnModifySchdule", [](D& d, N& m) { d.OpenEditSchedule(static_cast<int>(m.pSender->GetTag())); }},
        {L"btnDeleteSchdule", [](D& d, N& m) { d.DeleteSchedule(static_cast<int>(m.pSender->GetTag())); }},
        {L"btnAddSche", [](D& d, N&) { d.AddReminderRow(); }},
        {L"btnRemoveSche2", [](D& d, N&) { d.RemoveReminderRow(0); }},
        {L"btnRemoveSche3", [](D& d, N&) { d.RemoveReminderRow(1); }},
        {L"btnRemoveSche4", [](D& d, N&) { d.RemoveReminderRow(2); }},
        {L"btnsave", [](D& d, N&) { d.SaveSchedule(); }},
        {L"btnReturn", [](D& d, N&) { d.BackToCalendar(); }},
        {L"btnCancelEdit", [](D& d, N&) { d.BackToCalendar(); }},
        {L"scheset", [](D& d, N& m) { d.OpenScheduleSettings(m.pSender); }},
    };
    // clang-format on
    for (const Row& row : kRows) {
        if (IsNamed(msg, row.name)) {
            row.handle(*this, msg);
            return;
        }
    }
    // The table has precedence, so a new row must not use a name that the month view handles
    // itself.
    m_calendar.OnClick(msg.pSender);
}

void CDayScheduleDialog::Notify(DuiLib::TNotifyUI& msg) {
    // OnClick and OnSelectChanged pass the sender on or use it without a test of their own, so
    // notices without one end here.
    if (msg.pSender == nullptr) {
        return;
    }
    if (msg.sType.CompareNoCase(DUI_MSGTYPE_CLICK) == 0) {
        OnClick(msg);
    } else if (msg.sType.CompareNoCase(DUI_MSGTYPE_SELECTCHANGED) == 0) {
        OnSelectChanged(msg);
    } else if ((msg.sType.CompareNoCase(DUI_MSGTYPE_KILLFOCUS) == 0 ||
                msg.sType.CompareNoCase(DUI_MSGTYPE_VALUECHANGED) == 0) &&
               IsNamed(msg, L"dtStartTime")) {
        // A day chosen in the drop-down calendar counts as leaving the picker: the texts follow at once.
        // The date stays within the calendar's years, where the weekday and lunar texts are known: a day
        // beyond them is taken as the nearest day within.
        if (m_date != nullptr && m_date->GetTime().wYear < CalendarGrid::kFirstYear) {
            // Comparing the year is enough, because the supported range runs from 1 January of its
            // first year to 31 December of its last.
            SetEditorDate(CalendarGrid::kFirstYear, 1, 1);
        } else if (m_date != nullptr && m_date->GetTime().wYear > CalendarGrid::kLastYear) {
            SetEditorDate(CalendarGrid::kLastYear, 12, 31);
        }
        UpdateRepeatTexts();
    } else if (msg.sType.CompareNoCase(DUI_MSGTYPE_ITEMCLICK) == 0 && m_tabs != nullptr &&
               m_tabs->GetCurSel() == kRecentPage && m_recentList != nullptr) {
        CListTreeNode* node = DuiLib::CSchduleList::NodeOf(msg.pSender);
        // A node without a payload is a date header, which opens or closes on a click; schedule
        // rows are passed over.
        if (node != nullptr && node->GetPayload() == nullptr) {
            m_recentList->SetNodeExpanded(node, !node->IsExpanded());
        }
    }
}

LRESULT CDayScheduleDialog::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    switch (uMsg) {
        case WM_LBUTTONDBLCLK: {
            // The tag test below has meaning only while the month is on view, so the other tabs
            // and the view's other pages are turned away first.
            if (m_tabs == nullptr || m_tabs->GetCurSel() != kCalendarPage || m_calendar.Page() != 0) {
                return 0;
            }
            const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            DuiLib::CControlUI* under = m_PaintManager.FindControl(at);
            const INT_PTR tag = under != nullptr ? static_cast<INT_PTR>(under->GetTag()) : 0;
            if (tag >= 1 && tag <= kMaxDayTag) {
                // The tag just shows that a day cell was hit; the date itself comes from the
                // view's current selection.
                OpenNewSchedule();
            }
            return 0;
        }
        case ProgramMessage::kScheduleChanged:
            // The id travels in lParam, and wParam tells what to do with it: 0 removes its rows,
            // any other value opens it in the editor.
            if (wParam == 0) {
                RemoveScheduleRows(static_cast<int>(lParam));
            } else {
                OpenEditSchedule(static_cast<int>(lParam));
            }
            bHandled = TRUE;
            return 0;
        case ProgramMessage::kLunarChanged:
            // The new setting is read from the configuration, so the sender has to store it there
            // before sending the message. The view takes it first, because ApplyLunarSetting reads
            // it back from the view.
            m_calendar.SetLunarLine(CClientConfig::Instance().showLunarDates == 1);
            ApplyLunarSetting();
            bHandled = TRUE;
            return 0;
        default:
            return 0;
    }
}
