#include "foundation/CPeriodicWorker.h"

CPeriodicWorker::CPeriodicWorker(const wchar_t* name, uint64_t periodMs)
    : CThread(name), m_periodMs(periodMs) {}

void CPeriodicWorker::StartWorker() {
    m_stop.Reset();
    // Counted from here rather than from when the thread first runs, so that a clock moved right after
    // the start already counts.
    m_nextPassMs = GetTickCount64() + m_periodMs;
    Start();
}

void CPeriodicWorker::StopWorker() {
    m_stop.Stop();
    Join();
    m_stop.Release();
}

unsigned CPeriodicWorker::Run() {
    while (m_stop.WaitUntil(m_nextPassMs)) {
        OnPass();
        m_passes.fetch_add(1);
        m_nextPassMs = GetTickCount64() + m_periodMs;
    }
    return 0;
}
