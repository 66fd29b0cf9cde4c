// Presence states (UserState) and the rule every online count and presence sort uses.
#pragma once

constexpr int kStateOnline = 0;
constexpr int kStateLeave = 1;
constexpr int kStateBusy = 2;
constexpr int kStateOffline = 3;

constexpr int kLoginModePc = 0;
constexpr int kLoginModeMac = 3;

// On line when either terminal is not off line.
inline bool IsPresenceOnline(int deskState, int mobileState) {
    return deskState != kStateOffline || mobileState != kStateOffline;
}

inline void ApplyLoginState(int loginMode, int userState, int& deskState, int& mobileState) {
    if (loginMode == kLoginModePc || loginMode == kLoginModeMac) {
        deskState = userState;
    } else {
        mobileState = userState;
    }
}
