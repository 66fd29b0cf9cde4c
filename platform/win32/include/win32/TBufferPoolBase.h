// The bounded producer-consumer queue over a fixed set of buffers, shared by the engine's pool and the
// program's own build of it (they differ only in their buffer type and the names of the stop calls).
// Producers block while every buffer is queued, which is the only flow control between threads; a stop
// wakes every waiter at once and beats a ready buffer.
//
// The pool keeps its own lock and signals: every frame passes through it twice, and the process-wide
// lock of the kernel-object stand-ins (semaphores, events, waits on several objects) would make the
// receive thread, the owner's thread and every other waiter of the process queue behind each other.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <new>

namespace netcommon {

template <class Buffer>
class TBufferPoolBase {
public:
    TBufferPoolBase(int count, uint32_t bufferSize) : count(count), bufferSize(bufferSize) {
        for (int i = 0; i < count; ++i) {
            Buffer* buffer = new (std::nothrow) Buffer(bufferSize);
            if (buffer == nullptr) {
                continue;  // left out; the free count starts at the buffers actually made
            }
            allBuffers.push_back(buffer);
            freeList.push_back(buffer);
        }
    }

    // Moves every queued buffer back to the free side; buffers held by threads are not touched and the
    // stop is left as it is.
    virtual void Reset() {
        {
            std::lock_guard<std::mutex> hold(lock);
            while (!fullList.empty()) {
                freeList.push_back(fullList.front());
                fullList.pop_front();
            }
        }
        freeSignal.notify_all();
    }

    virtual ~TBufferPoolBase() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopped = true;
            fullList.clear();
            freeList.clear();
        }
        freeSignal.notify_all();
        fullSignal.notify_all();
        for (Buffer* buffer : allBuffers) {
            delete buffer;
        }
        allBuffers.clear();
    }

    TBufferPoolBase(const TBufferPoolBase&) = delete;
    TBufferPoolBase& operator=(const TBufferPoolBase&) = delete;

    // Time-outs in milliseconds; INFINITE and 0 (poll) are both used. Null on stop or time-out.
    // Free buffers come back last in, first out: the one freed last is still in the cache, and steady
    // traffic keeps reusing a few buffers instead of walking through all of them.
    Buffer* GetFreeBuffer(DWORD timeoutMs) { return Take(freeList, freeSignal, timeoutMs, false); }
    Buffer* GetFullBuffer(DWORD timeoutMs) { return Take(fullList, fullSignal, timeoutMs, true); }
    void PutFullBuffer(Buffer* buffer) { Give(buffer, fullList, fullSignal); }
    void PutFreeBuffer(Buffer* buffer) { Give(buffer, freeList, freeSignal); }

    // Gives several buffers back at once, waking their waiters once.
    void PutFreeBuffers(Buffer* const* buffers, int n) {
        if (n <= 0) {
            return;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            for (int i = 0; i < n; ++i) {
                if (buffers[i] != nullptr) {
                    freeList.push_back(buffers[i]);
                }
            }
        }
        freeSignal.notify_all();
    }

    int GetCount() const { return count; }

    // Whether any buffer is queued full; a snapshot, for a consumer deciding whether to come back.
    bool HasFullBuffers() {
        std::lock_guard<std::mutex> hold(lock);
        return !fullList.empty();
    }

protected:
    BOOL SignalStop() {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopped = true;
        }
        freeSignal.notify_all();
        fullSignal.notify_all();
        return TRUE;
    }
    BOOL ClearStopSignal() {
        std::lock_guard<std::mutex> hold(lock);
        stopped = false;
        return TRUE;
    }

private:
    Buffer* Take(std::deque<Buffer*>& list, std::condition_variable& signal, DWORD timeoutMs, bool oldest) {
        std::unique_lock<std::mutex> hold(lock);
        auto ready = [&] { return stopped || !list.empty(); };
        if (timeoutMs == 0) {
            if (!ready()) {
                return nullptr;
            }
        } else if (timeoutMs == INFINITE) {
            signal.wait(hold, ready);
        } else if (!signal.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready)) {
            return nullptr;
        }
        if (stopped) {
            return nullptr;
        }
        Buffer* buffer = oldest ? list.front() : list.back();
        if (oldest) {
            list.pop_front();
        } else {
            list.pop_back();
        }
        return buffer;
    }

    void Give(Buffer* buffer, std::deque<Buffer*>& list, std::condition_variable& signal) {
        if (buffer == nullptr) {
            return;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            list.push_back(buffer);
        }
        signal.notify_one();
    }

    int count;
    uint32_t bufferSize;
    std::mutex lock;
    std::condition_variable freeSignal;
    std::condition_variable fullSignal;
    std::deque<Buffer*> fullList;
    std::deque<Buffer*> freeList;
    std::list<Buffer*> allBuffers;
    bool stopped = false;
};

}  // namespace netcommon
