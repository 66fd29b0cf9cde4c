// Contact groups changed through the test server by the real main window, sender, engine and receive
// handlers: each request's answer reaches the session data the contact tab is built from.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/clock.h>
#include <win32/testing.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/CAppContext.h"
#include "core/session/CContactGroupData.h"
#include "core/config/CLoginInfoDB.h"
#include "core/wire/COperatorApp.h"
#include "core/config/CSavedLoginList.h"
#include "core/session/CSessionData.h"
#include "core/mainwindow/MainFrame.h"
#include "core/wire/SignInStates.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/login/DemoServer.h"
#include "tests/login/LoginTempDir.h"
#include "tests/panel/SignedInPanelTest.h"

namespace {

namespace ui = DuiLib::testing;

class ContactsEndToEndTest : public SignedInPanelTest {
protected:
    void SignIn() {
        SignInAsZhangsan();
        ASSERT_TRUE(PumpUntil([&] { return CSessionData::Instance().FindContactGroup(2) != nullptr; }));
    }
    static CContactGroupData* Group(int id) { return CSessionData::Instance().FindContactGroup(id); }
};

TEST_F(ContactsEndToEndTest, GroupsAreCreatedRenamedMovedIntoAndDeleted) {
    SignIn();
    COperatorApp& sender = COperatorApp::Instance();
    ASSERT_TRUE(sender.SendAddContactGroupRequest(7, 0, "项目组"));
    ASSERT_TRUE(PumpUntil([&] { return Group(7) != nullptr; }));
    EXPECT_EQ(Group(7)->GetGroupName(), L"项目组");

    ASSERT_TRUE(sender.SendModifyContactGroupName(7, "新项目组"));
    ASSERT_TRUE(PumpUntil([&] { return Group(7)->GetGroupName() == L"新项目组"; }));

    // 1002 is in the colleagues' group 2 of the demo company.
    ASSERT_TRUE(Group(2)->HasMember(1002));
    ASSERT_TRUE(sender.SendMoveContactToGroup(2, 7, 1002));
    ASSERT_TRUE(PumpUntil([&] { return Group(7)->HasMember(1002); }));
    EXPECT_FALSE(Group(2)->HasMember(1002));

    // A move into a group of the other kind is refused and changes nothing.
    ASSERT_TRUE(sender.SendMoveContactToGroup(7, 1, 1002));
    ASSERT_TRUE(sender.SendDeleteContactGroup(7));
    ASSERT_TRUE(PumpUntil([&] { return Group(7) == nullptr; }));
    EXPECT_FALSE(Group(1)->HasMember(1002));
}

}  // namespace

namespace {

TEST_F(ContactsEndToEndTest, PanelShowsPresenceSwitchesTabsAndChangesState) {
    SignIn();
    auto* state = static_cast<DuiLib::CButtonUI*>(ui::FindControl(frame->GetHWND(), L"mainmemstate"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetPresence() == 0; }));
    EXPECT_EQ(std::wstring(state->GetBkImage()), L"btn_state_online.png");
    EXPECT_EQ(std::wstring(state->GetToolTip().GetData()), L"我在线上");

    auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(ui::FindControl(frame->GetHWND(), L"tabs"));
    ASSERT_NE(tabs, nullptr);
    const wchar_t* buttons[] = {L"contactbtn", L"grouporcommbtn", L"recentbtn", L"organizebtn"};
    const int pages[] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ui::Click(frame->GetHWND(), buttons[i]));
        EXPECT_EQ(tabs->GetCurSel(), pages[i]) << i;
    }

    // Busy from the state menu: the server's notice comes back and the picture follows.
    ASSERT_TRUE(ui::Click(frame->GetHWND(), L"mainmemstate"));
    HWND menu = ui::FindWindowHandle(L"MenuWnd");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(ui::FindControl(menu, L"menu_busy")->IsEnabled());
    ASSERT_TRUE(ui::Click(menu, L"menu_busy"));
    const bool changed = PumpUntil([&] { return frame->GetPresence() == 2; });
    std::string seen;
    for (const auto& packet : server->Received())
        seen += std::to_string(packet.type) + " ";
    ASSERT_TRUE(changed) << seen;
    EXPECT_EQ(std::wstring(state->GetBkImage()), L"btn_state_busy.png");
}

}  // namespace

namespace {

TEST_F(ContactsEndToEndTest, SignInRegistersTheHotKeysAndTheTrayMenuOpensNearTheCursor) {
    // Another program holds the capture key: sign-in goes on without it and without a message.
    win32::testing::ReserveHotKey(MOD_CONTROL | MOD_ALT, 'A');
    SignIn();
    ASSERT_TRUE(PumpUntil([&] { return win32::testing::PressHotKey(MOD_CONTROL, 'W'); }));
    EXPECT_TRUE(win32::testing::PressHotKey(MOD_CONTROL, 'Q'));
    EXPECT_FALSE(win32::testing::PressHotKey(MOD_CONTROL | MOD_ALT, 'A'));
    ui::Pump();
    // The show-or-hide key hides the main window in front and brings it back.
    SetForegroundWindow(frame->GetHWND());
    ASSERT_TRUE(win32::testing::PressHotKey(MOD_CONTROL, 'W'));
    ui::Pump();
    EXPECT_FALSE(IsWindowVisible(frame->GetHWND()));
    ASSERT_TRUE(win32::testing::PressHotKey(MOD_CONTROL, 'W'));
    ui::Pump();
    EXPECT_TRUE(IsWindowVisible(frame->GetHWND()));
    EXPECT_EQ(GetForegroundWindow(), frame->GetHWND());

    frame->ShowTrayMenu(POINT{kScreenWidth - 10, kScreenHeight - 10});
    ui::Pump();
    HWND menu = ui::FindWindowHandle(L"MenuWnd");
    ASSERT_NE(menu, nullptr);
    RECT rc{};
    GetWindowRect(menu, &rc);
    EXPECT_EQ(rc.left, kScreenWidth - 10 - 130);
    EXPECT_EQ(rc.top, kScreenHeight - 10 - 176);
    // Signed in: signing in again is not offered, and signing out names the user.
    EXPECT_FALSE(ui::FindControl(menu, L"menu_login")->IsEnabled());
    EXPECT_NE(std::wstring(ui::FindControl(menu, L"menu_log_out_text")->GetText().GetData()).find(L"注销 "),
              std::wstring::npos);
    DestroyWindow(menu);
}

}  // namespace
