// The checksum of a stream, worked out beside the transfer instead of in its way: the stream is cut
// into blocks, each block's generic hash is made by a small pool of workers while the transfer thread
// goes on sending or receiving, and the checksum is the generic hash of the block digests in order.
// The workers also move the blocks between the file and memory, so the transfer thread only talks to
// the socket: a sender's workers read the blocks ahead of it, a receiver's write each received block
// at its place in the file. Each 256 KiB piece is hashed as it is read or written, while it is still in
// the processor's cache. The pool grows, up to a bound, while the transfer thread finds every worker
// busy: one worker keeps up with a slow link, a fast loopback copy needs several. The blocks live in a
// bounded set of buffers, so memory does not grow with the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CBlockHasher {
public:
    static constexpr size_t kBlockBytes = 2 * 1024 * 1024;
    static constexpr size_t kPieceBytes = 256 * 1024;
    // The most workers and buffers: every worker busy with one block while the transfer thread fills
    // or sends another, and one block done waiting to be folded in.
    static constexpr int kWorkers = 6;
    static constexpr int kSlots = kWorkers + 2;
    // A sender's workers read and hash, a receiver's hash and write, which takes longer: a sender
    // reads ahead only as many blocks as it has workers, fewer than a receiver's.
    static constexpr int kReadAheadBlocks = 4;
    static constexpr size_t kDigestBytes = 32;

    // A received block's bytes at their place in the stream, called on a worker; false when they could
    // not be written.
    using Sink = std::function<bool(const unsigned char* data, size_t size, uint64_t offset)>;
    // Fills a block with the stream's bytes at that place, called on a worker; false when they could not
    // be read.
    using Source = std::function<bool(unsigned char* data, size_t size, uint64_t offset)>;

    // The caller fills each block (NextBlock, Submit); with a sink, each block then goes to it.
    CBlockHasher();
    explicit CBlockHasher(Sink sink);
    // The workers read the stream of `size` bytes from the source ahead of the caller (NextFilled).
    CBlockHasher(Source source, uint64_t size);
    ~CBlockHasher();
    CBlockHasher(const CBlockHasher&) = delete;
    CBlockHasher& operator=(const CBlockHasher&) = delete;

    // The buffer of the next block. When every buffer holds a block not hashed yet, the caller hashes
    // a queued one itself, and waits only for blocks the workers already have in hand.
    // Null when no memory could be had for it, or when an earlier block could not be written.
    unsigned char* NextBlock();
    // The block just filled (size bytes of the buffer NextBlock gave) is hashed in the background.
    void Submit(size_t size);
    // The next block of a source's stream once read, and its size; the block given before is done
    // with. Null at the end of the stream, or when a block could not be read or had no memory.
    const unsigned char* NextFilled(size_t& size);
    // The checksum of every block, in order. False when a block could not be written or read.
    bool Final(unsigned char* checksum);

private:
    CBlockHasher(Sink sink, Source source, uint64_t size);
    struct Slot {
        unsigned char* data = nullptr;  // mapped, so freeing it gives the memory back at once
        size_t size = 0;
        uint64_t offset = 0;  // of the block in the stream
        unsigned char digest[kDigestBytes] = {};
        bool done = false;
    };
    void Work();
    // Runs the first queued block's work (read, hash, write); called with the lock held (and released
    // while working).
    void HashQueued(std::unique_lock<std::mutex>& guard);
    // Puts a filled (or, for a source, empty) slot in order and in the workers' queue.
    void Queue(int index);
    // A free slot, mapping a new buffer while there are fewer than kSlots; -1 when none.
    int TakeFree();
    // Adds the oldest block's digest to the checksum, waiting for it when `wait`; false when it is not
    // hashed yet and not waited for.
    bool FoldOldest(bool wait);
    bool Failed();

    const Sink m_sink;
    const Source m_source;
    const uint64_t m_size = 0;   // of a source's stream
    uint64_t m_queuedBytes = 0;  // of the stream given to the workers so far
    std::vector<Slot> m_slots;   // grows to kSlots
    std::vector<int> m_free;     // slots holding no block
    int m_current = -1;          // the slot NextBlock or NextFilled gave
    std::deque<int> m_order;     // slots whose digest is not folded yet, oldest first
    std::deque<int> m_queue;     // slots waiting for a worker
    int m_idle = 0;              // workers waiting for a block
    std::mutex m_lock;
    std::condition_variable m_work;  // a block was queued, or the hasher ends
    std::condition_variable m_done;  // a block was hashed
    bool m_stop = false;
    bool m_failed = false;  // a block could not be read or written
    void* m_total;          // crypto_generichash_state, kept out of this header
    std::vector<std::thread> m_workers;
    int m_maxWorkers;
};
