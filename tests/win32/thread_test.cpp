/*
 * Checks the life of threads made with _beginthreadex and CreateThread: waiting, exit codes, ids,
 * suspension, termination and priorities. Most of the tests run one worker that reports in through
 * a shared gate and then waits for its event, which lets the test decide whether the thread is
 * still running when a call is made. Two further workers end themselves early from inside a call.
 * A gate has to outlive the thread using it, so a test waits for the thread before its local gate
 * goes away.
 */
#include <windows.h>
#include <process.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

struct Gate {
    // Manual reset and initially unset: once set it stays open, so a test may set it before the
    // thread reaches its wait.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Atomic because the test reads the counter while the thread may be writing it.
    std::atomic<int> runs{0};
    std::atomic<DWORD> seenId{0};
    ~Gate() { CloseHandle(release); }
};

// The id is stored before the counter rises, so a reader who sees a non-zero count can also rely
// on seenId. The 7 serves as a recognisable exit code.
unsigned __stdcall WaitThenReturnSeven(void* argument) {
    auto* gate = static_cast<Gate*>(argument);
    gate->seenId = GetCurrentThreadId();
    ++gate->runs;
    WaitForSingleObject(gate->release, INFINITE);
    return 7;
}

TEST(Win32Thread, HandleIsSignalledAndExitCodeSetWhenTheThreadEnds) {
    Gate gate;
    unsigned id = 0;
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitThenReturnSeven, &gate, 0, &id));
    ASSERT_NE(thread, (HANDLE)NULL);
    EXPECT_NE(id, 0u);
    DWORD code = 0;
    // The gate is still closed, so the thread cannot have ended and a zero wait has to time out,
    // however the threads are scheduled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    SetEvent(gate.release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(gate.seenId.load(), id);
    EXPECT_EQ(GetThreadId(thread), id);
    EXPECT_TRUE(CloseHandle(thread));
    // The handle was closed one line up, so the query has to fail and leave an invalid-handle
    // error.
    EXPECT_FALSE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

// Records that its destructor ran, which shows whether the stack was unwound.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

// A plain bool: the thread writes it, and the test reads it after waiting for that thread.
bool g_unwound = false;

// _endthreadex does not return, so flag is destroyed only if ending the thread unwinds this frame.
void EndFromDeepInside(unsigned code) {
    Flag flag{&g_unwound};
    _endthreadex(code);
}

unsigned __stdcall EndsEarly(void*) {
    EndFromDeepInside(5);
    // Would become the exit code if the call above came back; the test expects 5 instead.
    return 99;
}

DWORD WINAPI ExitsThroughExitThread(LPVOID) {
    ExitThread(9);
    return 98;
}

// Ends one thread through each of the two calls and checks that the code passed, not the
// function's return value, is kept.
TEST(Win32Thread, EndingEarlyUnwindsAndKeepsTheCode) {
    g_unwound = false;
    HANDLE first = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndsEarly, nullptr, 0, nullptr));
    DWORD id = 0;
    HANDLE second = CreateThread(nullptr, 0, ExitsThroughExitThread, nullptr, 0, &id);
    ASSERT_NE(first, (HANDLE)NULL);
    ASSERT_NE(second, (HANDLE)NULL);
    HANDLE both[] = {first, second};
    // TRUE waits for both threads, so the exit codes and g_unwound are final when they are read.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(first, &code);
    EXPECT_EQ(code, 5u);
    GetExitCodeThread(second, &code);
    EXPECT_EQ(code, 9u);
    EXPECT_TRUE(g_unwound);
    CloseHandle(first);
    CloseHandle(second);
}

TEST(Win32Thread, IdsAreUniqueAndStable) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    std::set<DWORD> ids{mine};
    for (int i = 0; i < 4; ++i) {
        Gate gate;
        // The gate is open before the thread starts, so the thread runs straight through.
        SetEvent(gate.release);
        unsigned id = 0;
        HANDLE thread =
            reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitThenReturnSeven, &gate, 0, &id));
        // The wait also protects the gate, which is destroyed at the end of this pass.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        // insert reports false for a value already present. The threads run one after another, so
        // this also catches an id being reused after its thread has ended.
        EXPECT_TRUE(ids.insert(id).second) << id;
    }
    EXPECT_EQ(GetCurrentProcessId(), (DWORD)getpid());
}

TEST(Win32Thread, SuspendedThreadStartsOnResumeOrNeverIfTerminated) {
    Gate gate;
    // With the gate open, suspension is the one thing that keeps the thread from running.
    SetEvent(gate.release);
    HANDLE thread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, WaitThenReturnSeven, &gate, CREATE_SUSPENDED, nullptr));
    ASSERT_NE(thread, (HANDLE)NULL);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_EQ(SuspendThread(thread), 1u);  // allowed before it starts: count 1 -> 2
    // Both calls return the count before the change: this one takes it from 2 to 1, so the thread
    // still has not run. The next returns 1, brings it to 0 and lets the thread start.
    EXPECT_EQ(ResumeThread(thread), 2u);
    EXPECT_EQ(gate.runs.load(), 0);
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(gate.runs.load(), 1);
    EXPECT_EQ(ResumeThread(thread), 0u);
    CloseHandle(thread);

    // This gate is never set: had the thread started, it would wait there for good and so would
    // the test.
    Gate never;
    HANDLE doomed = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, WaitThenReturnSeven, &never, CREATE_SUSPENDED, nullptr));
    EXPECT_TRUE(TerminateThread(doomed, 3));
    EXPECT_EQ(WaitForSingleObject(doomed, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(doomed, &code);
    // The code comes from TerminateThread, as the thread function did not run.
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(never.runs.load(), 0);
    CloseHandle(doomed);
}

TEST(Win32Thread, RunningThreadsCannotBeSuspendedOrKilled) {
    Gate gate;
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitThenReturnSeven, &gate, 0, nullptr));
    // A thread that has not started can be suspended or terminated, so the test waits until this
    // one has surely begun.
    while (gate.runs.load() == 0) {
        std::this_thread::yield();
    }
    EXPECT_EQ(SuspendThread(thread), (DWORD)-1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(TerminateThread(thread, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_EQ(ResumeThread(thread), 0u);  // not suspended: nothing to do
    SetEvent(gate.release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);

    EXPECT_EQ(SuspendThread(NULL), (DWORD)-1);
    EXPECT_EQ(ResumeThread(NULL), (DWORD)-1);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

TEST(Win32Thread, PrioritiesAreKeptAndChecked) {
    static Gate gate;  // outlives the thread, whose handle is closed while it runs
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitThenReturnSeven, &gate, 0, nullptr));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    // 7 is not among the accepted levels, so the call must refuse it.
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
    // The test's own thread goes on to run further tests, so its priority is put back.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(GetThreadPriority(NULL), THREAD_PRIORITY_ERROR_RETURN);
    // Closing the only handle of a running thread leaves the thread running to its end.
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(gate.release);
    // With the handle closed there is nothing to wait on, so the test polls the counter.
    while (gate.runs.load() == 0) {
        std::this_thread::yield();
    }
}

}  // namespace
