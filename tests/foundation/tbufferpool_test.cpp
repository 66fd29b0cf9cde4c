// The program's own build of the buffer pool, as the request sender uses it.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include "foundation/TBufferPool.h"

namespace {

TEST(ProgramBufferPoolTest, TenPacketsQueueAndTheEleventhWaitsForTheConsumer) {
    // Ten is the limit on buffers. Each packet holds its own number, which later shows the order
    // they come out in.
    TBufferPool pool(10, 0);
    for (int i = 0; i < 10; ++i) {
        TBuffer* buffer = pool.GetFreeBuffer(INFINITE);
        ASSERT_NE(nullptr, buffer);
        ASSERT_TRUE(buffer->SetData(&i, sizeof i));
        pool.PutFullBuffer(buffer);
    }
    // Runs in another thread, because the call blocks until a buffer is returned.
    auto eleventh = std::async(std::launch::async, [&] { return pool.GetFreeBuffer(INFINITE); });
    EXPECT_EQ(std::future_status::timeout, eleventh.wait_for(std::chrono::milliseconds(50)));

    TBuffer* oldest = pool.GetFullBuffer(INFINITE);
    ASSERT_NE(nullptr, oldest);
    int value = -1;
    std::memcpy(&value, oldest->GetData(), sizeof value);
    // The packet queued first comes out first.
    EXPECT_EQ(0, value);
    pool.PutFreeBuffer(oldest);
    // The waiting thread gets the very buffer just returned, so the pool did not make an eleventh.
    EXPECT_EQ(oldest, eleventh.get());
}

TEST(ProgramBufferPoolTest, StopEventEndsAnInfiniteWaitWithNoBuffer) {
    TBufferPool pool(1, 0);
    auto consumer = std::async(std::launch::async, [&] { return pool.GetFullBuffer(INFINITE); });
    // The stop may come before or after the consumer starts to wait; both orders must end with
    // null.
    EXPECT_TRUE(pool.SetStopEvent());
    EXPECT_EQ(nullptr, consumer.get());
    // The stop stays in force, even though the pool's one buffer was never taken.
    EXPECT_EQ(nullptr, pool.GetFreeBuffer(INFINITE));
}

TEST(ProgramBufferPoolTest, SetDataGrowsExactlyAndKeepsTheLargerCapacity) {
    TBuffer buffer(0);
    EXPECT_EQ(nullptr, buffer.GetData());
    std::vector<char> big(300, 'b');
    EXPECT_TRUE(buffer.SetData(big.data(), 300));
    // Capacity grows to exactly the size asked for and does not shrink for the shorter text; only
    // the length follows the data.
    EXPECT_EQ(300u, buffer.GetCapacity());
    EXPECT_TRUE(buffer.SetData("abc", 3));
    EXPECT_EQ(3u, buffer.GetLength());
    EXPECT_EQ(300u, buffer.GetCapacity());
    EXPECT_EQ(0, std::memcmp(buffer.GetData(), "abc", 3));
}

}  // namespace
