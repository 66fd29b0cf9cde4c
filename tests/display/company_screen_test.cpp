// The management centre's company information and push settings pages of the real program in a real
// window: the company's details filled in, the default logo, and the push options. The pictures are
// kept in $KORVANE_SCREENSHOTS for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/display/WindowPicture.h"
#include "tests/login/DemoServer.h"

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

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
    const std::string base = (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) +
                             "/manage_company_" + std::to_string(getpid());
    const std::string info = base + ".png";
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + info)));
    // The blue of the page titles and the save button, and the page's white panels.
    EXPECT_GT(windowpicture::PixelsNear(info, 0x2A6FB8, 12), 100);
    EXPECT_GT(windowpicture::PixelsNear(info, 0xFFFFFF, 6), 20000);

    ASSERT_TRUE(IsOk(admin.program->Ask("click\tManageDialog\tpushset")));
    const std::string push = base + "_push.png";
    ASSERT_TRUE(admin.program->AskUntil(
        "state\tManageDialog\toptPushTurns", [](const Fields& f) { return f.size() == 5 && f[1] == "1"; },
        5s));
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tManageDialog\t" + push)));
    EXPECT_GT(windowpicture::PixelsNear(push, 0x2A6FB8, 12), 100);
    if (folder == nullptr)
        for (const std::string& picture : {info, push})
            std::remove(picture.c_str());
    server->Stop();
}

}  // namespace
