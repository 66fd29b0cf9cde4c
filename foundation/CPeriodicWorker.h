// A worker that wakes once a period of the program's clock until it is stopped: the shape of the
// heartbeat and the idle listener. Starting resets the stop event and starts the thread; stopping sets
// it and waits for the thread, which ends at once however long its period.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/CStopWait.h"
#include "foundation/CThread.h"

class CPeriodicWorker : public CThread {
public:
    CPeriodicWorker(const wchar_t* name, uint64_t periodMs);

    void StartWorker();
    void StopWorker();

    unsigned Run() final;

    // Passes run since the object was built; tests wait on it after moving the clock.
    uint64_t PassCount() const { return m_passes.load(); }

protected:
    // One pass, on the worker thread, after each full period.
    virtual void OnPass() = 0;

private:
    CStopWait m_stop;
    const uint64_t m_periodMs;
    uint64_t m_nextPassMs = 0;
    std::atomic<uint64_t> m_passes{0};
};
