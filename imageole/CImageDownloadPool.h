// The workers that download remote pictures and voice messages: a few threads and a bounded queue, so
// that a message naming thousands of addresses costs a few threads, not one per address. A worker posts
// its result (message, id, 1 on success) to the window the job names; it never touches an object. A
// worker ends when the queue is empty (the download library keeps per-thread state that only a thread's
// end gives back), and the next job starts one again.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

class CImageDownloadPool {
public:
    static constexpr size_t kMaxWorkers = 4;
    // More than any few messages can ask for at once; past it a download fails at once.
    static constexpr size_t kMaxQueuedJobs = 256;

    struct Job {
        HWND sink = nullptr;
        UINT message = 0;
        UINT_PTR id = 0;
        std::wstring address;
        std::wstring target;
    };

    static CImageDownloadPool& Instance();

    // Queues the job; false when the queue is full or no worker can be started (the caller reports
    // the download failed).
    bool Enqueue(Job job);
    // Ends the workers once their current jobs are done and drops what is still queued. Called when the
    // library may unload, when no job is left.
    void Stop();
    ~CImageDownloadPool();

private:
    // What the workers share; each holds it too, so a worker still inside a download when the process
    // ends never finds it gone.
    struct Shared {
        std::mutex lock;
        std::deque<Job> queue;
        size_t running = 0;
        std::vector<std::thread::id> ended;  // workers that have left and wait to be joined
        bool stopping = false;
    };

    CImageDownloadPool() = default;
    static void Work(Shared& shared);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::vector<std::thread> m_workers;  // under m_shared->lock
};
