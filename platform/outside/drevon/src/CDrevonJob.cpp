/*
 * Runs a job's transfer on its own thread and posts the result to the window unless a stop was
 * asked for; the received path and error cross threads under one lock.
 */
#include "CDrevonJob.h"

bool CDrevonJob::Start() {
    // A finished thread stays joinable until Stop, and m_stop is never cleared, so a job starts at
    // most once.
    if (m_thread.joinable() || m_stop.load()) {
        return false;
    }
    m_thread = std::thread([this] {
        const bool ok = Run();
        if (!m_stop.load()) {
            PostMessageW(m_window, m_endMessage, ok ? 1 : 0, m_reportId);
        }
    });
    return true;
}

void CDrevonJob::Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string CDrevonJob::ReceivedPath() const {
    std::lock_guard<std::mutex> lock(m_outcomeLock);
    return m_receivedPath;
}

int CDrevonJob::ReceiveError() const {
    std::lock_guard<std::mutex> lock(m_outcomeLock);
    return m_receiveError;
}

void CDrevonJob::SetReceived(const std::string& path, int error) {
    std::lock_guard<std::mutex> lock(m_outcomeLock);
    m_receivedPath = path;
    m_receiveError = error;
}
