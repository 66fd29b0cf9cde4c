// Tool tips: hovering a control with a "tooltip" for the hover time (on the model clock) shows a small
// non-activating top-level window under the pointer with the text, kept on the work area; leaving,
// clicking or a key hides it.
#include <UIlib.h>
#include <duilib/UISnapshot.h>
#include <duilib/UITesting.h>

#include <win32/clock.h>
#include <win32/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

using namespace DuiLib;
namespace drv = DuiLib::testing;

namespace {

class Host : public WindowImplBase {
public:
    explicit Host(std::wstring tip) : m_tip(std::move(tip)) {}
    CControlUI* Find(const wchar_t* name) { return drv::FindControl(m_hWnd, name); }

protected:
    CDuiString GetSkinFolder() override { return L"/tmp/"; }
    CDuiString GetSkinFile() override {
        return (L"<Window size=\"200,100\"><HorizontalLayout bkcolor=\"#FFFFFFFF\">"
                L"<Button name=\"tipped\" width=\"100\" tooltip=\"" +
                m_tip +
                L"\"/><Edit name=\"plain\"/>"
                L"</HorizontalLayout></Window>")
            .c_str();
    }
    LPCTSTR GetWindowClassName() const override { return L"TipHost"; }

private:
    std::wstring m_tip;
};

class ToolTip : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        win32::testing::SetScreenSize(1024, 768);
        win32::testing::SetTaskbarHeight(40);
        win32::clock::SetManual(1700000000);
    }
    void TearDown() override {
        if (host)
            ::DestroyWindow(host->GetHWND());
        drv::Pump();
        host.reset();
        win32::clock::ResetToReal();
        win32::testing::Reset();
    }
    void Open(int x, int y, const std::wstring& tip = L"关闭窗口") {
        host = std::make_unique<Host>(tip);
        ASSERT_NE(host->Create(nullptr, L"tips", WS_POPUP | WS_VISIBLE, 0, x, y, 200, 100), nullptr);
        ::SetActiveWindow(host->GetHWND());
        drv::Pump();
    }
    // The tip window when it is on the screen, else NULL.
    static HWND ShownTip() {
        HWND tip = drv::FindWindowHandle(L"DuiToolTip");
        return tip && ::IsWindowVisible(tip) ? tip : nullptr;
    }
    static void Wait(uint64_t ms) {
        win32::clock::Advance(ms);
        drv::Pump();
    }
    // Hovers the control at (x, y) of the window and waits the hover time out.
    HWND HoverAndWait(int x, int y) {
        win32::testing::MouseMove(host->GetHWND(), x, y);
        drv::Pump();
        Wait(500);
        return ShownTip();
    }
    std::unique_ptr<Host> host;
};

TEST_F(ToolTip, ShowsAfterTheHoverTimeUnderThePointerWithoutTakingActivation) {
    Open(100, 100);
    win32::testing::MouseMove(host->GetHWND(), 30, 40);
    drv::Pump();
    Wait(499);
    EXPECT_EQ(ShownTip(), nullptr);
    Wait(1);
    HWND tip = ShownTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::GetWindowLongW(tip, GWL_STYLE) & WS_POPUP, WS_POPUP);
    const LONG ex = ::GetWindowLongW(tip, GWL_EXSTYLE);
    EXPECT_EQ(ex & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST),
              WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST);
    EXPECT_EQ(::GetWindow(tip, GW_OWNER), host->GetHWND());
    EXPECT_EQ(win32::testing::ActiveWindow(), host->GetHWND());
    RECT rc{};
    ::GetWindowRect(tip, &rc);
    EXPECT_EQ(rc.left, 130);
    EXPECT_EQ(rc.top, 140 + 20);
    EXPECT_GT(rc.right - rc.left, 30);
    EXPECT_LT(rc.bottom - rc.top, 40);
    // The text is written on the tip's pale background.
    CControlUI* label = drv::ManagerOf(tip)->GetRoot();
    EXPECT_EQ(std::wstring(label->GetText().GetData()), L"关闭窗口");
    ASSERT_TRUE(drv::PaintNow(tip));
    int ink = 0;
    const uint32_t paper = drv::PixelAt(tip, 3, 3);
    for (int x = 0; x < rc.right - rc.left; x++)
        for (int y = 0; y < rc.bottom - rc.top; y++)
            ink += drv::PixelAt(tip, x, y) != paper;
    EXPECT_GT(ink, 30);
    if (const char* dir = std::getenv("KORVANE_SHOT_DIR"))
        drv::SaveWindowPng(tip, std::wstring(dir, dir + std::strlen(dir)) + L"/tooltip.png");
    // Moving within the control keeps it; nothing shows for a control without a tip.
    win32::testing::MouseMove(host->GetHWND(), 35, 42);
    drv::Pump();
    EXPECT_NE(ShownTip(), nullptr);
    EXPECT_EQ(HoverAndWait(150, 40), nullptr);
}

TEST_F(ToolTip, LeavingClickingOrAKeyHidesIt) {
    Host other(L"");
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
    } cases[] = {
        {"to another control", [](HWND h) { win32::testing::MouseMove(h, 150, 40); }},
        {"out of the window",
         [&other](HWND) {
             ASSERT_NE(other.Create(nullptr, L"other", WS_POPUP | WS_VISIBLE, 0, 600, 600, 200, 100),
                       nullptr);
             ASSERT_TRUE(win32::testing::MouseMove(other.GetHWND(), 150, 40));
         }},
        {"a click", [](HWND h) { win32::testing::Click(h, 30, 40); }},
        {"a right click", [](HWND h) { win32::testing::Click(h, 30, 40, win32::testing::Button::Right); }},
        {"a key", [](HWND h) { win32::testing::PressKey(h, 'A'); }},
        {"the wheel", [](HWND h) { win32::testing::MouseWheel(h, 30, 40, -120); }},
    };
    for (const Case& c : cases) {
        Open(100, 100);
        ASSERT_NE(HoverAndWait(30, 40), nullptr) << c.what;
        c.act(host->GetHWND());
        drv::Pump();
        EXPECT_EQ(ShownTip(), nullptr) << c.what;
        // A tip that was waiting is not shown late.
        Wait(1000);
        EXPECT_EQ(ShownTip(), nullptr) << c.what;
        ::DestroyWindow(host->GetHWND());
        drv::Pump();
    }
    ::DestroyWindow(other.GetHWND());
    // The control going away while its tip waits.
    Open(100, 100);
    win32::testing::MouseMove(host->GetHWND(), 30, 40);
    drv::Pump();
    CControlUI* button = host->Find(L"tipped");
    static_cast<CContainerUI*>(button->GetParent())->Remove(button);
    Wait(500);
    EXPECT_EQ(ShownTip(), nullptr);
}

TEST_F(ToolTip, StaysOnTheWorkAreaAndWrapsLongText) {
    // A window in the bottom right corner, above the task bar: the tip goes above the pointer and
    // left of the screen's edge.
    Open(1024 - 200, 768 - 40 - 100, std::wstring(300, L'字'));
    HWND tip = HoverAndWait(90, 90);
    ASSERT_NE(tip, nullptr);
    RECT rc{};
    ::GetWindowRect(tip, &rc);
    EXPECT_LE(rc.right, 1024);
    EXPECT_GE(rc.left, 0);
    EXPECT_LE(rc.bottom, 768 - 40 - 100 + 90);  // above the pointer
    EXPECT_GE(rc.top, 0);
    EXPECT_LE(rc.right - rc.left, 360 + 14);  // wrapped
    EXPECT_GT(rc.bottom - rc.top, 3 * 16);    // on several lines
}

}  // namespace
