// The schedule window ("日程提醒"): the month calendar beside the chosen day's schedules, the editor of one
// schedule with its repeat rule and up to four reminders, and the schedules of the seven days around
// today. Schedules are stored in the user's record store; the reminder worker reloads them after every
// change.
#pragma once

#include <string>

#include "foundation/CSkinnedWindow.h"
#include "office/CMonthCalendarView.h"
#include "recordstore/RecordTypes.h"

namespace DuiLib {
class CSchduleList;
}

class CDayScheduleDialog : public CSkinnedWindow {
public:
    // Pages of "tab_main".
    enum MainPage { kCalendarPage = 0, kEditorPage = 1, kRecentPage = 2 };
    static constexpr int kReminderRows = 3;  // "hlTip2" .. "hlTip4"

    CDayScheduleDialog() : CSkinnedWindow(L"WebContactDialog", L"dayschedule.xml") {}
    ~CDayScheduleDialog() override;

    // Opens the single window owned by the main window, centred, or shows the open one; then activates it.
    // `observer` (may be null) gets the window for skin changes.
    static CDayScheduleDialog* Show(HWND mainWindow, ObserverImpl<int, SkinChangedParam>* observer);
    static CDayScheduleDialog* Current();

    CMonthCalendarView& Calendar() { return m_calendar; }
    int EditedId() const { return m_editedId; }

protected:
    void OnGone() override;
    void InitWindow() override;
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

private:
    void OnClick(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void ShowPage(int page);
    void ShowDaySchedules(int year, int month, int day);
    void ShowRecentSchedules();
    void OpenNewSchedule();
    void OpenEditSchedule(int id);
    void FillEditorHeading(const wchar_t* heading);
    void UpdateRepeatTexts();
    void AddReminderRow();
    void RemoveReminderRow(int row);
    void UpdateAddReminderButton();
    bool ReadEditor(st_Schedule& schedule);
    void SaveSchedule();
    void DeleteSchedule(int id);
    void RemoveScheduleRows(int id);
    void ShowListTips();
    void ToggleLunarLine();
    void ApplyLunarSetting();
    void SetEditorDate(int year, int month, int day);
    void BackToCalendar();
    void OpenScheduleSettings(DuiLib::CControlUI* anchor);

    CMonthCalendarView m_calendar;
    int m_editedId = 0;
    DuiLib::CTabLayoutUI* m_tabs = nullptr;
    DuiLib::CSchduleList* m_dayList = nullptr;
    DuiLib::CSchduleList* m_recentList = nullptr;
    DuiLib::CDateTimeUI* m_date = nullptr;
};
