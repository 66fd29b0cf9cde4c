#include "display/Presenters.h"

#include <gtest/gtest.h>

#include "win32/presenter.h"

namespace {

using display::PresenterKind;

TEST(PresenterChoice, VariableWinsAndUnsetFollowsTheDisplay) {
    struct Case {
        const char* korvane;
        const char* display;
        PresenterKind expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, PresenterKind::Headless}, {nullptr, "", PresenterKind::Headless},
        {nullptr, ":0", PresenterKind::Gtk},         {"", ":0", PresenterKind::Gtk},
        {"headless", ":0", PresenterKind::Headless}, {"gtk", nullptr, PresenterKind::Gtk},
        {"bogus", nullptr, PresenterKind::Headless}, {"GTK", ":1", PresenterKind::Gtk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display::ChoosePresenter(c.korvane, c.display), c.expected)
            << (c.korvane ? c.korvane : "(unset)") << " / " << (c.display ? c.display : "(unset)");
    }
}

TEST(PresenterChoice, HeadlessLeavesTheModelAsItIs) {
    ASSERT_TRUE(display::StartPresenter(PresenterKind::Headless));
    EXPECT_STREQ(display::RunningPresenterName(), "headless");
    EXPECT_FALSE(win32::CurrentPresenter().WaitsFor(0));
    EXPECT_LT(win32::CurrentPresenter().IdleMs(), 0);
}

}  // namespace
