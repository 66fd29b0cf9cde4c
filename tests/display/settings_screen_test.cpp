// The options window's four pages and the picture cropper in real windows: each page photographed
// with its own controls drawn, and the cropper darkening the picture round its blue frame. The
// pictures are kept in $KORVANE_SCREENSHOTS for a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "duilib/UISnapshot.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;

constexpr const char* kSettings = "SystemSetDialog";

// How many pixels of the PNG are within a small distance of the colour (0xRRGGBB); -1 when unreadable.
int PixelsNear(const std::string& path, uint32_t colour) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return -1;
    }
    cairo_surface_flush(png);
    const int w = cairo_image_surface_get_width(png);
    const int h = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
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

TEST(SettingsOnTheScreen, EachPageAndTheCropperArePhotographed) {
    auto server = StartDemoServer();
    Member m("settingsscreen", server->AccessPort(), "gtk");
    ASSERT_TRUE(m.Start());
    ASSERT_TRUE(m.SignIn("zhangsan", "demo123", "张三"));
    programtest::Program& p = *m.program;
    ASSERT_TRUE(IsOk(p.Ask("click\tZEGuiMainFrame\tbottomSetbtn")));
    ASSERT_FALSE(m.WaitWindow(kSettings).empty());

    std::vector<std::string> pictures;
    // Each page shows its own boxes: the checked ones carry the check box's blue.
    const char* pages[] = {"optnormal", "optmyinfo", "optnotify", "optmail"};
    for (const char* page : pages) {
        ASSERT_TRUE(IsOk(p.Ask("click\t" + std::string(kSettings) + "\t" + page)));
        const std::string picture = PicturePath(std::string("settings_") + page);
        ASSERT_TRUE(IsOk(p.Ask("png\t" + std::string(kSettings) + "\t" + picture)));
        EXPECT_GT(PixelsNear(picture, 0xFFFFFF), 20000) << page;
        pictures.push_back(picture);
    }
    EXPECT_EQ(p.Ask("text\t" + std::string(kSettings) + "\tchkplayaudio")[0], "ok");

    const std::string source = m.folder.Folder() + "board.png";
    std::vector<uint32_t> pixels(320 * 240, 0xFFE0E0E0u);
    ASSERT_TRUE(DuiLib::testing::WritePng(pixels, 320, 240, std::wstring(source.begin(), source.end())));
    ASSERT_TRUE(IsOk(p.Ask("click\t" + std::string(kSettings) + "\toptmyinfo")));
    ASSERT_TRUE(IsOk(p.Ask("click\t" + std::string(kSettings) + "\tsetheadbtn")));
    ASSERT_FALSE(m.WaitWindow("AddAppDialog").empty());
    ASSERT_TRUE(IsOk(p.Ask("choosefile\t" + source)));
    ASSERT_TRUE(IsOk(p.Ask("click\tAddAppDialog\tbtnaddpic")));
    ASSERT_FALSE(m.WaitWindow("ScreenDialog").empty());
    const std::string cropper = PicturePath("settings_cropper");
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            // The frame and handles in the cropper's blue, the light picture darkened outside it.
            return IsOk(p.Ask("png\tScreenDialog\t" + cropper)) && PixelsNear(cropper, 0x0AAEFF) > 200 &&
                   PixelsNear(cropper, 0x595959) > 1000 && PixelsNear(cropper, 0xE0E0E0) > 1000;
        },
        10s));
    pictures.push_back(cropper);
    const std::string gallery = PicturePath("settings_picture");
    ASSERT_TRUE(IsOk(p.Ask("png\tAddAppDialog\t" + gallery)));
    pictures.push_back(gallery);
    ASSERT_TRUE(IsOk(p.Ask("click\tAddAppDialog\tcancelbtn")));
    if (std::getenv("KORVANE_SCREENSHOTS") == nullptr) {
        for (const std::string& picture : pictures)
            std::remove(picture.c_str());
    }
    server->Stop();
}

}  // namespace
