// The real pointer on the screen, given through XTest to the program under the gtk presenter: resting
// on the calendar button opens the month calendar, a right click on a community member opens the member
// menu, and resting on the member's picture shows the card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/display/WindowPicture.h"
#include "tests/login/DemoServer.h"

// After the program's headers: X's macros name what they use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::kMain;
using chate2e::Member;
using programtest::Fields;

// The centre of a rectangle the channel gave ("where" or "rowwhere"), on the screen.
bool CentreOf(const Fields& f, int& x, int& y) {
    if (!IsOk(f) || f.size() != 5)
        return false;
    x = (std::stoi(f[1]) + std::stoi(f[3])) / 2;
    y = (std::stoi(f[2]) + std::stoi(f[4])) / 2;
    return true;
}

// The pointer goes there and stays, as a person's hand does.
void RestAt(Display* x, int sx, int sy) {
    XTestFakeMotionEvent(x, -1, sx - 3, sy - 3, CurrentTime);
    XSync(x, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeMotionEvent(x, -1, sx, sy, CurrentTime);
    XSync(x, False);
}

void RightClickAt(Display* x, int sx, int sy) {
    RestAt(x, sx, sy);
    XTestFakeButtonEvent(x, 3, True, CurrentTime);
    XTestFakeButtonEvent(x, 3, False, CurrentTime);
    XSync(x, False);
}

int RowOf(Member& m, const std::string& window, const std::string& list, const std::string& text) {
    const Fields rows = m.program->Ask("rows\t" + window + "\t" + list);
    for (size_t i = 1; i + 1 < rows.size(); i += 2)
        if (rows[i] == "1" && rows[i + 1].find(text) != std::string::npos)
            return static_cast<int>((i - 1) / 2);
    return -1;
}

TEST(PointerScreen, RestingAndRightClickingWithTheRealPointerOpenTheCalendarTheMenuAndTheCard) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("pointer", server->AccessPort(), "gtk");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const std::string main = kMain;

    int sx = 0, sy = 0;
    ASSERT_TRUE(CentreOf(a.program->Ask("where\t" + main + "\tbtnDailay"), sx, sy));
    RestAt(x, sx, sy);
    EXPECT_FALSE(a.WaitWindow("CalendarDialog").empty());

    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tgrouporcommbtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tcommunitybtn")));
    ASSERT_TRUE(a.ActivateRow("community", "现货交流群", "\x01"));
    const std::string comm = a.WaitWindow("CommChatDialog");
    ASSERT_FALSE(comm.empty());
    int lisi = -1;
    ASSERT_TRUE(apptest::WaitFor([&] { return (lisi = RowOf(a, comm, "commember", "李四")) >= 0; }, 5s));
    ASSERT_TRUE(a.program->AskUntil("state\t" + comm + "\tcommember",
                                    [](const Fields& f) { return f.size() == 5 && f[1] == "1"; }));
    ASSERT_TRUE(
        CentreOf(a.program->Ask("rowwhere\t" + comm + "\tcommember\t" + std::to_string(lisi)), sx, sy));
    RightClickAt(x, sx, sy);
    EXPECT_FALSE(a.WaitWindow("MenuWnd").empty());
    ASSERT_TRUE(IsOk(a.program->Ask("key\tMenuWnd\tESCAPE")));

    ASSERT_TRUE(CentreOf(a.program->Ask("where\t" + comm + "\tmemhead#" + std::to_string(lisi)), sx, sy));
    RestAt(x, sx, sy);
    EXPECT_FALSE(a.WaitWindow("VCard").empty());
    XCloseDisplay(x);
}

TEST(PointerScreen, ThePeoplePickersTreeMarksTheRowTheKeysActOn) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display";
    std::unique_ptr<testserver::TestServer> server = StartDemoServer();
    Member a("picker", server->AccessPort(), "gtk");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    const std::string main = kMain;
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tgrouporcommbtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tcommunitybtn")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + main + "\tcreategroupbtn")));
    a.program->Ask("menu\tmenu_create_comm");
    const std::string create = a.WaitWindow("CreateCommDialog");
    ASSERT_FALSE(create.empty());
    ASSERT_TRUE(IsOk(a.program->Ask("type\t" + create + "\tcommname\t选人")));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + create + "\tdownbtn")));
    ASSERT_TRUE(a.program->AskUntil("rows\t" + create + "\tlistfindOrg",
                                    [](const Fields& f) { return IsOk(f) && f.size() >= 5; }));
    // The selected row's colour, which nothing else of the window shows but a few edge pixels.
    constexpr uint32_t kSelectedRow = 0xCCE0F6;
    const std::string picture = windowpicture::PicturePath("picker_tree");
    ASSERT_TRUE(IsOk(a.program->Ask("png\t" + create + "\t" + picture)));
    EXPECT_LT(windowpicture::PixelsNear(picture, kSelectedRow, 2), 100);
    ASSERT_TRUE(IsOk(a.program->Ask("select\t" + create + "\tlistfindOrg\t1")));
    ASSERT_TRUE(IsOk(a.program->Ask("png\t" + create + "\t" + picture)));
    EXPECT_GT(windowpicture::PixelsNear(picture, kSelectedRow, 2), 1000);
    std::remove(picture.c_str());
}

}  // namespace
