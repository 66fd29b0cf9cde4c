// The main window's menus over the real menu skins: each item posts the message its receiver reads,
// and the show adjustments disable what the clicked node does not offer.
#include <gtest/gtest.h>

#include <duilib/UITesting.h>
#include <win32/testing.h>

#include <functional>
#include <string>
#include <vector>

#include "core/menus/CAddCommAndContactMenu.h"
#include "core/CAppContext.h"
#include "core/config/CClientConfig.h"
#include "core/menus/CCommunityMenuWnd.h"
#include "core/session/CContactGroupData.h"
#include "core/menus/CContactMenuWnd.h"
#include "core/menus/CCreateCommGroupMenu.h"
#include "core/menus/CGroupMenuWnd.h"
#include "core/menus/CInsetContactGroupMenuWnd.h"
#include "core/menus/CInsetContactRootMenuWnd.h"
#include "core/menus/COrgMenuWnd.h"
#include "core/menus/CRecentContactMenuWnd.h"
#include "core/session/CSessionData.h"
#include "core/menus/CStateMenuWnd.h"
#include "core/menus/CSysSetMenuWnd.h"
#include "core/menus/CTrayIconMenu.h"
#include "core/mainwindow/MainFrame.h"
#include "Msg.pb.h"
#include "foundation/menus/CMenuHost.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/login/LoginTempDir.h"

namespace {

namespace ui = DuiLib::testing;
// Used both as the session's own member id and as the clicked id wherever a test needs the menu of
// the user's own entry. The other ids in these tests must differ from it, or the own-entry rules
// would disable the items they click.
constexpr int kMyId = 1001;

// Runs the menus against a real main window that has not signed in. The menus post to that window,
// and the tests read those messages straight from its queue, so no item's effect (exit, logout,
// opening a window) is carried out.
class MenusTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Set before the main window exists, so everything that asks the session for the own id
        // gets kMyId from the start.
        CSessionData::Instance().MutableMyUserInfo().set_memid(kMyId);
        frame = new MainFrame();
        frame->SetDataFolder(std::wstring(dir.Path().begin(), dir.Path().end()) + L"/");
        ASSERT_NE(frame->Create(nullptr, L"Korvane", WS_POPUP | WS_CLIPCHILDREN, 0), nullptr);
        CAppContext::Instance().mainWindow = frame;
        ui::Pump();
        // Creating the window and pumping may leave posts behind. They are dropped here so that
        // the first collected message is the menu's own.
        DrainPosts();
    }
    void TearDown() override {
        CAppContext::Instance().mainWindow = nullptr;
        // The session is a singleton, so groups added by one test would otherwise change which
        // contact items the next one finds enabled.
        CSessionData::Instance().ClearContactGroups();
        // A test that destroys the window itself sets frame to null, and this check then skips the
        // cleanup. Otherwise the login thread is cancelled before its window goes.
        if (frame != nullptr && IsWindow(frame->GetHWND())) {
            frame->LoginThread().Cancel();
            DestroyWindow(frame->GetHWND());
        }
        DialogTest::TearDown();
    }
    // Removes posts without dispatching them, so the main window does not act on them. The range
    // includes both ends, and messages outside 1100 to 1300 stay queued.
    void DrainPosts() {
        MSG msg;
        while (PeekMessageW(&msg, frame->GetHWND(), 1100, 1300, PM_REMOVE)) {
        }
    }
    // False also when the menu has no such item, so an EXPECT_FALSE on it cannot tell a disabled
    // item from a missing or misspelt one.
    bool Enabled(HWND menu, const wchar_t* item) {
        DuiLib::CControlUI* control = ui::FindControl(menu, item);
        return control != nullptr && control->IsEnabled();
    }
    // Clicks the item and returns what reached the main window, before the main window handles it.
    std::vector<MSG> ClickAndCollect(HWND menu, const wchar_t* item) {
        // The toolkit's click pumps every queue afterwards; this one leaves the main window's alone.
        DuiLib::CControlUI* control = ui::FindControl(menu, item);
        // ASSERT_NE needs a void function, so the failure is recorded here and the null case
        // returns an empty list by hand.
        EXPECT_NE(control, nullptr) << item;
        if (control == nullptr)
            return {};
        const POINT at = ui::CenterOf(control);
        EXPECT_TRUE(win32::testing::Click(menu, at.x, at.y)) << item;
        // Only the menu's own queue is run, so what it posts to the main window waits to be read.
        MSG msg;
        // Handling the click can destroy the menu, so the handle is tested again before each read.
        while (IsWindow(menu) && PeekMessageW(&msg, menu, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        std::vector<MSG> posts;

        // Takes the posts out in the order they arrived and does not dispatch them. A menu message
        // outside 1100 to 1300 would not be seen here, so a new number beyond that range needs the
        // filter here and in DrainPosts widened.
        while (PeekMessageW(&msg, frame->GetHWND(), 1100, 1300, PM_REMOVE))
            posts.push_back(msg);
        return posts;
    }

    LoginTempDir dir;
    MainFrame* frame = nullptr;
};

struct ItemCase {
    const char* menu;
    // Builds and shows a new menu on each call, because a menu is gone once one of its items has
    // been clicked.
    std::function<void(DuiLib::CWindowWnd*)> open;
    const wchar_t* item;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The lambda outlives this call, so it holds the two numbers by value. Menus that are opened
// without arguments get 0 for both.
template <class Menu>
std::function<void(DuiLib::CWindowWnd*)> Opener(int id = 0, int kind = 0) {
    return [id, kind](DuiLib::CWindowWnd* owner) { (new Menu(id, kind))->Show(owner, 100, 100); };
}

TEST_F(MenusTest, EachItemPostsItsMessage) {
    // Several menus translate their kind before posting. For 1251, lParam names the receiver: 0
    // member and 1 department from the organisation menu, then root 3, group 4 and contact 5 for
    // kind 0, and 3 more for kind 1, giving 6, 7 and 8. For 1240 the recent menu turns its row
    // kinds 2, 1, 4 and 11 into the stored types 1, 2, 3 and 4, while 0 with id 0 clears the list.
    // For 1238 the id travels in lParam, and wParam is 1 for a department.
    const std::vector<ItemCase> cases = {
        {"org member", Opener<COrgMenuWnd>(7, 0), L"menu_add_contact", 1136, 7, 0},
        {"org member", Opener<COrgMenuWnd>(7, 0), L"menu_notify", 1251, 7, 0},
        {"org department", Opener<COrgMenuWnd>(3, 1), L"menu_notify", 1251, 3, 1},
        {"org member", Opener<COrgMenuWnd>(7, 0), L"menu_mul_msg", 1128, 0, 0},
        {"org member", Opener<COrgMenuWnd>(7, 0), L"menu_card", 1238, 0, 7},
        {"org department", Opener<COrgMenuWnd>(3, 1), L"menu_dep_card", 1238, 1, 3},
        {"org member", Opener<COrgMenuWnd>(7, 0), L"menu_find_self", 1241, 0, 0},
        {"contact", Opener<CContactMenuWnd>(7, 1), L"menu_del_contact", 1137, 7, 0},
        {"contact", Opener<CContactMenuWnd>(7, 1), L"menu_add_contact", 1138, 0, 0},
        {"contact", Opener<CContactMenuWnd>(7, 1), L"menu_notify", 1251, 7, 8},
        {"contact", Opener<CContactMenuWnd>(7, 0), L"menu_notify", 1251, 7, 5},
        {"contact", Opener<CContactMenuWnd>(7, 1), L"menu_create_group", 1133, 0, 1},
        {"contact", Opener<CContactMenuWnd>(7, 0), L"menu_card", 1238, 0, 7},
        {"contact group", Opener<CInsetContactGroupMenuWnd>(20, 1), L"menu_group_rename", 1134, 20, 0},
        {"contact group", Opener<CInsetContactGroupMenuWnd>(20, 1), L"menu_group_del", 1135, 20, 0},
        {"contact group", Opener<CInsetContactGroupMenuWnd>(20, 1), L"menu_create_group", 1133, 20, 1},
        {"contact group", Opener<CInsetContactGroupMenuWnd>(20, 0), L"menu_send_notify", 1251, 20, 4},
        {"contact group", Opener<CInsetContactGroupMenuWnd>(20, 1), L"menu_send_notify", 1251, 20, 7},
        {"contact root", Opener<CInsetContactRootMenuWnd>(0, 1), L"menu_send_notify", 1251, 0, 6},
        {"contact root", Opener<CInsetContactRootMenuWnd>(0, 0), L"menu_send_notify", 1251, 0, 3},
        {"contact root", Opener<CInsetContactRootMenuWnd>(0, 1), L"menu_create_group", 1133, 0, 1},
        {"community", Opener<CCommunityMenuWnd>(5), L"menu_create_comm", 1129, 0, 0},
        {"community", Opener<CCommunityMenuWnd>(5), L"menu_see_info", 1237, 5, 0},
        {"group", Opener<CGroupMenuWnd>(9), L"menu_exit_group", 1235, 9, 0},
        {"group", Opener<CGroupMenuWnd>(9), L"menu_create_group", 1128, 0, 0},
        {"recent person", Opener<CRecentContactMenuWnd>(7, 2), L"menu_delete_this", 1240, 7, 1},
        {"recent visitor", Opener<CRecentContactMenuWnd>(7, 11), L"menu_delete_this", 1240, 7, 4},
        {"recent group", Opener<CRecentContactMenuWnd>(7, 1), L"menu_delete_this", 1240, 7, 2},
        {"recent community", Opener<CRecentContactMenuWnd>(7, 4), L"menu_delete_this", 1240, 7, 3},
        {"recent person", Opener<CRecentContactMenuWnd>(7, 2), L"menu_clear_all", 1240, 0, 0},
        {"recent person", Opener<CRecentContactMenuWnd>(7, 2), L"menu_card", 1238, 0, 7},
        {"add", Opener<CAddCommAndContactMenu>(), L"menu_add_contact", 1138, 0, 0},
        {"add", Opener<CAddCommAndContactMenu>(), L"menu_add_community", 1141, 0, 0},
        {"create", Opener<CCreateCommGroupMenu>(), L"menu_create_comm", 1129, 0, 0},
        {"create", Opener<CCreateCommGroupMenu>(), L"menu_create_group", 1128, 0, 0},
        {"state", Opener<CStateMenuWnd>(), L"menu_online", 1250, 0, 0},
        {"state", Opener<CStateMenuWnd>(), L"menu_log_out", 1247, 0, 0},
        {"sysset", Opener<CSysSetMenuWnd>(), L"menu_function", 1228, 2, 0},
        {"sysset", Opener<CSysSetMenuWnd>(), L"menu_open_floder", 1228, 1, 0},
        {"sysset", Opener<CSysSetMenuWnd>(), L"menu_reboot", 1247, 0, 0},
        {"sysset", Opener<CSysSetMenuWnd>(), L"menu_exit", 1245, 0, 0},
        {"sysset", Opener<CSysSetMenuWnd>(), L"menu_about", 1246, 0, 0},
        {"sysset", Opener<CSysSetMenuWnd>(), L"menu_faction", 1228, 6, 0},
        {"tray", Opener<CTrayIconMenu>(), L"menu_exit", 1245, 0, 0},
        {"tray", Opener<CTrayIconMenu>(), L"menu_login", 1244, 0, 0},
    };
    for (const ItemCase& c : cases) {
        // Narrows the name character by character, which works because item names are plain ASCII.
        SCOPED_TRACE(testing::Message() << c.menu << " " << std::string(c.item, c.item + wcslen(c.item)));
        c.open(frame);
        ui::Pump();
        // The menu is found by its window class, which all these menus share, so the previous one
        // must be gone before the next opens.
        HWND menu = ui::FindWindowHandle(L"MenuWnd");
        ASSERT_NE(menu, nullptr);
        const std::vector<MSG> posts = ClickAndCollect(menu, c.item);
        // Stops the test on any other count, since posts[0] is read next and a second message
        // would mean the item acted twice.
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].message, c.message);
        EXPECT_EQ(posts[0].wParam, c.wParam);
        EXPECT_EQ(posts[0].lParam, c.lParam);
        // Lets a delayed close finish before the handle is checked. This pump also runs the main
        // window's queue, so whatever that posts is drained before the next case.
        ui::Pump();
        EXPECT_FALSE(IsWindow(menu)) << "the menu closes after an item";
        DrainPosts();
    }
}

TEST_F(MenusTest, ShowAdjustmentsDisableWhatTheNodeDoesNotOffer) {
    (new COrgMenuWnd(kMyId, 0))->Show(frame, 100, 100);
    HWND menu = ui::FindWindowHandle(L"MenuWnd");
    for (const wchar_t* item : {L"menu_add_contact", L"menu_msg", L"menu_file", L"menu_see_pellith",
                                L"menu_notify", L"menu_dep_card"}) {
        EXPECT_FALSE(Enabled(menu, item)) << "own entry";
    }
    EXPECT_TRUE(Enabled(menu, L"menu_card"));
    // Closed by hand because no item was clicked. Left open, it could be the window the next
    // lookup by class returns.
    DestroyWindow(menu);

    // One colleagues' group and one outside group: a colleague cannot be moved anywhere.
    auto* group = new CContactGroupData();
    // The second argument is the group's kind: 0 for colleagues, 1 for outside contacts.
    group->SetFromAddResponse(20, 0, "同事");
    CSessionData::Instance().AddContactGroup(group);
    auto* outside = new CContactGroupData();
    outside->SetFromAddResponse(21, 1, "客户");
    CSessionData::Instance().AddContactGroup(outside);
    (new CContactMenuWnd(7, 0))->Show(frame, 100, 100);
    menu = ui::FindWindowHandle(L"MenuWnd");
    EXPECT_FALSE(Enabled(menu, L"menu_move_contact"));
    DestroyWindow(menu);
    // With a second group of kind 0 there is somewhere to move a colleague to. The outside group
    // alone did not count, so the item turns on only now.
    auto* second = new CContactGroupData();
    second->SetFromAddResponse(22, 0, "朋友");
    CSessionData::Instance().AddContactGroup(second);
    (new CContactMenuWnd(7, 0))->Show(frame, 100, 100);
    menu = ui::FindWindowHandle(L"MenuWnd");
    EXPECT_TRUE(Enabled(menu, L"menu_move_contact"));
    DestroyWindow(menu);

    // Groups 10 and 11 can be neither renamed nor deleted, unlike group 20, whose two items post
    // 1134 and 1135 in the test above.
    for (int fixed : {10, 11}) {
        (new CInsetContactGroupMenuWnd(fixed, 0))->Show(frame, 100, 100);
        menu = ui::FindWindowHandle(L"MenuWnd");
        EXPECT_FALSE(Enabled(menu, L"menu_group_rename"));
        EXPECT_FALSE(Enabled(menu, L"menu_group_del"));
        DestroyWindow(menu);
    }

    (new CRecentContactMenuWnd(7, 1))->Show(frame, 100, 100);
    menu = ui::FindWindowHandle(L"MenuWnd");
    // Kind 1 is a discussion group's row, and these four items need a single person behind the
    // row.
    for (const wchar_t* item : {L"menu_file", L"menu_copy_account", L"menu_card", L"menu_email"}) {
        EXPECT_FALSE(Enabled(menu, item));
    }
    DestroyWindow(menu);

    // Not signed in, the state and tray menus offer only going on line and signing out, or signing in.
    (new CStateMenuWnd())->Show(frame, 100, 100);
    menu = ui::FindWindowHandle(L"MenuWnd");
    EXPECT_TRUE(Enabled(menu, L"menu_online"));
    EXPECT_TRUE(Enabled(menu, L"menu_log_out"));
    for (const wchar_t* item : {L"menu_busy", L"menu_leave", L"menu_system_set", L"menu_set_my_pic"}) {
        EXPECT_FALSE(Enabled(menu, item));
    }
    DestroyWindow(menu);
    (new CTrayIconMenu())->Show(frame, 100, 100);
    menu = ui::FindWindowHandle(L"MenuWnd");
    EXPECT_TRUE(Enabled(menu, L"menu_login"));
    for (const wchar_t* item : {L"menu_online", L"menu_busy", L"menu_leave", L"menu_log_out"}) {
        EXPECT_FALSE(Enabled(menu, item));
    }
    DestroyWindow(menu);
    // A disabled item posts nothing.
    (new CSysSetMenuWnd())->Show(frame, 100, 100);
    menu = ui::FindWindowHandle(L"MenuWnd");
    EXPECT_FALSE(Enabled(menu, L"menu_option"));
    // The click is really made on the disabled item. A missing item would also give an empty list,
    // but ClickAndCollect reports that as a failure of its own.
    EXPECT_TRUE(ClickAndCollect(menu, L"menu_option").empty());
}

// The chat and tool menus find the program through the host the main window installs for its life.
TEST_F(MenusTest, TheMainWindowHostsTheChatAndToolMenus) {
    CMenuHost* host = CMenuHost::Get();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetMainWindow(), frame->GetHWND());
    EXPECT_EQ(host->GetOwnMemberId(), kMyId);
    EXPECT_EQ(host->GetPellithDialog(), nullptr);
    // No community has been loaded without a sign-in, so the answer is false, and the call must
    // cope with null for both results.
    EXPECT_FALSE(host->GetCommunityRoles(5001, nullptr, nullptr));

    // A menu's toggle reaches the configuration when the host stores it.
    CClientConfig& config = CClientConfig::Instance();
    // Kept so that the shared configuration can be put back at the end, since later tests in the
    // same process read the same object.
    const int sendKey = config.enterSends;
    // Flips the value whatever it was, so the check below cannot pass just because the setting
    // already had the expected value.
    host->UserSettings().sendKey = sendKey == 0 ? 1 : 0;
    host->StoreScreenAndChatInfo();
    EXPECT_EQ(config.enterSends, sendKey == 0 ? 1 : 0);
    EXPECT_EQ(host->UserSettings().sendKey, config.enterSends);
    config.enterSends = sendKey;

    DestroyWindow(frame->GetHWND());
    // Tells TearDown that the window is already gone, so it does not use the pointer again.
    frame = nullptr;
    // The host must be withdrawn along with the window, or menus opened later would call into a
    // main window that no longer exists.
    EXPECT_EQ(CMenuHost::Get(), nullptr);
}

// The numbers fit a menu 130 wide and 176 high. At x 1000 it would end at 1130, past 1024, so it
// opens at 1000 - 130 = 870. At 894 it ends exactly at 1024 and still opens to the right, 2 pixels
// left of the cursor, at 892. Vertically it ends at the cursor: 760 - 176 = 584.
TEST(TrayMenuPlacement, OpensLeftOfTheCursorNearTheRightEdgeAndAboveIt) {
    EXPECT_EQ(CTrayIconMenu::PlaceAtCursor({1000, 760}, 1024).x, 870);
    EXPECT_EQ(CTrayIconMenu::PlaceAtCursor({1000, 760}, 1024).y, 584);
    EXPECT_EQ(CTrayIconMenu::PlaceAtCursor({500, 760}, 1024).x, 498);
    EXPECT_EQ(CTrayIconMenu::PlaceAtCursor({894, 760}, 1024).x, 892);  // just fits
    EXPECT_EQ(CTrayIconMenu::LogoutLabel(L"张三"), L"<i logout.png><x 7>注销 张三</x></i>");
}

}  // namespace
