// The popup menu base with the test menu skin: placement on the virtual monitor, closing by Escape, by
// an item and by the focus moving away, the owner's title bar kept active, and the item helpers.
#include <string>
#include <vector>

#include "foundation/menus/CMenuWnd.h"
#include "dialog_fixture.h"

namespace {

constexpr int kMenuWidth = 150;  // the size testmenu.xml gives
constexpr int kMenuHeight = 88;

// A concrete menu as the program's menus are: it closes, then reports the item.
class CTestMenu : public CMenuWnd {
public:
    explicit CTestMenu(std::vector<std::wstring>* picked, LPCTSTR skin = L"testmenu.xml")
        : CMenuWnd(skin), m_picked(picked) {}

protected:
    void Notify(DuiLib::TNotifyUI& msg) override {
        if (msg.sType.CompareNoCase(DUI_MSGTYPE_BUTTONUP) == 0 && msg.pSender != nullptr) {
            const std::wstring name = msg.pSender->GetName().str();
            Close(1);
            m_picked->push_back(name);
        }
    }

private:
    std::vector<std::wstring>* m_picked;
};

// The window a menu is opened from; it records whether its title bar was kept active.
class OwnerWnd : public DuiLib::CWindowWnd {
public:
    OwnerWnd() { Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 50, 50, 400, 300); }
    ~OwnerWnd() override {
        if (IsWindow(m_hWnd)) {
            DestroyWindow(m_hWnd);
        }
    }
    std::vector<WPARAM> ncActivates;

protected:
    LPCTSTR GetWindowClassName() const override { return L"MenuTestOwner"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_NCACTIVATE) {
            ncActivates.push_back(wParam);
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

class MenuTest : public DialogTest {
protected:
    HWND Open(int x, int y) {
        (new CTestMenu(&picked))->Show(&owner, x, y);
        DuiLib::testing::Pump();
        return DuiLib::testing::FindWindowHandle(L"MenuWnd");
    }

    OwnerWnd owner;
    std::vector<std::wstring> picked;
};

TEST_F(MenuTest, StaysOnTheMonitorPastTheBottomAndRightEdgesOnly) {
    struct Case {
        POINT at;
        POINT placed;
    } cases[] = {
        {{100, 100}, {100, 100}},
        {{100, kScreenHeight - 10}, {100, kScreenHeight - kMenuHeight}},  // bottom touches the edge
        {{kScreenWidth - 20, 100}, {kScreenWidth - kMenuWidth, 100}},
        {{kScreenWidth, kScreenHeight}, {kScreenWidth - kMenuWidth, kScreenHeight - kMenuHeight}},
        {{-40, -30}, {-40, -30}},  // left of and above the monitor: not moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        HWND menu = Open(c.at.x, c.at.y);
        ASSERT_NE(menu, nullptr);
        RECT rc;
        GetWindowRect(menu, &rc);
        EXPECT_EQ(rc.left, c.placed.x);
        EXPECT_EQ(rc.top, c.placed.y);
        EXPECT_EQ(rc.right - rc.left, kMenuWidth);
        EXPECT_EQ(rc.bottom - rc.top, kMenuHeight);
        DuiLib::testing::PressKey(menu, VK_ESCAPE);
        ASSERT_FALSE(IsWindow(menu));
    }
}

TEST_F(MenuTest, DropsItsSizingFrameAndGetsItsRoundCornersAtOnce) {
    HWND menu = Open(100, 100);
    ASSERT_NE(menu, nullptr);
    const LONG style = GetWindowLongW(menu, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    // The corner is set after the window has its size; the region must exist without a resize.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(menu, rgn), RGN_ERROR);
    EXPECT_TRUE(PtInRegion(rgn, kMenuWidth / 2, kMenuHeight / 2));
    DeleteObject(rgn);
    DuiLib::testing::PressKey(menu, VK_ESCAPE);
}

TEST_F(MenuTest, MenuTallerThanTheMonitorStartsAtTheTop) {
    win32::testing::SetScreenSize(kScreenWidth, kMenuHeight - 20);
    HWND menu = Open(200, 30);
    ASSERT_NE(menu, nullptr);
    RECT rc;
    GetWindowRect(menu, &rc);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.left, 200);
}

TEST_F(MenuTest, EscapeClosesWithoutActingAndAnItemActs) {
    HWND menu = Open(100, 100);
    ASSERT_NE(menu, nullptr);
    win32::testing::WindowInfo info{};
    ASSERT_TRUE(win32::testing::GetWindowInfo(menu, &info));
    EXPECT_EQ(info.owner, owner.GetHWND());
    EXPECT_TRUE(info.exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(info.exStyle & WS_EX_TOPMOST);
    EXPECT_FALSE(info.style & WS_THICKFRAME);
    EXPECT_EQ(win32::testing::Focus(), menu);
    // The owner's title bar was told to stay active.
    ASSERT_FALSE(owner.ncActivates.empty());
    EXPECT_EQ(owner.ncActivates.back(), 1u);

    DuiLib::testing::PressKey(menu, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(picked.empty());

    menu = Open(100, 100);
    EXPECT_TRUE(DuiLib::testing::PickMenuItem(L"menu_close"));
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_EQ(picked, std::vector<std::wstring>{L"menu_close"});
}

TEST_F(MenuTest, ClosesWhenAnotherWindowTakesTheFocusButNotOnClicksInside) {
    HWND menu = Open(100, 100);
    ASSERT_NE(menu, nullptr);
    DuiLib::testing::Click(DuiLib::testing::FindControl(menu, L"menu_line"));
    EXPECT_TRUE(IsWindow(menu));

    SetFocus(owner.GetHWND());
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(picked.empty());

    // A click on the owner takes the focus from the menu the way a person's would.
    menu = Open(100, 100);
    ASSERT_NE(menu, nullptr);
    win32::testing::Click(owner.GetHWND(), 200, 20);
    DuiLib::testing::Pump();
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(picked.empty());
}

TEST_F(MenuTest, ItemHelpersDisableWithTheTextAndMarkCheckItems) {
    auto* menu = new CTestMenu(&picked);
    menu->Show(&owner, 100, 100);
    HWND hwnd = menu->GetHWND();
    menu->EnableItem(L"menu_open", false);
    menu->SetCheckItem(L"menu_check", L"置顶", true);
    menu->EnableItem(L"no_such_item", false);  // skipped

    EXPECT_FALSE(DuiLib::testing::FindControl(hwnd, L"menu_open")->IsEnabled());
    EXPECT_FALSE(DuiLib::testing::FindControl(hwnd, L"menu_open_text")->IsEnabled());
    EXPECT_EQ(DuiLib::testing::FindControl(hwnd, L"menu_check_text")->GetText().str(),
              L"<i menu_check.png><x 7>置顶</x></i>");
    EXPECT_EQ(CMenuWnd::CheckItemText(L"置顶", false).str(), L"<x 23>置顶</x>");

    // A disabled item never reports.
    DuiLib::testing::PickMenuItem(L"menu_open");
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(DuiLib::testing::PickMenuItem(L"menu_check"));
    EXPECT_EQ(picked, std::vector<std::wstring>{L"menu_check"});
}

TEST_F(MenuTest, MissingSkinShowsNothingAndEndsTheMenu) {
    (new CTestMenu(&picked, L"NoSuchMenu.xml"))->Show(&owner, 10, 10);
    DuiLib::testing::Pump();
    EXPECT_TRUE(win32::testing::FindWindows(L"MenuWnd").empty());
}

TEST_F(MenuTest, WithoutAnOwnerNothingIsShown) {
    auto* menu = new CTestMenu(&picked);
    menu->Show(nullptr, 10, 10);
    EXPECT_EQ(menu->GetHWND(), nullptr);
    EXPECT_TRUE(win32::testing::FindWindows(L"MenuWnd").empty());
    delete menu;
}

}  // namespace
