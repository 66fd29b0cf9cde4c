/*
 * Checks kernel-style synchronisation objects, critical sections, interlocked arithmetic and
 * pointer probing through their Win32 calls. The object tests create their own events and
 * semaphores, drive them into a known state, then poll with a time-out of 0, which reports the
 * state without blocking but also consumes a unit or an auto-reset signal. The order of the polls
 * therefore matters. Where a second thread takes part it is joined before the objects it uses go
 * out of scope, and results it stores in plain variables are read only after that join.
 */
#include <windows.h>
#include "win32/handle_internal.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Closes a handle at the end of a test, so a failing assertion leaks nothing.
struct Handle {
    HANDLE h;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() {
        // NULL and INVALID_HANDLE_VALUE are the two values Win32 creators return on failure, so a
        // failed creation has nothing to close.
        if (h != NULL && h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    // Lets the wrapper go straight into API calls and HANDLE arrays. The value handed out is
    // borrowed: the wrapper still closes it at the end of its scope.
    operator HANDLE() const { return h; }
};

TEST(Win32Kernel, StopEventListedFirstWinsWithoutTakingTheSemaphore) {
    Handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle ready(CreateSemaphoreW(nullptr, 1, 10, nullptr));
    HANDLE both[] = {stop, ready};

    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);  // takes the one unit
    ASSERT_TRUE(ReleaseSemaphore(ready, 1, nullptr));
    ASSERT_TRUE(SetEvent(stop));
    // Both objects are signalled now, and a wait for one reports the lowest signalled index, 0. It
    // must touch nothing but that object, so the semaphore keeps its count of 1 for the check
    // after the reset.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // manual reset: stays set

    ASSERT_TRUE(ResetEvent(stop));
    EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0);  // the unit was kept
    EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_TIMEOUT);
}

TEST(Win32Kernel, WaitAllTakesEverythingOrNothing) {
    Handle autoEvent(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Handle semaphore(CreateSemaphoreW(nullptr, 0, 1, nullptr));
    HANDLE both[] = {autoEvent, semaphore};

    // The event is set but the semaphore has no unit, so a poll and a 20 ms wait both time out.
    // Neither may clear the event on the way: the wait after the release needs it still set.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 20), WAIT_TIMEOUT);
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, nullptr));
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    // Both were consumed together: the auto-reset event cleared, the semaphore lost its unit.
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

    // A wait-all that can be satisfied only when another thread signals the rest.
    ASSERT_TRUE(SetEvent(autoEvent));
    // The release may land before or after the wait starts. Either order works because a semaphore
    // keeps its unit until a wait takes it.
    std::thread signaller([&] { ReleaseSemaphore(semaphore, 1, nullptr); });
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
    signaller.join();
}

TEST(Win32Kernel, TimeOuts) {
    struct Case {
        DWORD timeout;
        bool signalLater;
        DWORD expected;
    };
    // The first two cases have no signal and must run out, one at once and one after 30 ms. The
    // last two show that a signal ends both an endless and a long finite wait.
    const Case cases[] = {
        {0, false, WAIT_TIMEOUT},
        {30, false, WAIT_TIMEOUT},
        {INFINITE, true, WAIT_OBJECT_0},
        {60000, true, WAIT_OBJECT_0},
    };
    for (const Case& c : cases) {
        Handle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        std::thread signaller;
        if (c.signalLater) {
            // The lambda uses this iteration's event by reference, so the join below has to come
            // before the event is closed at the end of the loop body.
            signaller = std::thread([&] { SetEvent(event); });
        }
        EXPECT_EQ(WaitForSingleObject(event, c.timeout), c.expected) << "time-out " << c.timeout;
        if (signaller.joinable()) {
            signaller.join();
        }
    }
}

TEST(Win32Kernel, SemaphoreRefusesToPassItsMaximum) {
    Handle semaphore(CreateSemaphoreW(nullptr, 1, 2, nullptr));
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);
    previous = -1;
    // Cleared first, so that the code read afterwards must come from the failing call.
    SetLastError(0);
    // The count is 2 of 2 here; one more would make 3, so the release is refused as a whole and
    // the count stays put.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TOO_MANY_POSTS);
    // Releasing zero units is a parameter error and not a successful no-op.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    // Still exactly two units.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);

    // Pairs of initial and maximum count: a negative start, a start above the maximum, and a
    // maximum that is not positive.
    const LONG bad[][2] = {{-1, 1}, {2, 1}, {0, 0}};
    for (const auto& counts : bad) {
        EXPECT_EQ(CreateSemaphoreW(nullptr, counts[0], counts[1], nullptr), (HANDLE)NULL);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    }
}

TEST(Win32Kernel, AutoResetEventReleasesExactlyOneWaiter) {
    constexpr int kWaiters = 6;
    Handle wake(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Handle quit(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&] {
            // Wake comes first so that a waiter finding both events set reports index 0 and is
            // counted. With quit first, an extra release could go unnoticed.
            HANDLE objects[] = {wake, quit};
            if (WaitForMultipleObjects(2, objects, FALSE, INFINITE) == WAIT_OBJECT_0) {
                ++woken;
            }
        });
    }
    // Some waiters may not be waiting yet. An auto-reset event stays set until one wait takes it,
    // so the signal is not lost.
    ASSERT_TRUE(SetEvent(wake));
    // The counter leaves 0 only after a waiter has consumed the wake signal. Setting quit then
    // lets the other five threads finish with index 1.
    while (woken.load() == 0) {
        std::this_thread::yield();
    }
    // A second waiter released by the same signal would still find the wake event first.
    ASSERT_TRUE(SetEvent(quit));
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(WaitForSingleObject(wake, 0), WAIT_TIMEOUT);
}

TEST(Win32Kernel, BadHandlesFailWithoutCrashing) {
    // The value is kept after closing to act as a stale handle. It is used again after another
    // event has been created, so the test also needs the value not to be reused straight away.
    HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    const HANDLE bad[] = {NULL, INVALID_HANDLE_VALUE, closed, (HANDLE)(uintptr_t)0x12345};
    for (HANDLE h : bad) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_FALSE(ReleaseSemaphore(h, 1, nullptr));
        EXPECT_FALSE(CloseHandle(h));
    }
    Handle ok(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    HANDLE mixed[] = {ok, closed};
    // One stale handle fails the whole call, even though the event at index 0 is already
    // signalled.
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
    HANDLE twice[] = {ok, ok};
    // A wait for all objects refuses the same handle listed twice.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, mixed, FALSE, 0), WAIT_FAILED);
    // The array holds two handles, so the count has to be rejected before the array is read that
    // far.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, mixed, FALSE, 0), WAIT_FAILED);
}

TEST(Win32Kernel, HandleClosedWhileAnotherThreadWaitsOnIt) {
    HANDLE doomed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Handle other(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> waiting{false};
    DWORD result = 0;
    std::thread waiter([&] {
        HANDLE objects[] = {doomed, other};
        // The wake-up test runs once the wait holds its objects, which is the moment to close one.
        result = win32::WaitForObjects(2, objects, false, INFINITE, [&] {
            waiting = true;
            return false;
        });
    });
    while (!waiting.load()) {
        std::this_thread::yield();
    }
    // Closing the handle must neither wake the waiter nor make its wait fail. The expected index 1
    // shows that the later signal on the other event ended it.
    ASSERT_TRUE(CloseHandle(doomed));
    ASSERT_TRUE(SetEvent(other));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
}

TEST(Win32Kernel, CriticalSectionIsRecursiveForItsOwnerOnly) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // The third entry by the same thread. The section becomes free after three matching leaves,
    // which are spread over the checks below.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    // Probes from a new thread, since the owner itself would succeed by recursion. A successful
    // probe leaves again at once, so it does not change the state, and the join makes the result
    // readable.
    auto otherThreadGetsIt = [&] {
        BOOL got = FALSE;
        std::thread([&] {
            got = TryEnterCriticalSection(&section);
            if (got) {
                LeaveCriticalSection(&section);
            }
        }).join();
        return got != FALSE;
    };
    EXPECT_FALSE(otherThreadGetsIt());
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_FALSE(otherThreadGetsIt());
    // Leaving from a thread that does not own it changes nothing.
    std::thread([&] { LeaveCriticalSection(&section); }).join();
    EXPECT_FALSE(otherThreadGetsIt());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(otherThreadGetsIt());

    // A blocked Enter goes on once the owner has left as often as it entered.
    EnterCriticalSection(&section);
    std::atomic<bool> entered{false};
    std::thread blocked([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    // This holds whether or not the thread has started yet, because the main thread still owns the
    // section.
    EXPECT_FALSE(entered.load());
    LeaveCriticalSection(&section);
    blocked.join();
    EXPECT_TRUE(entered.load());
    DeleteCriticalSection(&section);
}

TEST(Win32Kernel, InterlockedOperations) {
    // Increment and decrement return the new value, while the exchange, compare and add calls
    // return the old one: adding 10 to 1 returns 1 and leaves 11.
    LONG volatile value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);  // no match: unchanged
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 1);
    EXPECT_EQ(value, 11);
    int target = 0;
    PVOID volatile pointer = nullptr;
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &target), nullptr);
    EXPECT_EQ(pointer, &target);

    // Four threads adding 20000 each must reach 80000; a non-atomic increment could lose updates
    // and fall short.
    constexpr int kThreads = 4;
    constexpr int kIncrements = 20000;
    LONG volatile counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < kIncrements; ++j) {
                InterlockedIncrement(&counter);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, kThreads * kIncrements);
}

TEST(Win32Kernel, MemoryTestsFollowTheMemoryMap) {
    char stack[64] = {};
    // Static constant data, which the test expects to lie in memory mapped without write access:
    // readable, but refused by the write probe.
    static const char kReadOnly[] = "read only text";
    EXPECT_FALSE(IsBadReadPtr(stack, sizeof stack));
    EXPECT_FALSE(IsBadWritePtr(stack, sizeof stack));
    EXPECT_FALSE(IsBadReadPtr(kReadOnly, sizeof kReadOnly));
    EXPECT_TRUE(IsBadWritePtr(const_cast<char*>(kReadOnly), sizeof kReadOnly));
    EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
    // A length of zero covers no bytes, so even a null pointer passes.
    EXPECT_FALSE(IsBadReadPtr(nullptr, 0));

    const long page = sysconf(_SC_PAGESIZE);
    void* block = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    // The second page loses its access rights, giving a known boundary: a range of one page
    // passes, and one byte more fails.
    ASSERT_EQ(mprotect(static_cast<char*>(block) + page, page, PROT_NONE), 0);
    EXPECT_FALSE(IsBadWritePtr(block, page));
    EXPECT_TRUE(IsBadReadPtr(block, page + 1));  // runs into the inaccessible page
    munmap(block, 2 * page);
}

}  // namespace
