/*
 * Runs the shared chat-control checks once, passing "headless" as the argument.
 */
#include "tests/chat_e2e/SharedChatControls.h"

TEST(SharedChatControlsE2E, TheOneToOneCommunityAndGroupWindowsAnswerTheirSharedControlsAlike) {
    sharedcontrols::DriveTheSharedControlsOfEachChatWindow("headless");
}
