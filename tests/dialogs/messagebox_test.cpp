// The message box end to end: the real skin, the modal loop, its two forms and their results, and the
// registry closing an open box at logout.
#include <string>
#include <vector>

#include <win32/gdi.h>

#include "foundation/CWindowRegistry.h"
#include "foundation/CMessageBoxEx.h"
#include "dialog_fixture.h"

namespace {

using DuiLib::testing::FindControl;

class MessageBoxTest : public DialogTest {
protected:
    // Opens a box and runs the script once it is up; gives the box's result.
    UINT Run(int type, std::function<void(HWND)> script, HWND parent = nullptr) {
        DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
            opened = box->GetHWND();
            EXPECT_EQ(CWindowRegistry::Instance().MessageBoxes().size(), 1u);
            script(opened);
        });
        const UINT result = ShowMessageBox(parent, type, L"确定要删除吗？", L"提示");
        EXPECT_TRUE(CWindowRegistry::Instance().MessageBoxes().empty());
        EXPECT_FALSE(IsWindow(opened));
        return result;
    }

    HWND opened = nullptr;
};

TEST_F(MessageBoxTest, ShowsItsTextsAndReturnsOneForOk) {
    const UINT result = Run(1, [](HWND box) {
        EXPECT_EQ(FindControl(box, L"MsgTitle")->GetText().str(), L"提示");
        EXPECT_EQ(FindControl(box, L"TipMsg")->GetText().str(), L"确定要删除吗？");
        win32::testing::WindowInfo info{};
        ASSERT_TRUE(win32::testing::GetWindowInfo(box, &info));
        EXPECT_EQ(info.className, L"MessageBoxDialog");
        EXPECT_EQ(info.text, L"MessageBox");
        EXPECT_EQ(info.owner, nullptr);  // a null parent gives an ownerless box
        EXPECT_TRUE(DuiLib::testing::Click(box, L"ButtonOK"));
    });
    EXPECT_EQ(result, 1u);
}

TEST_F(MessageBoxTest, EachButtonGivesItsResult) {
    struct Case {
        int type;
        const wchar_t* button;
        UINT result;
    } cases[] = {
        {0, L"ButtonMiddleOK", 1}, {0, L"closebtn", 2}, {1, L"ButtonOK", 1},
        {1, L"ButtonCancel", 2},   {1, L"closebtn", 2}, {7, L"ButtonCancel", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << std::wstring(c.button).size());
        EXPECT_EQ(Run(c.type, [&](HWND box) { EXPECT_TRUE(DuiLib::testing::Click(box, c.button)); }),
                  c.result);
    }
}

TEST_F(MessageBoxTest, TypeZeroShowsOnlyTheMiddleOkAndOtherTypesOkAndCancel) {
    Run(0, [](HWND box) {
        DuiLib::CControlUI* middle = FindControl(box, L"ButtonMiddleOK");
        ASSERT_NE(middle, nullptr);
        EXPECT_TRUE(middle->IsVisible());
        EXPECT_TRUE(middle->IsFocused());
        EXPECT_FALSE(FindControl(box, L"ButtonOK")->IsVisible());
        EXPECT_FALSE(FindControl(box, L"ButtonCancel")->IsVisible());
        // Alone on its row, the OK button sits in the middle of the box.
        RECT rcBox;
        GetClientRect(box, &rcBox);
        const POINT centre = DuiLib::testing::CenterOf(middle);
        EXPECT_NEAR(centre.x, (rcBox.right - rcBox.left) / 2, 6);
        DuiLib::testing::Click(middle);
    });
    Run(1, [](HWND box) {
        EXPECT_FALSE(FindControl(box, L"ButtonMiddleOK")->IsVisible());
        EXPECT_TRUE(FindControl(box, L"ButtonOK")->IsVisible());
        EXPECT_TRUE(FindControl(box, L"ButtonOK")->IsFocused());
        EXPECT_TRUE(FindControl(box, L"ButtonCancel")->IsVisible());
        DuiLib::testing::Click(box, L"ButtonCancel");
    });
}

TEST_F(MessageBoxTest, EscapeEnterAndCaptionDoubleClickLeaveTheBoxAsItIs) {
    const UINT result = Run(1, [](HWND box) {
        DuiLib::testing::PressKey(box, VK_ESCAPE);
        EXPECT_TRUE(IsWindow(box));
        EXPECT_TRUE(IsWindowVisible(box));
        // A double click on the title bar neither maximises nor restores the box.
        RECT rcBefore;
        GetWindowRect(box, &rcBefore);
        win32::testing::DoubleClick(box, 40, 10);
        DuiLib::testing::Pump();
        EXPECT_FALSE(IsZoomed(box));
        RECT rcAfter;
        GetWindowRect(box, &rcAfter);
        EXPECT_TRUE(EqualRect(&rcBefore, &rcAfter));
        DuiLib::testing::Click(box, L"ButtonOK");
    });
    EXPECT_EQ(result, 1u);
}

TEST_F(MessageBoxTest, KeysReachTheFocusedButtonOrCloseTheBoxWithoutConfirming) {
    // Enter is left to the focused button, which is OK in both forms; the system's close key ends the box
    // with the toolkit's default result, which is not a confirmation.
    struct Case {
        int type;
        UINT vk;
        std::vector<UINT> modifiers;
        UINT result;
    } cases[] = {
        {0, VK_RETURN, {}, 1},
        {1, VK_RETURN, {}, 1},
        {1, VK_F4, {VK_MENU}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.vk);
        EXPECT_EQ(Run(c.type, [&](HWND box) { DuiLib::testing::PressKey(box, c.vk, c.modifiers); }),
                  c.result);
    }
}

TEST_F(MessageBoxTest, LogoutClosesAnOpenBoxAsCancel) {
    const UINT result = Run(1, [](HWND) { CWindowRegistry::Instance().CloseOtherDialogs(); });
    EXPECT_EQ(result, 2u);

    // A box asked from inside another box: logout ends both, and each caller sees Cancel.
    UINT inner = 0;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd*) {
        DuiLib::testing::OnNextModal([](DuiLib::CWindowWnd*) {
            EXPECT_EQ(CWindowRegistry::Instance().MessageBoxes().size(), 2u);
            CWindowRegistry::Instance().CloseOtherDialogs();
        });
        inner = ShowMessageBox(nullptr, 1, L"inner", L"提示");
    });
    EXPECT_EQ(ShowMessageBox(nullptr, 0, L"outer", L"提示"), 2u);
    EXPECT_EQ(inner, 2u);
    EXPECT_TRUE(CWindowRegistry::Instance().MessageBoxes().empty());
    EXPECT_TRUE(win32::testing::FindWindows(L"MessageBoxDialog").empty());
}

TEST_F(MessageBoxTest, OwnedBoxIsCentredOnItsParentAndBorderless) {
    HWND parent = CreateWindowExW(0, L"MessageBoxTestOwner", L"", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                                  nullptr, nullptr, nullptr, nullptr);
    if (parent == nullptr) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"MessageBoxTestOwner";
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, L"MessageBoxTestOwner", L"", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_NE(parent, nullptr);
    Run(
        0,
        [&](HWND box) {
            win32::testing::WindowInfo info{};
            ASSERT_TRUE(win32::testing::GetWindowInfo(box, &info));
            EXPECT_EQ(info.owner, parent);
            EXPECT_FALSE(info.style & WS_CAPTION);  // made borderless for its shadow
            // The dialog shadow: five pixels past the box on every side, centred on it.
            const auto shadows = win32::testing::FindWindows(CWndShadow::ShadowClassName());
            ASSERT_EQ(shadows.size(), 1u);
            EXPECT_EQ(shadows[0].owner, box);
            DuiLib::testing::Pump();
            win32::gdi::LayeredState layered;
            ASSERT_TRUE(win32::gdi::GetLayeredState(shadows[0].hwnd, &layered));
            EXPECT_EQ(layered.width, info.rect.right - info.rect.left + 10);
            EXPECT_EQ(layered.height, info.rect.bottom - info.rect.top + 10);
            const auto alphaAt = [&](int x, int y) { return layered.pixels[y * layered.width + x] >> 24; };
            EXPECT_EQ(alphaAt(layered.width / 2, 0), 9u);   // the halo's outer line above the box
            EXPECT_EQ(alphaAt(layered.width / 2, 4), 46u);  // next to the box's outline
            EXPECT_EQ(alphaAt(layered.width / 2, layered.height / 2), 0u);  // the box itself stays clear
            RECT rcShadow;
            GetWindowRect(shadows[0].hwnd, &rcShadow);
            EXPECT_EQ(rcShadow.left, info.rect.left - 5);
            EXPECT_EQ(rcShadow.top, info.rect.top - 5);
            EXPECT_NEAR((info.rect.left + info.rect.right) / 2, 400, 1);
            EXPECT_NEAR((info.rect.top + info.rect.bottom) / 2, 300, 1);
            // The skin-change form: an empty picture clears "bg" and the colour is still set.
            SkinChangedParam param;
            param.bkcolor = 0xFF336699;
            DuiLib::CPaintManagerUI* manager = DuiLib::testing::ManagerOf(box);
            EXPECT_EQ(CWndShadowEx::ApplySkinChange(*manager, param), 1);
            EXPECT_STREQ(manager->FindControl(L"bg")->GetBkImage(), L"");
            EXPECT_EQ(manager->FindControl(L"bg")->GetBkColor(), 0xFF336699u);
            param.bgimage = L"skin2.png";
            CWndShadowEx::ApplySkinChange(*manager, param);
            EXPECT_STREQ(manager->FindControl(L"bg")->GetBkImage(), L"file='skin2.png' corner='600,200,1,1'");
            DuiLib::testing::Click(box, L"ButtonMiddleOK");
        },
        parent);
}

// A box whose skin file cannot be found, as a damaged installation would have.
class CBoxWithoutSkin : public CMessageBoxEx {
public:
    CBoxWithoutSkin() : CMessageBoxEx(1) {}

protected:
    DuiLib::CDuiString GetSkinFile() override { return L"NoSuchMessageBox.xml"; }
};

// A box whose skin lacks the texts and the OK buttons.
class CBoxWithBareSkin : public CMessageBoxEx {
public:
    explicit CBoxWithBareSkin(int type) : CMessageBoxEx(type) {}

protected:
    DuiLib::CDuiString GetSkinFolder() override { return KORVANE_SOURCE_DIR L"/tests/dialogs/"; }
    DuiLib::CDuiString GetSkinFile() override { return L"MessageBoxBare.xml"; }
};

TEST_F(MessageBoxTest, SkinWithoutSomeControlsStillWorksThroughTheRest) {
    // Type 0 hides Cancel, which leaves it the close button; the other form keeps Cancel too.
    struct Case {
        int type;
        const wchar_t* button;
    } cases[] = {{0, L"closebtn"}, {1, L"ButtonCancel"}, {1, L"closebtn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << std::wstring(c.button).size());
        DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
            EXPECT_EQ(FindControl(box->GetHWND(), L"TipMsg"), nullptr);
            if (!DuiLib::testing::Click(box->GetHWND(), c.button)) {
                ADD_FAILURE() << "the button cannot be clicked";
                box->Close(0);
            }
        });
        EXPECT_EQ((new CBoxWithBareSkin(c.type))->Run(nullptr, L"text", L"提示"), 2u);
    }
    EXPECT_TRUE(CWindowRegistry::Instance().MessageBoxes().empty());
}

TEST_F(MessageBoxTest, MissingSkinGivesCancelWithoutABox) {
    // The window cannot be made; the box is unlisted and freed (the leak check would see it otherwise).
    EXPECT_EQ((new CBoxWithoutSkin)->Run(nullptr, L"text", L"提示"), 2u);
    EXPECT_TRUE(CWindowRegistry::Instance().MessageBoxes().empty());
    EXPECT_TRUE(win32::testing::FindWindows(L"MessageBoxDialog").empty());
}

}  // namespace

namespace {

HWND MakeOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"MessageBoxQuitOwner";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"MessageBoxQuitOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                           nullptr, nullptr, nullptr);
}

TEST_F(MessageBoxTest, QuitDuringTheBoxEndsItUnlistsItAndPassesTheQuitOn) {
    HWND owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    // Run checks that the box has gone and is no longer listed.
    const UINT result = Run(
        1, [](HWND) { PostQuitMessage(5); }, owner);
    EXPECT_NE(result, 1u);  // not confirmed
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(5));
}

TEST_F(MessageBoxTest, NestedBoxesOnOneOwnerKeepItDisabledUntilTheOutermostEnds) {
    HWND owner = MakeOwner();
    ASSERT_NE(owner, nullptr);
    bool disabledAfterInner = false;
    UINT inner = 0;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* outer) {
        DuiLib::testing::OnNextModal([](DuiLib::CWindowWnd* box) {
            EXPECT_TRUE(DuiLib::testing::Click(box->GetHWND(), L"ButtonOK"));
        });
        inner = ShowMessageBox(owner, 1, L"inner", L"提示");
        disabledAfterInner = !IsWindowEnabled(owner);
        EXPECT_TRUE(DuiLib::testing::Click(outer->GetHWND(), L"ButtonCancel"));
    });
    EXPECT_EQ(ShowMessageBox(owner, 1, L"outer", L"提示"), 2u);
    EXPECT_EQ(inner, 1u);
    EXPECT_TRUE(disabledAfterInner);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // An owner that was disabled before the box stays so after it.
    EnableWindow(owner, FALSE);
    Run(
        1, [](HWND box) { EXPECT_TRUE(DuiLib::testing::Click(box, L"ButtonOK")); }, owner);
    EXPECT_FALSE(IsWindowEnabled(owner));
}

}  // namespace
