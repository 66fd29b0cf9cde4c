// The engine's thread template.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "netengine/TThread.h"

namespace {

using netcommon::TThread;

// Runs the thread template on a worker whose Work blocks until the test sets release, so a thread
// can be held running while it is started again. The runs counter is atomic because both threads
// touch it. The worker is declared before its thread and so outlives it.
struct Worker {
    std::atomic<int> runs{0};
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int result = 7;
    ~Worker() { CloseHandle(release); }
    int Work() {
        ++runs;
        WaitForSingleObject(release, INFINITE);
        return result;
    }
    int Other() {
        ++runs;
        return 3;
    }
};

TEST(TThreadTest, StopOnANeverStartedThreadOnlyClears) {
    TThread<Worker> thread(nullptr);
    EXPECT_STREQ("No name", thread.GetName());
    thread.Stop();
    EXPECT_FALSE(thread.IsStarted());
}

TEST(TThreadTest, SecondStartRunsNoSecondThreadAndExitCodeIsTheResult) {
    Worker worker;
    TThread<Worker> thread("recv");
    EXPECT_STREQ("recv", thread.GetName());
    ASSERT_TRUE(thread.Start(&worker, &Worker::Work));
    // The first thread is still held in Work. This call reports success, yet runs stays at 1.
    EXPECT_TRUE(thread.Start(&worker, &Worker::Work));
    SetEvent(worker.release);

    DWORD code = 0;
    for (;;) {
        ASSERT_TRUE(thread.GetExitCode(&code));
        // The result 7 differs from STILL_ACTIVE, which would otherwise keep this loop polling
        // forever.
        if (code != STILL_ACTIVE) {
            break;
        }
        Sleep(1);
    }
    EXPECT_EQ(7u, code);
    EXPECT_EQ(1, worker.runs.load());
    thread.Stop();
    EXPECT_FALSE(thread.IsStarted());

    // A new start after Stop runs a new thread with the work given to that call.
    ASSERT_TRUE(thread.Start(&worker, &Worker::Other));
    thread.Stop();
    // Reading 2 here relies on Stop returning only after Other has run.
    EXPECT_EQ(2, worker.runs.load());
}

TEST(TThreadTest, LongNamesAreCut) {
    std::string name(400, 'n');
    TThread<Worker> thread(name.c_str());
    EXPECT_EQ(259u, std::string(thread.GetName()).size());
}

}  // namespace
