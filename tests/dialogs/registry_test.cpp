// The window registry: its maps and lists, the positions chat windows cascade from, and the closing it
// does at logout, checked on real windows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <UIlib.h>
#include <win32/testing.h>

#include "foundation/CWindowRegistry.h"

// Stand-ins for the windows of later subsystems: real windows that record how they were asked to close.
class RecordingWnd : public DuiLib::CWindowWnd {
public:
    // The class name pointer is kept, not copied, so it has to outlive the window; the callers
    // pass string literals. It must be set before the body runs, because Create asks
    // GetWindowClassName for it. That virtual call works from here because this class supplies the
    // override itself.
    explicit RecordingWnd(const wchar_t* className = L"RegistryTestWnd") : m_className(className) {
        Create(nullptr, L"", WS_POPUP, 0, 0, 0, 100, 100);
    }
    // Destroys the window while this part of the object still exists, so messages sent during the
    // destruction can still reach HandleMessage and closes.
    ~RecordingWnd() override {
        if (IsWindow(m_hWnd)) {
            DestroyWindow(m_hWnd);
        }
    }
    std::vector<WPARAM> closes;

protected:
    LPCTSTR GetWindowClassName() const override { return m_className; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CLOSE) {
            // Records the close code and swallows the message: the base class never sees WM_CLOSE,
            // so the window stays alive and later checks can still use it.
            closes.push_back(wParam);
            return 0;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    const wchar_t* m_className;
};

// These types add nothing but a distinct type for each kind of window. They are built through the
// default constructor, so they all share the window class RegistryTestWnd.
class ChatDialog : public RecordingWnd {};
class CommChatDialog : public RecordingWnd {};
class GroupChatDialog : public RecordingWnd {};
class CBaojiaDialog : public RecordingWnd {};
class CRemindDialog : public RecordingWnd {};
class CInviteAddCommunityDialog : public RecordingWnd {};
class CManageDialog : public RecordingWnd {};
class CCalendarDialog : public RecordingWnd {};

namespace {

// The cascade test's expected numbers depend on this screen size: 1024 / 5 truncates to 204, and
// (768 - 300) / 2 gives 234.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { win32::testing::SetScreenSize(kScreenWidth, kScreenHeight); }
    void TearDown() override { win32::testing::Reset(); }

    // A fresh registry for each test, so entries do not carry over. The windows are locals of the
    // test bodies and are destroyed before it, in some tests while still registered.
    CWindowRegistry registry;
};

TEST_F(RegistryTest, ChatMapsKeepTheFirstWindowPerIdAndForgetPositionsOfTheirKind) {
    ChatDialog first, second;
    CommChatDialog community;
    EXPECT_TRUE(registry.AddChatDialog(5, &first));
    // The refused window is not recorded anywhere, which is why the handle lookup for it further
    // down must fail.
    EXPECT_FALSE(registry.AddChatDialog(5, &second));
    EXPECT_EQ(registry.FindChatDialog(5), &first);
    EXPECT_EQ(registry.FindChatDialog(6), nullptr);
    EXPECT_EQ(registry.FindTempChatDialog(5), nullptr);  // each kind has its own map
    EXPECT_TRUE(registry.AddCommChatDialog(5, &community));
    EXPECT_TRUE(registry.HasChatDialogs());
    EXPECT_FALSE(registry.HasGroupChatDialogs());
    EXPECT_TRUE(registry.IsChatDialogWindow(first.GetHWND()));
    EXPECT_FALSE(registry.IsChatDialogWindow(second.GetHWND()));
    EXPECT_FALSE(registry.IsCommChatDialogWindow(first.GetHWND()));
    EXPECT_TRUE(registry.IsCommChatDialogWindow(community.GetHWND()));

    // The same id is stored under two kinds, so the removal below can show that only the position
    // matching both id and kind goes.
    registry.RememberPosition(5, CWindowRegistry::kOneToOne, POINT{10, 10});
    registry.RememberPosition(5, CWindowRegistry::kCommunity, POINT{40, 40});
    registry.RemoveChatDialog(5);
    EXPECT_EQ(registry.FindChatDialog(5), nullptr);
    ASSERT_EQ(registry.Positions().size(), 1u);
    EXPECT_EQ(registry.Positions()[0].kind, CWindowRegistry::kCommunity);
    registry.RemoveChatDialog(5);  // absent: nothing
    EXPECT_EQ(registry.Positions().size(), 1u);
}

TEST_F(RegistryTest, PositionsOverwriteInPlaceAndTheLastEntryLeads) {
    POINT pt{};
    EXPECT_FALSE(registry.GetLastPosition(&pt));
    registry.RememberPosition(1, CWindowRegistry::kOneToOne, POINT{10, 10});
    registry.RememberPosition(2, CWindowRegistry::kOneToOne, POINT{40, 40});
    // The list is now id 1 at 70, then id 2 at 40. An overwrite that moved the entry to the end
    // would make 70 the last position.
    registry.RememberPosition(1, CWindowRegistry::kOneToOne, POINT{70, 70});
    ASSERT_TRUE(registry.GetLastPosition(&pt));
    EXPECT_EQ(pt.x, 40);  // id 1 kept its place in the list
    registry.ForgetPosition(2, CWindowRegistry::kOneToOne);
    ASSERT_TRUE(registry.GetLastPosition(&pt));
    EXPECT_EQ(pt.x, 70);
    EXPECT_EQ(pt.y, 70);
}

TEST_F(RegistryTest, NewChatWindowsCascadeAndRestartAtTheScreenEdges) {
    const int kWidth = 400, kHeight = 300;
    POINT pt{};
    EXPECT_FALSE(registry.GetCascadePosition(kWidth, kHeight, &pt));  // the first window is centred

    // Each axis moves on by 30 and is judged alone. From x 594, 624 + 400 = 1024 just fits; from x
    // 700, 730 + 400 = 1130 does not, so x restarts at 204. From y 500, 530 + 300 = 830 exceeds
    // 768, so y restarts at 234.
    struct Case {
        POINT last;
        POINT expected;
    } cases[] = {
        {{100, 100}, {130, 130}},
        {{700, 100}, {204, 130}},  // past the right edge: a fifth of the screen width, truncated
        {{100, 500}, {130, 234}},  // past the bottom edge: the window's vertical middle
        {{594, 438}, {624, 468}},  // exactly touching both edges still fits
        {{900, 700}, {204, 234}},
    };
    for (const Case& c : cases) {
        // Reusing one id and kind overwrites the single entry, so each case starts from its own
        // last position.
        registry.RememberPosition(7, CWindowRegistry::kDiscGroup, c.last);
        ASSERT_TRUE(registry.GetCascadePosition(kWidth, kHeight, &pt));
        EXPECT_EQ(pt.x, c.expected.x) << c.last.x << "," << c.last.y;
        EXPECT_EQ(pt.y, c.expected.y) << c.last.x << "," << c.last.y;
    }
}

TEST_F(RegistryTest, CloseAllAsksEachWindowToCloseAndKeepsThePositions) {
    ChatDialog a, b;
    GroupChatDialog group;
    registry.AddChatDialog(1, &a);
    registry.AddChatDialog(2, &b);
    registry.AddGroupChatDialog(3, &group);
    registry.RememberPosition(2, CWindowRegistry::kOneToOne, POINT{300, 200});

    registry.CloseAllChatDialogs();
    // The map is already empty before any message is pumped; it does not wait for the windows to
    // end.
    EXPECT_FALSE(registry.HasChatDialogs());
    EXPECT_TRUE(registry.HasGroupChatDialogs());
    win32::testing::PumpMessages();
    // The braces make a list with the single element 1, so this checks both that one WM_CLOSE came
    // and that its code was 1.
    EXPECT_EQ(a.closes, std::vector<WPARAM>{1});
    EXPECT_EQ(b.closes, std::vector<WPARAM>{1});
    EXPECT_TRUE(group.closes.empty());

    // The next chat window still cascades from the window that was closed.
    POINT pt{};
    // The remembered position 300,200 plus 30 on each axis gives 330,230, which fits the screen
    // without a restart.
    ASSERT_TRUE(registry.GetCascadePosition(400, 300, &pt));
    EXPECT_EQ(pt.x, 330);
    EXPECT_EQ(pt.y, 230);
}

TEST_F(RegistryTest, ListsHoldEachWindowOnceAndLoseEveryOccurrence) {
    CInviteAddCommunityDialog invite;
    registry.AddInviteAddCommunityDialog(&invite);
    registry.AddInviteAddCommunityDialog(&invite);
    EXPECT_EQ(registry.InviteAddCommunityDialogs().size(), 1u);
    registry.RemoveInviteAddCommunityDialog(&invite);
    EXPECT_TRUE(registry.InviteAddCommunityDialogs().empty());
    registry.RemoveInviteAddCommunityDialog(&invite);  // absent: nothing

    CBaojiaDialog quote;
    EXPECT_TRUE(registry.AddBaojiaDialog(9, &quote));
    // Even the same window is refused when its id is already taken.
    EXPECT_FALSE(registry.AddBaojiaDialog(9, &quote));
    EXPECT_EQ(registry.FindBaojiaDialog(9), &quote);
    registry.RemoveBaojiaDialog(9);
    EXPECT_EQ(registry.FindBaojiaDialog(9), nullptr);
}

TEST_F(RegistryTest, CloseOtherDialogsClosesEverythingButTheScreenCapture) {
    CBaojiaDialog quote;
    CRemindDialog reminder;
    CInviteAddCommunityDialog invite;
    CManageDialog manage;
    CCalendarDialog calendar;
    RecordingWnd capture(L"RegistryCaptureWnd");
    registry.AddBaojiaDialog(1, &quote);
    registry.AddRemindDialog(2, &reminder);
    registry.AddInviteAddCommunityDialog(&invite);
    registry.manageDialog.Set(&manage);
    // The capture window is held as a bare handle, unlike the dialogs, which are registered as
    // objects.
    registry.screenShotWnd = capture.GetHWND();
    EXPECT_TRUE(registry.manageDialog.IsOpen());
    EXPECT_EQ(registry.manageDialog.Get(), &manage);
    EXPECT_FALSE(registry.calendarDialog.IsOpen());

    registry.CloseOtherDialogs();
    win32::testing::PumpMessages();

    for (RecordingWnd* closed : std::vector<RecordingWnd*>{&quote, &reminder, &invite, &manage}) {
        EXPECT_EQ(closed->closes, std::vector<WPARAM>{1});
    }
    // The calendar window was never put in its slot, so the registry has no way to reach it.
    EXPECT_TRUE(calendar.closes.empty());
    EXPECT_TRUE(capture.closes.empty());
    // The windows clear their own entries when they end.
    EXPECT_EQ(registry.FindBaojiaDialog(1), &quote);
    EXPECT_TRUE(registry.manageDialog.IsOpen());
    registry.manageDialog.Clear();
    EXPECT_EQ(registry.manageDialog.Get(), nullptr);
}

}  // namespace
