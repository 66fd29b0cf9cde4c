// The store's bounded queue of byte buffers: producers take free buffers and queue them full, the
// consumer takes them in queue order. A stop wakes every waiter.
//
// It is not the platform's pool template because the store needs what that pool must not do: the
// worker drains the queued buffers without waiting even while stopped (TakeQueuedBuffers, so nothing
// queued is lost when the database closes) and reads the queue length, and free buffers come back in
// queue order. The buffers themselves are the common ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "win32/TBuffer.h"

namespace pellith {

using TBuffer = netcommon::TBuffer;

constexpr uint32_t kWaitForeverMs = 0xFFFFFFFFu;

class TBufferPool {
public:
    TBufferPool(int count, uint32_t bufferSize);
    virtual void Reset();
    virtual ~TBufferPool();

    TBufferPool(const TBufferPool&) = delete;
    TBufferPool& operator=(const TBufferPool&) = delete;

    // Null on time-out or while the pool is stopped; the stop wins over an available buffer.
    TBuffer* GetFreeBuffer(uint32_t timeoutMs);
    TBuffer* GetFullBuffer(uint32_t timeoutMs);
    void PutFreeBuffer(TBuffer* buffer);
    void PutFullBuffer(TBuffer* buffer);

    // Up to max of the oldest queued buffers without waiting, also while stopped: how the store
    // drains what is left in the queue into the database before that database closes.
    size_t TakeQueuedBuffers(TBuffer** out, size_t max);
    // Gives several buffers back under one hold of the lock.
    void PutFreeBuffers(TBuffer* const* buffers, size_t count);

    void SetStop();
    void ClearStop();
    bool IsStopped() const;
    int QueuedCount() const;

private:
    TBuffer* Get(std::deque<TBuffer*>& list, std::condition_variable& signal, uint32_t timeoutMs);
    void Put(std::deque<TBuffer*>& list, std::condition_variable& signal, TBuffer* buffer);

    mutable std::mutex mutex_;
    std::condition_variable freeSignal_;
    std::condition_variable fullSignal_;
    std::deque<TBuffer*> freeList_;
    std::deque<TBuffer*> fullList_;
    std::vector<std::unique_ptr<TBuffer>> allBuffers_;
    bool stopped_ = false;
};

}  // namespace pellith
