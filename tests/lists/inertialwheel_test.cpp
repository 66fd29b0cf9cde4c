// The inertial wheel: the glide's steps, added and reversed speed, the cap, the edges, and the same
// glide through a list in a window on the injected clock.
#include <gtest/gtest.h>

#include <UIlib.h>
#include <duilib/UITesting.h>
#include <win32/clock.h>

#include <algorithm>

#include "foundation/CInertialListUI.h"
#include "foundation/CInertialWheel.h"

namespace {

// Runs the glide from y with the view able to go to maxY; returns each step's movement.
std::vector<int> Glide(CInertialWheel& wheel, int y, int maxY) {
    std::vector<int> moves;
    int next = 0;
    // OnTick returns false on the tick that ends the glide, and that tick's position is not
    // recorded.
    while (wheel.OnTick(y, maxY, &next)) {
        // The wheel may aim past an edge. Clamping does what a scroll range would do, and the next
        // tick starts from the clamped position.
        next = std::clamp(next, 0, maxY);
        moves.push_back(next - y);
        y = next;
        // Keeps a glide that never ends from hanging the test.
        if (moves.size() > 100) {
            break;
        }
    }
    return moves;
}

TEST(InertialWheel, OneNotchDownGlidesNineteenPixelsInShrinkingSteps) {
    CInertialWheel wheel;
    wheel.OnWheel(CInertialWheel::kDirectionDown);
    EXPECT_EQ(wheel.Speed(), -8);
    EXPECT_EQ(wheel.TotalSteps(), 10u);
    EXPECT_EQ(wheel.RemainingSteps(), 10u);
    // Each step is 8 * (R/10)^2 cut to a whole number, with R counting down from 9: 6.48, 5.12,
    // 3.92, 2.88, 2.0 and 1.28 give 6, 5, 3, 2, 2, 1. At R = 3 the result 0.72 becomes 0 and the
    // glide ends.
    EXPECT_EQ(Glide(wheel, 100, 1000), (std::vector<int>{6, 5, 3, 2, 2, 1}));
    EXPECT_FALSE(wheel.IsGliding());
    EXPECT_EQ(wheel.Speed(), 0);
}

TEST(InertialWheel, SecondNotchAddsAndReversalPushesHarder) {
    CInertialWheel wheel;
    wheel.OnWheel(CInertialWheel::kDirectionDown);
    int y = 0;
    ASSERT_TRUE(wheel.OnTick(100, 1000, &y));  // R = 9: speed left -8 * 0.81 = -6
    wheel.OnWheel(CInertialWheel::kDirectionDown);
    // The new notch adds to the speed that is left, not to the starting speed: -6 - 8 = -14.
    EXPECT_EQ(wheel.Speed(), -14);
    EXPECT_EQ(wheel.TotalSteps(), 15u);        // 5 * floor(sqrt(14))
    ASSERT_TRUE(wheel.OnTick(100, 1000, &y));  // R = 14: -14 * (14/15)^2 = -12.19
    EXPECT_EQ(y, 112);
    wheel.OnWheel(CInertialWheel::kDirectionUp);  // speed left -12, reversed with 12
    // A reversal pushes with 12 instead of 8; with 8 a speed of -4 would remain.
    EXPECT_EQ(wheel.Speed(), 0);
    wheel.OnWheel(CInertialWheel::kDirectionUp);  // at rest speed 0 is not a reversal: +8
    EXPECT_EQ(wheel.Speed(), 8);
    wheel.OnWheel(CInertialWheel::kDirectionDown);  // moving up, turned down: left - 12
    EXPECT_EQ(wheel.Speed(), 8 - 12);
}

TEST(InertialWheel, FastNotchesNeverPassTheCap) {
    CInertialWheel wheel;
    // No tick runs between the notches, so nothing slows down: 40 * 8 would be 320, but the speed
    // stops at 100, which gives 5 * sqrt(100) = 50 steps.
    for (int i = 0; i < 40; ++i) {
        wheel.OnWheel(CInertialWheel::kDirectionUp);
    }
    EXPECT_EQ(wheel.Speed(), 100);
    EXPECT_EQ(wheel.TotalSteps(), 50u);
    wheel.OnWheel(7);  // an unknown direction keeps the speed
    EXPECT_EQ(wheel.Speed(), 100);
}

TEST(InertialWheel, StopsAtTheEdgeItMovesTo) {
    CInertialWheel up;
    up.OnWheel(CInertialWheel::kDirectionUp);
    int y = 0;
    // At the top there is nowhere to go up, so the first tick drops the whole glide instead of
    // running its remaining steps.
    EXPECT_FALSE(up.OnTick(0, 500, &y));
    EXPECT_FALSE(up.IsGliding());
    CInertialWheel down;
    down.OnWheel(CInertialWheel::kDirectionDown);
    EXPECT_FALSE(down.OnTick(500, 500, &y));
}

TEST(InertialWheel, AListWithoutMouseInputHandsTheWheelToItsParent) {
    CInertialListUI parent;
    // On the heap because the parent list takes over its items and deletes them.
    auto* child = new CInertialListUI();
    child->SetMouseEnabled(false);
    ASSERT_TRUE(parent.Add(child));
    DuiLib::TEventUI wheel;
    wheel.Type = DuiLib::UIEVENT_SCROLLWHEEL;
    wheel.wParam = CInertialWheel::kDirectionDown;
    child->DoEvent(wheel);
    EXPECT_EQ(child->Wheel().Speed(), 0);
    EXPECT_EQ(parent.Wheel().Speed(), -8);
}

class WheelHost : public DuiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"WheelHost"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override {
        // The layout itself is returned in place of a file name; duilib reads a string starting
        // with < as XML.
        return L"<Window size=\"200,100\"><VerticalLayout><Glide name=\"glide\" vscrollbar=\"true\" />"
               L"</VerticalLayout></Window>";
    }
    // Called for tags duilib does not know, which is how Glide in the layout becomes the list
    // under test.
    DuiLib::CControlUI* CreateControl(LPCTSTR name) override {
        return std::wstring(name) == L"Glide" ? new CInertialListUI() : nullptr;
    }
    // The host lives on the test's stack, so the window's last message must not delete it.
    void OnFinalMessage(HWND) override {}
};

TEST(InertialWheel, AListInAWindowGlidesOnItsTimer) {
    // Set before the window exists, so that its timer runs on the manual clock from the start.
    win32::clock::SetManual(1798000000);
    WheelHost host;
    HWND hwnd = host.Create(nullptr, L"wheel", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    ASSERT_NE(hwnd, nullptr);
    auto* list = static_cast<CInertialListUI*>(DuiLib::testing::FindControl(hwnd, L"glide"));
    ASSERT_NE(list, nullptr);
    // 40 rows of 28 make 1120 pixels in a window 100 high, so the glide cannot reach the bottom
    // edge.
    for (int i = 0; i < 40; ++i) {
        auto* row = new DuiLib::CListLabelElementUI();
        row->SetFixedHeight(28);
        row->SetText(L"行");
        list->Add(row);
    }
    DuiLib::testing::Pump();
    ASSERT_TRUE(DuiLib::testing::Wheel(list, -120));  // one notch towards the bottom
    EXPECT_EQ(list->GetScrollPos().cy, 0);            // nothing moves before the first tick
    int total = 0;
    // Twelve ticks are more than the 10 steps of one notch, so the glide is over by the end. Each
    // advance is pumped at once to deliver its timer message.
    for (int tick = 0; tick < 12; ++tick) {
        win32::clock::Advance(CInertialWheel::kTickMs);
        DuiLib::testing::Pump();
        total = list->GetScrollPos().cy;
    }
    EXPECT_EQ(total, 19);
    EXPECT_FALSE(list->Wheel().IsGliding());
    ::DestroyWindow(hwnd);
    DuiLib::testing::Pump();
    // The clock is shared by the whole process, so later tests need the real one back.
    win32::clock::ResetToReal();
}

}  // namespace
