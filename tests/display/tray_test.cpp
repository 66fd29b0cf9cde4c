// The recorded tray: what Shell_NotifyIconW keeps of each icon and the callbacks a click gives.
// Headless, as the model is the tray wherever the desktop has none.
#include <gtest/gtest.h>

#include <windows.h>

#include "display/Presenters.h"
#include "win32/testing.h"

#include <algorithm>
#include <cwchar>

namespace {

// WM_USER is 1024, so this is message 2162, in the range left to a window's own use.
constexpr UINT kTrayMessage = WM_USER + 1138;

// Each test gets its own owner window on the headless presenter and resets the model afterwards,
// because the tests count icons and reuse id 1.
class TrayModel : public ::testing::Test {
protected:
    void SetUp() override {
        display::StartPresenter(display::PresenterKind::Headless);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"TrayOwner";
        RegisterClassW(&wc);
        hwnd =
            CreateWindowExW(0, L"TrayOwner", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { win32::testing::Reset(); }

    // Builds a request for icon 1 of the owner window. The tip and callback message are filled in
    // whatever the flags say, so the flags alone decide which fields count. At most 127 characters
    // are copied into the 128 of szTip, and the zeroed structure supplies the terminator.
    NOTIFYICONDATAW Data(UINT flags, const wchar_t* tip = L"") {
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = hwnd;
        nid.uID = 1;
        nid.uFlags = flags;
        nid.uCallbackMessage = kTrayMessage;
        std::wcsncpy(nid.szTip, tip, 127);
        return nid;
    }

    HWND hwnd = nullptr;
};

TEST_F(TrayModel, AddModifyAndDeleteKeepWhatTheProgramSet) {
    NOTIFYICONDATAW nid = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP, L"Korvane - 在线");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid)) << "one icon per window and id";
    auto icons = win32::testing::TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, L"Korvane - 在线");
    EXPECT_EQ(icons[0].callbackMessage, kTrayMessage);

    // A tip that fills its field without a terminator is read no further than the field.
    NOTIFYICONDATAW full = Data(NIF_TIP);
    std::fill(std::begin(full.szTip), std::end(full.szTip), L'x');
    // The new flags join NIF_TIP; NIF_MESSAGE and NIF_ICON stay out, so this change must leave the
    // callback message alone.
    full.uFlags |= NIF_INFO | NIF_STATE;
    std::wcscpy(full.szInfoTitle, L"新消息");
    std::wcscpy(full.szInfo, L"张三: 报价已发");
    full.dwState = NIS_HIDDEN;
    // The mask names which bits of dwState apply; without NIS_HIDDEN here the hidden state would
    // not change.
    full.dwStateMask = NIS_HIDDEN;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &full));
    // The list is a copy taken at the time of the call, so it has to be fetched again to see the
    // change.
    icons = win32::testing::TrayIcons();
    EXPECT_EQ(icons[0].tip, std::wstring(128, L'x'));
    EXPECT_EQ(icons[0].balloonTitle, L"新消息");
    EXPECT_EQ(icons[0].balloonText, L"张三: 报价已发");
    EXPECT_TRUE(icons[0].hidden);
    EXPECT_EQ(icons[0].callbackMessage, kTrayMessage) << "fields not flagged stay";

    // The first request still finds the icon after its tip has changed, since window and id
    // identify it. Once it is deleted, changing or deleting it again must fail.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
    EXPECT_TRUE(win32::testing::TrayIcons().empty());
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &nid));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid));
}

TEST_F(TrayModel, BadCallsFail) {
    NOTIFYICONDATAW nid = Data(NIF_TIP);
    nid.hWnd = reinterpret_cast<HWND>(uintptr_t(0xDEAD0));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
    // The request is built afresh before each bad value, so that each refusal has a single cause.
    nid = Data(NIF_TIP);
    nid.cbSize = 8;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid));
    nid = Data(NIF_TIP);
    EXPECT_FALSE(Shell_NotifyIconW(99, &nid));
}

TEST_F(TrayModel, AClickReachesTheWindowAsItsCallbackMessage) {
    NOTIFYICONDATAW nid = Data(NIF_MESSAGE | NIF_TIP, L"Korvane");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
    // The click is queued for the owner window, which is why PeekMessageW can take it. It carries
    // the icon's id in wParam and the mouse message in lParam: here 1 and WM_RBUTTONUP.
    ASSERT_TRUE(win32::testing::TrayMouse(hwnd, 1, WM_RBUTTONUP));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, kTrayMessage);
    EXPECT_EQ(msg.wParam, WPARAM(1));
    EXPECT_EQ(msg.lParam, LPARAM(WM_RBUTTONUP));
    EXPECT_FALSE(win32::testing::TrayMouse(hwnd, 2, WM_LBUTTONUP)) << "no such icon";

    // An icon that asked for no notifications hears of no clicks.
    NOTIFYICONDATAW quiet = Data(NIF_TIP, L"quiet");
    // A second id on the same window, so the icon does exist and the refused click comes from the
    // lack of NIF_MESSAGE.
    quiet.uID = 3;
    quiet.uCallbackMessage = 0;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &quiet));
    EXPECT_FALSE(win32::testing::TrayMouse(hwnd, 3, WM_LBUTTONUP));
}

}  // namespace
