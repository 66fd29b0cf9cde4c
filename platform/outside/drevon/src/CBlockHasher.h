// The checksum of a stream, worked out beside the transfer instead of in its way: the stream is cut
// into blocks, each block's generic hash is made by a small pool of workers while the transfer thread
// goes on sending or writing, and the checksum is the generic hash of the block digests in order.
// The pool grows, up to a bound, while the transfer thread finds every worker busy: one worker keeps
// up with a slow link, a fast loopback copy needs several. The blocks live in a bounded set of
// buffers, taken only as the workers fall behind, so memory does not grow with the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CBlockHasher {
public:
    static constexpr size_t kBlockBytes = 2 * 1024 * 1024;
    // The most workers and buffers: every worker busy with one block while the transfer thread fills
    // another, and one block done waiting to be folded in.
    static constexpr int kWorkers = 4;
    static constexpr int kSlots = kWorkers + 2;
    static constexpr size_t kDigestBytes = 32;

    CBlockHasher();
    ~CBlockHasher();
    CBlockHasher(const CBlockHasher&) = delete;
    CBlockHasher& operator=(const CBlockHasher&) = delete;

    // The buffer of the next block. When every buffer holds a block not hashed yet, the caller hashes
    // a queued one itself, and waits only for blocks the workers already have in hand.
    // Null when no memory could be had for it.
    unsigned char* NextBlock();
    // The block just filled (size bytes of the buffer NextBlock gave) is hashed in the background.
    void Submit(size_t size);
    // The checksum of every block submitted, in order.
    void Final(unsigned char* checksum);

private:
    struct Slot {
        unsigned char* data = nullptr;  // mapped, so freeing it gives the memory back at once
        size_t size = 0;
        unsigned char digest[kDigestBytes] = {};
        bool done = false;
    };
    void Work();
    // Hashes the first queued block; called with the lock held (and released while hashing).
    void HashQueued(std::unique_lock<std::mutex>& guard);
    // Adds the oldest submitted block's digest to the checksum, waiting for it when `wait`; false
    // when it is not hashed yet and not waited for.
    bool FoldOldest(bool wait);

    std::vector<Slot> m_slots;  // grows to kSlots
    std::vector<int> m_free;    // slots holding no block
    int m_current = -1;         // the slot NextBlock gave
    std::deque<int> m_order;    // submitted slots whose digest is not folded yet, oldest first
    std::deque<int> m_queue;    // slots waiting for a worker
    int m_idle = 0;             // workers waiting for a block
    std::mutex m_lock;
    std::condition_variable m_work;  // a block was queued, or the hasher ends
    std::condition_variable m_done;  // a block was hashed
    bool m_stop = false;
    void* m_total;  // crypto_generichash_state, kept out of this header
    std::vector<std::thread> m_workers;
    int m_maxWorkers;
};
