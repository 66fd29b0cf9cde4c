// A screen capture from a chat window of the real program on a real X server: the person presses the
// chat's capture button, drags a rectangle with the pointer and accepts it; the picture of exactly
// those screen pixels goes into the input box. A cancelled capture leaves nothing.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramHarness.h"
#include "tests/chat_e2e/ChatMember.h"
#include "tests/login/DemoServer.h"

// After the toolkit's headers: Xlib's macros would rename their enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using chate2e::IsOk;
using programtest::Fields;
namespace fs = std::filesystem;

constexpr int kZhangsan = 1001;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Box BoxFrom(const Fields& f) {
    Box b;
    if (IsOk(f) && f.size() == 5) {
        b = Box{std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4])};
    }
    return b;
}

// The pointer, the keyboard and the screen's pixels, through a connection of the test's own.
class Hands {
public:
    Hands() {
        apptest::WaitFor([this] { return (m_x = XOpenDisplay(nullptr)) != nullptr; }, 5s);
    }
    ~Hands() {
        if (m_x != nullptr)
            XCloseDisplay(m_x);
    }
    bool Ready() const {
        int event, error, major, minor;
        return m_x != nullptr && XTestQueryExtension(m_x, &event, &error, &major, &minor);
    }
    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(m_x, -1, x, y, CurrentTime);
        XSync(m_x, False);
        std::this_thread::sleep_for(30ms);  // the program sees each position before the next event
    }
    void Button(bool down) {
        XTestFakeButtonEvent(m_x, 1, down ? True : False, CurrentTime);
        XSync(m_x, False);
        std::this_thread::sleep_for(30ms);
    }
    void Press(KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_x, key);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        XSync(m_x, False);
    }
    void Drag(int x1, int y1, int x2, int y2) {
        MoveTo(x1, y1);
        Button(true);
        for (int step = 1; step <= 4; ++step)
            MoveTo(x1 + (x2 - x1) * step / 4, y1 + (y2 - y1) * step / 4);
        Button(false);
    }
    // Keys typed now reach the top-level window under the pointer (it has mapped and taken the focus).
    bool KeysGoUnderThePointer() {
        Window root = 0, under = 0, focus = 0;
        int rootX, rootY, x, y, revert;
        unsigned int mask;
        XQueryPointer(m_x, DefaultRootWindow(m_x), &root, &under, &rootX, &rootY, &x, &y, &mask);
        XGetInputFocus(m_x, &focus, &revert);
        if (focus == PointerRoot)
            return under != 0;  // the keys follow the pointer
        while (focus != 0 && focus != root && focus != under) {
            Window parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(m_x, focus, &root, &parent, &children, &count))
                return false;
            if (children != nullptr)
                XFree(children);
            focus = parent;
        }
        return under != 0 && focus == under;
    }
    // The screen's pixels in the rectangle as 0xRRGGBB, row by row.
    std::vector<uint32_t> Pixels(const Box& b) {
        std::vector<uint32_t> out;
        XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), b.left, b.top, unsigned(b.right - b.left),
                                  unsigned(b.bottom - b.top), AllPlanes, ZPixmap);
        if (image == nullptr)
            return out;
        for (int y = 0; y < b.bottom - b.top; ++y)
            for (int x = 0; x < b.right - b.left; ++x)
                out.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return out;
    }

private:
    Display* m_x = nullptr;
};

// The PNG files of the user's picture folder.
std::vector<std::string> Pictures(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".png")
            out.push_back(entry.path().string());
    return out;
}

std::vector<uint32_t> PngPixels(const std::string& path, int* width, int* height) {
    std::vector<uint32_t> out;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (picture == nullptr)
        return out;
    *width = gdk_pixbuf_get_width(picture);
    *height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* bytes = gdk_pixbuf_read_pixels(picture);
    for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x) {
            const guchar* p = bytes + y * stride + x * channels;
            out.push_back((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
        }
    g_object_unref(picture);
    return out;
}

class ScreenCaptureOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0')
            GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
        hands = std::make_unique<Hands>();
        ASSERT_TRUE(hands->Ready());
        server = StartDemoServer();
    }
    void TearDown() override {
        if (server)
            server->Stop();
    }
    std::unique_ptr<Hands> hands;
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(ScreenCaptureOnTheDesktop, ACaptureFromAChatGoesIntoItsInputBoxAndACancelledOneLeavesNothing) {
    chate2e::Member a("capture", server->AccessPort(), "gtk");
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(a.SignIn("zhangsan", "demo123", "张三"));
    ASSERT_TRUE(a.ActivateRow("organize", "李四", "销售部"));
    const std::string chat = a.WaitWindow("ChatDialog", 10s);
    ASSERT_FALSE(chat.empty());
    const std::string pictures = a.folder.Folder() + "UserData/" + std::to_string(kZhangsan) + "/img";
    const Box button = BoxFrom(a.program->Ask("where\t" + chat + "\tscreenshotsbtn"));
    const Box view = BoxFrom(a.program->Ask("where\t" + chat + "\tview_richedit"));
    ASSERT_GT(button.right, button.left);
    ASSERT_GT(view.right - view.left, 120);
    // The chat's caption with its title, away from the pointer's way: the part of the screen that will
    // be captured, as it is now.
    const Box chosen{view.left + 5, view.top - 80, view.left + 185, view.top - 40};
    ASSERT_TRUE(apptest::WaitFor(
        [&] {
            const std::vector<uint32_t> before = hands->Pixels(chosen);
            std::this_thread::sleep_for(100ms);
            return !before.empty() && before == hands->Pixels(chosen);
        },
        5s));
    const std::vector<uint32_t> expected = hands->Pixels(chosen);
    ASSERT_NE(std::count(expected.begin(), expected.end(), expected.front()), long(expected.size()))
        << "the rectangle shows one colour only: it would not tell where a picture came from";

    auto startCapture = [&] {
        hands->MoveTo(button.left + 6, (button.top + button.bottom) / 2);  // the camera, not its menu arrow
        hands->Button(true);
        hands->Button(false);
        // On the screen and taking the keys: the rectangle to be chosen shows dimmed.
        return !a.WaitWindow("ScreenShotWnd", 5s).empty() &&
               apptest::WaitFor(
                   [&] { return hands->Pixels(chosen) != expected && hands->KeysGoUnderThePointer(); }, 5s);
    };
    auto captureEnds = [&] {
        return apptest::WaitFor([&] { return a.program->VisibleWindow("ScreenShotWnd").empty(); }, 5s);
    };

    // Cancelled at once: nothing is kept, the input box stays empty.
    ASSERT_TRUE(startCapture());
    hands->Press(XK_Escape);
    ASSERT_TRUE(captureEnds());
    EXPECT_TRUE(Pictures(pictures).empty());
    EXPECT_EQ(a.program->Ask("text\t" + chat + "\tinput_richedit"), Fields({"ok", ""}));

    ASSERT_TRUE(startCapture());
    hands->Drag(chosen.left, chosen.top, chosen.right, chosen.bottom);
    // For a person to look at the capture window as it stands: $KORVANE_SCREENSHOTS/capture.png.
    if (const char* photos = std::getenv("KORVANE_SCREENSHOTS")) {
        const std::string command =
            programtest::ProgramFolder() + "korvane-screenshot '" + photos + "/capture.png'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    hands->Press(XK_Return);
    ASSERT_TRUE(captureEnds());
    // The picture stands in the input box, and its file holds the screen's pixels of the rectangle.
    EXPECT_TRUE(a.program->AskUntil("text\t" + chat + "\tinput_richedit",
                                    [](const Fields& f) { return f.size() == 2 && !f[1].empty(); }));
    std::vector<std::string> files;
    ASSERT_TRUE(apptest::WaitFor([&] { return !(files = Pictures(pictures)).empty(); }, 5s));
    ASSERT_EQ(files.size(), 1u);
    int width = 0, height = 0;
    const std::vector<uint32_t> got = PngPixels(files[0], &width, &height);
    EXPECT_EQ(width, chosen.right - chosen.left);
    EXPECT_EQ(height, chosen.bottom - chosen.top);
    EXPECT_TRUE(got == expected) << "the captured picture is not the screen's rectangle";
}

}  // namespace
