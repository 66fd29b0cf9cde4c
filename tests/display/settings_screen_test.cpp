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
#include "tests/display/WindowPicture.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;

constexpr const char* kSettings = "SystemSetDialog";

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 12);
}

using windowpicture::PicturePath;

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
