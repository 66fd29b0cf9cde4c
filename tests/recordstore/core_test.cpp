// The store's own queue parts: the buffer pool, queued record bytes and cell conversion.
#include <gtest/gtest.h>

#include <thread>

#include "recordstore/QueuedRecord.h"
#include "recordstore/SqlValue.h"
#include "recordstore/TBufferPool.h"

using namespace pellith;

// Time-outs of 0 make the pool answer at once, so a single thread can check its empty and full
// states without hanging. Buffers are compared by pointer, which proves the order whatever their
// contents.
TEST(StoreBufferPool, FullBuffersComeOutInQueueOrderAndStopWins) {
    TBufferPool pool(3, 0);
    TBuffer* taken[3];
    for (int i = 0; i < 3; ++i) {
        taken[i] = pool.GetFreeBuffer(0);
        ASSERT_NE(taken[i], nullptr);
        const char byte = static_cast<char>('a' + i);
        ASSERT_TRUE(taken[i]->SetData(&byte, 1));
    }
    EXPECT_EQ(pool.GetFreeBuffer(0), nullptr);  // all taken
    EXPECT_EQ(pool.GetFullBuffer(0), nullptr);  // nothing queued yet
    for (TBuffer* b : taken) {
        pool.PutFullBuffer(b);
    }
    EXPECT_EQ(pool.GetFullBuffer(0), taken[0]);

    pool.SetStop();
    // Two buffers are still queued, so a pool that preferred them would return taken[1] here.
    // Nothing is lost by the stop: the count stays 2 and the order resumes after ClearStop.
    EXPECT_EQ(pool.GetFullBuffer(kWaitForeverMs), nullptr);  // queued buffers remain, the stop wins
    EXPECT_EQ(pool.QueuedCount(), 2);
    pool.ClearStop();
    EXPECT_EQ(pool.GetFullBuffer(0), taken[1]);

    // A producer waiting for a free buffer is woken by a put.
    std::thread giveBack([&] { pool.PutFreeBuffer(taken[0]); });
    // No buffer is free until the thread runs: two were drawn from the full queue and not given
    // back, and taken[2] is still queued. The get succeeds whether the put comes before or after
    // it.
    EXPECT_EQ(pool.GetFreeBuffer(kWaitForeverMs), taken[0]);
    giveBack.join();
}

TEST(StoreBufferPool, BuffersGrowToTheLargestPayloadOnly) {
    TBuffer buffer(0);
    EXPECT_TRUE(buffer.SetData("", 0));
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    const std::string hundred(100, 'x'), sixty(60, 'y');
    ASSERT_TRUE(buffer.SetData(hundred.data(), 100));
    ASSERT_TRUE(buffer.SetData(sixty.data(), 60));
    // The shorter payload keeps the capacity of 100 while the length drops to 60, so reading by
    // length shows none of the old x bytes.
    EXPECT_EQ(buffer.GetCapacity(), 100u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength()), sixty);
}

TEST(StoreQueuedRecord, RoundTripsAndRefusesTruncatedBytes) {
    std::vector<uint8_t> bytes;
    // The length 6 is given explicitly because a plain literal would end at the NUL and lose the
    // "x".
    const SqlParams params{SqlValue(-5), SqlValue(std::string("it's\0x", 6)), SqlValue()};
    // In the expected header the kind is 4, and -42 is 0xffffffd6 in two's complement, so its
    // bytes run d6 ff ff ff.
    EncodeQueuedRecord(kKindTempUserMsg, -42, 7, "insert into t values(?, ?, ?)", params, bytes);
    // The header the worker reads first: kind and peer id, little-endian.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{4, 0, 0, 0, 0xd6, 0xff, 0xff, 0xff}));
    QueuedRecord record;
    ASSERT_TRUE(DecodeQueuedRecord(bytes.data(), bytes.size(), record));
    EXPECT_EQ(record.kind, kKindTempUserMsg);
    EXPECT_EQ(record.peerId, -42);
    EXPECT_EQ(record.generation, 7u);
    ASSERT_EQ(record.params.size(), 3u);
    EXPECT_EQ(record.params[0].number, -5);
    EXPECT_EQ(record.params[1].text, std::string("it's\0x", 6));
    EXPECT_EQ(record.params[2].type, SqlValue::Type::Null);
    // The cuts are no bytes at all, one byte short of the kind and peer id pair, and one byte
    // short of the whole record.
    for (size_t cut : {size_t(0), size_t(7), bytes.size() - 1}) {
        EXPECT_FALSE(DecodeQueuedRecord(bytes.data(), cut, record)) << cut;
    }
}

TEST(StoreCells, IntegersAreTheLeadingDecimalDigits) {
    struct Case {
        const char* text;
        int value;
    };
    // Parsing stops at the first character that is not a digit, so "3.9" gives 3. Text without
    // leading digits and a null pointer both give 0, and the last case is the largest 32-bit int.
    for (const Case& c : {Case{"123", 123}, Case{"-1", -1}, Case{"42abc", 42}, Case{"abc", 0}, Case{"", 0},
                          Case{nullptr, 0}, Case{"3.9", 3}, Case{"2147483647", 2147483647}}) {
        EXPECT_EQ(ParseLeadingInt(c.text), c.value) << (c.text ? c.text : "(null)");
    }
}
