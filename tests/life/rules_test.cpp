// The pure rules of a signed-in period: the reconnection back-off, the version comparison and the
// state table, each checked against its table of cases.
#include <gtest/gtest.h>

#include "core/config/ClientVersion.h"
#include "core/workers/ReconnectBackoff.h"
#include "core/wire/SignInStates.h"

namespace {

// Each test walks a table or range of cases through static functions that need no session, so the
// tests share no state and can run in any order. The expected values are written out rather than
// computed, and a failing case prints its input. The back-off maps a count of attempts to a wait
// in milliseconds, which rises in steps and then stays at its highest value.
TEST(ReconnectBackoff, WaitGrowsWithTheAttemptsAndNeverEnds) {
    // The rows sit on both sides of each step: 3 attempts still wait 10 seconds and 4 wait a
    // minute, 6 and 7 part at ten minutes, 10 and 11 at an hour. The row with 1000 shows that the
    // wait stays at an hour.
    const struct {
        int attempts;
        UINT delayMs;
    } cases[] = {
        {0, 10000},  {1, 10000},   {3, 10000},    {4, 60000},      {6, 60000},
        {7, 600000}, {10, 600000}, {11, 3600000}, {1000, 3600000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReconnectBackoff::DelayForAttempts(c.attempts), c.delayMs) << c.attempts;
    }
}

TEST(ClientVersion, OnlyANumericallyNewerServerVersionIsOffered) {
    const struct {
        const char* offered;
        const char* current;
        bool newer;
    } cases[] = {
        {"5.5.3.001", "5.5.3.001", false},  {"5.5.3.1", "5.5.3.001", false},  // same number
        {"5.5.3.002", "5.5.3.001", true},   {"5.5.10", "5.5.9.999", true},
        {"5.5.2.999", "5.5.3.001", false},  // older: never offered
        {"5.5.3.001.1", "5.5.3.001", true}, {"5.5.3", "5.5.3.000", false},
        {"", "5.5.3.001", false},           {"5.5.x", "5.5.3.001", false},
        {"6..0", "5.5.3.001", false},       {"99999999999999999999", "5.5.3.001", false},
        {"6", "5.5.3.001", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClientVersion::IsNewer(c.offered, c.current), c.newer) << c.offered << " vs " << c.current;
    }
}

TEST(SignInStates, FlagsOfEveryStateReadBackAsThatState) {
    // The loop relies on the states being numbered from 0 without gaps up to kCount, so a state
    // added before kCount is covered without a change here.
    for (int s = 0; s < SignInStates::kCount; ++s) {
        const auto state = static_cast<SignInStates::State>(s);
        // The pending mark is passed beside the flags and is true for kOfflineWaiting alone.
        const bool pending = state == SignInStates::kOfflineWaiting;
        EXPECT_EQ(SignInStates::FromFlags(SignInStates::FlagsOf(state), pending), state)
            << SignInStates::Name(state);
    }
}

TEST(SignInStates, Transitions) {
    using S = SignInStates;
    // The same event can lead to different places: a failed result ends a first sign-in at
    // kLoginIdle, but during a reconnection it leads to kOfflineWaiting. Likewise a lost
    // connection reconnects from kSignedIn and gives up from kLoading.
    const struct {
        S::State from;
        S::Event event;
        S::State to;
    } cases[] = {
        {S::kLoginIdle, S::kLoginClick, S::kSigningIn},
        {S::kSigningIn, S::kResultOk, S::kLoading},
        {S::kSigningIn, S::kResultFailed, S::kLoginIdle},
        {S::kLoading, S::kOrganisationLoaded, S::kSignedIn},
        {S::kLoading, S::kConnectionLost, S::kLoginIdle},
        {S::kSignedIn, S::kConnectionLost, S::kReconnecting},
        {S::kSignedIn, S::kKicked, S::kLoginIdle},
        {S::kReconnecting, S::kResultOk, S::kSignedIn},
        {S::kReconnecting, S::kResultFailed, S::kOfflineWaiting},
        {S::kOfflineWaiting, S::kReconnectNow, S::kReconnecting},
        {S::kOfflineWaiting, S::kLogout, S::kLoginIdle},
        // Events that do not apply change nothing.
        {S::kLoginIdle, S::kConnectionLost, S::kLoginIdle},
        {S::kLoginIdle, S::kReconnectNow, S::kLoginIdle},
        {S::kSignedIn, S::kOrganisationLoaded, S::kSignedIn},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::Next(c.from, c.event), c.to) << S::Name(c.from) << " on " << c.event;
    }
}

}  // namespace
