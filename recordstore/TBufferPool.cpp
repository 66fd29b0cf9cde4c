/*
 * Moves buffers round a cycle: a producer gets a free one, fills it and puts it in the full list,
 * and the consumer gets it there and puts it back as free. The two lists hold plain pointers,
 * while allBuffers_ owns the buffers for the pool's whole life. One mutex guards both lists and
 * the stop flag, and each list has its own signal.
 */
#include "recordstore/TBufferPool.h"

#include <chrono>
#include <new>

namespace pellith {

TBufferPool::TBufferPool(int count, uint32_t bufferSize) {
    for (int i = 0; i < count; ++i) {
        // A buffer object that cannot be allocated is skipped, so the pool may hold fewer than
        // count.
        std::unique_ptr<TBuffer> buffer(new (std::nothrow) TBuffer(bufferSize));
        if (buffer) {
            freeList_.push_back(buffer.get());
            allBuffers_.push_back(std::move(buffer));
        }
    }
}

TBufferPool::~TBufferPool() {
    // SetStop takes the mutex itself, so it must run before the lock below; std::mutex is not
    // recursive.
    SetStop();
    std::lock_guard<std::mutex> lock(mutex_);
    fullList_.clear();
    freeList_.clear();
}

// Queued content is given up; buffers held by callers and the stop flag are left alone.
void TBufferPool::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    while (!fullList_.empty()) {
        freeList_.push_back(fullList_.front());
        fullList_.pop_front();
        freeSignal_.notify_one();
    }
}

TBuffer* TBufferPool::Get(std::deque<TBuffer*>& list, std::condition_variable& signal, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Checked before sleeping and after each wake-up, so an earlier put is noticed and a spurious
    // wake-up goes back to waiting.
    auto ready = [&] { return stopped_ || !list.empty(); };
    if (timeoutMs == kWaitForeverMs) {
        signal.wait(lock, ready);
    } else {
        signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    if (stopped_ || list.empty()) {
        return nullptr;
    }
    TBuffer* buffer = list.front();
    list.pop_front();
    return buffer;
}

void TBufferPool::Put(std::deque<TBuffer*>& list, std::condition_variable& signal, TBuffer* buffer) {
    if (!buffer) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        list.push_back(buffer);
    }
    signal.notify_one();
}

TBuffer* TBufferPool::GetFreeBuffer(uint32_t timeoutMs) {
    return Get(freeList_, freeSignal_, timeoutMs);
}
TBuffer* TBufferPool::GetFullBuffer(uint32_t timeoutMs) {
    return Get(fullList_, fullSignal_, timeoutMs);
}
void TBufferPool::PutFreeBuffer(TBuffer* buffer) {
    Put(freeList_, freeSignal_, buffer);
}
void TBufferPool::PutFullBuffer(TBuffer* buffer) {
    Put(fullList_, fullSignal_, buffer);
}

size_t TBufferPool::TakeQueuedBuffers(TBuffer** out, size_t max) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t taken = 0;
    for (; taken < max && !fullList_.empty(); ++taken) {
        out[taken] = fullList_.front();
        fullList_.pop_front();
    }
    return taken;
}

void TBufferPool::PutFreeBuffers(TBuffer* const* buffers, size_t count) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < count; ++i) {
            if (buffers[i]) {
                freeList_.push_back(buffers[i]);
            }
        }
    }
    // Several waiters may now be served; those that find the list empty again keep waiting.
    freeSignal_.notify_all();
}

void TBufferPool::SetStop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, or a waiter that has just tested the flag could miss the signal and
        // sleep on.
        stopped_ = true;
    }
    freeSignal_.notify_all();
    fullSignal_.notify_all();
}

void TBufferPool::ClearStop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = false;
}

bool TBufferPool::IsStopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

int TBufferPool::QueuedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(fullList_.size());
}

}  // namespace pellith
