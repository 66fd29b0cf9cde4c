// The main window's title bar as shipped: each of its buttons shows a picture of its own, so the
// settings button cannot be taken for a second minimise button.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

// The skin folder the build fills beside the test program, pictures included.
std::wstring BuiltSkinFolder() {
    char path[PATH_MAX] = {};
    // readlink adds no terminator, so the string is built from the returned length; a failure
    // returns -1 and gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string folder(path, n > 0 ? size_t(n) : 0);
    // Adding 1 keeps the slash: "/a/b/prog" becomes "/a/b/skin/". Without a slash, npos + 1 wraps
    // to 0 and the result is the relative "skin/".
    folder = folder.substr(0, folder.rfind('/') + 1) + "skin/";
    return std::wstring(folder.begin(), folder.end());
}

// The named buttons' attribute of the shipped main window skin.
std::map<std::wstring, std::wstring> ButtonPictures(const wchar_t* attribute) {
    std::map<std::wstring, std::wstring> pictures;
    const std::string file = KORVANE_SOURCE_DIR "/skin/MainFrame.xml";
    CMarkup markup;
    EXPECT_TRUE(markup.LoadFromFile(std::wstring(file.begin(), file.end()).c_str()));
    // The tree is walked with an explicit stack, so buttons are found at any depth. Visiting order
    // matters only when two buttons share a name: the one visited later replaces the earlier.
    std::vector<CMarkupNode> work{markup.GetRoot()};
    while (!work.empty()) {
        CMarkupNode node = work.back();
        work.pop_back();
        if (std::wstring(node.GetName()) == L"Button" && node.GetAttributeValue(attribute))
            pictures[node.GetAttributeValue(L"name")] = node.GetAttributeValue(attribute);
        for (CMarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling())
            work.push_back(child);
    }
    return pictures;
}

// Shows the given control markup in a row on a blue strip. The body is pasted into the skin as it
// is, so it has to be well-formed XML.
class Pictures : public WindowImplBase {
public:
    explicit Pictures(std::wstring body) : m_body(std::move(body)) {}

protected:
    CDuiString GetSkinFolder() override { return BuiltSkinFolder().c_str(); }
    CDuiString GetSkinFile() override {
        return (L"<Window size=\"120,24\"><HorizontalLayout bkcolor=\"#FF2A73C7\">" + m_body +
                L"</HorizontalLayout></Window>")
            .c_str();
    }
    LPCTSTR GetWindowClassName() const override { return L"TitlePictures"; }

private:
    std::wstring m_body;
};

TEST(TitleBar, EveryButtonHasAPictureOfItsOwn) {
    win32::testing::Reset();
    for (const wchar_t* state : {L"normalimage", L"hotimage"}) {
        std::map<std::wstring, std::wstring> pictures = ButtonPictures(state);
        // Both names must be present before they are compared. operator[] would insert an empty
        // picture for a missing one, and empty against a real path would count as different.
        ASSERT_EQ(pictures.count(L"setbtn"), 1u) << state;
        ASSERT_EQ(pictures.count(L"minbtn"), 1u) << state;
        EXPECT_NE(pictures[L"setbtn"], pictures[L"minbtn"]) << state;
        // Drawn side by side on the title blue: both show white ink, and not the same ink.
        Pictures window(L"<Control width=\"28\" bkimage=\"" + pictures[L"setbtn"] +
                        L"\"/><Control width=\"28\" "
                        L"bkimage=\"" +
                        pictures[L"minbtn"] + L"\"/><Control/>");
        ASSERT_NE(window.Create(nullptr, L"pictures", WS_POPUP | WS_VISIBLE, 0, 0, 0, 120, 24), nullptr);
        drv::Pump();
        ASSERT_TRUE(drv::PaintNow(window.GetHWND()));
        // The two pictures lie in adjoining cells 28 pixels wide, so x in the first cell and 28 +
        // x in the second are the same spot of each picture.
        int setInk = 0, minInk = 0, differ = 0;
        for (int y = 0; y < 24; y++) {
            for (int x = 0; x < 28; x++) {
                const uint32_t a = drv::PixelAt(window.GetHWND(), x, y),
                               b = drv::PixelAt(window.GetHWND(), 28 + x, y);
                // The low byte is the blue channel. The title blue has 0xC7 there, below the 0xE0
                // limit, so bare background is not counted as ink.
                setInk += (a & 0xFF) > 0xE0;
                minInk += (b & 0xFF) > 0xE0;
                differ += a != b;
            }
        }
        EXPECT_GT(setInk, 20) << state;
        EXPECT_GT(minInk, 10) << state;
        // Both cells have the same background, so two identical pictures would leave this at 0
        // even if they were named differently.
        EXPECT_GT(differ, 40) << state;
        // The screenshot is written only when the variable is set and its outcome is not checked.
        if (const char* dir = std::getenv("KORVANE_SHOT_DIR"))
            drv::SaveWindowPng(window.GetHWND(),
                               std::wstring(dir, dir + std::strlen(dir)) + L"/titlebar-" + state + L".png");
        ::DestroyWindow(window.GetHWND());
        // The window object belongs to this pass of the loop, so its messages are drained before
        // it goes out of scope.
        drv::Pump();
    }
    win32::testing::Reset();
}

}  // namespace
