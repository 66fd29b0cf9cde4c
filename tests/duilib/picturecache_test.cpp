// Decoded pictures are shared by the windows of the process: one decoded copy per file, decoded again
// when the file has changed.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

// Each test works in a scratch folder of its own holding a single p.png. Write replaces that file,
// and Open creates a window with the folder as its skin folder, then pumps and paints it so the
// background picture is asked for. The test compares the TImageInfo pointers that the paint
// managers return: equal pointers mean one shared copy, while size and pixels tell which version
// of the file a copy was decoded from.
class PictureWindow : public WindowImplBase {
public:
    explicit PictureWindow(std::wstring folder) : m_folder(std::move(folder)) {}
    CPaintManagerUI& Manager() { return m_PaintManager; }

protected:
    CDuiString GetSkinFolder() override { return m_folder.c_str(); }
    CDuiString GetSkinFile() override {
        return L"<Window size=\"40,40\"><Control bkimage=\"p.png\"/></Window>";
    }
    LPCTSTR GetWindowClassName() const override { return L"PictureWindow"; }
    void OnFinalMessage(HWND) override {}

private:
    std::wstring m_folder;
};

class PictureCache : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korvane-pictures-XXXXXX";
        // mkdtemp writes the generated name over the X's in place, so tmpl has to be a writable
        // array and not a pointer to a literal.
        folder = mkdtemp(tmpl);
        folder += "/";
    }
    void TearDown() override {
        // The windows are dropped and the queue is drained before the folder they read from is
        // removed.
        windows.clear();
        drv::Pump();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    void Write(int side, uint32_t colour) {
        std::vector<uint32_t> pixels(size_t(side) * size_t(side), colour);
        // A failed ASSERT returns from Write only; the calling test runs on and is marked as
        // failed.
        ASSERT_TRUE(drv::WritePng(pixels, side, side, std::wstring(folder.begin(), folder.end()) + L"p.png"));
    }
    PictureWindow& Open() {
        // The vector holds pointers, so a PictureWindow& handed out by an earlier Open stays valid
        // when a later one makes the vector grow.
        windows.push_back(std::make_unique<PictureWindow>(std::wstring(folder.begin(), folder.end())));
        EXPECT_NE(windows.back()->Create(nullptr, L"pictures", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0), nullptr);
        drv::Pump();
        drv::PaintNow(windows.back()->GetHWND());
        return *windows.back();
    }
    std::string folder;
    std::vector<std::unique_ptr<PictureWindow>> windows;
};

TEST_F(PictureCache, WindowsShareOneDecodedCopyUntilTheFileChanges) {
    Write(8, 0xFF00FF00);
    PictureWindow& first = Open();
    PictureWindow& second = Open();
    const TImageInfo* shown = first.Manager().GetImageEx(L"p.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(second.Manager().GetImageEx(L"p.png"), shown);

    // A changed file is decoded again for a window that asks for it now.
    Write(4, 0xFFFF0000);
    PictureWindow& third = Open();
    const TImageInfo* changed = third.Manager().GetImageEx(L"p.png");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->nX, 4);
    EXPECT_EQ(changed->pixels.front(), 0xFFFF0000u);
    // A window that lets its copy go gets the new one too.
    first.Manager().RemoveImage(L"p.png");
    EXPECT_EQ(first.Manager().GetImageEx(L"p.png"), changed);
}

}  // namespace
