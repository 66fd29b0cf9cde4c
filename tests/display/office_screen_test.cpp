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

namespace {

using namespace officee2e;

// How many pixels of the PNG are within a small distance of the colour (0xRRGGBB); -1 when unreadable.
int PixelsNear(const std::string& path, uint32_t colour) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return -1;
    }
    const int w = cairo_image_surface_get_width(png);
    const int h = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
    int count = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (near((p >> 16) & 0xFF, (colour >> 16) & 0xFF) &&
                near((p >> 8) & 0xFF, (colour >> 8) & 0xFF) && near(p & 0xFF, colour & 0xFF)) {
                ++count;
            }
        }
    }
    cairo_surface_destroy(png);
    return count;
}

std::string PicturePath(const std::string& name) {
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    return (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) + "/" + name + "_" +
           std::to_string(getpid()) + ".png";
}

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
