// The engine's buffer and buffer pool.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <vector>

#include "netengine/TBufferPool.h"

namespace {

using netcommon::TBuffer;
using netcommon::TBufferPool;

// Capacity follows the largest payload exactly, with no rounding up, and an empty payload on a
// buffer of size 0 succeeds without allocating, so GetData stays null.
TEST(TBufferTest, GrowsToExactlyTheLargestPayloadAndNeverShrinks) {
    TBuffer buffer(0);
    EXPECT_TRUE(buffer.SetData("", 0));
    EXPECT_EQ(0u, buffer.GetLength());
    EXPECT_EQ(0u, buffer.GetCapacity());
    EXPECT_EQ(nullptr, buffer.GetData());

    // Starts at 50 and takes 100 bytes, so capacity becomes exactly 100. The 60 bytes that follow
    // change the length only: capacity stays 100, and index 59 is the last valid byte.
    TBuffer grown(50);
    std::vector<unsigned char> hundred(100, 0xAB);
    EXPECT_TRUE(grown.SetData(hundred.data(), 100));
    EXPECT_EQ(100u, grown.GetCapacity());
    EXPECT_EQ(100u, grown.GetLength());
    EXPECT_EQ(0, std::memcmp(grown.GetData(), hundred.data(), 100));

    std::vector<unsigned char> sixty(60, 0x11);
    EXPECT_TRUE(grown.SetData(sixty.data(), 60));
    EXPECT_EQ(100u, grown.GetCapacity());
    EXPECT_EQ(60u, grown.GetLength());
    EXPECT_EQ(0x11, grown.GetData()[59]);
}

TEST(TBufferPoolTest, FullBuffersComeOutInTheOrderTheyWerePut) {
    // A timeout of 0 polls throughout this test, so a miss shows up as a null pointer instead of a
    // hang.
    TBufferPool pool(3, 0);
    for (unsigned char tag = 1; tag <= 3; ++tag) {
        TBuffer* buffer = pool.GetFreeBuffer(0);
        ASSERT_NE(nullptr, buffer);
        ASSERT_TRUE(buffer->SetData(&tag, 1));
        pool.PutFullBuffer(buffer);
    }
    for (unsigned char tag = 1; tag <= 3; ++tag) {
        TBuffer* buffer = pool.GetFullBuffer(0);
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(tag, buffer->GetData()[0]);
        pool.PutFreeBuffer(buffer);
    }
    EXPECT_EQ(nullptr, pool.GetFullBuffer(0));
}

TEST(TBufferPoolTest, ExhaustedPoolPollsEmptyAndBlocksUntilAPut) {
    TBufferPool pool(2, 0);
    // Taking both buffers of a pool of two cannot block, even with INFINITE; only the third
    // request finds nothing.
    TBuffer* a = pool.GetFreeBuffer(INFINITE);
    TBuffer* b = pool.GetFreeBuffer(INFINITE);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, pool.GetFreeBuffer(0));

    // The 50 ms timeout shows that the waiter really blocks. Since b is still held here, the
    // buffer that wakes it can only be a.
    auto waiter = std::async(std::launch::async, [&] { return pool.GetFreeBuffer(INFINITE); });
    EXPECT_EQ(std::future_status::timeout, waiter.wait_for(std::chrono::milliseconds(50)));
    pool.PutFreeBuffer(a);
    EXPECT_EQ(a, waiter.get());

    // No delay is needed before SetStop: the result is null whether the thread is already waiting
    // or asks only after the stop.
    auto stopped = std::async(std::launch::async, [&] { return pool.GetFreeBuffer(INFINITE); });
    pool.SetStop();
    EXPECT_EQ(nullptr, stopped.get());
    pool.PutFreeBuffer(b);
    pool.PutFreeBuffer(nullptr);  // ignored
}

TEST(TBufferPoolTest, StopBeatsAReadyBufferWithoutConsumingIt) {
    TBufferPool pool(2, 0);
    TBuffer* buffer = pool.GetFreeBuffer(0);
    pool.PutFullBuffer(buffer);

    // One buffer is queued as full and one is free, so both gets would succeed without the stop.
    // Even the INFINITE one must return null at once.
    pool.SetStop();
    EXPECT_EQ(nullptr, pool.GetFullBuffer(0));
    EXPECT_EQ(nullptr, pool.GetFreeBuffer(INFINITE));
    pool.PutFreeBuffer(pool.GetFreeBuffer(0));  // puts keep working while stopped

    // Both buffers come out after the stop is lifted, which proves that the refused gets took
    // nothing from either queue.
    pool.ClearStop();
    EXPECT_EQ(buffer, pool.GetFullBuffer(0));
    EXPECT_NE(nullptr, pool.GetFreeBuffer(0));
}

TEST(TBufferPoolTest, ResetReturnsQueuedBuffersAndLeavesHeldOnesAlone) {
    TBufferPool pool(5, 0);
    std::vector<TBuffer*> taken;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(pool.GetFreeBuffer(0));
        ASSERT_NE(nullptr, taken.back());
    }
    // Three of the five buffers are queued as full and two stay held. Reset must therefore make
    // exactly three free: the fourth free get below returns null.
    for (int i = 0; i < 3; ++i) {
        pool.PutFullBuffer(taken[i]);
    }
    pool.Reset();
    EXPECT_EQ(nullptr, pool.GetFullBuffer(0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(nullptr, pool.GetFreeBuffer(0));
    }
    EXPECT_EQ(nullptr, pool.GetFreeBuffer(0));

    // The two held buffers still go back and out as usual.
    pool.PutFullBuffer(taken[3]);
    pool.PutFreeBuffer(taken[4]);
    EXPECT_EQ(taken[3], pool.GetFullBuffer(0));
    EXPECT_EQ(taken[4], pool.GetFreeBuffer(0));
}

TEST(TBufferPoolTest, ProducersAndConsumersKeepEveryBufferExactlyOnce) {
    // With only four buffers for 5000 frames, both sides have to wait for each other again and
    // again.
    constexpr int kFrames = 5000;
    TBufferPool pool(4, 0);
    std::atomic<long> sum(0);
    auto consumer = std::async(std::launch::async, [&] {
        for (int i = 0; i < kFrames; ++i) {
            TBuffer* buffer = pool.GetFullBuffer(INFINITE);
            int value = 0;
            std::memcpy(&value, buffer->GetData(), sizeof value);
            sum += value;
            pool.PutFreeBuffer(buffer);
        }
    });
    // Values start at 1 because a lost frame carrying 0 would not change the sum. The expected
    // total is 5000 * 5001 / 2 = 12502500.
    for (int i = 1; i <= kFrames; ++i) {
        TBuffer* buffer = pool.GetFreeBuffer(INFINITE);
        ASSERT_NE(nullptr, buffer);
        buffer->SetData(&i, sizeof i);
        pool.PutFullBuffer(buffer);
    }
    // Waits for the consumer to finish, so the sum is complete before it is read.
    consumer.get();
    EXPECT_EQ(static_cast<long>(kFrames) * (kFrames + 1) / 2, sum.load());
}

}  // namespace
