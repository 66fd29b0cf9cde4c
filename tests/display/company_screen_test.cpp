// The management centre's company information and push settings pages of the real program in a real
// window: the company's details filled in, the default logo, and the push options. The pictures are
// kept in $KORVANE_SCREENSHOTS for a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/ProgramSteps.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/display/WindowPicture.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

// The picture of a PNG file, or an empty one when unreadable.
struct Picture {
    explicit Picture(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface); }
    bool Ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
    uint32_t At(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface) +
                                   size_t(y) * size_t(cairo_image_surface_get_stride(surface));
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_t* surface;
};

// The share of points of a grid over the window's own picture that the screen shows the same at the
// window's place: near 100 when the window is on top there, low when another window covers it.
int ShareOnScreen(const std::string& screenPath, const std::string& windowPath, int left, int top) {
    Picture screen(screenPath), window(windowPath);
    if (!screen.Ok() || !window.Ok())
        return -1;
    int same = 0, all = 0;
    for (int y = 4; y < window.Height() - 4; y += 7)
        for (int x = 4; x < window.Width() - 4; x += 7) {
            const int sx = left + x, sy = top + y;
            if (sx < 0 || sy < 0 || sx >= screen.Width() || sy >= screen.Height())
                continue;
            ++all;
            same += screen.At(sx, sy) == window.At(x, y);
        }
    return all == 0 ? -1 : same * 100 / all;
}

TEST(CompanyPagesOnTheScreen, TheCompanyPageShowsItsDetailsAndLogo) {
    auto server = StartDemoServer();
    Member admin("companyscreen", server->AccessPort(), "gtk");
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(chate2e::kMain) + "\tmgnlayout")));
    ASSERT_FALSE(admin.WaitWindow("ManageDialog").empty());
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\torganizeinfo")));
    ASSERT_TRUE(admin.program->AskUntil(
        "text\tManageDialog\tedtorgallname",
        [](const Fields& f) { return f.size() == 2 && f[1] == "华芯电子有限公司"; }, 10s));
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    const std::string info = windowpicture::PicturePath("manage_company");
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + info)));
    // The blue of the page titles and the save button, and the page's white panels.
    EXPECT_GT(windowpicture::PixelsNear(info, 0x2A6FB8, 12), 100);
    EXPECT_GT(windowpicture::PixelsNear(info, 0xFFFFFF, 6), 20000);

    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tpushset")));
    const std::string push = windowpicture::PicturePath("manage_company_push");
    ASSERT_TRUE(admin.program->AskUntil(
        "state\tManageDialog\toptPushTurns", [](const Fields& f) { return f.size() == 5 && f[1] == "1"; },
        5s));
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + push)));
    EXPECT_GT(windowpicture::PixelsNear(push, 0x2A6FB8, 12), 100);

    // The logo cropper over its window with a picture in it, and its first cut in the preview.
    const std::string picture = windowpicture::PicturePath("logo_source");
    ASSERT_TRUE(programtest::WriteTestPicture(picture, 300, 200));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\torganizeinfo")));
    ASSERT_TRUE(IsOk(admin.program->Ask("choosefile\t" + picture)));
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\tManageDialog\tbtn_update_org_pic")));
    ASSERT_FALSE(admin.WaitWindow("ScreenDialog").empty());
    ASSERT_TRUE(programtest::PreviewShowsACut(*admin.program, "AddAppDialog", "orgpic"));
    windowpicture::Photograph("logo_cropper");
    // The cropper floats over its window's crop area on the screen, with or without a window manager.
    // The real windows are drawn in their own time: the screen is photographed until it shows it.
    const Fields where = admin.program->Ask("where\tScreenDialog\tcutbk");
    ASSERT_TRUE(IsOk(where) && where.size() == 5);
    const std::string cut = windowpicture::PicturePath("logo_cropper_alone");
    const std::string screen = windowpicture::PicturePath("logo_cropper_screen");
    const std::string shoot = programtest::ProgramFolder() + "korvane-screenshot '" + screen + "'";
    int share = -1;
    for (int attempt = 0; attempt < 20 && share < 90; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        ASSERT_TRUE(IsOk(admin.program->Ask("png\tScreenDialog\t" + cut)));
        if (std::system(shoot.c_str()) == 0)
            share = ShareOnScreen(screen, cut, std::stoi(where[1]), std::stoi(where[2]));
    }
    EXPECT_GE(share, 90) << "the cropper is not on top of its window on the screen";
    const std::string cropper = windowpicture::PicturePath("logo_cropper_window");
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tAddAppDialog\t" + cropper)));
    EXPECT_GT(windowpicture::PixelsNear(cropper, 0x2B2F36, 6), 5000);  // the crop area round the picture
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddAppDialog\tcancelbtn")));
    EXPECT_TRUE(apptest::WaitFor([&] { return admin.program->VisibleWindow("ScreenDialog").empty(); }, 5s));
    if (folder == nullptr)
        for (const std::string& file : {info, push, picture, cropper, cut, screen})
            std::remove(file.c_str());
    server->Stop();
}

}  // namespace
