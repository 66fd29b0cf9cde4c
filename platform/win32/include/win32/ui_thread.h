// The UI thread of the window model, and the check that a UI-thread-only class is called on it.
//
// One thread owns every window and runs the message loop: the first thread that creates a window (since
// the process started, or since the test model was reset). Classes that belong to that thread start their
// public functions with KORVANE_DCHECK_UI_THREAD(); in the checked builds a call from any other thread
// prints the function and aborts, in release builds the check is compiled out. Before the first window
// exists there is no UI thread yet and every thread passes: start-up is single-threaded.
#pragma once

#include "win32/types.h"

namespace win32 {

// The owner of the windows, 0 while none has been created.
__attribute__((visibility("default"))) DWORD UiThreadId();
// Whether the calling thread may touch UI-thread-only state.
__attribute__((visibility("default"))) bool IsOnUiThread();
// Writes "<function> called on thread N, the UI thread is M" to stderr and aborts.
[[noreturn]] __attribute__((visibility("default"))) void UiThreadCheckFailed(const char* function);

namespace testing {
// Forgets the UI thread so that the next window's creator becomes it (testing::Reset does this too).
__attribute__((visibility("default"))) void ForgetUiThread();
}  // namespace testing

}  // namespace win32

#if defined(KORVANE_CHECK_THREADS)
#define KORVANE_DCHECK_UI_THREAD()                             \
    do {                                                       \
        if (!::win32::IsOnUiThread())                          \
            ::win32::UiThreadCheckFailed(__PRETTY_FUNCTION__); \
    } while (0)
#else
#define KORVANE_DCHECK_UI_THREAD() ((void)0)
#endif
