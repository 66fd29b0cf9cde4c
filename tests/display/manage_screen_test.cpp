// The management centre's pages of the real program in a real window: the organisation tree with the
// administrator's own row selected and the member form beside it, and the authorities page. The
// pictures are kept in $KORVANE_SCREENSHOTS for a person to look at.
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

// The authorities page with the sales manager's rights shown by group, its edit mode with the check
// boxes, the hidden-departments page and the new-authority dialog, each photographed.
TEST(ManageOnTheScreen, TheAuthoritiesPageShowsTheRightsOfTheChosenAuthority) {
    auto server = StartDemoServer();
    Member admin("authscreen", server->AccessPort(), "gtk");
    ASSERT_TRUE(admin.Start() && admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\t" + std::string(chate2e::kMain) + "\tmgnlayout")));
    ASSERT_FALSE(admin.WaitWindow("ManageDialog").empty());
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tauthoset")));
    int manager = -1;
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            const Fields rows = admin.program->Ask("rows\tManageDialog\tauthlist");
            for (size_t i = 1; i + 1 < rows.size(); i += 2)
                if (rows[i + 1].find("销售经理") != std::string::npos)
                    manager = static_cast<int>((i - 1) / 2);
            return manager >= 0;
        },
        10s));
    ASSERT_TRUE(IsOk(admin.program->Ask("select\tManageDialog\tauthlist\t" + std::to_string(manager))));
    ASSERT_TRUE(admin.program->AskUntil(
        "text\tManageDialog\tlbMmSet",
        [](const Fields& f) { return f.size() == 2 && f[1].find("(6/6)") != std::string::npos; }, 5s));
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    const std::string base = (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) +
                             "/manage_authorities_" + std::to_string(getpid());
    std::vector<std::string> pictures{base + ".png", base + "_edit.png", base + "_hidden.png",
                                      base + "_add.png"};
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + pictures[0])));
    // The chosen row, the granted rights' green and the headings' band.
    EXPECT_GT(PixelsNear(pictures[0], 0xCCE0F6), 500);
    EXPECT_GT(PixelsNear(pictures[0], 0x2E7D32), 100);
    EXPECT_GT(PixelsNear(pictures[0], 0xF0F4F8), 2000);
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tmodifyauth")));
    ASSERT_TRUE(admin.program->AskUntil(
        "state\tManageDialog\tbtnauthOk", [](const Fields& f) { return f.size() > 1 && f[1] == "1"; }, 5s));
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + pictures[1])));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tbtnauthcancel")));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tdeparthide")));
    ASSERT_TRUE(admin.program->AskUntil(
        "state\tManageDialog\torghidedestlist", [](const Fields& f) { return f.size() > 1 && f[1] == "1"; },
        5s));
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + pictures[2])));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tauthoset")));
    ASSERT_TRUE(IsOk(admin.program->Ask("clicklater\tManageDialog\tbtnaddauth")));
    ASSERT_FALSE(admin.WaitWindow("AddAuthDialog").empty());
    // It starts from the staff authority's rights.
    ASSERT_TRUE(admin.program->AskUntil(
        "state\tAddAuthDialog\tckAllowOutsite", [](const Fields& f) { return f.size() > 4 && f[4] == "1"; },
        5s));
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tAddAuthDialog\t" + pictures[3])));
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddAuthDialog\tcancelbtn")));
    ASSERT_TRUE(apptest::WaitFor([&] { return admin.program->VisibleWindow("AddAuthDialog").empty(); }, 5s));
    if (folder == nullptr)
        for (const std::string& picture : pictures)
            std::remove(picture.c_str());
    server->Stop();
}

}  // namespace
