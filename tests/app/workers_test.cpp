// The heartbeat and the idle listener on the injected clock and input time.
#include <gtest/gtest.h>

#include <windows.h>
#include <win32/testing.h>

#include <atomic>
#include <vector>

#include "AppTestSupport.h"
#include "core/CAppContext.h"
#include "core/workers/CSystemFreeListen.h"
#include "core/workers/CSystemHeartBeat.h"

namespace {

struct SignedIn {
    explicit SignedIn(int state) {
        CAppContext::Instance().signedIn = true;
        CAppContext::Instance().ownState = state;
    }
    ~SignedIn() {
        CAppContext::Instance().signedIn = false;
        CAppContext::Instance().ownState = 3;
        CAppContext::Instance().awayByHand = false;
    }
};

}  // namespace

TEST(SystemHeartBeat, EveryFiftyFiveSecondsWhileSignedIn) {
    apptest::ManualClock clock;
    SignedIn session(0);
    CSystemHeartBeat heartbeat;
    std::atomic<int> sent{0};
    heartbeat.SetSender([&] { ++sent; });
    heartbeat.StartWorker();
    win32::clock::Advance(54999);
    win32::clock::Advance(1);
    ASSERT_TRUE(apptest::WaitFor([&] { return heartbeat.PassCount() == 1; }));
    EXPECT_EQ(sent, 1);  // the 54,999 ms step made no pass of its own
    CAppContext::Instance().signedIn = false;
    win32::clock::Advance(55000);
    ASSERT_TRUE(apptest::WaitFor([&] { return heartbeat.PassCount() == 2; }));
    EXPECT_EQ(sent, 1);
    heartbeat.StopWorker();  // ends at once, 55 s before its next pass
}

TEST(SystemFreeListen, IdleRule) {
    struct Case {
        IdleInputs inputs;
        uint32_t idleMs;
        int expected;
    };
    const int none = CSystemFreeListen::kNoRequest;
    const Case cases[] = {
        {{true, 0, false, 10}, 599999, none},
        {{true, 0, false, 10}, 600000, CSystemFreeListen::kStateLeave},
        {{true, 0, false, 0}, 0xFFFFFFFFu, none},  // feature off
        {{false, 0, false, 10}, 600000, none},     // not signed in
        {{true, 1, false, 10}, 5000, CSystemFreeListen::kStateOnline},
        {{true, 1, false, 10}, 5001, none},
        {{true, 1, true, 10}, 0, none},            // away by hand stays away
        {{true, 2, false, 1}, 0xFFFFFFFFu, none},  // busy is never changed
        {{true, 3, false, 1}, 0xFFFFFFFFu, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSystemFreeListen::Decide(c.inputs, c.idleMs), c.expected)
            << c.inputs.ownState << " " << c.idleMs;
    }
}

TEST(SystemFreeListen, OneRequestPerChange) {
    CSystemFreeListen listen;
    std::vector<int> sent;
    listen.SetSender([&](int, int state) { sent.push_back(state); });
    const IdleInputs online{true, 0, false, 10};
    listen.Check(online, 600000);
    listen.Check(online, 601000);  // the server has not confirmed yet
    listen.Check(online, 602000);
    ASSERT_EQ(sent, std::vector<int>({1}));
    const IdleInputs away{true, 1, false, 10};
    listen.Check(away, 700000);  // confirmed; still idle
    listen.Check(away, 100);
    listen.Check(away, 200);
    ASSERT_EQ(sent, std::vector<int>({1, 0}));
    listen.Check(online, 600000);  // confirmed online, idle again
    EXPECT_EQ(sent, std::vector<int>({1, 0, 1}));
}

TEST(SystemFreeListen, WorkerReadsInputTimeOnTheInjectedClock) {
    apptest::ManualClock clock;
    win32::testing::Reset();
    SignedIn session(0);
    LASTINPUTINFO last = {sizeof(LASTINPUTINFO), 0};
    GetLastInputInfo(&last);  // input counts from now
    CSystemFreeListen listen;
    // What the UI thread handed over is what the worker uses; the configuration object is not read.
    listen.SetIdleMinutes(10);
    listen.SetOwnMemId(501);
    std::atomic<int> leaves{0};
    std::atomic<int> memId{0};
    listen.SetSender([&](int id, int state) {
        memId = id;
        leaves += state == CSystemFreeListen::kStateLeave;
    });
    listen.StartWorker();
    win32::clock::Advance(599000);
    ASSERT_TRUE(apptest::WaitFor([&] { return listen.PassCount() == 1; }));
    EXPECT_EQ(leaves, 0);
    win32::clock::Advance(1000);
    ASSERT_TRUE(apptest::WaitFor([&] { return listen.PassCount() == 2; }));
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(memId, 501);
    listen.StopWorker();
}
