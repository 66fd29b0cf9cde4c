// The transfer checksum: the generic hash of the generic hashes of the stream's 2 MiB blocks, in
// order, whatever worker hashed which block and however far the transfer ran ahead of them.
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

std::string Hashed(const std::vector<unsigned char>& stream, std::chrono::microseconds pause) {
    CBlockHasher hasher;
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
    unsigned char checksum[CBlockHasher::kDigestBytes];
    hasher.Final(checksum);
    return std::string(reinterpret_cast<char*>(checksum), sizeof checksum);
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

// A transfer that fails mid-way ends its hasher with blocks still queued.
TEST(BlockHasher, EndsWithBlocksStillQueued) {
    const std::vector<unsigned char> block = Bytes(CBlockHasher::kBlockBytes);
    CBlockHasher hasher;
    for (int i = 0; i < CBlockHasher::kSlots; ++i) {
        unsigned char* buffer = hasher.NextBlock();
        ASSERT_NE(buffer, nullptr);
        std::memcpy(buffer, block.data(), block.size());
        hasher.Submit(block.size());
    }
}
