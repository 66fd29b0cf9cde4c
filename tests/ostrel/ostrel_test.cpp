// The picture viewer: where a picture goes in its window, the window's size and title, how the shell
// starts it from the chat windows' "Ostrel.exe", and the program showing a real picture.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <windows.h>

#include "foundation/FileHelper.h"
#include "tools/ostrel/COstrelFrame.h"
#include "tools/ostrel/PictureFit.h"

namespace {

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

TEST(PictureFit, ShrinksToFitKeepingTheShapeAndNeverEnlarges) {
    struct Case {
        int width, height;
        RECT area;
        RECT expected;
        int percent;
    } cases[] = {
        {100, 50, {0, 0, 400, 300}, {150, 125, 250, 175}, 100},    // small: as it is, centred
        {800, 400, {0, 0, 400, 300}, {0, 50, 400, 250}, 50},       // wide: fills the width
        {400, 1200, {10, 20, 410, 320}, {160, 20, 260, 320}, 25},  // tall: fills the height
        {400, 300, {0, 0, 400, 300}, {0, 0, 400, 300}, 100},       // exactly the area
        {100000, 1, {0, 0, 400, 300}, {0, 149, 400, 150}, 1},      // a line still shows
        {0, 50, {0, 0, 400, 300}, {0, 0, 0, 0}, 0},                // nothing to draw
        {100, 50, {0, 0, 0, 300}, {0, 0, 0, 0}, 0},                // no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const PictureFit fit = PictureFit::Into(c.width, c.height, c.area);
        EXPECT_EQ(fit.rect.left, c.expected.left);
        EXPECT_EQ(fit.rect.top, c.expected.top);
        EXPECT_EQ(fit.rect.right, c.expected.right);
        EXPECT_EQ(fit.rect.bottom, c.expected.bottom);
        EXPECT_EQ(fit.percent, c.percent);
    }
}

TEST(OstrelFrame, TheWindowWrapsThePictureWithinTheScreenAndIsNamedAfterTheFile) {
    const RECT work{0, 0, 1000, 800};
    const SIZE small = COstrelFrame::WindowSizeFor(100, 100, work);
    EXPECT_EQ(small.cx, 360);  // never smaller than its controls need
    EXPECT_EQ(small.cy, 260);
    const SIZE fits = COstrelFrame::WindowSizeFor(600, 400, work);
    EXPECT_EQ(fits.cx, 602);
    EXPECT_EQ(fits.cy, 459);
    const SIZE big = COstrelFrame::WindowSizeFor(4000, 2000, work);
    EXPECT_LE(big.cx, 850);
    EXPECT_LE(big.cy, 680);
    EXPECT_NEAR(static_cast<double>(big.cx - 2) / (big.cy - 59), 2.0, 0.02);

    EXPECT_EQ(COstrelFrame::TitleFor(L"/home/u/UserData/7/image/报价单.png"), L"报价单.png");
    EXPECT_EQ(COstrelFrame::TitleFor(L"C:\\pics\\a.jpg"), L"a.jpg");
    EXPECT_EQ(COstrelFrame::TitleFor(L"/tmp/"), L"图片查看");
}

// The chat windows ask for the quoted "Ostrel.exe" of the program folder with the quoted picture.
TEST(OstrelShell, TheViewerBesideTheProgramIsStartedByItsWindowsName) {
    ShellSetRealMode(FALSE);
    win32::testing::ClearShellCalls();
    const std::wstring folder = GetModuleDir();
    const std::wstring viewer = L"\"" + folder + L"Ostrel.exe\"";
    HINSTANCE result = ShellExecuteW(nullptr, L"open", viewer.c_str(), L"\"/tmp/a b.png\"", nullptr, SW_SHOW);
    EXPECT_GT(reinterpret_cast<INT_PTR>(result), 32);
    auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].allowed);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath((Narrow(folder) + "Ostrel").c_str(), resolved), nullptr);
    EXPECT_EQ(calls[0].handedOn, resolved);

    // A program named that way must be ours, beside the program: elsewhere it is not found.
    const std::wstring missing = L"\"/tmp/Ostrel.exe\"";
    result = ShellExecuteW(nullptr, L"open", missing.c_str(), nullptr, nullptr, SW_SHOW);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(result), SE_ERR_FNF);
    win32::testing::ClearShellCalls();
}

TEST(OstrelProgram, ShowsThePictureItIsGiven) {
    const std::string folder = Narrow(GetModuleDir());
    const std::string picture = folder + "skin/login_bk.png";
    const std::string out = "/tmp/ostrel_test_" + std::to_string(getpid()) + ".png";
    const std::string command =
        "KORVANE_DISPLAY=headless '" + folder + "Ostrel' '" + picture + "' --png '" + out + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream png(out, std::ios::binary);
    char header[24] = {};
    png.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    auto word = [&](int at) {
        return (static_cast<unsigned char>(header[at]) << 24) |
               (static_cast<unsigned char>(header[at + 1]) << 16) |
               (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
    };
    EXPECT_EQ(word(16), 360);  // the picture is 300 x 660: the window wraps it
    EXPECT_EQ(word(20), 660 + 59);
    std::remove(out.c_str());
    EXPECT_NE(std::system(("'" + folder + "Ostrel' 2>/dev/null").c_str()), 0);  // no picture: usage
    // Headless, with nobody to see or close it, the viewer does not stay behind.
    EXPECT_NE(std::system(
                  ("KORVANE_DISPLAY=headless '" + folder + "Ostrel' '" + picture + "' 2>/dev/null").c_str()),
              0);
}

}  // namespace
