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
#include "tests/display/WindowPicture.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 12);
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
