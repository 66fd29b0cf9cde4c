// The store's scoped lock over its recursive store lock (the store's own copy of the common one).
#pragma once

#include <mutex>

namespace pellith {

// Recursive, as a critical section is: the worker's table creation enters it again while holding it.
using StoreLock = std::recursive_mutex;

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
