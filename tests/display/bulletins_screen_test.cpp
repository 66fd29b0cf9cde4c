// The bulletin window and the workspace of the real program in real windows, photographed for a person
// to look at (kept in $KORVANE_SCREENSHOTS): the received bulletin shown in its page beside the list,
// and the workspace's tiles with the company's applications.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/bulletins_e2e/BulletinDriver.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace bulletine2e;

// How many pixels of the PNG are near the colour (0xRRGGBB); -1 when the file is unreadable.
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
            count += near((p >> 16) & 0xFF, (colour >> 16) & 0xFF) &&
                     near((p >> 8) & 0xFF, (colour >> 8) & 0xFF) && near(p & 0xFF, colour & 0xFF);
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

// The whole screen, where the page of the bulletin shows in its own web view, when pictures are kept.
void PhotographScreen(const std::string& name) {
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0')
        return;
    // The page renders in the web engine's own process, which the program cannot wait on: a person's
    // picture is worth the few seconds.
    sleep(4);
    const std::string command =
        programtest::ProgramFolder() + "korvane-screenshot '" + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "no screenshot: " << command;
}

TEST(BulletinsOnTheScreen, TheBulletinWindowAndTheWorkspaceArePhotographed) {
    auto server = StartDemoServer();
    Member admin("bulletinscreen", server->AccessPort(), "gtk");
    ASSERT_TRUE(admin.Start());
    ASSERT_TRUE(admin.SignIn("admin", "admin123", "赵六"));

    // A bulletin to the writer alone, from the workspace's button.
    const Fields shown = admin.program->Ask("state\t" + std::string(kMain) + "\tbtnnotify");
    if (!IsOk(shown) || shown.size() < 2 || shown[1] != "1")
        ASSERT_TRUE(Ok(admin, "click\t" + std::string(kMain) + "\tbtnShowSpace"));
    const std::string workspace = PicturePath("workspace");
    ASSERT_TRUE(admin.program->AskUntil("text\t" + std::string(kMain) + "\tworkapp_1000000",
                                        [](const Fields& f) { return f.size() == 2 && !f[1].empty(); }));
    ASSERT_TRUE(Ok(admin, "png\t" + std::string(kMain) + "\t" + workspace));
    // The orange tiles of the bulletin, inquiry and ticket buttons.
    EXPECT_GT(PixelsNear(workspace, 0xED851F), 300);

    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kMain) + "\tbtnnotify"));
    ASSERT_FALSE(admin.WaitWindow(kBulletinClass).empty());
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\toptsend"));
    ASSERT_TRUE(Ok(admin, "type\t" + std::string(kBulletins) + "\tedittitle\t季度盘点通知"));
    ASSERT_TRUE(
        Ok(admin, "type\t" + std::string(kBulletins) + "\tnotifyedit\t周五下午盘点仓库，请各部门准备。"));
    const std::string writing = PicturePath("bulletin_send");
    ASSERT_TRUE(Ok(admin, "png\t" + std::string(kBulletins) + "\t" + writing));
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tsendbtn"));

    // It comes back to the writer: the window shows it at the top of the received list.
    ASSERT_TRUE(admin.program->AskUntil("rows\t" + std::string(kBulletins) + "\tnotifylist",
                                        [](const Fields& f) { return f.size() == 3; }));
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tnotifyrow"));
    ASSERT_TRUE(TextBecomes(admin, kBulletins, "lbTitle", "季度盘点通知"));
    const std::string received = PicturePath("bulletin_received");
    ASSERT_TRUE(Ok(admin, "png\t" + std::string(kBulletins) + "\t" + received));
    ASSERT_TRUE(Ok(admin, "advance\t1500"));
    PhotographScreen("bulletin_screen");
    // The title band of the window.
    EXPECT_GT(PixelsNear(received, 0x2973C7), 1000);
    if (std::getenv("KORVANE_SCREENSHOTS") == nullptr) {
        std::remove(workspace.c_str());
        std::remove(writing.c_str());
        std::remove(received.c_str());
    }
    server->Stop();
}

}  // namespace
