// The transfer checksum: the generic hash of the generic hashes of the stream's 2 MiB blocks, in
// order, whatever worker hashed which block and however far the transfer ran ahead of them; and the
// blocks the workers read for a sender and write for a receiver, each at its place.
#include <gtest/gtest.h>

#include <sodium.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CBlockHasher.h"

namespace {

std::vector<unsigned char> Bytes(size_t size) {
    std::vector<unsigned char> bytes(size);
    uint32_t state = 2463534242u;
    for (unsigned char& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<unsigned char>(state);
    }
    return bytes;
}

// What a peer of any version computes for the stream.
std::string Reference(const std::vector<unsigned char>& stream) {
    crypto_generichash_state total;
    crypto_generichash_init(&total, nullptr, 0, CBlockHasher::kDigestBytes);
    for (size_t at = 0; at < stream.size(); at += CBlockHasher::kBlockBytes) {
        unsigned char digest[CBlockHasher::kDigestBytes];
        crypto_generichash(digest, sizeof digest, stream.data() + at,
                           std::min(CBlockHasher::kBlockBytes, stream.size() - at), nullptr, 0);
        crypto_generichash_update(&total, digest, sizeof digest);
    }
    unsigned char checksum[CBlockHasher::kDigestBytes];
    crypto_generichash_final(&total, checksum, sizeof checksum);
    return std::string(reinterpret_cast<char*>(checksum), sizeof checksum);
}

std::string Checksum(CBlockHasher& hasher, bool expectWhole = true) {
    unsigned char checksum[CBlockHasher::kDigestBytes];
    EXPECT_EQ(hasher.Final(checksum), expectWhole);
    return std::string(reinterpret_cast<char*>(checksum), sizeof checksum);
}

// What a receiver does: fills each block, and the hasher's workers pass it on to the sink.
std::string Hashed(const std::vector<unsigned char>& stream, std::chrono::microseconds pause,
                   CBlockHasher::Sink sink = nullptr) {
    CBlockHasher hasher(std::move(sink));
    for (size_t at = 0; at < stream.size(); at += CBlockHasher::kBlockBytes) {
        unsigned char* block = hasher.NextBlock();
        EXPECT_NE(block, nullptr);
        if (block == nullptr)
            return {};
        const size_t size = std::min(CBlockHasher::kBlockBytes, stream.size() - at);
        std::memcpy(block, stream.data() + at, size);
        hasher.Submit(size);
        std::this_thread::sleep_for(pause);
    }
    return Checksum(hasher);
}

// What a sender does: takes each block the workers read from the source, in order.
std::string Sent(const std::vector<unsigned char>& stream, std::chrono::microseconds pause,
                 std::vector<unsigned char>& sent) {
    CBlockHasher hasher(
        [&stream](unsigned char* data, size_t size, uint64_t offset) {
            std::memcpy(data, stream.data() + offset, size);
            return true;
        },
        stream.size());
    sent.clear();
    size_t size = 0;
    while (const unsigned char* block = hasher.NextFilled(size)) {
        EXPECT_GT(size, 0u);
        sent.insert(sent.end(), block, block + size);
        std::this_thread::sleep_for(pause);
    }
    return Checksum(hasher);
}

}  // namespace

// A stream of many more blocks than buffers, with a short last block, fed faster than the workers
// hash (every buffer and worker in use) and slower (one of each); and the empty stream.
TEST(BlockHasher, ChecksumIsTheHashOfTheBlockDigestsInOrder) {
    ASSERT_GE(sodium_init(), 0);
    const std::vector<unsigned char> stream =
        Bytes(CBlockHasher::kBlockBytes * (3 * CBlockHasher::kSlots) + 12345);
    const std::string expected = Reference(stream);
    EXPECT_EQ(Hashed(stream, std::chrono::microseconds(0)), expected);
    EXPECT_EQ(Hashed(stream, std::chrono::microseconds(20000)), expected);
    EXPECT_EQ(Hashed({}, std::chrono::microseconds(0)), Reference({}));
}

// The same stream read ahead for a sender and written out for a receiver, each 256 KiB piece at its
// place (the receiver's sink is called on the workers, pieces of different blocks at once).
TEST(BlockHasher, SenderAndReceiverMoveTheStreamWholeWithTheSameChecksum) {
    const std::vector<unsigned char> stream =
        Bytes(CBlockHasher::kBlockBytes * (3 * CBlockHasher::kSlots) + 12345);
    const std::string expected = Reference(stream);
    for (auto pause : {std::chrono::microseconds(0), std::chrono::microseconds(20000)}) {
        std::vector<unsigned char> sent;
        EXPECT_EQ(Sent(stream, pause, sent), expected);
        EXPECT_TRUE(sent == stream);

        std::vector<unsigned char> written(stream.size());
        const std::string checksum =
            Hashed(stream, pause, [&written](const unsigned char* data, size_t size, uint64_t offset) {
                EXPECT_LE(size, CBlockHasher::kPieceBytes);
                EXPECT_LE(offset + size, written.size());
                std::memcpy(written.data() + offset, data, size);
                return true;
            });
        EXPECT_EQ(checksum, expected);
        EXPECT_TRUE(written == stream);
    }
    std::vector<unsigned char> sent;
    EXPECT_EQ(Sent({}, std::chrono::microseconds(0), sent), Reference({}));
    EXPECT_TRUE(sent.empty());
}

// A full disk under a receiver and a file that shrinks under a sender: the transfer thread hears of
// it at its next block, and the checksum is never reported as the stream's.
TEST(BlockHasher, AFailedReadOrWriteEndsTheStream) {
    const std::vector<unsigned char> stream = Bytes(CBlockHasher::kBlockBytes * (2 * CBlockHasher::kSlots));
    const uint64_t failAt = 3 * CBlockHasher::kBlockBytes + CBlockHasher::kPieceBytes;
    {
        CBlockHasher hasher(
            [&](const unsigned char*, size_t size, uint64_t offset) { return offset + size <= failAt; });
        size_t blocks = 0;
        for (; blocks < stream.size() / CBlockHasher::kBlockBytes; ++blocks) {
            unsigned char* block = hasher.NextBlock();
            if (block == nullptr) {
                break;
            }
            hasher.Submit(CBlockHasher::kBlockBytes);
        }
        // Never more blocks taken than the workers and buffers had in hand when the write failed.
        EXPECT_LE(blocks, failAt / CBlockHasher::kBlockBytes + CBlockHasher::kSlots);
        Checksum(hasher, false);
    }
    {
        CBlockHasher hasher(
            [&](unsigned char* data, size_t size, uint64_t offset) {
                std::memcpy(data, stream.data() + offset, size);
                return offset + size <= failAt;
            },
            stream.size());
        size_t blocks = 0;
        size_t size = 0;
        while (hasher.NextFilled(size) != nullptr) {
            ++blocks;
        }
        // Never the block that could not be read, nor any after it.
        EXPECT_LE(blocks, failAt / CBlockHasher::kBlockBytes);
        Checksum(hasher, false);
    }
}

// A transfer that fails mid-way ends its hasher with blocks still queued, read ahead or being read.
TEST(BlockHasher, EndsWithBlocksStillQueued) {
    const std::vector<unsigned char> block = Bytes(CBlockHasher::kBlockBytes);
    {
        CBlockHasher hasher;
        for (int i = 0; i < CBlockHasher::kSlots; ++i) {
            unsigned char* buffer = hasher.NextBlock();
            ASSERT_NE(buffer, nullptr);
            std::memcpy(buffer, block.data(), block.size());
            hasher.Submit(block.size());
        }
    }
    CBlockHasher reader(
        [&](unsigned char* data, size_t size, uint64_t) {
            std::memcpy(data, block.data(), size);
            return true;
        },
        uint64_t(64) * CBlockHasher::kBlockBytes);
    size_t size = 0;
    ASSERT_NE(reader.NextFilled(size), nullptr);
}
