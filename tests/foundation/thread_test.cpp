#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "win32/CAutoMutex.h"
#include "foundation/CThread.h"

namespace {

// A one-shot worker that reports what it saw and when it is gone.
class CountingWorker : public CThread {
public:
    CountingWorker(std::atomic<int>* runs, std::atomic<int>* deleted) : m_runs(runs), m_deleted(deleted) {}
    ~CountingWorker() override {
        if (m_deleted != nullptr) {
            ++*m_deleted;
        }
    }
    unsigned Run() override {
        ++*m_runs;
        return 7;
    }

private:
    std::atomic<int>* m_runs;
    std::atomic<int>* m_deleted;
};

// Runs until released, so tests can look at it while it is running.
class GatedWorker : public CThread {
public:
    unsigned Run() override {
        std::unique_lock<std::mutex> lock(m_lock);
        ++m_started;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_release; });
        return 3;
    }
    void WaitStarted(int count) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_started >= count; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_release = true;
        m_changed.notify_all();
    }
    int Started() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_started;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_started = 0;
    bool m_release = false;
};

// A periodic worker in the program's shape: a manual-reset stop event waited on with the period.
class PeriodicWorker : public CThread {
public:
    explicit PeriodicWorker(DWORD periodMs) : m_periodMs(periodMs) {
        m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~PeriodicWorker() override {
        if (m_stop != nullptr) {
            CloseHandle(m_stop);
            m_stop = nullptr;
        }
    }
    void StartWorker() {
        ResetEvent(m_stop);
        Start();
    }
    void StopWorker() {
        SetEvent(m_stop);
        Join();
    }
    unsigned Run() override {
        ++m_loopsEntered;
        while (WaitForSingleObject(m_stop, m_periodMs) == WAIT_TIMEOUT) {
            ++m_passes;
        }
        return 0;
    }
    std::atomic<int> m_loopsEntered{0};
    std::atomic<int> m_passes{0};

private:
    HANDLE m_stop = nullptr;
    DWORD m_periodMs;
};

TEST(CThread, NewObjectHoldsNoThreadAndItsName) {
    CThread unnamed(nullptr, 9);
    EXPECT_STREQ(unnamed.GetName(), L"No name");
    EXPECT_EQ(unnamed.GetUserValue(), 9);
    EXPECT_EQ(unnamed.GetHandle(), nullptr);
    EXPECT_EQ(unnamed.GetThreadId(), 0u);

    CThread named(L"heartbeat");
    EXPECT_STREQ(named.GetName(), L"heartbeat");

    std::wstring longName(400, L'n');
    CThread cut(longName.c_str());
    EXPECT_EQ(std::wstring(cut.GetName()), std::wstring(259, L'n'));
}

TEST(CThread, JoinWithoutAThreadReturnsAtOnce) {
    CThread idle;
    idle.Join();
    EXPECT_EQ(idle.GetHandle(), nullptr);
    EXPECT_EQ(idle.GetThreadId(), 0u);
}

TEST(CThread, SecondStartOnARunningWorkerStartsNothing) {
    GatedWorker worker;
    ASSERT_EQ(worker.Start(), 1);
    HANDLE first = worker.GetHandle();
    unsigned firstId = worker.GetThreadId();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(firstId, 0u);
    worker.WaitStarted(1);

    EXPECT_EQ(worker.Start(), 1);
    EXPECT_EQ(worker.GetHandle(), first);
    EXPECT_EQ(worker.GetThreadId(), firstId);

    DWORD code = 0;
    EXPECT_TRUE(worker.GetExitCode(&code));
    EXPECT_EQ(code, STILL_ACTIVE);

    worker.Release();
    worker.Join();
    EXPECT_EQ(worker.Started(), 1);
    EXPECT_EQ(worker.GetHandle(), nullptr);
    EXPECT_EQ(worker.GetThreadId(), 0u);
}

TEST(CThread, StartAfterJoinRunsANewThread) {
    std::atomic<int> runs{0};
    CountingWorker worker(&runs, nullptr);
    ASSERT_EQ(worker.Start(), 1);
    unsigned firstId = worker.GetThreadId();
    worker.Join();
    ASSERT_EQ(worker.Start(), 1);
    EXPECT_NE(worker.GetThreadId(), firstId) << "thread ids are never reused";
    worker.Join();
    EXPECT_EQ(runs.load(), 2);
}

TEST(CThread, CallsOnNoThreadReportThePlatformFailure) {
    CThread idle;
    DWORD code = 0;
    EXPECT_FALSE(idle.GetExitCode(&code));
    EXPECT_FALSE(idle.SetPriority(THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(idle.Suspend(), static_cast<DWORD>(-1));
}

// Many self-deleting workers at once, most finishing before Start has returned: each runs once, is deleted
// once, and (under the address sanitizer) nothing is touched after it is gone or left behind.
TEST(CThread, AutoDeleteWorkersDeleteThemselvesOnceUnderLoad) {
    constexpr int kWorkers = 300;
    std::atomic<int> runs{0};
    std::atomic<int> deleted{0};
    for (int i = 0; i < kWorkers; ++i) {
        CountingWorker* worker = new CountingWorker(&runs, &deleted);
        worker->SetAutoDelete(1);
        ASSERT_EQ(worker->Start(), 1);
        // The worker may be gone already: it is not touched again.
    }
    // The deletions happen on the workers' own threads; wait for all of them without a clock.
    while (deleted.load() < kWorkers) {
        std::this_thread::yield();
    }
    EXPECT_EQ(runs.load(), kWorkers);
    EXPECT_EQ(deleted.load(), kWorkers);
}

TEST(CThread, StopEventWorkerLeavesAtOnceAndRestarts) {
    // A period far longer than any test: the stop must not wait it out.
    PeriodicWorker worker(600000);
    worker.StartWorker();
    worker.StopWorker();
    EXPECT_EQ(worker.m_loopsEntered.load(), 1);
    EXPECT_EQ(worker.m_passes.load(), 0);
    EXPECT_EQ(worker.GetHandle(), nullptr);

    worker.StartWorker();
    worker.StopWorker();
    EXPECT_EQ(worker.m_loopsEntered.load(), 2) << "the restart reset the event and ran the loop again";
}

TEST(CThread, PeriodicWorkerDoesOnePassPerTimeout) {
    PeriodicWorker worker(0);
    worker.StartWorker();
    while (worker.m_passes.load() < 3) {
        std::this_thread::yield();
    }
    worker.StopWorker();
    EXPECT_GE(worker.m_passes.load(), 3);
}

TEST(CAutoMutex, NullSectionDoesNothingAndSectionsAreReentrant) {
    { CAutoMutex none(nullptr); }

    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    int shared = 0;
    {
        CAutoMutex outer(&section);
        CAutoMutex inner(&section);  // the same thread may enter again
        ++shared;
    }
    // Released as often as entered: another thread can take it now.
    std::thread other([&] {
        CAutoMutex lock(&section);
        ++shared;
    });
    other.join();
    EXPECT_EQ(shared, 2);
    DeleteCriticalSection(&section);
}

TEST(CAutoMutex, GuardsSharedDataAcrossThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                CAutoMutex lock(&section);
                ++counter;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&section);
}

}  // namespace
