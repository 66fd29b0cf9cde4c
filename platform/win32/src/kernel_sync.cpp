// Events, semaphores, waits, CloseHandle, critical sections, interlocked operations and Sleep.
#include "win32/handle_internal.h"
#include "win32/kernel.h"
#include "win32/thread.h"

#include <chrono>
#include <thread>

namespace {

// An event is a flag that waits read and consume. Methods ending in Locked expect the caller to
// hold the lock on signal states, which is why ChangeEvent goes through ChangeSignalState.
class Event : public win32::KernelObject {
public:
    Event(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}
    bool IsWaitable() const override { return true; }
    bool IsSignalledLocked() const override { return signalled_; }
    // An auto-reset event is cleared by the wait it satisfies, so one SetEvent lets one wait
    // through. A manual-reset event stays set until ResetEvent.
    void ConsumeLocked() override {
        if (!manualReset_) {
            signalled_ = false;
        }
    }
    void SetLocked(bool signalled) { signalled_ = signalled; }

private:
    const bool manualReset_;
    bool signalled_;
};

// Signalled while units are left, and each satisfied wait takes one. The count stays between 0 and
// maximum_, which NewSemaphore checks at the start and ReleaseLocked keeps up.
class Semaphore : public win32::KernelObject {
public:
    Semaphore(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
    bool IsWaitable() const override { return true; }
    bool IsSignalledLocked() const override { return count_ > 0; }
    // Relies on being called only while signalled; otherwise the count would go below zero.
    void ConsumeLocked() override { --count_; }
    // False, with nothing changed, when the release would pass the maximum.
    bool ReleaseLocked(LONG units, LONG* previous) {
        // Compares with the room left instead of adding first, which could overflow LONG. With 3
        // of 5 in use as the count, releasing 2 is accepted and 3 is refused.
        if (units > maximum_ - count_) {
            return false;
        }
        *previous = count_;
        count_ += units;
        return true;
    }

private:
    LONG count_;
    const LONG maximum_;
};

HANDLE NewEvent(BOOL manualReset, BOOL initialState) {
    HANDLE handle =
        win32::RegisterHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
    // Clears any older error, since Win32 callers check for ERROR_ALREADY_EXISTS after a
    // successful create.
    SetLastError(ERROR_SUCCESS);
    return handle;
}

HANDLE NewSemaphore(LONG initialCount, LONG maximumCount) {
    // An initial count of zero is allowed and makes the first wait block; a maximum of zero is
    // not.
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    HANDLE handle = win32::RegisterHandle(std::make_shared<Semaphore>(initialCount, maximumCount));
    SetLastError(ERROR_SUCCESS);
    return handle;
}

// Shared by SetEvent and ResetEvent. The shared pointer keeps the event alive during the change
// even if another thread closes the handle.
BOOL ChangeEvent(HANDLE handle, bool signalled) {
    auto event = win32::LookupHandleAs<Event>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    win32::ChangeSignalState([&] { event->SetLocked(signalled); });
    return TRUE;
}

}  // namespace

// Names are not shared between processes here, so a named object is simply a new unnamed one.
WIN32_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR) {
    return NewEvent(bManualReset, bInitialState);
}

WIN32_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
    return NewEvent(bManualReset, bInitialState);
}

WIN32_API BOOL SetEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, true);
}

WIN32_API BOOL ResetEvent(HANDLE hEvent) {
    return ChangeEvent(hEvent, false);
}

WIN32_API HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCWSTR) {
    return NewSemaphore(lInitialCount, lMaximumCount);
}

WIN32_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCSTR) {
    return NewSemaphore(lInitialCount, lMaximumCount);
}

WIN32_API BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
    auto semaphore = win32::LookupHandleAs<Semaphore>(hSemaphore);
    if (!semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Checked here because ReleaseLocked tests only the upper limit and would let a negative
    // number lower the count.
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool released = false;
    LONG previous = 0;
    // The result and the previous count leave the callback through captured locals, so the
    // caller's pointer is written only after a successful release.
    win32::ChangeSignalState([&] { released = semaphore->ReleaseLocked(lReleaseCount, &previous); });
    if (!released) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (lpPreviousCount != nullptr) {
        *lpPreviousCount = previous;
    }
    return TRUE;
}

WIN32_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    return win32::WaitForObjects(1, &hHandle, false, dwMilliseconds, nullptr);
}

WIN32_API DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                       DWORD dwMilliseconds) {
    return win32::WaitForObjects(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds, nullptr);
}

WIN32_API BOOL CloseHandle(HANDLE hObject) {
    // The value GetCurrentThread returns is accepted without a look at the handle table.
    if (hObject == GetCurrentThread()) {
        return TRUE;
    }
    auto object = win32::LookupHandle(hObject);
    // Closing a permanent object reports success but leaves it registered, so its handle goes on
    // working.
    if (object && object->IsPermanent()) {
        return TRUE;
    }
    // Unregistering can still fail after the lookup if another thread closed the handle in
    // between; both cases give the same error.
    if (!object || !win32::UnregisterHandle(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

WIN32_API void Sleep(DWORD dwMilliseconds) {
    // Zero gives up the rest of the time slice without a timed sleep.
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    // INFINITE is the largest DWORD and would otherwise be taken as a sleep of about 49.7 days,
    // after which the call would return.
    if (dwMilliseconds == INFINITE) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(24));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// A magic value marks an initialised section, so that leaving one that was never set up is harmless.
static constexpr LONG kSectionInitialized = 0x43534543;

WIN32_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                     DWORD dwSpinCount) {
    if (lpCriticalSection == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A Win32 critical section may be entered again by its owner, which a default mutex does not
    // promise.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&lpCriticalSection->Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    lpCriticalSection->RecursionCount = 0;
    lpCriticalSection->OwningThread = 0;
    lpCriticalSection->SpinCount = dwSpinCount;
    // Set last, once the mutex and the other fields are ready, because the functions below use the
    // section only if they find this mark.
    lpCriticalSection->Initialized = kSectionInitialized;
    return TRUE;
}

WIN32_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    InitializeCriticalSectionAndSpinCount(lpCriticalSection, 0);
}

WIN32_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr || lpCriticalSection->Initialized != kSectionInitialized) {
        return;
    }
    // The mark goes first, so later calls on the section return early instead of using a destroyed
    // mutex.
    lpCriticalSection->Initialized = 0;
    pthread_mutex_destroy(&lpCriticalSection->Mutex);
}

WIN32_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr || lpCriticalSection->Initialized != kSectionInitialized) {
        return;
    }
    pthread_mutex_lock(&lpCriticalSection->Mutex);
    // Written only while the mutex is held. Relaxed order is enough because a thread compares the
    // owner with its own id, and only that thread ever stores that id.
    __atomic_store_n(&lpCriticalSection->OwningThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
    ++lpCriticalSection->RecursionCount;
}

WIN32_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection == nullptr || lpCriticalSection->Initialized != kSectionInitialized) {
        return FALSE;
    }
    // The owner can enter again this way too, as the mutex is recursive. On failure neither owner
    // nor count is touched.
    if (pthread_mutex_trylock(&lpCriticalSection->Mutex) != 0) {
        return FALSE;
    }
    __atomic_store_n(&lpCriticalSection->OwningThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
    ++lpCriticalSection->RecursionCount;
    return TRUE;
}

WIN32_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    // Other threads may read the owner while the owner changes it; only the owner touches the count.
    if (lpCriticalSection == nullptr || lpCriticalSection->Initialized != kSectionInitialized ||
        __atomic_load_n(&lpCriticalSection->OwningThread, __ATOMIC_RELAXED) != GetCurrentThreadId() ||
        lpCriticalSection->RecursionCount <= 0) {
        return;
    }
    // The owner is cleared only by the outermost leave, and before the unlock; afterwards it could
    // wipe out the id of the next thread. After two enters, the first leave takes the count to 1
    // and keeps the owner.
    if (--lpCriticalSection->RecursionCount == 0) {
        __atomic_store_n(&lpCriticalSection->OwningThread, 0u, __ATOMIC_RELAXED);
    }
    // Done at every level, since a recursive mutex needs one unlock for each lock.
    pthread_mutex_unlock(&lpCriticalSection->Mutex);
}

// Returns the new value, as InterlockedDecrement does, while InterlockedExchangeAdd returns the
// old one.
WIN32_API LONG InterlockedIncrement(LONG volatile* Addend) {
    return __atomic_add_fetch(Addend, 1, __ATOMIC_SEQ_CST);
}

WIN32_API LONG InterlockedDecrement(LONG volatile* Addend) {
    return __atomic_sub_fetch(Addend, 1, __ATOMIC_SEQ_CST);
}

WIN32_API LONG InterlockedExchange(LONG volatile* Target, LONG Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

WIN32_API LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comparand) {
    // On a mismatch the builtin writes the value it found into Comparand, and on a match the two
    // are equal already, so Comparand ends up as the old value either way. With 5 stored and 3
    // expected, nothing is written and 5 is returned.
    __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;
}

WIN32_API LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value) {
    // Fetches before adding: 10 with a Value of 5 returns 10 and stores 15.
    return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}

WIN32_API LONGLONG InterlockedExchange64(LONGLONG volatile* Target, LONGLONG Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

WIN32_API LONGLONG InterlockedCompareExchange64(LONGLONG volatile* Destination, LONGLONG Exchange,
                                                LONGLONG Comparand) {
    // Gives back the old value through Comparand, as the 32-bit version does; the caller knows the
    // exchange happened if the result equals what it passed.
    __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;
}

WIN32_API PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value) {
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

WIN32_API PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange,
                                                  PVOID Comparand) {
    // The comparison is of addresses only, not of what they point to.
    __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return Comparand;
}
