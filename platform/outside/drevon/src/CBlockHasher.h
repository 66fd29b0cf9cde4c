// The checksum of a stream, worked out beside the transfer instead of in its way: the stream is cut
// into blocks, each block's generic hash is made by a small pool of workers while the transfer thread
// goes on sending or writing, and the checksum is the generic hash of the block digests in order.
// The blocks live in a fixed ring of buffers, so memory does not grow with the file.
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
    static constexpr int kSlots = 4;
    static constexpr int kWorkers = 2;
    static constexpr size_t kDigestBytes = 32;

    CBlockHasher();
    ~CBlockHasher();
    CBlockHasher(const CBlockHasher&) = delete;
    CBlockHasher& operator=(const CBlockHasher&) = delete;

    // The buffer of the next block; it waits until the block that used it last is hashed.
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
        bool pending = false;
        bool done = false;
    };
    void Work();
    void Fold(int slot);

    std::vector<Slot> m_slots;
    int m_next = 0;
    std::deque<int> m_order;  // submitted slots whose digest is not folded yet, oldest first
    std::deque<int> m_queue;  // slots waiting for a worker
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_stop = false;
    void* m_total;  // crypto_generichash_state, kept out of this header
    std::vector<std::thread> m_workers;
};
