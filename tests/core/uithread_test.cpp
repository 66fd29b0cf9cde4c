// The UI-thread check of the session data and the configuration: a call from a worker aborts in the
// checked builds, naming the function; the thread that owns the windows passes.
#include <gtest/gtest.h>

#include <windows.h>
#include <win32/testing.h>
#include <win32/ui_thread.h>

#include <functional>
#include <thread>

#include "core/config/CClientConfig.h"
#include "core/session/CSessionData.h"

namespace {

constexpr const wchar_t* kClassName = L"UiThreadTestWindow";

// Makes the calling thread the owner of the windows, as the program's main thread is.
HWND CreateOwnWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void OnWorker(const std::function<void()>& call) {
    std::thread worker(call);
    worker.join();
}

struct Call {
    const char* function;  // what the failure names
    std::function<void()> run;
};

const Call kUiThreadCalls[] = {
    {"CSessionData::Instance", [] { CSessionData::Instance(); }},
    {"CSessionData::FindMember", [] { CSessionData().FindMember(7); }},
    {"CClientConfig::Instance", [] { CClientConfig::Instance(); }},
    {"CClientConfig::GetLocalIp", [] { CClientConfig().GetLocalIp(); }},
};

class UiThreadCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The child of a death test starts the process anew rather than forking one with threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        win32::testing::Reset();
    }
    void TearDown() override { win32::testing::Reset(); }
};

}  // namespace

TEST_F(UiThreadCheck, WorkerCallAbortsNamingTheFunctionAndTheUiThreadPasses) {
#if !defined(KORVANE_CHECK_THREADS)
    GTEST_SKIP() << "the thread checks are compiled out of this build";
#else
    ASSERT_NE(CreateOwnWindow(), nullptr);
    ASSERT_EQ(win32::UiThreadId(), GetCurrentThreadId());
    for (const Call& call : kUiThreadCalls) {
        call.run();  // the owner of the windows passes
        EXPECT_DEATH(OnWorker(call.run),
                     std::string(call.function) + ".*called on thread [0-9]+, the UI thread is [0-9]+")
            << call.function;
    }
#endif
}

TEST_F(UiThreadCheck, TheFirstWindowsCreatorIsTheUiThreadUntilReset) {
    // Start-up is single-threaded: before any window there is no UI thread and every thread passes.
    EXPECT_EQ(win32::UiThreadId(), 0u);
    bool workerPassed = false;
    OnWorker([&] {
        workerPassed = win32::IsOnUiThread();
        // A worker that creates the first window owns the windows from then on.
        CreateOwnWindow();
    });
    EXPECT_TRUE(workerPassed);
    EXPECT_FALSE(win32::IsOnUiThread());
    win32::testing::Reset();
    ASSERT_NE(CreateOwnWindow(), nullptr);
    EXPECT_TRUE(win32::IsOnUiThread());
    bool laterWorkerPassed = true;
    OnWorker([&] { laterWorkerPassed = win32::IsOnUiThread(); });
    EXPECT_FALSE(laterWorkerPassed);
}
