// How long the client waits before the next reconnection after a failed one: the wait grows with the
// number of attempts made since the connection was lost, and never stops growing into give-up.
#pragma once

#include <windows.h>

class ReconnectBackoff {
public:
    struct Row {
        int maxAttempts;  // this row holds while attempts <= maxAttempts
        UINT delayMs;
    };
    // Rows in ascending order of attempts; the last row holds for every higher count.
    static const Row* Begin();
    static const Row* End();
    static UINT DelayForAttempts(int attempts);
};
