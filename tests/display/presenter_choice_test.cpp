/*
 * Checks how the presenter is chosen from two strings, then starts the headless and the gtk one
 * and looks at what each leaves running. The running presenter is state of the whole process, read
 * back through free functions.
 */
#include "display/Presenters.h"

#include <gtest/gtest.h>

#include "win32/presenter.h"

#include <gdk/gdkx.h>

#include <cstdlib>

namespace {

using display::PresenterKind;

TEST(PresenterChoice, VariableWinsAndUnsetFollowsTheDisplay) {
    struct Case {
        const char* korvane;
        const char* display;
        PresenterKind expected;
    };
    // An empty string counts as unset: {"", ":0"} gives Gtk and {nullptr, ""} gives Headless. A
    // named presenter outranks the display, so "gtk" with no display still gives Gtk.
    const Case cases[] = {
        {nullptr, nullptr, PresenterKind::Headless}, {nullptr, "", PresenterKind::Headless},
        {nullptr, ":0", PresenterKind::Gtk},         {"", ":0", PresenterKind::Gtk},
        {"headless", ":0", PresenterKind::Headless}, {"gtk", nullptr, PresenterKind::Gtk},
        {"bogus", nullptr, PresenterKind::Headless}, {"GTK", ":1", PresenterKind::Gtk},
    };
    for (const Case& c : cases) {
        // A null char pointer must not be streamed, hence "(unset)".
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

TEST(PresenterChoice, AWaylandSessionIsShownThroughItsXServer) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
    // A Wayland session that asks GTK programs for its own backend.
    setenv("WAYLAND_DISPLAY", "korvane-no-such-compositor", 1);
    // Set before the start because GDK reads it when opening the display; the 1 replaces a value
    // already there.
    setenv("GDK_BACKEND", "wayland", 1);
    std::string why;
    ASSERT_TRUE(display::StartPresenter(PresenterKind::Gtk, &why)) << why;
    EXPECT_STREQ(display::RunningPresenterName(), "gtk");
    EXPECT_TRUE(GDK_IS_X11_DISPLAY(gdk_display_get_default()));
    EXPECT_STREQ(std::getenv("GDK_BACKEND"), "wayland") << "programs it starts keep the session's choice";
    // Failed EXPECTs above still reach this stop.
    display::StopPresenter();
}

}  // namespace
