// The management centre's company information and push settings pages of the real program in a real
// window: the company's details filled in, the default logo, and the push options. The pictures are
// kept in $KORVANE_SCREENSHOTS for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>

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
    const std::string cropper = windowpicture::PicturePath("logo_cropper_window");
    ASSERT_TRUE(IsOk(admin.program->Ask("png\tAddAppDialog\t" + cropper)));
    EXPECT_GT(windowpicture::PixelsNear(cropper, 0x2B2F36, 6), 5000);  // the crop area round the picture
    ASSERT_TRUE(IsOk(admin.program->Ask("click\tAddAppDialog\tcancelbtn")));
    EXPECT_TRUE(apptest::WaitFor([&] { return admin.program->VisibleWindow("ScreenDialog").empty(); }, 5s));
    if (folder == nullptr)
        for (const std::string& file : {info, push, picture, cropper})
            std::remove(file.c_str());
    server->Stop();
}

}  // namespace
