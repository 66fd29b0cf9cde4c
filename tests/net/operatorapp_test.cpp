// The request sender: packet bytes, queue order under a slow engine, the engine states, and how
// failures are reported.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Msg.pb.h"
#include "NetTestSupport.h"
#include "core/wire/COperatorApp.h"
#include "foundation/ProgramMessages.h"

using nettest::EngineLog;
using nettest::Hex;
using nettest::PostBox;
using nettest::RecordingEngine;

namespace {

// Starts the sender thread with no engine attached, so each test picks the moment an engine
// appears. The recording engine and the test share one EngineLog through a shared_ptr, which keeps
// the log readable after the sender has dropped the engine.
struct SenderFixture : ::testing::Test {
    SenderFixture() : log(std::make_shared<EngineLog>()) {
        app.SetNotifyWindow(box.Window());
        app.Start();
    }
    ~SenderFixture() override {
        // A test can end with the log still held. Releasing it first lets a sender thread parked
        // in the hand-over move on before Stop is called.
        log->Release();
        app.Stop();
    }
    void Attach() { app.SetEngine(new RecordingEngine(log)); }

    // Members are destroyed in reverse order, so the sender goes first, while the window and the
    // log still exist.
    PostBox box;
    std::shared_ptr<EngineLog> log;
    COperatorApp app;
};

Msg::HeartBeatMsg HeartBeat() {
    Msg::HeartBeatMsg beat;
    beat.set_type(Msg::Terminal_PC);
    return beat;
}

TEST_F(SenderFixture, ReceiptAndHeartBeatBytes) {
    Attach();
    EXPECT_EQ(app.SendReceipt(7), 1);
    EXPECT_TRUE(app.SendHeartBeat());
    ASSERT_TRUE(log->WaitFor(2));
    auto packets = log->Packets();
    // The header is three little-endian 32-bit words: DD 05 is 0x05DD, or 1501, then the receipt
    // id 7, then zero. The heartbeat is 1500 with id 0, and its body 08 00 is field 1 holding 0.
    EXPECT_EQ(Hex(packets[0]), "DD 05 00 00 07 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(packets[1]), "DC 05 00 00 00 00 00 00 00 00 00 00 08 00");
}

TEST_F(SenderFixture, SlowEngineKeepsCallOrderAndHoldsTheEleventhCaller) {
    Attach();
    log->held = true;
    ASSERT_TRUE(app.SendReceipt(1));
    ASSERT_TRUE(log->WaitFor(1));  // the sender thread now holds one buffer inside the hand-over
    // One packet is inside the engine and these nine wait behind it, so ten buffers are in use and
    // call eleven finds none free.
    for (int id = 2; id <= 10; ++id) {
        ASSERT_TRUE(app.SendReceipt(id)) << id;
    }
    std::atomic<bool> done{false};
    std::atomic<int> result{-1};
    std::thread late([&] {
        result = app.SendReceipt(11);
        done = true;
    });
    // Holds whether or not the late thread has made its call yet, because the engine is still
    // stuck on packet 1.
    EXPECT_EQ(log->Packets().size(), 1u);
    log->Release();
    late.join();
    EXPECT_EQ(result.load(), 1);
    ASSERT_TRUE(log->WaitFor(11));
    auto packets = log->Packets();
    for (int id = 1; id <= 11; ++id) {
        EXPECT_EQ(nettest::Word(packets[id - 1], 0), 1501u);
        EXPECT_EQ(nettest::Word(packets[id - 1], 4), static_cast<uint32_t>(id));
    }
}

TEST_F(SenderFixture, FullQueueFailsAfterTheBoundedWait) {
    Attach();
    log->held = true;
    ASSERT_TRUE(app.SendReceipt(1));
    ASSERT_TRUE(log->WaitFor(1));
    for (int id = 2; id <= 10; ++id) {
        ASSERT_TRUE(app.SendReceipt(id));
    }
    // Set only now, so the ten sends above keep the normal wait and the next two fail without one.
    app.SetFreeBufferWait(0);
    EXPECT_EQ(app.SendReceipt(11), 0);
    EXPECT_FALSE(app.SendHeartBeat());
    log->Release();
    ASSERT_TRUE(nettest::DrainQueue(app));
    EXPECT_EQ(log->Packets().size(), 10u);
}

TEST_F(SenderFixture, PacketsBeforeTheFirstEngineAreDiscardedSilently) {
    // Fifteen is more than the ten buffers, so every send succeeds only if discarded packets give
    // their buffers back.
    for (int id = 1; id <= 15; ++id) {
        EXPECT_TRUE(app.SendReceipt(id));
    }
    // Must come before Attach: a packet still queued would otherwise go to the new engine and join
    // 99 in the log.
    ASSERT_TRUE(nettest::DrainQueue(app));
    Attach();
    ASSERT_TRUE(app.SendReceipt(99));
    ASSERT_TRUE(log->WaitFor(1));
    ASSERT_TRUE(nettest::DrainQueue(app));
    auto packets = log->Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(nettest::Word(packets[0], 4), 99u);
    EXPECT_EQ(box.Count(ProgramMessage::kConnectionLost), 0);
}

TEST_F(SenderFixture, LostConnectionIsReportedOncePerEngine) {
    Attach();
    log->result = 0;
    // Each send still returns true, since it answers for the queuing alone; the hand-over fails
    // later, on the sender thread.
    for (int id = 1; id <= 5; ++id) {
        EXPECT_TRUE(app.SendReceipt(id));
    }
    ASSERT_TRUE(nettest::DrainQueue(app));
    auto posted = box.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, 1125u);
    EXPECT_EQ(posted[0].wParam, 0u);

    // A new sign-in brings a new engine: its first failure is news again.
    auto second = std::make_shared<EngineLog>();
    second->result = 0;
    app.SetEngine(new RecordingEngine(second));
    EXPECT_TRUE(log->destroyed);
    app.SendReceipt(6);
    app.SendReceipt(7);
    ASSERT_TRUE(nettest::DrainQueue(app));
    // Take emptied the box above, so this counts the second engine's report alone, although both
    // of its packets failed.
    EXPECT_EQ(box.Count(ProgramMessage::kConnectionLost), 1);
    EXPECT_EQ(second->Packets().size(), 2u);
}

TEST_F(SenderFixture, ClosedEngineStillTakesPacketsWithoutAnotherReport) {
    Attach();
    app.Close();
    EXPECT_EQ(log->disconnects, 1);
    log->result = 0;
    app.SendReceipt(1);
    ASSERT_TRUE(nettest::DrainQueue(app));
    EXPECT_EQ(log->Packets().size(), 1u);
    EXPECT_EQ(box.Count(ProgramMessage::kConnectionLost), 0);
    EXPECT_FALSE(log->destroyed);  // the reference stays until the next engine
}

TEST_F(SenderFixture, StoppedSenderRefusesAtOnce) {
    Attach();
    app.Stop();
    EXPECT_TRUE(app.IsStopped());
    EXPECT_EQ(app.SendReceipt(3), 0);
    EXPECT_FALSE(app.Send(Msg::C2S_S2S_HeartBeat, HeartBeat()));
    EXPECT_TRUE(log->Packets().empty());
}

TEST_F(SenderFixture, PacketLargerThanTheEngineSendsIsRefusedBeforeQueuing) {
    Attach();
    Msg::UserInfo big;
    big.set_memid(1);
    big.set_compid(2);
    big.set_username(std::string(0x200000, 'x'));
    EXPECT_FALSE(app.Send(Msg::Update_My_Info, big));
    // Leaves 12 bytes for the packet header and 16 for the tags, lengths and two ids around the
    // name. The limit of 2097152 covers the whole packet, which the next line confirms.
    big.set_username(std::string(0x200000 - 12 - 16, 'x'));
    ASSERT_LE(big.ByteSizeLong() + 12, 0x200000u);
    EXPECT_TRUE(app.Send(Msg::Update_My_Info, big));
    ASSERT_TRUE(nettest::DrainQueue(app));
    EXPECT_EQ(log->Packets().size(), 1u);
    EXPECT_EQ(box.Count(ProgramMessage::kConnectionLost), 0);
}

TEST(SenderLifetime, DestroyingTheSenderReleasesTheEngineAndEndsTheThread) {
    auto log = std::make_shared<EngineLog>();
    {
        COperatorApp app;
        app.Start();
        app.SetEngine(new RecordingEngine(log));
        app.SendReceipt(1);
    }
    EXPECT_TRUE(log->destroyed);
    EXPECT_EQ(log->disconnects, 1);
}

}  // namespace
