// The main window's own windows in the real main window signed in against the test server: About is
// there once however often it is asked for, the new-version box opens once, only while signed in and
// hands only a web address to the shell, a bulletin the user may not write is refused with its text,
// and neither the feature tips nor logout leave the main window disabled.
#include <win32/shell.h>

#include "core/config/CClientConfig.h"
#include "foundation/CWindowRegistry.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

int Shown(const wchar_t* windowClass) {
    int count = 0;
    for (const auto& info : win32::testing::FindWindows(windowClass))
        count += info.visible;
    return count;
}

class MainDialogsTest : public SignedInPanelTest {};

TEST_F(MainDialogsTest, AboutAskedForWhileItIsUpIsNotOpenedTwiceAndItsLinkOpensTheSite) {
    SignInAsZhangsan();
    const HWND main = frame->GetHWND();
    win32::testing::ClearShellCalls();
    bool ran = false;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* about) {
        ran = true;
        EXPECT_EQ(Shown(L"auto"), 1);
        EXPECT_FALSE(IsWindowEnabled(main)) << "the main window waits for it";
        PostMessageW(main, 1246, 0, 0);
        DuiLib::testing::Pump();
        EXPECT_EQ(Shown(L"auto"), 1);
        EXPECT_EQ(DuiLib::testing::FindControl(about->GetHWND(), L"lbversion")->GetText(), L"版本5.3.001");
        DuiLib::testing::Click(about->GetHWND(), L"btnMyWebsite");
        EXPECT_TRUE(IsWindow(about->GetHWND())) << "the link leaves the window open";
        DuiLib::testing::Click(about->GetHWND(), L"applybtn");
    });
    PostMessageW(main, 1246, 0, 0);
    DuiLib::testing::Pump();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Shown(L"auto"), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
    const auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, L"open");
    EXPECT_EQ(calls[0].file, CClientConfig::Instance().makerWebsite);
}

TEST_F(MainDialogsTest, TheNewVersionBoxOpensOnceWhileSignedInAndOpensOnlyAWebAddress) {
    server->SetServerVersion("5.6.0.001");
    server->SetDownloadUrl("file:///etc/passwd");
    SignInAsZhangsan();
    win32::clock::Advance(MainFrame::kNewVersionDelayMs);
    ASSERT_TRUE(PumpUntil([] { return Shown(L"NewVerMessageBoxDialog") == 1; }));
    frame->ShowNewVersionBox();
    DuiLib::testing::Pump();
    EXPECT_EQ(Shown(L"NewVerMessageBoxDialog"), 1);
    const HWND box = win32::testing::FindWindows(L"NewVerMessageBoxDialog").front().hwnd;
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "shown even while the main window is hidden";

    win32::testing::ClearShellCalls();
    DuiLib::testing::Click(box, L"ButtonOK");
    DuiLib::testing::Pump();
    EXPECT_TRUE(win32::testing::ShellCalls().empty()) << "a server's file: address is not opened";
    EXPECT_FALSE(IsWindow(box));
    EXPECT_FALSE(CWindowRegistry::Instance().newVerMessageBox.IsOpen());

    // Once signed out no box comes.
    frame->ShowNewVersionBox();
    DuiLib::testing::Pump();
    ASSERT_EQ(Shown(L"NewVerMessageBoxDialog"), 1);
    EXPECT_TRUE(frame->Logout(true));
    DuiLib::testing::Pump();
    EXPECT_EQ(Shown(L"NewVerMessageBoxDialog"), 0) << "logout closes it";
    frame->ShowNewVersionBox();
    DuiLib::testing::Pump();
    EXPECT_EQ(Shown(L"NewVerMessageBoxDialog"), 0);
}

TEST_F(MainDialogsTest, ABulletinTheUserMayNotWriteIsRefusedWithItsText) {
    SignInAsZhangsan();  // holds neither bulletin right
    std::wstring said;
    DuiLib::testing::OnNextModal([&](DuiLib::CWindowWnd* box) {
        said = DuiLib::testing::FindControl(box->GetHWND(), L"TipMsg")->GetText().GetData();
        DuiLib::testing::EndModal(box, IDOK);
    });
    PostMessageW(frame->GetHWND(), 1251, 1003, 0);
    DuiLib::testing::Pump();
    EXPECT_EQ(said, L"对不起，您没有【允许使用电子公告】的权限，如需该权限，请与管理员联系。");
}

TEST_F(MainDialogsTest, NeitherTheFeatureTipsNorLogoutLeaveTheMainWindowDisabled) {
    SignInAsZhangsan();
    const HWND main = frame->GetHWND();
    // A walk that goes past its last tip gives the window back.
    EnableWindow(main, FALSE);
    PostMessageW(main, 1269, 3, 0);
    DuiLib::testing::Pump();
    EXPECT_TRUE(IsWindowEnabled(main));
    // The first tip waits over a disabled window; logout closes it and the window takes input again.
    PostMessageW(main, 1269, 0, 0);
    DuiLib::testing::Pump();
    ASSERT_EQ(Shown(L"functionTip"), 1);
    EXPECT_FALSE(IsWindowEnabled(main));
    EnableWindow(main, FALSE);
    EXPECT_TRUE(frame->Logout(true));
    DuiLib::testing::Pump();
    EXPECT_EQ(Shown(L"functionTip"), 0);
    EXPECT_TRUE(IsWindowEnabled(main));
}

}  // namespace
