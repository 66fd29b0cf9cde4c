// The store's scoped lock over its recursive store lock (the store's own copy of the common one).
#pragma once

#include <atomic>
#include <mutex>

namespace pellith {

// Recursive, as a critical section is: the worker's table creation enters it again while holding it.
// It counts the threads blocked on it, so the worker can step aside for a waiting caller between
// slices instead of taking the lock straight back.
class StoreLock {
public:
    void lock() {
        if (mutex_.try_lock()) {
            return;
        }
        ++waiting_;
        mutex_.lock();
        --waiting_;
    }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }
    int Waiting() const { return waiting_.load(); }

private:
    std::recursive_mutex mutex_;
    std::atomic<int> waiting_{0};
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
