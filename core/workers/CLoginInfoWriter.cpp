/*
 * Queues real-name updates and lets one thread, started by the first of them, write them through
 * SQLite. m_lock guards the queue, the flags and the failure count; the thread releases it while
 * writing, so callers do not wait for the disk. m_wake announces work or stopping, m_done the end
 * of a write.
 */
#include "core/workers/CLoginInfoWriter.h"

#include <sqlite3.h>

#include "core/config/CLoginInfoDB.h"

CLoginInfoWriter& CLoginInfoWriter::Instance() {
    static CLoginInfoWriter writer;
    return writer;
}

CLoginInfoWriter::~CLoginInfoWriter() {
    {
        // The lock is released before the join, because Run needs it to finish the queue and
        // leave.
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CLoginInfoWriter::SetRealName(const std::string& path, int userId, const std::string& realName) {
    if (path.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        bool replaced = false;
        // A replaced job keeps its place in the queue. One already being written has left the
        // queue, so a newer name is queued behind it and lands last.
        for (Job& job : m_jobs) {
            if (job.path == path && job.userId == userId) {
                job.realName = realName;
                replaced = true;
            }
        }
        if (!replaced) {
            m_jobs.push_back(Job{path, userId, realName});
        }
        if (!m_thread.joinable()) {
            m_thread = std::thread(&CLoginInfoWriter::Run, this);
        }
    }
    m_wake.notify_one();
}

void CLoginInfoWriter::Flush() {
    std::unique_lock<std::mutex> hold(m_lock);
    // The queue alone is not enough: a job is taken off it before its write begins.
    m_done.wait(hold, [this] { return m_jobs.empty() && !m_writing; });
}

int CLoginInfoWriter::FailedWrites() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_failed;
}

void CLoginInfoWriter::Run() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            return;  // stopping with nothing left
        }
        const Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_writing = true;
        hold.unlock();
        const bool written = Write(job);
        hold.lock();
        m_writing = false;
        m_failed += written ? 0 : 1;
        m_done.notify_all();
    }
}

bool CLoginInfoWriter::Write(const Job& job) {
    // Only an existing file is written: the UI thread's connection made it and its table.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(job.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed too.
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyWaitMs);
    sqlite3_stmt* statement = nullptr;
    bool written = false;
    if (sqlite3_prepare_v2(db, CLoginInfoDB::kSetRealNameStatement, -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, job.realName.c_str(), int(job.realName.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, job.userId);
        // SQLITE_DONE says the statement ran to its end, not that a row was changed.
        written = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return written;
}
