/*
 * Answers two questions from constant tables: which three flags a sign-in state shows, and which
 * state follows an event. No current state is held here; the caller passes it in and keeps the
 * result. FromFlags reads the flag table backwards and needs one more input, because two of its
 * rows are equal.
 */
#include "core/wire/SignInStates.h"

namespace {

// Indexed by State, so rows follow the enum's order, here and in kNames. A state added without a
// row would read as all false, the same as loading.
const SignInStates::Flags kFlags[SignInStates::kCount] = {
    {false, true, false},   // login page, idle
    {false, true, true},    // signing in
    {false, false, false},  // loading
    {true, false, false},   // signed in
    {false, false, true},   // reconnecting
    {false, false, false},  // off line, waiting
};

const char* const kNames[SignInStates::kCount] = {
    "login idle", "signing in", "loading", "signed in", "reconnecting", "off line waiting",
};

struct Transition {
    SignInStates::State from;
    SignInStates::Event event;
    SignInStates::State to;
};

using S = SignInStates;
// Each pair of state and event stands here once, so the order of rows does not matter. A pair left
// out means "stay": a logout while signing in changes nothing.
const Transition kTransitions[] = {
    {S::kLoginIdle, S::kLoginClick, S::kSigningIn},
    {S::kSigningIn, S::kResultOk, S::kLoading},
    {S::kSigningIn, S::kResultFailed, S::kLoginIdle},
    {S::kSigningIn, S::kResultRefused, S::kLoginIdle},
    {S::kLoading, S::kOrganisationLoaded, S::kSignedIn},
    // A connection lost before the organisation arrived goes back to the login page, usable again.
    {S::kLoading, S::kConnectionLost, S::kLoginIdle},
    {S::kLoading, S::kKicked, S::kLoginIdle},
    {S::kLoading, S::kLogout, S::kLoginIdle},
    {S::kSignedIn, S::kConnectionLost, S::kReconnecting},
    {S::kSignedIn, S::kKicked, S::kLoginIdle},
    {S::kSignedIn, S::kLogout, S::kLoginIdle},
    {S::kReconnecting, S::kResultOk, S::kSignedIn},
    {S::kReconnecting, S::kResultFailed, S::kOfflineWaiting},
    {S::kReconnecting, S::kResultRefused, S::kOfflineWaiting},
    {S::kReconnecting, S::kLogout, S::kLoginIdle},
    {S::kOfflineWaiting, S::kReconnectNow, S::kReconnecting},
    {S::kOfflineWaiting, S::kLogout, S::kLoginIdle},
};

}  // namespace

SignInStates::Flags SignInStates::FlagsOf(State state) {
    return kFlags[state];
}

// Tested in order of weight: signedIn decides alone, whatever the other two say. reconnectPending
// counts only when all three flags are false.
SignInStates::State SignInStates::FromFlags(const Flags& flags, bool reconnectPending) {
    if (flags.signedIn) {
        return kSignedIn;
    }
    if (flags.onLoginPage) {
        return flags.signInRunning ? kSigningIn : kLoginIdle;
    }
    if (flags.signInRunning) {
        return kReconnecting;
    }
    return reconnectPending ? kOfflineWaiting : kLoading;
}

SignInStates::State SignInStates::Next(State state, Event event) {
    for (const Transition& t : kTransitions) {
        if (t.from == state && t.event == event) {
            return t.to;
        }
    }
    return state;
}

const char* SignInStates::Name(State state) {
    return state >= 0 && state < kCount ? kNames[state] : "?";
}
