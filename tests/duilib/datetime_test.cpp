// The date picker's drop-down calendar: opens under the picker at its month, pages through months,
// picks a day by click or keys (telling "valuechanged" once), closes unchanged on Escape or a click
// elsewhere, and survives the picker's window dying while it is open.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/clock.h>
#include <win32/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

constexpr const wchar_t* kCalendar = L"DateTimeWnd";

class Host : public WindowImplBase {
public:
    explicit Host(std::wstring folder) : m_folder(std::move(folder)) {}
    std::vector<std::wstring> notes;
    CDateTimeUI* Picker() {
        CControlUI* c = drv::FindControl(m_hWnd, L"date");
        return c ? static_cast<CDateTimeUI*>(c->GetInterface(L"DateTime")) : nullptr;
    }

protected:
    CDuiString GetSkinFolder() override { return m_folder.c_str(); }
    CDuiString GetSkinFile() override { return L"skin.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"DateHost"; }
    void Notify(TNotifyUI& msg) override {
        if (msg.pSender && msg.pSender->GetName() == L"date" && msg.sType == DUI_MSGTYPE_VALUECHANGED)
            notes.push_back(msg.pSender->GetText().GetData());
        WindowImplBase::Notify(msg);
    }
    void OnFinalMessage(HWND hWnd) override { WindowImplBase::OnFinalMessage(hWnd); }

private:
    std::wstring m_folder;
};

class DateDrop : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::clock::SetManual(1720000000);  // 2024-07-03
        char tmpl[] = "/tmp/korvane-date-XXXXXX";
        folder = mkdtemp(tmpl);
        folder += "/";
        std::ofstream(folder + "skin.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"240,120\">"
               "<Font name=\"Noto Sans CJK SC\" size=\"12\" default=\"true\"/>"
               "<VerticalLayout inset=\"20,20,60,20\">"
               "<DateTime name=\"date\" height=\"26\" bordersize=\"1\"/>"
               "<Edit name=\"other\" height=\"24\"/></VerticalLayout></Window>";
        host = new Host(std::wstring(folder.begin(), folder.end()));
        ASSERT_NE(host->Create(nullptr, L"date", WS_POPUP | WS_VISIBLE, 0, 100, 100, 240, 120), nullptr);
        drv::Pump();
        drv::PaintNow(host->GetHWND());
    }
    void TearDown() override {
        delete host;
        host = nullptr;
        drv::Pump();
        win32::clock::ResetToReal();
        win32::testing::Reset();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    void SetDate(int y, int m, int d) {
        SYSTEMTIME st{};
        st.wYear = WORD(y);
        st.wMonth = WORD(m);
        st.wDay = WORD(d);
        host->Picker()->SetTime(&st);
    }
    HWND OpenCalendar() {
        // Past the double-click time since any click before: this is a click of its own.
        win32::clock::Advance(1000);
        EXPECT_TRUE(drv::Click(host->Picker()));
        return drv::FindWindowHandle(kCalendar);
    }
    static std::wstring Text(HWND calendar, const wchar_t* name) {
        CControlUI* c = drv::FindControl(calendar, name);
        return c ? c->GetText().GetData() : L"<none>";
    }
    std::string folder;
    Host* host = nullptr;
};

TEST_F(DateDrop, OpensUnderThePickerAtItsMonthAndPicksADayOfAnotherMonth) {
    SetDate(2024, 1, 31);
    HWND calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(host->Picker()->GetDropWindow(), calendar);
    RECT rc{};
    ::GetWindowRect(calendar, &rc);
    EXPECT_EQ(rc.left, 100 + 20);
    EXPECT_EQ(rc.top, 100 + 46);
    EXPECT_EQ(Text(calendar, L"lblMonth"), L"2024年1月");
    // January 2024 starts on a Monday: one day of December before it, ten of February after it.
    EXPECT_NE(drv::FindControl(calendar, L"prevday31"), nullptr);
    EXPECT_EQ(drv::FindControl(calendar, L"prevday30"), nullptr);
    EXPECT_NE(drv::FindControl(calendar, L"nextday10"), nullptr);
    EXPECT_NE(drv::FindControl(calendar, L"day31")->GetBkColor(), 0u);  // the picker's day is marked
    EXPECT_EQ(drv::FindControl(calendar, L"day30")->GetBkColor(), 0u);

    // A month on, the marked day keeps within February of a leap year.
    ASSERT_TRUE(drv::Click(calendar, L"btnNextMonth"));
    EXPECT_EQ(Text(calendar, L"lblMonth"), L"2024年2月");
    EXPECT_NE(drv::FindControl(calendar, L"day29")->GetBkColor(), 0u);
    EXPECT_EQ(drv::FindControl(calendar, L"day30"), nullptr);
    EXPECT_TRUE(host->notes.empty());

    // A grey day of March is chosen as it is.
    ASSERT_TRUE(drv::Click(calendar, L"nextday2"));
    EXPECT_FALSE(::IsWindow(calendar));
    EXPECT_EQ(host->Picker()->GetDropWindow(), nullptr);
    EXPECT_EQ(host->Picker()->GetText(), CDuiString(L"2024-03-02"));
    EXPECT_EQ(host->Picker()->GetTime().wDayOfWeek, 6);  // a Saturday
    EXPECT_EQ(host->notes, std::vector<std::wstring>{L"2024-03-02"});
    EXPECT_EQ(::GetFocus(), host->GetHWND());
}

TEST_F(DateDrop, KeysMoveTheMarkAcrossMonthsAndYearsAndReturnChooses) {
    struct Case {
        int y, m, d;
        std::vector<UINT> keys;
        const wchar_t* month;
        const wchar_t* chosen;
    } cases[] = {
        {2024, 12, 31, {VK_RIGHT}, L"2025年1月", L"2025-01-01"},
        {2024, 3, 1, {VK_LEFT}, L"2024年2月", L"2024-02-29"},
        {2023, 3, 31, {VK_PRIOR}, L"2023年2月", L"2023-02-28"},
        {2024, 7, 10, {VK_DOWN, VK_DOWN, VK_UP, VK_NEXT}, L"2024年8月", L"2024-08-17"},
    };
    for (const Case& c : cases) {
        SetDate(c.y, c.m, c.d);
        host->notes.clear();
        HWND calendar = OpenCalendar();
        ASSERT_NE(calendar, nullptr) << c.chosen;
        for (UINT key : c.keys)
            ASSERT_TRUE(drv::PressKey(calendar, key));
        EXPECT_EQ(Text(calendar, L"lblMonth"), c.month);
        ASSERT_TRUE(drv::PressKey(calendar, VK_RETURN));
        EXPECT_FALSE(::IsWindow(calendar)) << c.chosen;
        EXPECT_EQ(host->Picker()->GetText(), CDuiString(c.chosen));
        EXPECT_EQ(host->notes, std::vector<std::wstring>{c.chosen});
    }
}

TEST_F(DateDrop, EscapeAClickElsewhereOrTheSameDayLeaveTheDateAndTellNothing) {
    SetDate(2024, 7, 10);
    HWND calendar = OpenCalendar();
    ASSERT_TRUE(drv::Click(calendar, L"btnPrevMonth"));
    ASSERT_TRUE(drv::PressKey(calendar, VK_ESCAPE));
    EXPECT_FALSE(::IsWindow(calendar));

    calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(drv::Click(host->GetHWND(), L"other"));
    drv::Pump();
    EXPECT_EQ(drv::FindWindowHandle(kCalendar), nullptr);

    // A click on the picker closes its open calendar and does not open it again.
    calendar = OpenCalendar();
    win32::clock::Advance(1000);
    ASSERT_TRUE(drv::Click(host->Picker()));
    drv::Pump();
    EXPECT_EQ(drv::FindWindowHandle(kCalendar), nullptr);

    calendar = OpenCalendar();
    ASSERT_TRUE(drv::Click(calendar, L"day10"));
    EXPECT_EQ(host->Picker()->GetText(), CDuiString(L"2024-07-10"));
    EXPECT_TRUE(host->notes.empty());

    // Down on the closed picker moves its date a day on, across the month's end.
    SetDate(2024, 7, 31);
    ASSERT_TRUE(drv::PressKey(host->GetHWND(), VK_DOWN));
    EXPECT_EQ(host->Picker()->GetText(), CDuiString(L"2024-08-01"));
    EXPECT_EQ(host->notes, std::vector<std::wstring>{L"2024-08-01"});

    // A read-only picker opens nothing.
    host->Picker()->SetReadOnly(true);
    EXPECT_EQ(OpenCalendar(), nullptr);
}

TEST_F(DateDrop, ThePickerGoingAwayWhileTheCalendarIsOpenClosesIt) {
    ASSERT_NE(OpenCalendar(), nullptr);
    delete host;
    host = nullptr;
    drv::Pump();
    EXPECT_EQ(drv::FindWindowHandle(kCalendar), nullptr);
}

}  // namespace
