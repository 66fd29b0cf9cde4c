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
#include "tests/display/WindowPicture.h"

namespace {

using namespace bulletine2e;

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 24);
}

using windowpicture::PicturePath;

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
