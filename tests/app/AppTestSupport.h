// Shared by the app tests: waiting for a worker's result without sleeping, and a stopped clock.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

namespace apptest {

// True as soon as the condition holds; false when it still does not after the real time-out (the
// worker is stuck). The condition is checked between yields, never after a fixed sleep.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Stops the program's clock for the test and gives the real clock back afterwards.
struct ManualClock {
    explicit ManualClock(int64_t epochSeconds = 1700000000) { win32::clock::SetManual(epochSeconds); }
    ~ManualClock() { win32::clock::ResetToReal(); }
};

}  // namespace apptest
