// The calendar popup and a reminder popup of the real program in real windows: their pictures carry the
// lunar lines of the day cells and the reminder's time. The pictures are kept in $KORVANE_SCREENSHOTS
// for a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/login/DemoServer.h"
#include "tests/office_e2e/OfficeDriver.h"
#include "tests/display/WindowPicture.h"

namespace {

using namespace officee2e;

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 24);
}

using windowpicture::PicturePath;

TEST(OfficeOnTheScreen, TheMonthCalendarShowsLunarLinesAndTheReminderItsTime) {
    auto server = StartDemoServer();
    Member m("officescreen", server->AccessPort(), "gtk");
    SignInStopped(m);

    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnDailay"));
    ASSERT_FALSE(m.WaitWindow("CalendarDialog").empty());
    const std::string calendar = PicturePath("office_calendar");
    ASSERT_TRUE(Ok(m, "png\t" + std::string(kCalendar) + "\t" + calendar));
    // The lunar line is drawn in grey under every day of the month.
    EXPECT_GT(PixelsNear(calendar, 0x808080), 200);
    ASSERT_TRUE(Ok(m, "close\t" + std::string(kCalendar)));

    ASSERT_TRUE(Ok(m, "click\t" + std::string(kMain) + "\tbtnSchedule"));
    ASSERT_FALSE(m.WaitWindow(kSchedules).empty());
    AddSchedule(m, "季度盘点", 2, 0);
    ASSERT_TRUE(StepClock(m, 4 * 60, [&] { return !Reminders(m).empty(); }));
    const std::string reminder = PicturePath("office_reminder");
    ASSERT_TRUE(Ok(m, "png\t" + Reminders(m)[0] + "\t" + reminder));
    // The time stands large in orange.
    EXPECT_GT(PixelsNear(reminder, 0xFF9300), 50);
    if (std::getenv("KORVANE_SCREENSHOTS") == nullptr) {
        std::remove(calendar.c_str());
        std::remove(reminder.c_str());
    }
    server->Stop();
}

}  // namespace
