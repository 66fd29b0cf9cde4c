// The store's scoped lock over its recursive store lock. It is not the platform's `CAutoMutex` over a
// critical section: the store lock also counts its waiters and the work they waited for, which the
// worker reads to step aside between slices, and the store links no platform library.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace pellith {

// Recursive, as a critical section is: the worker's table creation enters it again while holding it.
// It counts the threads that want it, so the worker can step aside for a waiting caller between
// slices instead of taking the lock straight back, and it keeps how much work a caller had to wait
// for at most (holders report their work with AddWork).
class StoreLock {
public:
    void lock() {
        // Counted before trying, so a holder that looks for waiters after releasing sees this one.
        ++waiting_;
        const uint64_t before = work_.load();
        if (!mutex_.try_lock()) {
            mutex_.lock();
            const uint64_t waited = work_.load() - before;
            if (waited > longestWait_.load()) {
                longestWait_ = waited;
            }
        }
        --waiting_;
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

    int Waiting() const { return waiting_.load(); }
    void AddWork(uint64_t amount) { work_ += amount; }
    uint64_t LongestWait() const { return longestWait_.load(); }
    void ResetLongestWait() { longestWait_ = 0; }

private:
    std::recursive_mutex mutex_;
    std::atomic<int> waiting_{0};
    std::atomic<uint64_t> work_{0};
    std::atomic<uint64_t> longestWait_{0};
};

class CAutoMutex {
public:
    explicit CAutoMutex(StoreLock* lock) : lock_(lock) {
        if (lock_) {
            lock_->lock();
        }
    }
    virtual ~CAutoMutex() {
        if (lock_) {
            lock_->unlock();
        }
    }
    CAutoMutex(const CAutoMutex&) = delete;
    CAutoMutex& operator=(const CAutoMutex&) = delete;

private:
    StoreLock* lock_;
};

}  // namespace pellith
