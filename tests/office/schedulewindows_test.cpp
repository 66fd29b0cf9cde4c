// The schedule windows headless over a real store, on a stopped clock in China's time zone: today's
// schedules and their deletes, the recent page's heads, the editor's repeat texts, and the reminder popup
// that one schedule shows once.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>
#include <gdiplus.h>
#include <win32/testing.h>

#include "foundation/CWindowRegistry.h"
#include "office/CDayScheduleDialog.h"
#include "office/CNowSchduleDialog.h"
#include "office/CRemindDialog.h"
#include "office/CSchduleList.h"
#include "tests/office/OfficeWindowFixture.h"

namespace {

using namespace schedule_test;
namespace drv = DuiLib::testing;

// The windows work with the shared CSchduleTipThread instance, so a test stores its schedules,
// reloads that instance and only then opens a window. Rows and DeleteRow read and click the list
// as a user would see it.
class ScheduleWindowsTest : public OfficeWindowTest {
protected:
    // Wednesday 2024-02-28, 10:00 in UTC+8.
    void SetUp() override { StartAt(At(2024, 2, 28, 10, 0)); }
    // Store writes to the database only; this brings the shared instance's cache in line with it.
    static void Reload() { CSchduleTipThread::Instance().LoadSchedules(); }

    // Gives the rows as texts from top to bottom, with heads marked by "# ". Passing false for
    // visibleOnly adds the rows folded away under a closed head. Rows merely scrolled out of view
    // count as visible.
    static std::vector<std::wstring> Rows(DuiLib::CSchduleList* list, bool visibleOnly = true) {
        std::vector<std::wstring> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
            if (visibleOnly && !row->IsVisible()) {
                continue;
            }
            // Each row holds the parts of both a head and a schedule; which of them shows tells
            // the two apart.
            const bool head = row->FindSubControl(L"hlayoutEleTop")->IsVisible();
            rows.push_back(head ? L"# " +
                                      std::wstring(row->FindSubControl(L"txtScheTime")->GetText().GetData())
                                : std::wstring(row->FindSubControl(L"txtScheTitle")->GetText().GetData()));
        }
        return rows;
    }
    static DuiLib::CSchduleList* List(HWND hwnd, const wchar_t* name) {
        // The cast gives null for a missing control or one of another class, so callers check the
        // result before use.
        return dynamic_cast<DuiLib::CSchduleList*>(drv::FindControl(hwnd, name));
    }
    // Clicks the delete button of the visible row that shows the title.
    static bool DeleteRow(HWND hwnd, DuiLib::CSchduleList* list, const std::wstring& title) {
        // Takes the first match from the top, which matters when one schedule has a row under
        // several days. Folded rows are passed over, as they could not be clicked.
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(i));
            if (row->IsVisible() && title == row->FindSubControl(L"txtScheTitle")->GetText().GetData()) {
                // The row is hovered and painted first, so that its button has its state and place
                // before the click.
                drv::Hover(row);
                drv::Pump();
                drv::PaintNow(hwnd);
                // The result is kept before the pump, because handling the click can remove the
                // row. For the same reason the function returns at once and does not go on through
                // the changed list.
                const bool clicked = drv::Click(row->FindSubControl(L"btnDeleteSchdule"));
                drv::Pump();
                return clicked;
            }
        }
        return false;
    }
    // Today's popup over the stored schedules, and its list.
    static void OpenToday(HWND& hwnd, DuiLib::CSchduleList*& list) {
        // The results come back through references because gtest's fatal assertions need a
        // function returning void. They leave only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        Reload();
        CNowSchduleDialog* today = CNowSchduleDialog::ShowIfAnyToday(nullptr);
        ASSERT_NE(today, nullptr);
        drv::Pump();
        hwnd = today->GetHWND();
        list = List(hwnd, L"lstRecentSchdule");
        ASSERT_NE(list, nullptr);
    }
    // The schedule is taken by value, so a fresh one from Make can be titled inside the call to
    // Store.
    static st_Schedule Titled(st_Schedule s, const char* title) {
        s.sch_title = title;
        return s;
    }
};

TEST_F(ScheduleWindowsTest, TodaysSchedulesInTimeOrderAndEmptyAfterTheirDeletes) {
    Store(Titled(Make(1, 2024, 1, 3, 9, 0, {0}), "A"));   // daily 09:00
    Store(Titled(Make(1, 2024, 1, 3, 8, 0, {0}), "B"));   // daily 08:00
    Store(Titled(Make(0, 2024, 2, 27, 7, 0, {0}), "C"));  // yesterday only
    HWND hwnd = nullptr;
    DuiLib::CSchduleList* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenToday(hwnd, list));
    // B was stored after A but is an hour earlier, so it comes first; C fell on the day before and
    // is left out.
    EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"B", L"A"}));

    ASSERT_TRUE(DeleteRow(hwnd, list, L"B"));
    EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"A"}));
    ASSERT_TRUE(DeleteRow(hwnd, list, L"A"));
    EXPECT_TRUE(Rows(list).empty());
    // With the last row gone, the tip takes the place of the list.
    EXPECT_TRUE(drv::FindControl(hwnd, L"hl_recenttip")->IsVisible());
    EXPECT_FALSE(drv::FindControl(hwnd, L"hl_recentlst")->IsVisible());
    // The deletes reached the store and the worker's cache.
    Reload();
    std::vector<st_Schedule*> left;
    // C is still stored, but its date is the 27th, so an empty result for the 28th speaks for A
    // and B.
    CSchduleTipThread::Instance().GetSchedulesOnDate(2024, 2, 28, left);
    EXPECT_TRUE(left.empty());
}

TEST_F(ScheduleWindowsTest, ALongListShowsEveryRowItIsScrolledToAndItsButtonsWork) {
    constexpr int kSchedules = 200;
    for (int i = 0; i < kSchedules; ++i) {
        char title[16];
        // The number gives both title and time, so time order equals index order: 199 becomes s199
        // at 199 / 60 = 3 hours and 199 % 60 = 19 minutes.
        std::snprintf(title, sizeof title, "s%03d", i);
        Store(Titled(Make(1, 2024, 1, 3, i / 60, i % 60, {0}), title));
    }
    HWND hwnd = nullptr;
    DuiLib::CSchduleList* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenToday(hwnd, list));
    ASSERT_EQ(list->GetCount(), kSchedules);
    // This paint lays out the top of the list before the scroll, so the end is reached from a list
    // already shown.
    drv::PaintNow(hwnd);

    // Scrolled to the end, the last row is laid out in view with its parts, as the first one was.
    list->EndDown();
    drv::Pump();
    drv::PaintNow(hwnd);
    // Read after the scroll and paint, so that it can be compared with the title's place.
    const RECT view = list->GetPos();
    for (int index : {0, kSchedules - 1}) {
        auto* row = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(index));
        DuiLib::CControlUI* title = row->FindSubControl(L"txtScheTitle");
        ASSERT_NE(title, nullptr) << index;
        EXPECT_STREQ(title->GetText().GetData(), index == 0 ? L"s000" : L"s199");
        EXPECT_STREQ(row->FindSubControl(L"txtScheBottomTime")->GetText().GetData(),
                     index == 0 ? L"00:00" : L"03:19");
        const RECT at = title->GetPos();
        // Only the last row is checked for its place, since the first is now scrolled out of view.
        // A title that was never laid out would have no width.
        if (index == kSchedules - 1) {
            EXPECT_GT(at.right, at.left);
            EXPECT_GE(at.top, view.top);
            EXPECT_LE(at.bottom, view.bottom);
        }
    }
    ASSERT_TRUE(DeleteRow(hwnd, list, L"s199"));
    EXPECT_EQ(list->GetCount(), kSchedules - 1);
    EXPECT_EQ(Rows(list).back(), L"s198");
}

TEST_F(ScheduleWindowsTest, RecentPageHeadsOpenFromTodayAndADeleteTakesEveryRowAndItsHeads) {
    Store(Titled(Make(1, 2024, 1, 3, 9, 0, {0}), "daily"));
    Store(Titled(Make(0, 2024, 2, 27, 7, 0, {0}), "yesterday"));
    Store(Titled(Make(0, 2024, 2, 29, 7, 0, {0}), "tomorrow"));
    Reload();
    CDayScheduleDialog* window = CDayScheduleDialog::Show(nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    drv::Pump();
    const HWND hwnd = window->GetHWND();
    ASSERT_TRUE(drv::Click(hwnd, L"opt_recente"));
    drv::Pump();
    DuiLib::CSchduleList* recent = List(hwnd, L"lstRecentSchdule");
    ASSERT_NE(recent, nullptr);
    // The page covers three days either side of today, and each day's rows are in time order: the
    // 07:00 schedule stands above the daily one at 09:00.
    EXPECT_EQ(
        Rows(recent, false),
        (std::vector<std::wstring>{L"# 周日", L"daily", L"# 周一(前天)", L"daily", L"# 周二(昨天)",
                                   L"yesterday", L"daily", L"# 周三(今天)", L"daily", L"# 周四(明天)",
                                   L"tomorrow", L"daily", L"# 周五(后天)", L"daily", L"# 周六", L"daily"}));
    // The days gone stay closed; today and the days ahead are open.
    EXPECT_EQ(Rows(recent),
              (std::vector<std::wstring>{L"# 周日", L"# 周一(前天)", L"# 周二(昨天)", L"# 周三(今天)",
                                         L"daily", L"# 周四(明天)", L"tomorrow", L"daily", L"# 周五(后天)",
                                         L"daily", L"# 周六", L"daily"}));

    // The first visible "daily" is today's, as the earlier days are folded. Deleting it removes
    // the schedule itself, so its rows go from all seven days, and the five heads left with
    // nothing under them go too.
    ASSERT_TRUE(DeleteRow(hwnd, recent, L"daily"));
    EXPECT_EQ(Rows(recent, false),
              (std::vector<std::wstring>{L"# 周二(昨天)", L"yesterday", L"# 周四(明天)", L"tomorrow"}));
    // The root stays whatever is asked of it.
    EXPECT_FALSE(recent->RemoveNode(recent->Root()));
    // Two heads and two schedules remain, and the refused removal changed nothing.
    EXPECT_EQ(recent->GetCount(), 4);
}

TEST_F(ScheduleWindowsTest, TheEditorWritesTheRepeatTextsOf29February) {
    // The clock moves before the window opens, because the new schedule's date is taken from it.
    win32::clock::SetManual(At(2024, 2, 29, 10, 0));
    CDayScheduleDialog* window = CDayScheduleDialog::Show(nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    drv::Pump();
    const HWND hwnd = window->GetHWND();
    ASSERT_TRUE(drv::Click(hwnd, L"btnAddDec_top"));
    drv::Pump();
    EXPECT_STREQ(drv::FindControl(hwnd, L"txtNewSche")->GetText().GetData(), L"新建日程");
    auto* repeat = static_cast<DuiLib::CComboUI*>(drv::FindControl(hwnd, L"comRepeatTip1"));
    ASSERT_NE(repeat, nullptr);
    // The item index is the repeat kind: 2 weekly, 3 monthly, 4 yearly, 5 lunar yearly. 29
    // February 2024 is a Thursday and the 20th day of the first lunar month.
    EXPECT_STREQ(repeat->GetItemAt(2)->GetText().GetData(), L" 每周四");
    EXPECT_STREQ(repeat->GetItemAt(3)->GetText().GetData(), L" 每月29号");
    EXPECT_STREQ(repeat->GetItemAt(4)->GetText().GetData(), L" 每年2月29号");
    EXPECT_STREQ(repeat->GetItemAt(5)->GetText().GetData(), L" 每年农历1月20号");
    // A day chosen in the picker's calendar (the first of March, greyed after February): the texts
    // follow the editor's date at once.
    ASSERT_TRUE(drv::Click(hwnd, L"dtStartTime"));
    const HWND calendar = drv::FindWindowHandle(L"DateTimeWnd");
    ASSERT_NE(calendar, nullptr);
    EXPECT_STREQ(drv::FindControl(calendar, L"lblMonth")->GetText().GetData(), L"2024年2月");
    ASSERT_TRUE(drv::Click(calendar, L"nextday1"));
    drv::Pump();
    EXPECT_STREQ(drv::FindControl(hwnd, L"dtStartTime")->GetText().GetData(), L"2024-03-01");
    EXPECT_STREQ(repeat->GetItemAt(2)->GetText().GetData(), L" 每周五");
    EXPECT_STREQ(repeat->GetItemAt(4)->GetText().GetData(), L" 每年3月1号");

    // The picker's calendar pages past 2049; a day chosen there is taken as the calendar's last day,
    // whose weekday and lunar texts are known.
    ASSERT_TRUE(drv::Click(hwnd, L"dtStartTime"));
    // The picker was opened anew, so its handle is looked up again instead of reusing the earlier
    // one.
    const HWND far = drv::FindWindowHandle(L"DateTimeWnd");
    ASSERT_NE(far, nullptr);
    // The calendar opens at the editor's date, now March 2024, so 26 * 12 = 312 clicks lead to
    // March 2050.
    for (int month = 0; month < (2050 - 2024) * 12; ++month) {
        ASSERT_TRUE(drv::Click(far, L"btnNextMonth"));
    }
    EXPECT_STREQ(drv::FindControl(far, L"lblMonth")->GetText().GetData(), L"2050年3月");
    ASSERT_TRUE(drv::Click(far, L"day1"));
    drv::Pump();
    EXPECT_STREQ(drv::FindControl(hwnd, L"dtStartTime")->GetText().GetData(), L"2049-12-31");
    EXPECT_STREQ(repeat->GetItemAt(2)->GetText().GetData(), L" 每周五");
    // rfind from position 0 tests the beginning only: a lunar text must be there, whatever its
    // month and day. An empty text would fail.
    EXPECT_EQ(std::wstring(repeat->GetItemAt(5)->GetText().GetData()).rfind(L" 每年农历", 0), 0u);
}

TEST_F(ScheduleWindowsTest, OneReminderPopupPerScheduleShakesAgainAndEndsWhereItStood) {
    st_Schedule s = Titled(Make(1, 2024, 1, 3, 9, 5, {0}), "standup");
    s.sch_tag = "bring the notes";
    Store(s);
    Reload();
    CRemindDialog* popup = CRemindDialog::Remind(1, nullptr);
    ASSERT_NE(popup, nullptr);
    drv::Pump();
    // A second reminder for the same schedule gives back the open popup instead of a new one.
    EXPECT_EQ(CRemindDialog::Remind(1, nullptr), popup);
    drv::Pump();
    const HWND hwnd = popup->GetHWND();
    EXPECT_STREQ(drv::FindControl(hwnd, L"txtTime")->GetText().GetData(), L"09:05");
    // The popup shows the schedule's own date, not the day on which it reminds.
    EXPECT_STREQ(drv::FindControl(hwnd, L"txtDate")->GetText().GetData(), L"2024-01-03");
    EXPECT_STREQ(drv::FindControl(hwnd, L"txtTitle")->GetText().GetData(), L"standup");
    EXPECT_STREQ(drv::FindControl(hwnd, L"reSchCtn")->GetText().GetData(), L"bring the notes");
    RECT before{};
    // The clock stands still, so the shake cannot have begun and this is the resting place.
    GetWindowRect(hwnd, &before);
    // 400 ms on, the shake starts and moves the window; when it ends the window is back.
    win32::clock::Advance(CRemindDialog::kShakeDelayMs);
    drv::Pump();
    RECT moving{};
    GetWindowRect(hwnd, &moving);
    EXPECT_NE(moving.left, before.left);
    // The clock moves one shake step at a time with a pump after each, so that every move is
    // handled before the next falls due.
    for (int step = 0; step < 40; ++step) {
        win32::clock::Advance(CWindowShake::kStepMs);
        drv::Pump();
    }
    RECT after{};
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);

    // A popup whose schedule is gone shows nothing and still closes.
    CRemindDialog* orphan = CRemindDialog::Remind(99, nullptr);
    ASSERT_NE(orphan, nullptr);
    drv::Pump();
    EXPECT_STREQ(drv::FindControl(orphan->GetHWND(), L"txtTitle")->GetText().GetData(), L"");
    ASSERT_TRUE(drv::Click(orphan->GetHWND(), L"ButtonOK"));
    drv::Pump();
    EXPECT_EQ(CWindowRegistry::Instance().FindRemindDialog(99), nullptr);
    // Closing one popup takes only its own entry out of the registry; the first stays registered.
    EXPECT_NE(CWindowRegistry::Instance().FindRemindDialog(1), nullptr);
}

}  // namespace
