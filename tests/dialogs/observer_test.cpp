// The broadcast tree: registration order, posting before the synchronous call, depth-first relay, and
// both sides detaching when one of them dies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <win32/testing.h>

#include "foundation/ObserverImpl.h"

namespace {

typedef ObserverImpl<int, SkinChangedParam> Observer;
typedef ReceiverImpl<int, SkinChangedParam> Receiver;

constexpr UINT kNotice = WM_USER + 1010;

// Records every call it gets in one shared journal; a relay passes notifications on to its own
// observer, as the management and group chat windows do.
class RecordingReceiver : public Receiver {
public:
    RecordingReceiver(std::string name, std::vector<std::string>* journal, HWND hwnd = nullptr)
        : m_name(std::move(name)), m_journal(journal), m_hwnd(hwnd) {}

    void OnNotify(UINT msg, WPARAM wParam, LPARAM) override {
        // A posted copy is already queued when the synchronous call runs.
        MSG queued;
        const bool posted = m_hwnd != nullptr && PeekMessageW(&queued, m_hwnd, msg, msg, PM_NOREMOVE);
        m_journal->push_back(m_name + ":" + std::to_string(wParam) + (posted ? ":posted" : ""));
        if (relay != nullptr) {
            relay->NotifyAll(msg, wParam, 0);
        }
    }
    int Receive(SkinChangedParam param) override {
        m_journal->push_back(m_name + ":skin:" + std::to_string(param.bkcolor));
        return 1;
    }
    HWND GetNotifyWnd() override { return m_hwnd; }

    Observer* relay = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
    HWND m_hwnd;
};

class ObserverTest : public ::testing::Test {
protected:
    void TearDown() override { win32::testing::Reset(); }

    HWND MakeWindow() {
        // Every test's reset of the window model unregisters the class.
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"ObserverTestWnd";
        RegisterClassW(&wc);
        return CreateWindowExW(0, L"ObserverTestWnd", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    }

    std::vector<std::string> journal;
};

TEST_F(ObserverTest, NotifiesInRegistrationOrderAndRelaysDepthFirst) {
    Observer main;
    Observer relayed;
    RecordingReceiver first("first", &journal);
    RecordingReceiver relay("relay", &journal);
    RecordingReceiver child1("child1", &journal);
    RecordingReceiver child2("child2", &journal);
    RecordingReceiver last("last", &journal);
    relay.relay = &relayed;
    main.AddReceiver(&first);
    main.AddReceiver(&relay);
    relayed.AddReceiver(&child1);
    relayed.AddReceiver(&child2);
    main.AddReceiver(&last);

    main.NotifyAll(kNotice, 7, 0);

    EXPECT_EQ(journal, (std::vector<std::string>{"first:7", "relay:7", "child1:7", "child2:7", "last:7"}));
}

TEST_F(ObserverTest, PostsToReceiversWithAWindowBeforeCallingThem) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    Observer main;
    RecordingReceiver windowed("windowed", &journal, hwnd);
    RecordingReceiver windowless("windowless", &journal);
    main.AddReceiver(&windowed);
    main.AddReceiver(&windowless);

    main.NotifyAll(kNotice, 3, 0);

    // The receiver without a window is still called; only the windowed one gets a posted copy.
    EXPECT_EQ(journal, (std::vector<std::string>{"windowed:3:posted", "windowless:3"}));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, kNotice, kNotice, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, hwnd, kNotice, kNotice, PM_REMOVE));
}

TEST_F(ObserverTest, TwiceRegisteredReceiverIsNotifiedTwiceAndLeavesCompletely) {
    Observer main;
    RecordingReceiver twice("twice", &journal);
    main.AddReceiver(&twice);
    main.AddReceiver(&twice);
    main.AddReceiver(nullptr);

    main.NotifyAll(kNotice, 1, 0);
    EXPECT_EQ(journal.size(), 2u);

    twice.RemoveObserver();
    EXPECT_TRUE(main.Receivers().empty());
    // The receiver is about to be deleted; its own list still names the observer.
    EXPECT_EQ(twice.Observers().size(), 2u);
    main.RemoveReceiver(&twice);  // not registered any more: nothing happens
    main.NotifyAll(kNotice, 1, 0);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(ObserverTest, BroadcastGivesEachReceiverTheSkinChange) {
    Observer main;
    RecordingReceiver a("a", &journal);
    RecordingReceiver b("b", &journal);
    main.AddReceiver(&a);
    main.AddReceiver(&b);
    SkinChangedParam param;
    param.bkcolor = 0xFF102030;
    param.bgimage = L"bg1.png";

    EXPECT_EQ(main.Broadcast(param), 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:skin:4279246896", "b:skin:4279246896"}));
}

TEST_F(ObserverTest, ReceiverThatLeavesDuringTheWalkDoesNotBreakIt) {
    Observer main;
    RecordingReceiver a("a", &journal);
    RecordingReceiver b("b", &journal);
    // "a" closes itself from its notification, as a dialog may.
    class Leaving : public RecordingReceiver {
    public:
        using RecordingReceiver::RecordingReceiver;
        void OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) override {
            RecordingReceiver::OnNotify(msg, wParam, lParam);
            RemoveObserver();
        }
    } leaving("leaving", &journal);
    main.AddReceiver(&a);
    main.AddReceiver(&leaving);
    main.AddReceiver(&b);

    main.NotifyAll(kNotice, 1, 0);
    main.NotifyAll(kNotice, 2, 0);

    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "leaving:1", "b:1", "a:2", "b:2"}));
}

TEST_F(ObserverTest, EitherSideMayDieFirstWithoutDanglingPointers) {
    RecordingReceiver outlived("outlived", &journal);
    {
        // A relaying dialog closes while a window it opened is still registered with it.
        Observer relayOwned;
        relayOwned.AddReceiver(&outlived);
    }
    EXPECT_TRUE(outlived.Observers().empty());
    outlived.RemoveObserver();  // touches nothing that is gone

    Observer main;
    {
        RecordingReceiver forgotten("forgotten", &journal);
        main.AddReceiver(&forgotten);
    }
    EXPECT_TRUE(main.Receivers().empty());
    main.NotifyAll(kNotice, 1, 0);
    EXPECT_TRUE(journal.empty());

    // A receiver that left an observer, which then went away, and that joined another one later leaves
    // only the live one when it dies.
    {
        auto left = std::make_unique<Observer>();
        RecordingReceiver rejoined("rejoined", &journal);
        left->AddReceiver(&rejoined);
        rejoined.RemoveObserver();
        left.reset();
        main.AddReceiver(&rejoined);
        EXPECT_EQ(main.Receivers().size(), 1u);
    }
    EXPECT_TRUE(main.Receivers().empty());
}

// A relaying dialog: a receiver of the main window that owns the observer of the windows it opened.
class RelayDialog : public RecordingReceiver {
public:
    explicit RelayDialog(std::vector<std::string>* journal) : RecordingReceiver("relay", journal) {
        relay = &own;
    }
    ObserverImpl<int, SkinChangedParam> own;
};

TEST_F(ObserverTest, ReceiverThatDeletesTheRelayingDialogEndsOnlyThatWalk) {
    Observer main;
    RecordingReceiver first("first", &journal);
    RecordingReceiver last("last", &journal);
    auto* dialog = new RelayDialog(&journal);
    // A window opened by the dialog closes the dialog from its notification.
    class Closer : public RecordingReceiver {
    public:
        using RecordingReceiver::RecordingReceiver;
        void OnNotify(UINT msg, WPARAM wParam, LPARAM lParam) override {
            RecordingReceiver::OnNotify(msg, wParam, lParam);
            delete dialog;
            dialog = nullptr;
        }
        RelayDialog* dialog = nullptr;
    } closer("closer", &journal);
    RecordingReceiver sibling("sibling", &journal);
    closer.dialog = dialog;
    main.AddReceiver(&first);
    main.AddReceiver(dialog);
    main.AddReceiver(&last);
    dialog->own.AddReceiver(&closer);
    dialog->own.AddReceiver(&sibling);

    main.NotifyAll(kNotice, 1, 0);
    main.NotifyAll(kNotice, 2, 0);

    // The dialog's walk ends with it; the main walk goes on; the dialog has left the main observer.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first:1", "relay:1", "closer:1", "last:1", "first:2", "last:2"}));
    EXPECT_TRUE(closer.Observers().empty());
    EXPECT_TRUE(sibling.Observers().empty());
}

}  // namespace
