/*
 * Without a usable DISPLAY the test skips; otherwise a shared driver does all the steps, told to
 * use "gtk".
 */
#include <cstdlib>

#include "tests/chat_e2e/SharedChatControls.h"

TEST(SharedChatControlsOnTheScreen, TheOneToOneCommunityAndGroupWindowsAnswerTheirSharedControlsAlike) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs an X display (scripts/test runs these under xvfb-run)";
    sharedcontrols::DriveTheSharedControlsOfEachChatWindow("gtk");
}
