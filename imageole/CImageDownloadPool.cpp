/*
 * Runs downloads on short-lived threads that drain one queue, with one mutex guarding the queue,
 * the counters and the thread list. Enqueue joins workers that have ended, adds the job and starts
 * a thread when below the limit; Work takes jobs until none is left, then records its id for a
 * later join. Stop waits for the threads, while the destructor detaches them.
 */
#include "imageole/CImageDownloadPool.h"

#include <algorithm>
#include <system_error>

#include "win32/urlmon.h"

CImageDownloadPool& CImageDownloadPool::Instance() {
    static CImageDownloadPool pool;
    return pool;
}

CImageDownloadPool::~CImageDownloadPool() {
    std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->stopping = true;
    m_shared->queue.clear();
    // The library unloads only after Stop; this is the process ending, where a download may still run.
    for (std::thread& worker : m_workers) {
        worker.detach();
    }
}

bool CImageDownloadPool::Enqueue(Job job) {
    Shared& shared = *m_shared;
    std::vector<std::thread> left;
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(shared.lock);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // A worker cannot join itself, so it leaves its id in ended and the next Enqueue
            // collects its thread here.
            if (std::find(shared.ended.begin(), shared.ended.end(), it->get_id()) != shared.ended.end()) {
                left.push_back(std::move(*it));
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
        shared.ended.clear();
        // Makes the pool usable again after an earlier Stop.
        shared.stopping = false;
        if (shared.queue.size() < kMaxQueuedJobs) {
            shared.queue.push_back(std::move(job));
            if (shared.running < kMaxWorkers) {
                try {
                    m_workers.emplace_back([held = m_shared] { Work(*held); });
                    // The new worker first waits for the lock held here, so the count goes up
                    // before that worker can lower it.
                    ++shared.running;
                } catch (const std::system_error&) {
                    // No thread to be had: the job waits for the workers there are, if any.
                }
            }
            queued = shared.running > 0;
            if (!queued) {
                // The lock has been held since the push, so the last entry is still this job;
                // without a worker nobody would take it.
                shared.queue.pop_back();
            }
        }
    }
    // They have posted their last result and are on their way out.
    for (std::thread& worker : left) {
        worker.join();
    }
    return queued;
}

void CImageDownloadPool::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->stopping = true;
        m_shared->queue.clear();
        m_shared->ended.clear();
        workers.swap(m_workers);
    }
    // Joined outside the lock, because a worker needs it to leave its loop.
    for (std::thread& worker : workers) {
        worker.join();
    }
}

void CImageDownloadPool::Work(Shared& shared) {
    std::unique_lock<std::mutex> lock(shared.lock);
    while (!shared.stopping && !shared.queue.empty()) {
        Job job = std::move(shared.queue.front());
        shared.queue.pop_front();
        // The lock is free during the download, so other workers and Enqueue can go on meanwhile.
        lock.unlock();
        const HRESULT hr = URLDownloadToFileW(nullptr, job.address.c_str(), job.target.c_str(), 0, nullptr);
        PostMessageW(job.sink, job.message, static_cast<WPARAM>(job.id), SUCCEEDED(hr) ? 1 : 0);
        lock.lock();
    }
    // Done under the same lock as the empty-queue check, so Enqueue never counts a worker that has
    // already decided to leave.
    --shared.running;
    shared.ended.push_back(std::this_thread::get_id());
}
