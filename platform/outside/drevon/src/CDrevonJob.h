// One transfer on a thread of its own. It ends with one report to its window (unless it was stopped),
// and stopping waits for the thread, so after Stop no report of it arrives and nothing of it runs.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "CTransferProgress.h"

class CDrevonJob {
public:
    CDrevonJob(HWND window, int reportId, UINT endMessage)
        : m_window(window), m_reportId(reportId), m_endMessage(endMessage), m_progress(window, reportId) {}
    virtual ~CDrevonJob() = default;
    CDrevonJob(const CDrevonJob&) = delete;
    CDrevonJob& operator=(const CDrevonJob&) = delete;

    bool Start();
    // Idempotent; every owner calls it before deleting the job.
    void Stop();
    bool Started() const { return m_thread.joinable(); }
    // A receive's outcome, for its owner once the end report came.
    std::string ReceivedPath() const;
    int ReceiveError() const;

protected:
    // The transfer itself, on the job's thread; true on success.
    virtual bool Run() = 0;
    const std::atomic<bool>& Stopping() const { return m_stop; }
    CTransferProgress& Progress() { return m_progress; }
    void SetReceived(const std::string& path, int error);

    HWND m_window;
    int m_reportId;

private:
    UINT m_endMessage;
    CTransferProgress m_progress;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_outcomeLock;
    std::string m_receivedPath;
    int m_receiveError = 0;
};
