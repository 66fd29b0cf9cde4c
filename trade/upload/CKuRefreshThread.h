// The stock auto-refresh worker: once a minute of the program's clock it looks at the synchronised time
// and sends the stock refresh request (1608) when its schedule is due. Its schedule is set before it
// starts and does not change while it runs.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/CStopWait.h"
#include "foundation/CThread.h"
#include "recordstore/RecordTypes.h"
#include "trade/upload/CKuRefreshSchedule.h"

class CKuRefreshThread : public CThread {
public:
    static constexpr DWORD kTickPeriodMs = 60000;

    CKuRefreshThread();
    ~CKuRefreshThread() override;

    void SetConfig(const st_AutoRefresh& schedule);
    void StartWorker();
    void StopWorker();

    unsigned Run() override;

private:
    CStopWait m_wait;
    CRITICAL_SECTION m_lock;
    st_AutoRefresh m_schedule;
    uint64_t m_nextTickMs = 0;
};
