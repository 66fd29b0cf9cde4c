// The management centre's organisation page of the real program in a real window: the tree with the
// administrator's own row selected and the member form beside it. The picture is kept in
// $KORVANE_SCREENSHOTS for a person to look at.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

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

TEST(ManageOnTheScreen, TheOrganisationPageShowsTheTreeAndTheOwnMember) {
    auto server = StartDemoServer();
    Member admin("managescreen", server->AccessPort(), "gtk");
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(chate2e::kMain) + "\tmgnlayout")));
    ASSERT_FALSE(admin.WaitWindow("ManageDialog").empty());
    // Loaded: the administrator's own row is found and its account fills the form.
    ASSERT_TRUE(admin.program->AskUntil(
        "text\tManageDialog\tedtMemAccount",
        [](const Fields& f) { return f.size() == 2 && f[1] == "admin@1"; }, 10s));
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    const std::string path = (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) +
                             "/manage_organisation_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + path)));
    // The selected row and the blue of the form title and the save button.
    EXPECT_GT(PixelsNear(path, 0xCCE0F6), 500);
    EXPECT_GT(PixelsNear(path, 0x2A6FB8), 100);
    // The add-member window and the department picker, photographed beside the page.
    std::vector<std::string> pictures{path};
    for (const char* button : {"btnaddmember", "btnmovedep"}) {
        ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\tManageDialog\t" + std::string(button))));
        ASSERT_FALSE(admin.WaitWindow("AddDepartDialog").empty());
        pictures.push_back(path.substr(0, path.size() - 4) + "_" + button + ".png");
        ASSERT_TRUE(IsOk(admin.program->Ask("png\tAddDepartDialog\t" + pictures.back())));
        ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddDepartDialog\tcancelbtn")));
        ASSERT_TRUE(
            apptest::WaitFor([&] { return admin.program->VisibleWindow("AddDepartDialog").empty(); }, 5s));
    }
    if (folder == nullptr)
        for (const std::string& picture : pictures)
            std::remove(picture.c_str());
    server->Stop();
}

}  // namespace
