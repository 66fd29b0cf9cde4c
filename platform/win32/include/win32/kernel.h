// Kernel objects: events, semaphores, waits, critical sections, interlocked operations, CloseHandle.
//
// Every kernel object (event, semaphore, thread, file, find handle) lives in one reference-counted handle
// table, so closing a handle while another thread waits on it is safe: the wait keeps the object alive and
// later calls on the closed handle fail with ERROR_INVALID_HANDLE. Handle values are never reused.
// Time-outs run on the monotonic steady clock, not on the injectable program clock.
#pragma once

#include "win32/types.h"

#include <pthread.h>

#define WAIT_OBJECT_0 0x00000000u
// Only mutex objects are abandoned, and there are none here, so no wait returns WAIT_ABANDONED.
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

WIN32_API HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                              LPCWSTR lpName);
WIN32_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                              LPCSTR lpName);
WIN32_API BOOL SetEvent(HANDLE hEvent);
WIN32_API BOOL ResetEvent(HANDLE hEvent);

// Releasing past the maximum count fails with ERROR_TOO_MANY_POSTS and leaves the count unchanged.
WIN32_API HANDLE CreateSemaphoreW(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                                  LONG lMaximumCount, LPCWSTR lpName);
WIN32_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount,
                                  LONG lMaximumCount, LPCSTR lpName);
WIN32_API BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

WIN32_API DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// Wait-any: the lowest signalled index wins and only that object is consumed. Wait-all: all objects are
// taken at once or none is.
WIN32_API DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                                       DWORD dwMilliseconds);
WIN32_API BOOL CloseHandle(HANDLE hObject);

WIN32_API void Sleep(DWORD dwMilliseconds);

#define CreateEvent CreateEventW
#define CreateSemaphore CreateSemaphoreW

// A recursive lock: the owning thread may enter it again, and must leave it as often as it entered.
typedef struct _CRITICAL_SECTION {
    pthread_mutex_t Mutex;
    LONG RecursionCount;
    DWORD OwningThread;
    ULONG_PTR SpinCount;
    LONG Initialized;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

WIN32_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WIN32_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
WIN32_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WIN32_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WIN32_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WIN32_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Full-barrier atomic operations; each returns what Windows returns (the new value for increment and
// decrement, the old value for the others).
WIN32_API LONG InterlockedIncrement(LONG volatile* Addend);
WIN32_API LONG InterlockedDecrement(LONG volatile* Addend);
WIN32_API LONG InterlockedExchange(LONG volatile* Target, LONG Value);
WIN32_API LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comparand);
WIN32_API LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
WIN32_API LONGLONG InterlockedExchange64(LONGLONG volatile* Target, LONGLONG Value);
WIN32_API LONGLONG InterlockedCompareExchange64(LONGLONG volatile* Destination, LONGLONG Exchange,
                                                LONGLONG Comparand);
WIN32_API PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
WIN32_API PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange,
                                                  PVOID Comparand);

// Whether a block of memory cannot be read (written) in full, judged from the process's memory map; a
// NULL pointer with a non-zero size is bad, a size of 0 never is.
WIN32_API BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb);
WIN32_API BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb);
