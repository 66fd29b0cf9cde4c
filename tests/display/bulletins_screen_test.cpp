// The bulletin window and the workspace of the real program in real windows, photographed for a person
// to look at (kept in $KORVANE_SCREENSHOTS): the workspace's tiles, the formatted editor page inside
// the bulletin window, and the bulletin as its receiver's viewer page shows it.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ChatMsg.pb.h"
#include "tests/bulletins_e2e/BulletinDriver.h"
#include "tests/login/DemoServer.h"
#include "tests/display/WindowPicture.h"

// Last: Xlib's macros would clash with the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace bulletine2e;

constexpr int kZhangsan = 1001;
// The editor's purple: nothing else on the screen has it.
constexpr uint32_t kPurple = 0x7030A0;

int PixelsNear(const std::string& path, uint32_t colour) {
    return windowpicture::PixelsNear(path, colour, 24);
}

using windowpicture::PicturePath;

// The whole screen, where the pages show in their own web views.
bool Photograph(const std::string& path) {
    const std::string command = programtest::ProgramFolder() + "korvane-screenshot '" + path + "'";
    return std::system(command.c_str()) == 0;
}

// The pages render in the web engine's own process, which the program cannot wait on: the screen is
// photographed until the colour shows, or for a bounded time.
int ColourOnScreen(const std::string& path, uint32_t colour, int wanted) {
    int found = 0;
    for (int attempt = 0; attempt < 30 && found < wanted; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        found = Photograph(path) ? PixelsNear(path, colour) : 0;
    }
    return found;
}

// A click at the point of the screen, then the keys, as a person gives them.
void ClickAndType(int sx, int sy, const std::vector<KeySym>& keys) {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    XTestFakeMotionEvent(x, -1, sx, sy, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XSync(x, False);
    // The web view takes the keyboard on the click, in its own process.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
    for (KeySym key : keys) {
        const bool upper = key >= XK_A && key <= XK_Z;
        const KeyCode code = XKeysymToKeycode(x, upper ? key + (XK_a - XK_A) : key);
        if (upper)
            XTestFakeKeyEvent(x, shift, True, CurrentTime);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (upper)
            XTestFakeKeyEvent(x, shift, False, CurrentTime);
    }
    XSync(x, False);
    XCloseDisplay(x);
}

std::string Page(Member& m, const std::string& control, const std::string& call) {
    const Fields f = m.program->Ask("page\t" + std::string(kBulletins) + "\t" + control + "\t" + call);
    return IsOk(f) && f.size() == 2 ? f[1] : "(failed)";
}

TEST(BulletinsOnTheScreen, AFormattedBulletinIsWrittenInTheEditorPageAndShownInTheReceiversViewer) {
    auto server = StartDemoServer();
    Member admin("bulletinscreen", server->AccessPort(), "gtk");
    Member b("bulletinviewer", server->AccessPort(), "gtk");
    ASSERT_TRUE(admin.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(admin.SignIn("admin", "admin123", "赵六"));
    ASSERT_TRUE(b.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(server->WaitOnline(kZhangsan, true, 5s));

    // The workspace's tiles: the orange ones of the bulletin, inquiry and ticket buttons.
    const Fields shown = admin.program->Ask("state\t" + std::string(kMain) + "\tbtnnotify");
    if (!IsOk(shown) || shown.size() < 2 || shown[1] != "1") {
        ASSERT_TRUE(Ok(admin, "click\t" + std::string(kMain) + "\tbtnShowSpace"));
    }
    const std::string workspace = PicturePath("workspace");
    ASSERT_TRUE(admin.program->AskUntil("text\t" + std::string(kMain) + "\tworkapp_1000000",
                                        [](const Fields& f) { return f.size() == 2 && !f[1].empty(); }));
    ASSERT_TRUE(Ok(admin, "png\t" + std::string(kMain) + "\t" + workspace));
    EXPECT_GT(PixelsNear(workspace, 0xED851F), 300);

    // From the sales department's menu: B is among the receivers.
    ASSERT_TRUE(OrgRowMenu(admin, "销售部", "总公司", "menu_notify"));
    ASSERT_FALSE(admin.WaitWindow(kBulletinClass).empty());
    ASSERT_TRUE(TextBecomes(admin, kBulletins, "rerecver", "销售部,赵六"));
    ASSERT_TRUE(Ok(admin, "type\t" + std::string(kBulletins) + "\tedittitle\t季度盘点通知"));

    // The editor page, once loaded, is empty; then the writer types, and makes it all bold and purple
    // with the page's own toolbar commands.
    ASSERT_TRUE(admin.program->AskUntil(
        "page\t" + std::string(kBulletins) + "\tnotifyedit\tgetnotify",
        [](const Fields& f) { return IsOk(f) && f.size() == 2 && f[1].empty(); }, 20s));
    // Typed on the keyboard into the page, as a person writes.
    {
        const Fields where = admin.program->Ask("where\t" + std::string(kBulletins) + "\tnotifyedit");
        ASSERT_EQ(where.size(), 5u);
        // Keys that come before the web view has taken the keyboard go to the window: typed again.
        bool typed = false;
        for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
            ClickAndType(std::stoi(where[1]) + 60, std::stoi(where[2]) + 80, {XK_H, XK_i, XK_space});
            typed = admin.program->AskUntil(
                "page\t" + std::string(kBulletins) + "\tnotifyedit\tgetnotify",
                [](const Fields& f) { return IsOk(f) && f.size() == 2 && f[1].find("Hi") != std::string::npos; },
                3s);
        }
        EXPECT_TRUE(typed) << "the keys did not reach the editor page";
    }
    ASSERT_EQ(Page(admin, "notifyedit", "inserttext\t周五下午盘点仓库，请各部门准备。<script>"), "true");
    ASSERT_EQ(Page(admin, "notifyedit", "selectall"), "true");
    ASSERT_EQ(Page(admin, "notifyedit", "editcommand\tbold"), "true");
    ASSERT_EQ(Page(admin, "notifyedit", "editcommand\tfontSize\t6"), "true");
    ASSERT_EQ(Page(admin, "notifyedit", "editcommand\tforeColor\t#7030a0"), "true");
    const std::string html = Page(admin, "notifyedit", "getnotify");
    EXPECT_NE(html.find("<b>"), std::string::npos) << html;
    EXPECT_NE(html.find("7030a0"), std::string::npos) << html;
    EXPECT_NE(html.find("周五下午盘点仓库，请各部门准备。&lt;script&gt;"), std::string::npos) << html;
    // A function the page does not have is a failure of the call, as a thrown one is.
    EXPECT_FALSE(
        IsOk(admin.program->Ask("page\t" + std::string(kBulletins) + "\tnotifyedit\tnosuchfunction")));
    const std::string editor = PicturePath("bulletin_editor");
    EXPECT_GT(ColourOnScreen(editor, kPurple, 400), 400) << "the editor page does not show the bulletin";
    ASSERT_TRUE(Ok(admin, "png\t" + std::string(kBulletins) + "\t" + PicturePath("bulletin_send")));

    // Sent as the editor wrote it.
    ASSERT_TRUE(Ok(admin, "click\t" + std::string(kBulletins) + "\tsendbtn"));
    const auto sent = server->WaitForPacket(1434, 1004, 5s);
    ASSERT_TRUE(sent.has_value());
    ChatMsgPack::WebNotifyMsg_c2s bulletin;
    ASSERT_TRUE(bulletin.ParseFromString(sent->body));
    EXPECT_EQ(bulletin.msgctn(), html);

    // The writer gets his own copy in a window of its own, which would cover B's on the one screen.
    ASSERT_FALSE(admin.WaitWindow(kBulletinClass, 10s).empty());
    ASSERT_TRUE(Ok(admin, "close\t" + std::string(kBulletins)));

    // B opens it: the viewer page shows it formatted.
    ASSERT_FALSE(b.WaitWindow(kBulletinClass, 10s).empty());
    ASSERT_TRUE(b.program->AskUntil("rows\t" + std::string(kBulletins) + "\tnotifylist",
                                    [](const Fields& f) { return f.size() == 3; }));
    ASSERT_TRUE(Ok(b, "click\t" + std::string(kBulletins) + "\tnotifyrow"));
    ASSERT_TRUE(TextBecomes(b, kBulletins, "lbTitle", "季度盘点通知"));
    const std::string received = PicturePath("bulletin_received");
    ASSERT_TRUE(Ok(b, "png\t" + std::string(kBulletins) + "\t" + received));
    // The title band of the window.
    EXPECT_GT(PixelsNear(received, 0x2973C7), 1000);
    const std::string viewer = PicturePath("bulletin_viewer");
    EXPECT_GT(ColourOnScreen(viewer, kPurple, 400), 400) << "the viewer page does not show the bulletin";
    if (std::getenv("KORVANE_SCREENSHOTS") == nullptr) {
        for (const std::string& picture : {workspace, editor, received, viewer})
            std::remove(picture.c_str());
        std::remove(PicturePath("bulletin_send").c_str());
    }
    server->Stop();
}

}  // namespace
