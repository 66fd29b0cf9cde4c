// How many page calls one browser control carries out per second. A page that calls in a loop would
// otherwise open windows, start fetches and spawn the shell without end.
#pragma once

#include <windows.h>

class CBridgeCallBudget {
public:
    static constexpr DWORD kWindowMs = 1000;
    static constexpr int kCallsPerWindow = 20;

    // True when a call at this tick count is within the budget (and counts it).
    bool Take(DWORD nowMs);

private:
    DWORD m_windowStart = 0;
    int m_used = 0;
    bool m_started = false;
};
