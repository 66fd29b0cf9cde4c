// The transfer list of a real chat window on the X screen: the offered file's row is painted where the
// program says it stands, with the desktop's icon of the file's kind where there is one, and the
// screen is photographed for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

// After the toolkit's headers: Xlib's macros (None, Status …) would rename their enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using chate2e::Member;
using programtest::Fields;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Rect Where(Member& m, const std::string& window, const std::string& control) {
    const Fields f = m.program->Ask("where\t" + window + "\t" + control);
    Rect r;
    if (IsOk(f) && f.size() == 5) {
        r = {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])};
    }
    return r;
}

// How many different colours the screen shows inside the rectangle: text and marks give many.
size_t Colours(Display* x, const Rect& r) {
    if (r.right <= r.left || r.bottom <= r.top) {
        return 0;
    }
    XImage* image = XGetImage(x, DefaultRootWindow(x), r.left, r.top, unsigned(r.right - r.left),
                              unsigned(r.bottom - r.top), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    std::set<unsigned long> colours;
    for (int y = 0; y < r.bottom - r.top; y += 2) {
        for (int c = 0; c < r.right - r.left; c += 2) {
            colours.insert(XGetPixel(image, c, y));
        }
    }
    XDestroyImage(image);
    return colours.size();
}

}  // namespace

TEST(TransferListOnScreen, AnOfferedFileShowsItsRowInTheTransferPanel) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
    }
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    auto server = StartDemoServer();
    const std::string lines = server->Transfers().ServerFileLines();
    Member a("tla", server->AccessPort(), "headless", lines);
    Member b("tlb", server->AccessPort(), "gtk", lines);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(b.SignIn("lisi", "demo123", "李四"));
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chatA = a.WaitWindow("ChatDialog");
    ASSERT_FALSE(chatA.empty());
    const std::string path = "/tmp/korvane_transfer_list_" + std::to_string(getpid()) + ".xlsx";
    std::ofstream(path, std::ios::binary) << std::string(300000, 'q');
    ASSERT_TRUE(IsOk(a.program->Ask("choosefile\t" + path)));
    ASSERT_TRUE(IsOk(a.program->Ask("click\t" + chatA + "\tbtn_sendfile")));

    const std::string chatB = b.OpenFromTray();
    ASSERT_FALSE(chatB.empty());
    ASSERT_TRUE(b.program->AskUntil("find\t" + chatB + "\tBtnStartRecv", IsOk, 5s));
    // The row's name, kind mark and buttons are painted on the screen.
    bool painted = false;
    apptest::WaitFor(
        [&] {
            painted = Colours(x, Where(b, chatB, "lbFileName")) > 4 &&
                      Colours(x, Where(b, chatB, "recvFileIcon")) > 2 &&
                      Colours(x, Where(b, chatB, "BtnStartRecv")) > 2;
            return painted;
        },
        10s);
    EXPECT_TRUE(painted) << "the transfer row is not on the screen";
    // The desktop's spreadsheet icon where its icon theme has one, else the kind's mark.
    const Fields kind = b.program->Ask("text\t" + chatB + "\trecvFileIcon");
    ASSERT_EQ(kind.size(), 2u);
    EXPECT_TRUE(kind[1].empty() || kind[1] == "XLSX") << kind[1];
    if (const char* folder = std::getenv("KORVANE_SCREENSHOTS"); folder != nullptr && *folder != '\0') {
        const std::string command =
            programtest::ProgramFolder() + "korvane-screenshot '" + folder + "/transfer_list.png'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::remove(path.c_str());
    XCloseDisplay(x);
}
