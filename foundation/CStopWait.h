// The stop event of a periodic worker, with waits that follow the injectable clock.
//
// Kernel wait time-outs run on the real clock. A worker that must wake "every 55 s" of the program's
// clock therefore waits for its stop event and for a clock-change event together: with the real clock
// the wait is the plain timed wait; with a stopped test clock every Advance wakes the wait and the
// tick count decides whether the period is over.
#pragma once

#include <windows.h>

#include <cstdint>

class CStopWait {
public:
    CStopWait();
    ~CStopWait();

    // Before the worker starts: clears the stop event and starts hearing of clock changes.
    void Reset();
    // Asks the worker to end; its wait returns at once.
    void Stop();
    // After the worker has ended: stops hearing of clock changes.
    void Release();

    bool IsStopped() const;
    HANDLE StopEvent() const { return m_stopEvent; }

    // Waits until the tick count (GetTickCount64) reaches the deadline. False when stopped first.
    bool WaitUntil(uint64_t deadlineTickMs);
    // Waits the milliseconds of the program's clock. False when stopped first.
    bool Wait(uint64_t periodMs);

private:
    CStopWait(const CStopWait&) = delete;
    CStopWait& operator=(const CStopWait&) = delete;

    HANDLE m_stopEvent = nullptr;
    HANDLE m_clockChanged = nullptr;
    int m_clockListener = 0;
};
