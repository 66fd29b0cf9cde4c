// Threads on POSIX threads: handles that are signalled at exit, exit codes, ids, priorities.
#include "win32/handle_internal.h"
#include "win32/kernel.h"
#include "win32/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>

namespace {

// Ids run 0x100, 0x104, 0x108 and so on. They start above 0 because t_threadId uses 0 for "no id
// given yet".
constexpr DWORD kFirstThreadId = 0x100;
constexpr DWORD kThreadIdStep = 4;
const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
const HANDLE kCurrentProcessPseudoHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

std::atomic<DWORD> g_nextThreadId{kFirstThreadId};

DWORD NewThreadId() {
    return g_nextThreadId.fetch_add(kThreadIdStep);
}

// The state behind a thread handle. It is shared between the handle and the running thread, which
// holds a reference of its own, so it outlives whichever lets go first. Suspension is a gate
// before the body: it can hold a thread back from starting but cannot pause one that runs.
class Thread : public win32::KernelObject {
public:
    Thread(std::function<DWORD()> body, bool suspended)
        : body_(std::move(body)), id_(NewThreadId()), suspendCount_(suspended ? 1 : 0) {}

    bool IsWaitable() const override { return true; }
    bool IsSignalledLocked() const override { return finished_; }

    DWORD Id() const { return id_; }

    // Runs on the new thread: waits while suspended, then runs the body unless it was terminated first.
    void Run() {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate is tested before sleeping, so a thread created without
            // CREATE_SUSPENDED passes straight through, and a wake that leaves the count above
            // zero goes back to sleep.
            gate_.wait(lock, [this] { return suspendCount_ == 0 || terminated_; });
            started_ = true;
            if (terminated_) {
                return;
            }
        }
        // Runs without mutex_, so Suspend, Resume and Terminate on this object do not block for as
        // long as the body runs. If the body leaves through ExitThread, the assignment is skipped
        // and the code set there stands.
        exitCode_ = body_();
    }

    // Called as the thread ends, also when it ends through ExitThread.
    void Finish() {
        // Set before the signal, so that a waiter woken by it reads the real exit code and not
        // STILL_ACTIVE.
        ended_ = true;
        win32::ChangeSignalState([this] { finished_ = true; });
    }

    void SetExitCode(DWORD code) { exitCode_ = code; }

    // STILL_ACTIVE until the thread has ended.
    DWORD ExitCode() const { return ended_ ? exitCode_.load() : STILL_ACTIVE; }

    DWORD Suspend() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Past the gate nothing would look at the count again, so a started or terminated thread
        // is refused.
        if (started_ || terminated_) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return static_cast<DWORD>(-1);
        }
        // Returns the count from before the call: on a thread created suspended the first call
        // returns 1 and leaves 2, and two Resume calls are then needed.
        return suspendCount_++;
    }

    DWORD Resume() {
        DWORD previous = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            previous = suspendCount_;
            // The count stops at zero, since it is unsigned and would wrap to a huge value that
            // keeps the gate shut.
            if (suspendCount_ > 0) {
                --suspendCount_;
            }
        }
        gate_.notify_all();
        return previous;
    }

    // Three cases: a thread still at the gate is cancelled and its body never runs, a running one
    // is refused, and one that has ended reports success with its exit code left alone. A
    // cancelled thread still has to wake and finish, so its handle is signalled shortly after this
    // returns.
    BOOL Terminate(DWORD code) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (started_ && !ended_) {
                SetLastError(ERROR_NOT_SUPPORTED);
                return FALSE;
            }
            if (!started_) {
                terminated_ = true;
                exitCode_ = code;
            }
        }
        gate_.notify_all();
        return TRUE;
    }

    // Stored and read back by SetThreadPriority and GetThreadPriority; it is not passed on to the
    // pthread scheduler here.
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};

private:
    std::function<DWORD()> body_;
    const DWORD id_;
    std::atomic<DWORD> exitCode_{0};
    bool finished_ = false;  // guarded by the wait lock
    // Atomic because ExitCode reads it without taking mutex_.
    std::atomic<bool> ended_{false};
    std::mutex mutex_;
    std::condition_variable gate_;
    // Guarded by mutex_, together with started_ and terminated_.
    DWORD suspendCount_;
    bool started_ = false;
    bool terminated_ = false;
};

thread_local DWORD t_threadId = 0;
// Null on threads that StartThread did not create, such as the main thread. Those keep their
// priority in t_foreignPriority instead.
thread_local Thread* t_thread = nullptr;
thread_local int t_foreignPriority = THREAD_PRIORITY_NORMAL;

// Marks the thread ended on every way out, including the unwinding that ExitThread starts.
struct FinishOnExit {
    // A reference on the heap, because pthread_create can pass only a plain pointer. Deleting it
    // may destroy the Thread, so Finish has to come first.
    std::shared_ptr<Thread>* owner;
    ~FinishOnExit() {
        (*owner)->Finish();
        t_thread = nullptr;
        delete owner;
    }
};

void* ThreadEntry(void* argument) {
    auto* owner = static_cast<std::shared_ptr<Thread>*>(argument);
    // Built before anything else runs, so its destructor covers a normal return, a cancelled start
    // and the unwinding of pthread_exit.
    FinishOnExit finish{owner};
    t_threadId = (*owner)->Id();
    t_thread = owner->get();
    (*owner)->Run();
    return nullptr;
}

constexpr size_t kStackGranularity = 64 * 1024;

// Creates the thread and its handle; NULL with the error set when the system cannot start it.
HANDLE StartThread(std::function<DWORD()> body, SIZE_T stackSize, DWORD flags, DWORD* id) {
    auto thread = std::make_shared<Thread>(std::move(body), (flags & CREATE_SUSPENDED) != 0);
    HANDLE handle = win32::RegisterHandle(thread);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Detached because nobody joins: waiting goes through the handle, and the system frees the
    // thread's resources when it ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0) {
        // Rounds up to whole 64 KiB steps: 1 gives 65536, 65536 stays, 100000 gives 131072. A size
        // of 0 skips this and keeps the system's default.
        size_t rounded = (stackSize + kStackGranularity - 1) / kStackGranularity * kStackGranularity;
        pthread_attr_setstacksize(&attributes, rounded);
    }
    auto* owner = new std::shared_ptr<Thread>(thread);
    pthread_t native;
    int result = pthread_create(&native, &attributes, ThreadEntry, owner);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // ThreadEntry never ran, so the reference it would have deleted is released here, and the
        // handle registered above is withdrawn.
        delete owner;
        win32::UnregisterHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (id != nullptr) {
        *id = thread->Id();
    }
    return handle;
}

// Sets ERROR_INVALID_HANDLE when nothing is found. Callers deal with the current-thread pseudo
// handle themselves.
std::shared_ptr<Thread> FindThread(HANDLE handle) {
    auto thread = win32::LookupHandleAs<Thread>(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return thread;
}

// The accepted values are the range from lowest to highest plus the two outliers, idle and time
// critical; numbers in the gaps between them are refused.
bool IsValidPriority(int priority) {
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

}  // namespace

WIN32_API uintptr_t _beginthreadex(void*, unsigned stack_size, unsigned(__stdcall* start_address)(void*),
                                   void* arglist, unsigned initflag, unsigned* thrdaddr) {
    // Failure is reported in the C runtime's way, as 0 with errno set, and the last error is set
    // as well.
    if (start_address == nullptr) {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD id = 0;
    HANDLE handle =
        StartThread([start_address, arglist] { return static_cast<DWORD>(start_address(arglist)); },
                    stack_size, initflag, &id);
    if (handle == NULL) {
        errno = EAGAIN;
        return 0;
    }
    if (thrdaddr != nullptr) {
        *thrdaddr = id;
    }
    return reinterpret_cast<uintptr_t>(handle);
}

WIN32_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize,
                              LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                              DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (lpStartAddress == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    return StartThread([lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); }, dwStackSize,
                       dwCreationFlags, lpThreadId);
}

WIN32_API void ExitThread(DWORD dwExitCode) {
    // A thread not started here has no Thread to hold the code, so it just ends.
    if (t_thread != nullptr) {
        t_thread->SetExitCode(dwExitCode);
    }
    // Unwinds the thread's stack, running destructors; FinishOnExit then signals the handle.
    pthread_exit(nullptr);
}

WIN32_API void _endthreadex(unsigned retval) {
    ExitThread(retval);
}

WIN32_API BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    if (lpExitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The calling thread is plainly still running, so no lookup is needed.
    if (hThread == kCurrentThreadPseudoHandle) {
        *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto thread = FindThread(hThread);
    if (!thread) {
        return FALSE;
    }
    *lpExitCode = thread->ExitCode();
    return TRUE;
}

WIN32_API BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    if (!IsValidPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hThread == kCurrentThreadPseudoHandle) {
        if (t_thread != nullptr) {
            t_thread->priority = nPriority;
        } else {
            t_foreignPriority = nPriority;
        }
        return TRUE;
    }
    auto thread = FindThread(hThread);
    if (!thread) {
        return FALSE;
    }
    thread->priority = nPriority;
    return TRUE;
}

WIN32_API int GetThreadPriority(HANDLE hThread) {
    if (hThread == kCurrentThreadPseudoHandle) {
        return t_thread != nullptr ? t_thread->priority.load() : t_foreignPriority;
    }
    auto thread = FindThread(hThread);
    return thread ? thread->priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

WIN32_API DWORD GetCurrentThreadId(void) {
    // A thread that StartThread did not create draws its id on first use, from the same counter,
    // and keeps it from then on.
    if (t_threadId == 0) {
        t_threadId = NewThreadId();
    }
    return t_threadId;
}

WIN32_API DWORD GetThreadId(HANDLE Thread) {
    if (Thread == kCurrentThreadPseudoHandle) {
        return GetCurrentThreadId();
    }
    auto thread = FindThread(Thread);
    return thread ? thread->Id() : 0;
}

WIN32_API HANDLE GetCurrentThread(void) {
    return kCurrentThreadPseudoHandle;
}

WIN32_API DWORD GetCurrentProcessId(void) {
    return static_cast<DWORD>(getpid());
}

WIN32_API HANDLE GetCurrentProcess(void) {
    return kCurrentProcessPseudoHandle;
}

WIN32_API DWORD SuspendThread(HANDLE hThread) {
    auto thread = FindThread(hThread);
    if (!thread) {
        // FindThread has just set ERROR_INVALID_HANDLE; this replaces it, since the handle is a
        // proper one and only the operation is unsupported.
        if (hThread == kCurrentThreadPseudoHandle) {
            SetLastError(ERROR_NOT_SUPPORTED);
        }
        return static_cast<DWORD>(-1);
    }
    return thread->Suspend();
}

WIN32_API DWORD ResumeThread(HANDLE hThread) {
    // A thread able to make this call is not suspended, so its previous count is 0.
    if (hThread == kCurrentThreadPseudoHandle) {
        return 0;
    }
    auto thread = FindThread(hThread);
    return thread ? thread->Resume() : static_cast<DWORD>(-1);
}

WIN32_API BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode) {
    auto thread = FindThread(hThread);
    if (!thread) {
        if (hThread == kCurrentThreadPseudoHandle) {
            SetLastError(ERROR_NOT_SUPPORTED);
        }
        return FALSE;
    }
    return thread->Terminate(dwExitCode);
}
