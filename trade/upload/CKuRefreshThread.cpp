/*
 * Runs the refresh schedule on its own thread, waiting for one tick after another until it is
 * stopped. SetConfig has to precede StartWorker, because Run copies the schedule once when it
 * begins.
 */
#include "trade/upload/CKuRefreshThread.h"

#include "core/wire/COperatorApp.h"
#include "core/workers/CTimeSync.h"
#include "win32/CAutoMutex.h"

CKuRefreshThread::CKuRefreshThread() : CThread(L"KuRefresh") {
    InitializeCriticalSection(&m_lock);
}

CKuRefreshThread::~CKuRefreshThread() {
    // The worker must have ended before the lock it takes in Run is deleted.
    if (GetHandle() != nullptr)
        StopWorker();
    DeleteCriticalSection(&m_lock);
}

void CKuRefreshThread::SetConfig(const st_AutoRefresh& schedule) {
    CAutoMutex guard(&m_lock);
    m_schedule = schedule;
}

void CKuRefreshThread::StartWorker() {
    m_wait.Reset();
    // Counted before the thread exists, so a clock moved right after the start already counts.
    m_nextTickMs = GetTickCount64() + kTickPeriodMs;
    Start();
}

void CKuRefreshThread::StopWorker() {
    m_wait.Stop();
    Join();
    m_wait.Release();
}

unsigned CKuRefreshThread::Run() {
    st_AutoRefresh schedule;
    {
        CAutoMutex guard(&m_lock);
        schedule = m_schedule;
    }
    CKuRefreshSchedule due(schedule);
    while (m_wait.WaitUntil(m_nextTickMs)) {
        // Counted from the previous deadline, not from now, so late wakes do not add up.
        m_nextTickMs += kTickPeriodMs;
        // A switched-off schedule keeps ticking but checks nothing.
        if (schedule.IsRun == 0)
            continue;
        if (due.Check(CTimeSync::Instance().Now()))
            COperatorApp::Instance().SendIcKuRefreshRequest();
    }
    return 0;
}
