// The states of a signed-in period as the main window's flags spell them, and the events that move
// between them. The main window keeps the flags; this table says which flags each state has and where
// each event leads, so both the window and its tests read the same rules.
#pragma once

class SignInStates {
public:
    enum State {
        kLoginIdle,
        kSigningIn,
        kLoading,
        kSignedIn,
        kReconnecting,
        kOfflineWaiting,
        kCount,
    };
    enum Event {
        kLoginClick,          // login click or timer 1001
        kResultOk,            // 1124 success
        kResultFailed,        // 1124 failure, any code but "refused"
        kResultRefused,       // 1124 failure with code 4
        kOrganisationLoaded,  // EnterMainPanel (1004)
        kConnectionLost,      // 1125 with 0
        kKicked,              // 1125 with 1: a forced logout
        kReconnectNow,        // timer 1005 or online chosen while off line
        kLogout,
    };
    struct Flags {
        bool signedIn;
        bool onLoginPage;
        bool signInRunning;
    };

    static Flags FlagsOf(State state);
    // The state the flags spell; off line and loading share their flags and are told apart by whether
    // a reconnection is pending (timer 1005 or a refused reconnection).
    static State FromFlags(const Flags& flags, bool reconnectPending);
    // Where an event leads; an event that does not apply leaves the state as it is.
    static State Next(State state, Event event);
    static const char* Name(State state);
};
