// The writes of the saved-login database that nothing on the screen waits for (the real name stored
// when the organisation arrives), run by one worker thread with a connection of its own, so that the
// UI thread neither writes the file nor waits for its lock. Writes run in the order queued; a newer
// write of the same user's name replaces one still queued, so the queue stays small.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class CLoginInfoWriter {
public:
    // A write waits this long for a file another connection is writing, then counts as failed.
    static constexpr int kBusyWaitMs = 5000;

    static CLoginInfoWriter& Instance();

    CLoginInfoWriter() = default;
    // Finishes the queued writes.
    ~CLoginInfoWriter();
    CLoginInfoWriter(const CLoginInfoWriter&) = delete;
    CLoginInfoWriter& operator=(const CLoginInfoWriter&) = delete;

    // Queues: the real name of the saved login `userId` in the database file `path` (UTF-8).
    void SetRealName(const std::string& path, int userId, const std::string& realName);
    // Returns when every write queued before has been done.
    void Flush();
    // Writes that failed (file gone, locked past the wait, not a database) since the start.
    int FailedWrites();

private:
    struct Job {
        std::string path;
        int userId;
        std::string realName;
    };
    void Run();
    static bool Write(const Job& job);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    bool m_writing = false;
    bool m_stopping = false;
    int m_failed = 0;
    std::thread m_thread;
};
