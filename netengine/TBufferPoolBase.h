// The bounded producer-consumer queue over a fixed set of buffers, shared by the engine's pool and the
// program's own build of it (they differ only in their buffer type and the names of the stop calls).
// Producers block while every buffer is queued, which is the only flow control between threads; one
// manual-reset stop event wakes every waiter at once and beats a ready buffer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <list>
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
        InitializeCriticalSection(&freeLock);
        InitializeCriticalSection(&fullLock);
        LONG maximum = count > 0 ? count : 1;
        stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        fullCount = CreateSemaphoreW(nullptr, 0, maximum, nullptr);
        freeCount = CreateSemaphoreW(nullptr, static_cast<LONG>(freeList.size()), maximum, nullptr);
    }

    // Moves every queued buffer back to the free side; buffers held by threads are not touched and the
    // stop event is left as it is.
    virtual void Reset() {
        EnterCriticalSection(&fullLock);
        EnterCriticalSection(&freeLock);
        while (!fullList.empty() && WaitForSingleObject(fullCount, 0) == WAIT_OBJECT_0) {
            freeList.push_back(fullList.front());
            fullList.pop_front();
            ReleaseSemaphore(freeCount, 1, nullptr);
        }
        LeaveCriticalSection(&freeLock);
        LeaveCriticalSection(&fullLock);
    }

    virtual ~TBufferPoolBase() {
        SetEvent(stopEvent);
        EnterCriticalSection(&fullLock);
        fullList.clear();
        LeaveCriticalSection(&fullLock);
        EnterCriticalSection(&freeLock);
        freeList.clear();
        LeaveCriticalSection(&freeLock);
        for (Buffer* buffer : allBuffers) {
            delete buffer;
        }
        allBuffers.clear();
        CloseHandle(stopEvent);
        CloseHandle(fullCount);
        CloseHandle(freeCount);
        DeleteCriticalSection(&freeLock);
        DeleteCriticalSection(&fullLock);
    }

    TBufferPoolBase(const TBufferPoolBase&) = delete;
    TBufferPoolBase& operator=(const TBufferPoolBase&) = delete;

    // Time-outs in milliseconds; INFINITE and 0 (poll) are both used. Null on stop or time-out.
    Buffer* GetFreeBuffer(DWORD timeoutMs) { return Take(freeCount, &freeLock, &freeList, timeoutMs); }
    Buffer* GetFullBuffer(DWORD timeoutMs) { return Take(fullCount, &fullLock, &fullList, timeoutMs); }
    void PutFullBuffer(Buffer* buffer) { Give(buffer, fullCount, &fullLock, &fullList); }
    void PutFreeBuffer(Buffer* buffer) { Give(buffer, freeCount, &freeLock, &freeList); }

    int GetCount() const { return count; }

protected:
    BOOL SignalStop() { return SetEvent(stopEvent); }
    BOOL ClearStopSignal() { return ResetEvent(stopEvent); }

private:
    Buffer* Take(HANDLE semaphore, CRITICAL_SECTION* lock, std::list<Buffer*>* list, DWORD timeoutMs) {
        // The stop event is listed first so that it wins over a ready buffer without consuming its unit.
        HANDLE objects[2] = {stopEvent, semaphore};
        if (WaitForMultipleObjects(2, objects, FALSE, timeoutMs) != WAIT_OBJECT_0 + 1) {
            return nullptr;
        }
        EnterCriticalSection(lock);
        Buffer* buffer = nullptr;
        if (!list->empty()) {
            buffer = list->front();
            list->pop_front();
        }
        LeaveCriticalSection(lock);
        return buffer;
    }

    static void Give(Buffer* buffer, HANDLE semaphore, CRITICAL_SECTION* lock, std::list<Buffer*>* list) {
        if (buffer == nullptr) {
            return;
        }
        EnterCriticalSection(lock);
        list->push_back(buffer);
        LeaveCriticalSection(lock);
        ReleaseSemaphore(semaphore, 1, nullptr);
    }

    int count;
    uint32_t bufferSize;
    CRITICAL_SECTION freeLock;
    CRITICAL_SECTION fullLock;
    std::list<Buffer*> fullList;
    std::list<Buffer*> freeList;
    std::list<Buffer*> allBuffers;
    HANDLE fullCount;
    HANDLE freeCount;
    HANDLE stopEvent;
};

}  // namespace netcommon
