// The window model's UI thread: remembered by the first window's creation, read by the thread checks.
#include "win32/ui_thread.h"

#include "win32/thread.h"
#include "window_model.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Read on every checked call from any thread, so an atomic rather than the model's lock.
std::atomic<DWORD> g_uiThread{0};

}  // namespace

namespace win32 {

DWORD UiThreadId() {
    return g_uiThread.load(std::memory_order_acquire);
}

bool IsOnUiThread() {
    DWORD owner = UiThreadId();
    return owner == 0 || owner == GetCurrentThreadId();
}

void UiThreadCheckFailed(const char* function) {
    std::fprintf(stderr, "%s called on thread %u, the UI thread is %u\n", function,
                 static_cast<unsigned>(GetCurrentThreadId()), static_cast<unsigned>(UiThreadId()));
    std::fflush(stderr);
    std::abort();
}

namespace testing {
void ForgetUiThread() {
    g_uiThread.store(0, std::memory_order_release);
}
}  // namespace testing

namespace detail {
void NoteWindowCreatedOnThread(DWORD threadId) {
    DWORD none = 0;
    g_uiThread.compare_exchange_strong(none, threadId, std::memory_order_acq_rel);
}
}  // namespace detail

}  // namespace win32
