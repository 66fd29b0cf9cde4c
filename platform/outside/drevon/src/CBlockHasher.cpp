#include "CBlockHasher.h"

#include <sodium.h>
#include <sys/mman.h>

#include <algorithm>

CBlockHasher::CBlockHasher() : CBlockHasher(Sink(), Source(), 0) {}

CBlockHasher::CBlockHasher(Sink sink) : CBlockHasher(std::move(sink), Source(), 0) {}

CBlockHasher::CBlockHasher(Source source, uint64_t size) : CBlockHasher(Sink(), std::move(source), size) {}

CBlockHasher::CBlockHasher(Sink sink, Source source, uint64_t size)
    : m_sink(std::move(sink)),
      m_source(std::move(source)),
      m_size(size),
      m_total(new crypto_generichash_state),
      m_maxWorkers(std::max(1, std::min<int>(m_source ? kReadAheadBlocks : kWorkers,
                                             int(std::thread::hardware_concurrency()) - 1))) {
    // Picks the fastest implementation for this processor; safe to call from every transfer.
    if (sodium_init() < 0) {
        // Without it the portable implementation still hashes correctly.
    }
    m_slots.reserve(kSlots);
    crypto_generichash_init(static_cast<crypto_generichash_state*>(m_total), nullptr, 0, kDigestBytes);
}

CBlockHasher::~CBlockHasher() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    delete static_cast<crypto_generichash_state*>(m_total);
    for (Slot& slot : m_slots) {
        munmap(slot.data, kBlockBytes);
    }
}

void CBlockHasher::HashQueued(std::unique_lock<std::mutex>& guard) {
    Slot& slot = m_slots[m_queue.front()];
    m_queue.pop_front();
    // After a failure the stream is not going to be used: the remaining blocks are let go unworked.
    bool ok = !m_failed;
    guard.unlock();
    if (ok && !m_sink && !m_source) {
        crypto_generichash(slot.digest, kDigestBytes, slot.data, slot.size, nullptr, 0);
    } else if (ok) {
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, kDigestBytes);
        for (size_t at = 0; ok && at < slot.size; at += kPieceBytes) {
            const size_t piece = std::min(kPieceBytes, slot.size - at);
            ok = !m_source || m_source(slot.data + at, piece, slot.offset + at);
            if (ok) {
                crypto_generichash_update(&state, slot.data + at, piece);
                ok = !m_sink || m_sink(slot.data + at, piece, slot.offset + at);
            }
        }
        crypto_generichash_final(&state, slot.digest, kDigestBytes);
    }
    guard.lock();
    m_failed = m_failed || !ok;
    slot.done = true;
    m_done.notify_all();
}

void CBlockHasher::Work() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        ++m_idle;
        m_work.wait(guard, [this] { return m_stop || !m_queue.empty(); });
        --m_idle;
        if (m_stop) {
            return;
        }
        HashQueued(guard);
    }
}

bool CBlockHasher::Failed() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_failed;
}

bool CBlockHasher::FoldOldest(bool wait) {
    const int index = m_order.front();
    Slot& slot = m_slots[index];
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (wait) {
            m_done.wait(guard, [&] { return slot.done; });
        } else if (!slot.done) {
            return false;
        }
    }
    crypto_generichash_update(static_cast<crypto_generichash_state*>(m_total), slot.digest, kDigestBytes);
    slot.done = false;
    m_order.pop_front();
    m_free.push_back(index);
    return true;
}

int CBlockHasher::TakeFree() {
    if (m_free.empty() && int(m_slots.size()) < kSlots) {
        void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            // One large page per block where the system has them: one fault instead of hundreds, and
            // fewer address-translation misses while the block is copied and hashed.
            madvise(block, kBlockBytes, MADV_HUGEPAGE);
            // Workers read slots by index under the lock: the vector never moves (reserved).
            std::lock_guard<std::mutex> guard(m_lock);
            m_slots.push_back(Slot{});
            m_slots.back().data = static_cast<unsigned char*>(block);
            m_free.push_back(int(m_slots.size()) - 1);
        }
    }
    if (m_free.empty()) {
        return -1;
    }
    const int index = m_free.back();
    m_free.pop_back();
    return index;
}

void CBlockHasher::Queue(int index) {
    bool grow = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_slots[index].done = false;
        m_order.push_back(index);
        m_queue.push_back(index);
        // Every worker is busy with an older block: the link outruns them.
        grow = int(m_queue.size()) > m_idle && int(m_workers.size()) < m_maxWorkers;
    }
    m_work.notify_one();
    if (grow) {
        m_workers.emplace_back([this] { Work(); });
    }
}

unsigned char* CBlockHasher::NextBlock() {
    if (Failed()) {
        return nullptr;
    }
    // What is hashed already is folded in as it comes, so its buffer is the next one.
    while (!m_order.empty() && FoldOldest(false)) {
    }
    int index = TakeFree();
    while (index < 0) {
        if (m_order.empty()) {
            return nullptr;
        }
        // Rather than wait for busy workers (on a loaded machine they may not even be running), the
        // transfer thread hashes a waiting block itself.
        std::unique_lock<std::mutex> guard(m_lock);
        const bool queued = !m_queue.empty();
        if (queued) {
            HashQueued(guard);
        }
        guard.unlock();
        if (!queued) {
            FoldOldest(true);
        }
        while (!m_order.empty() && FoldOldest(false)) {
        }
        index = TakeFree();
    }
    m_current = index;
    return m_slots[m_current].data;
}

void CBlockHasher::Submit(size_t size) {
    Slot& slot = m_slots[m_current];
    slot.size = size;
    slot.offset = m_queuedBytes;
    m_queuedBytes += size;
    Queue(m_current);
    m_current = -1;
}

const unsigned char* CBlockHasher::NextFilled(size_t& size) {
    size = 0;
    if (m_current >= 0) {
        FoldOldest(true);
        m_current = -1;
    }
    // Free buffers read ahead, as many blocks as there are workers.
    while (m_queuedBytes < m_size && int(m_order.size()) < kReadAheadBlocks) {
        const int index = TakeFree();
        if (index < 0) {
            break;
        }
        Slot& slot = m_slots[index];
        slot.size = static_cast<size_t>(std::min<uint64_t>(kBlockBytes, m_size - m_queuedBytes));
        slot.offset = m_queuedBytes;
        m_queuedBytes += slot.size;
        Queue(index);
    }
    if (m_order.empty()) {
        return nullptr;
    }
    const int index = m_order.front();
    Slot& slot = m_slots[index];
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!slot.done) {
            // A block no worker has taken yet is read here rather than waited for.
            if (!m_queue.empty() && m_queue.front() == index) {
                HashQueued(guard);
            } else {
                m_done.wait(guard);
            }
        }
        if (m_failed) {
            return nullptr;
        }
    }
    m_current = index;
    size = slot.size;
    return slot.data;
}

bool CBlockHasher::Final(unsigned char* checksum) {
    while (!m_order.empty()) {
        FoldOldest(true);
    }
    m_current = -1;
    crypto_generichash_final(static_cast<crypto_generichash_state*>(m_total), checksum, kDigestBytes);
    return !Failed();
}
