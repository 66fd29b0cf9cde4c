// The shake of a window that wants attention (a received shake, a due reminder): four passes of eight
// small moves around the window's corner, stepped on a timer of the window so it keeps painting and
// answering while it shakes. UI thread only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

class CWindowShake {
public:
    static constexpr UINT kStepMs = 12;
    static constexpr int kPasses = 4;

    struct Move {
        int dx;
        int dy;
        bool pauseAfter;  // a step of kStepMs follows; else the next move comes at once
    };
    // The moves, relative to the window's corner when the shake starts, for all passes.
    static const std::vector<Move>& Path();

    // Starts (or restarts from the first move) the shake of the window on its timer `timerId`.
    void Start(HWND hwnd, UINT_PTR timerId);
    // The timer's tick: the next moves up to a pause; the timer stops after the last move.
    void Step(HWND hwnd, UINT_PTR timerId);
    bool IsShaking() const { return m_shaking; }

private:
    POINT m_origin{};
    size_t m_step = 0;
    bool m_shaking = false;
};
