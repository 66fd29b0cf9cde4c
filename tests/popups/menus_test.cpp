// The chat and tool menus with their real skins: what each shows for its state, and the message (or
// host call) each item leads to, read from a recording owner and a recording host.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/shell.h>
#include <win32/testing.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/menus/CChatSendSetMenu.h"
#include "foundation/menus/CCommunityManageMenu.h"
#include "foundation/menus/CContactBookMenu.h"
#include "foundation/menus/CDelayedRemindMenu.h"
#include "foundation/menus/CGroupManageMenu.h"
#include "foundation/menus/CMenuHost.h"
#include "foundation/menus/CRecvEditMenuWnd.h"
#include "foundation/menus/CScheduleSetMenu.h"
#include "foundation/menus/CScreenShotSetMenu.h"
#include "foundation/menus/CSendEditMenuWnd.h"
#include "foundation/menus/CSendFileAndOpenFloderMenu.h"
#include "foundation/ProgramMessages.h"

namespace {

// Opens each menu over a recording window, reads or picks its items by name and compares the
// effects with exact expected lists. Effects arrive in two ways: window messages, which
// RecordingWnd stores through g_posted, and host calls, which FakeHost stores as lines of text.
// The MenusTest fixture ties both to the menus by installing the host and pointing g_posted at its
// own vector. Host state must be set before a menu is shown, messages are there only after Pump
// has run, and a menu has to be closed before the next one is looked up.
struct Posted {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted& o) const {
        // All four fields count, so a message sent to the wrong window fails a test just as a
        // wrong number does.
        return std::tie(hwnd, msg, wParam, lParam) == std::tie(o.hwnd, o.msg, o.wParam, o.lParam);
    }
};
// Points at the running test's vector and is null between tests. The windows check it before
// writing, so a message that comes while no test is recording is dropped.
std::vector<Posted>* g_posted = nullptr;

// Windows that record the WM_USER messages they get: the owner chat window, the message manager, the
// calendar and the main window all look like this to the menus.
class RecordingWnd : public DuiLib::CWindowWnd {
public:
    RecordingWnd() { Create(nullptr, L"rec", WS_POPUP | WS_VISIBLE, 0, 50, 50, 400, 300); }
    ~RecordingWnd() override {
        // The window may already have been destroyed by the time the object goes, so the handle is
        // tested first.
        if (IsWindow(m_hWnd)) {
            DestroyWindow(m_hWnd);
        }
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"MenuRecordingWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // System messages such as painting and activation stay below WM_USER. Recording them would
        // break the tests that compare the whole list.
        if (uMsg >= WM_USER && g_posted != nullptr) {
            g_posted->push_back({m_hWnd, uMsg, wParam, lParam});
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
};

// Answers the menus' questions from public fields that a test sets, and logs the actions they ask
// for in calls. Plain queries are not logged, so they never disturb an exact comparison of calls.
class FakeHost : public CMenuHost {
public:
    HWND mainWnd = nullptr;
    HWND pellith = nullptr;
    HWND calendar = nullptr;
    int ownId = 7;
    bool communityKnown = true;
    int creator = 1;
    std::set<int> admins;
    // Equal to ownId, so the user owns the group by default, while creator above is 1 and leaves
    // the user without rights in the community.
    int groupCreator = 7;
    CMenuUserSettings settings;
    std::vector<std::wstring> calls;

    HWND GetMainWindow() override { return mainWnd; }
    void OpenChatDialog(int id) override { calls.push_back(L"chat " + std::to_wstring(id)); }
    void ShowPellithDialog() override { calls.push_back(L"pellith"); }
    HWND GetPellithDialog() override { return pellith; }
    HWND GetCalendarWindow() override { return calendar; }
    void ShowSystemSetDialog(int page) override { calls.push_back(L"settings " + std::to_wstring(page)); }
    void PostAndBroadcast(UINT msg, WPARAM, LPARAM) override {
        calls.push_back(L"broadcast " + std::to_wstring(msg));
    }
    int GetOwnMemberId() override { return ownId; }
    // The roles are filled in even when the answer is false, so a menu that ignored the return
    // value would act on them and be noticed.
    bool GetCommunityRoles(int, int* c, std::set<int>* a) override {
        *c = creator;
        *a = admins;
        return communityKnown;
    }
    bool GetDiscGroupCreator(int, int* c) override {
        *c = groupCreator;
        return true;
    }
    void SendSetCommunityAuthority(int community, int member, int auth) override {
        calls.push_back(L"auth " + std::to_wstring(community) + L" " + std::to_wstring(member) + L" " +
                        std::to_wstring(auth));
    }
    // Handed out by reference: a menu changes the test's own settings, and the store calls below
    // log the values found at that moment. A menu that stored before changing would therefore log
    // the old value.
    CMenuUserSettings& UserSettings() override { return settings; }
    void StoreScreenAndChatInfo() override {
        calls.push_back(L"store screen " + std::to_wstring(settings.captureHidesWindow) + L" chat " +
                        std::to_wstring(settings.sendKey));
    }
    void StoreScheduleSetInfo() override {
        calls.push_back(L"store schedule " + std::to_wstring(settings.scheduleAtSignIn) + L" lunar " +
                        std::to_wstring(settings.showLunar));
    }
    // The space in the path matters to the test that opens this folder.
    std::wstring GetFileReceiveFolder() override { return L"/home/u/recv files"; }
};

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::SetScreenSize(1024, 768);
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        g_posted = &posted;
        host.mainWnd = main.GetHWND();
        CMenuHost::Install(&host);
    }
    // The order matters: the host goes first, then Pump delivers what is still queued while the
    // vector can take it, and only then is recording switched off. The windows are destroyed after
    // this, with g_posted already null.
    void TearDown() override {
        CMenuHost::Install(nullptr);
        DuiLib::testing::Pump();
        g_posted = nullptr;
    }
    static HWND MenuWindow() { return DuiLib::testing::FindWindowHandle(L"MenuWnd"); }
    static DuiLib::CControlUI* Item(LPCTSTR name) { return DuiLib::testing::FindControl(MenuWindow(), name); }
    // False means missing as well as disabled.
    static bool Enabled(LPCTSTR name) { return Item(name) != nullptr && Item(name)->IsEnabled(); }
    // The caption is the first child of the item, not the item's own text. The item must exist, as
    // nothing here checks for null.
    static std::wstring TextOf(LPCTSTR item) {
        auto* box = static_cast<DuiLib::IContainerUI*>(Item(item)->GetInterface(L"IContainer"));
        return box->GetItemAt(0)->GetText().str();
    }
    // Picks the item, lets the posted messages arrive and checks the menu has gone.
    void Pick(LPCTSTR item) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(MenuWindow(), nullptr);
        EXPECT_TRUE(DuiLib::testing::PickMenuItem(item)) << item;
        DuiLib::testing::Pump();
        EXPECT_EQ(MenuWindow(), nullptr) << item;
    }

    std::vector<Posted> posted;
    RecordingWnd main;
    RecordingWnd owner;
    FakeHost host;
};

TEST_F(MenusTest, CommunityMemberMenuFollowsTheUsersRoleInTheCommunity) {
    // (creator, admins, member) as seen by user 7.
    struct Case {
        // The creator may appoint and remove, an administrator may remove plain members only, and
        // a plain member may do neither. The wording for dismissing needs both an administrator as
        // target and the creator as user: in the third row member 20 is an administrator too, yet
        // the text stays 设为管理员.
        const char* who;
        int creator;
        std::set<int> admins;
        int member;
        bool setAdmin;
        bool remove;
        const wchar_t* setAdminText;
    } cases[] = {
        {"creator on an administrator", 7, {20}, 20, true, true, L"取消管理员"},
        {"creator on a member", 7, {20}, 21, true, true, L"设为管理员"},
        {"administrator on an administrator", 1, {7, 20}, 20, false, false, L"设为管理员"},
        {"administrator on the creator", 1, {7}, 1, false, false, L"设为管理员"},
        {"administrator on a member", 1, {7}, 21, false, true, L"设为管理员"},
        {"plain member", 1, {20}, 21, false, false, L"设为管理员"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        host.creator = c.creator;
        host.admins = c.admins;
        (new CCommunityManageMenu(300, c.member))->Show(&owner, 100, 100);
        EXPECT_EQ(Enabled(L"menu_set_admin"), c.setAdmin);
        EXPECT_EQ(Enabled(L"menu_remove"), c.remove);
        EXPECT_EQ(TextOf(L"menu_set_admin"), c.setAdminText);
        EXPECT_TRUE(Enabled(L"menu_im_msg"));
        // Escape closes the menu without a pick, so the next round's lookup by window name finds
        // the new menu.
        DuiLib::testing::PressKey(MenuWindow(), VK_ESCAPE);
        DuiLib::testing::Pump();
    }
    // An unknown community changes nothing.
    host.communityKnown = false;
    (new CCommunityManageMenu(300, 21))->Show(&owner, 100, 100);
    // The host still holds the last case's roles, a plain member, which would disable both items.
    // That they are enabled shows the roles were not used.
    EXPECT_TRUE(Enabled(L"menu_set_admin"));
    EXPECT_TRUE(Enabled(L"menu_remove"));
}

TEST_F(MenusTest, AppointingAdministratorsStopsAtFiveButDismissingAlwaysSends) {
    host.creator = 7;
    // Five administrators are the limit: appointing member 21 only tells the owner window, and no
    // request reaches the host.
    host.admins = {11, 12, 13, 14, 15};
    (new CCommunityManageMenu(300, 21))->Show(&owner, 100, 100);
    Pick(L"menu_set_admin");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(posted, (std::vector<Posted>{{owner.GetHWND(), ProgramMessage::kTooManyAdmins, 0, 0}}));

    posted.clear();
    (new CCommunityManageMenu(300, 12))->Show(&owner, 100, 100);
    Pick(L"menu_set_admin");
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"auth 300 12 1"});  // back to normal
    EXPECT_TRUE(posted.empty());

    host.calls.clear();
    host.admins = {11};
    (new CCommunityManageMenu(300, 21))->Show(&owner, 100, 100);
    Pick(L"menu_set_admin");
    // The last number is the authority asked for: 0 appoints, where 1 above dismissed.
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"auth 300 21 0"});
}

TEST_F(MenusTest, EachItemPostsItsMessageOrCallsItsHost) {
    RecordingWnd pellith, calendar;
    host.pellith = pellith.GetHWND();
    host.calendar = calendar.GetHWND();
    const HWND o = owner.GetHWND();
    const HWND m = main.GetHWND();
    struct Case {
        // A function, so that the menu is created when its row runs and not while the table is
        // built.
        std::function<void()> open;
        const wchar_t* item;
        std::vector<Posted> posts;
        std::vector<std::wstring> calls;
    };
    auto community = [&] { (new CCommunityManageMenu(300, 21))->Show(&owner, 10, 10); };
    auto group = [&] { (new CGroupManageMenu(400, 21))->Show(&owner, 10, 10); };
    auto sendSet = [&] { (new CChatSendSetMenu(o))->Show(&owner, 10, 10); };
    auto screen = [&] { (new CScreenShotSetMenu(o))->Show(&owner, 10, 10); };
    auto file = [&] { (new CSendFileAndOpenFloderMenu(o))->Show(&owner, 10, 10); };
    // With all three flags true, none of them disables an item that a row has to pick.
    auto recv = [&] { (new CRecvEditMenuWnd)->Show(&owner, 10, 10, true, true, true); };
    auto send = [&] { (new CSendEditMenuWnd)->Show(&owner, 10, 10, true, true, true); };
    auto schedule = [&] { (new CScheduleSetMenu(o))->Show(&owner, 10, 10); };
    // The 55 comes back as lParam beside the delay in minutes, so one hour is 60. These messages
    // go to the main window, not to the owner.
    auto remind = [&] { (new CDelayedRemindMenu(55))->Show(&owner, 10, 10); };
    auto book = [&] { (new CContactBookMenu(o))->Show(&owner, 10, 10); };
    // Makes the user the community's creator. Otherwise menu_remove would be disabled and its row
    // could not pick it.
    host.creator = 7;
    // The rows depend on their order, because host.settings carries over from one to the next.
    // menu_screen_hide_wnd appears twice to switch the setting to 1 and back to 0, and the screen
    // rows log chat 0 because the Ctrl+Enter row before them left it so. The window handles are
    // copied into the table here, so they must be set earlier.
    const Case cases[] = {
        {community, L"menu_im_msg", {}, {L"chat 21"}},
        {community, L"menu_see_record", {{host.pellith, 1225, 21, 0}}, {L"pellith"}},
        {community, L"menu_remove", {{o, 1131, 300, 21}}, {}},
        {group, L"menu_im_msg", {}, {L"chat 21"}},
        {group, L"menu_see_record", {{host.pellith, 1225, 21, 0}}, {L"pellith"}},
        {group, L"menu_remove", {{o, 1132, 400, 21}}, {}},
        {sendSet, L"menu_send_by_enter", {}, {L"store screen 0 chat 1", L"broadcast 2052"}},
        {sendSet, L"menu_send_by_ctrl_enter", {}, {L"store screen 0 chat 0", L"broadcast 2052"}},
        {screen, L"menu_screen", {{o, 1234, 0, 0}}, {}},
        {screen, L"menu_screen_set", {}, {L"settings 0"}},
        {screen, L"menu_screen_hide_wnd", {}, {L"store screen 1 chat 0"}},
        {screen, L"menu_screen_hide_wnd", {}, {L"store screen 0 chat 0"}},
        {file, L"menu_send_file", {{o, 1233, 0, 0}}, {}},
        {recv, L"Menu_Copy", {{o, 1140, 1, 0}}, {}},
        {recv, L"Menu_SelAll", {{o, 1140, 3, 0}}, {}},
        {recv, L"Menu_SaveAs", {{o, 1140, 4, 0}}, {}},
        {recv, L"Menu_ClearALL", {{o, 1140, 5, 0}}, {}},
        {send, L"Menu_Cut", {{o, 1140, 0, 0}}, {}},
        {send, L"Menu_Copy", {{o, 1140, 1, 0}}, {}},
        {send, L"Menu_Paste", {{o, 1140, 2, 0}}, {}},
        {send, L"Menu_SelAll", {{o, 1140, 3, 0}}, {}},
        {send, L"Menu_SaveAs", {{o, 1140, 4, 0}}, {}},
        {schedule, L"show_schedu_when_login", {}, {L"store schedule 0 lunar 1"}},
        {schedule, L"show_lunar", {{host.calendar, 1262, 0, 0}}, {L"store schedule 0 lunar 0"}},
        {remind, L"menu_delay_five", {{m, 1264, 5, 55}}, {}},
        {remind, L"menu_delay_ten", {{m, 1264, 10, 55}}, {}},
        {remind, L"menu_delay_fifteen", {{m, 1264, 15, 55}}, {}},
        {remind, L"menu_delay_thirty", {{m, 1264, 30, 55}}, {}},
        {remind, L"menu_delay_one_hours", {{m, 1264, 60, 55}}, {}},
        {remind, L"menu_delay_two_hours", {{m, 1264, 120, 55}}, {}},
        {book, L"menu_cb_removeall", {{o, 1257, 0, 0}}, {}},
        {book, L"menu_cb_import", {{o, 1258, 0, 0}}, {}},
        {book, L"menu_cb_module", {{o, 1259, 0, 0}}, {}},
        {book, L"menu_cb_add", {{o, 1260, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.item, c.item + std::wcslen(c.item)));
        posted.clear();
        host.calls.clear();
        c.open();
        Pick(c.item);
        EXPECT_EQ(posted, c.posts);
        EXPECT_EQ(host.calls, c.calls);
    }
    // With the calendar and the message manager closed only the setting changes.
    host.calendar = nullptr;
    // Null stands for a closed window. The same two picks posted 1262 and 1225 in the table above.
    host.pellith = nullptr;
    posted.clear();
    schedule();
    Pick(L"show_lunar");
    group();
    Pick(L"menu_see_record");
    EXPECT_TRUE(posted.empty());
}

TEST_F(MenusTest, CheckMarksFollowTheSettings) {
    host.settings.sendKey = 1;
    (new CChatSendSetMenu(owner.GetHWND()))->Show(&owner, 10, 10);
    // A checked caption has the tick image and an offset of 7, an unchecked one no image and an
    // offset of 23.
    EXPECT_EQ(TextOf(L"menu_send_by_enter"), L"<i menu_check.png><x 7>按 Enter 键发送</x></i>");
    EXPECT_EQ(TextOf(L"menu_send_by_ctrl_enter"), L"<x 23>按 Ctrl+Enter 键发送</x>");
    DuiLib::testing::PressKey(MenuWindow(), VK_ESCAPE);
    DuiLib::testing::Pump();

    host.settings.captureHidesWindow = 1;
    (new CScreenShotSetMenu(owner.GetHWND()))->Show(&owner, 10, 10);
    EXPECT_EQ(TextOf(L"menu_screen_hide_wnd"), L"<i menu_check.png><x 7>截图时隐藏对话窗口</x></i>");
    DuiLib::testing::PressKey(MenuWindow(), VK_ESCAPE);
    DuiLib::testing::Pump();

    // Checked only when the value is exactly 1.
    host.settings.scheduleAtSignIn = 2;
    host.settings.showLunar = 1;
    (new CScheduleSetMenu(owner.GetHWND()))->Show(&owner, 10, 10);
    EXPECT_EQ(TextOf(L"show_schedu_when_login"), L"<x 23>登录时显示【今日日程】</x>");
    EXPECT_EQ(TextOf(L"show_lunar"), L"<i menu_check.png><x 7>显示农历</x></i>");
    Pick(L"show_schedu_when_login");
    // The value was 2 and showed no tick, yet picking the item stores 0 and not 1.
    EXPECT_EQ(host.settings.scheduleAtSignIn, 0);
}

TEST_F(MenusTest, EditMenusOfferOnlyWhatThePointAllows) {
    // A voice clip under the point: nothing to save; no selection: nothing to copy.
    (new CRecvEditMenuWnd)->Show(&owner, 10, 10, false, false, false);
    EXPECT_FALSE(Enabled(L"Menu_Copy"));
    EXPECT_FALSE(Enabled(L"Menu_SaveAs"));
    EXPECT_FALSE(Enabled(L"Menu_ClearALL"));
    // Selecting everything depends on none of the three flags.
    EXPECT_TRUE(Enabled(L"Menu_SelAll"));
    // Called directly because Pick expects the pick to succeed and the menu to close, while this
    // menu stays open until Escape.
    DuiLib::testing::PickMenuItem(L"Menu_SaveAs");  // disabled: never reports
    DuiLib::testing::Pump();
    EXPECT_TRUE(posted.empty());
    DuiLib::testing::PressKey(MenuWindow(), VK_ESCAPE);
    DuiLib::testing::Pump();

    (new CSendEditMenuWnd)->Show(&owner, 10, 10, false, true, false);
    // Only the second flag is true, and it is Save As that stays available.
    EXPECT_FALSE(Enabled(L"Menu_Cut"));
    EXPECT_FALSE(Enabled(L"Menu_Copy"));
    EXPECT_FALSE(Enabled(L"Menu_Paste"));
    EXPECT_TRUE(Enabled(L"Menu_SaveAs"));
}

TEST_F(MenusTest, OnlyTheGroupsCreatorRemovesMembers) {
    host.groupCreator = 3;
    (new CGroupManageMenu(400, 21))->Show(&owner, 10, 10);
    EXPECT_FALSE(Enabled(L"menu_remove"));
    EXPECT_TRUE(Enabled(L"menu_im_msg"));
    DuiLib::testing::PressKey(MenuWindow(), VK_ESCAPE);
    DuiLib::testing::Pump();
    // The creator is read for each new menu, so the same group now offers removal.
    host.groupCreator = host.ownId;
    (new CGroupManageMenu(400, 21))->Show(&owner, 10, 10);
    EXPECT_TRUE(Enabled(L"menu_remove"));
}

TEST_F(MenusTest, TheReceiveFolderOpensInTheFileBrowserAsOneArgument) {
    // The call log lives outside the fixture, so entries from earlier tests have to go before the
    // count is checked.
    win32::testing::ClearShellCalls();
    (new CSendFileAndOpenFloderMenu(owner.GetHWND()))->Show(&owner, 10, 10);
    Pick(L"menu_open_recv_floder");
    const auto calls = win32::testing::ShellCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, L"Explorer.exe");
    // The path arrives whole and without added quotes, its space included.
    EXPECT_EQ(calls[0].parameters, L"/home/u/recv files");
}

TEST_F(MenusTest, WithoutAHostItemsThatNeedItDoNothing) {
    CMenuHost::Install(nullptr);
    (new CCommunityManageMenu(300, 21))->Show(&owner, 10, 10);
    // With no host there are no roles to disable the item, so it can be picked and the menu closes
    // as usual, but no message follows.
    Pick(L"menu_set_admin");
    (new CChatSendSetMenu(owner.GetHWND()))->Show(&owner, 10, 10);
    Pick(L"menu_send_by_enter");
    EXPECT_TRUE(posted.empty());
}

}  // namespace
