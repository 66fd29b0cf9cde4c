#include "CBlockHasher.h"

#include <sodium.h>
#include <sys/mman.h>

#include <algorithm>

CBlockHasher::CBlockHasher()
    : m_total(new crypto_generichash_state),
      m_maxWorkers(std::max(1, std::min<int>(kWorkers, int(std::thread::hardware_concurrency()) - 1))) {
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
    guard.unlock();
    crypto_generichash(slot.digest, kDigestBytes, slot.data, slot.size, nullptr, 0);
    guard.lock();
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

unsigned char* CBlockHasher::NextBlock() {
    // What is hashed already is folded in as it comes, so its buffer is the next one.
    while (!m_order.empty() && FoldOldest(false)) {
    }
    if (m_free.empty() && int(m_slots.size()) < kSlots) {
        void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            // Workers read slots by index under the lock: the vector never moves (reserved).
            std::lock_guard<std::mutex> guard(m_lock);
            m_slots.push_back(Slot{});
            m_slots.back().data = static_cast<unsigned char*>(block);
            m_free.push_back(int(m_slots.size()) - 1);
        }
    }
    while (m_free.empty()) {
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
    }
    m_current = m_free.back();
    m_free.pop_back();
    return m_slots[m_current].data;
}

void CBlockHasher::Submit(size_t size) {
    Slot& slot = m_slots[m_current];
    bool grow = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        slot.size = size;
        slot.done = false;
        m_order.push_back(m_current);
        m_queue.push_back(m_current);
        // Every worker is busy with an older block: the link outruns them.
        grow = int(m_queue.size()) > m_idle && int(m_workers.size()) < m_maxWorkers;
    }
    m_current = -1;
    m_work.notify_one();
    if (grow) {
        m_workers.emplace_back([this] { Work(); });
    }
}

void CBlockHasher::Final(unsigned char* checksum) {
    while (!m_order.empty()) {
        FoldOldest(true);
    }
    crypto_generichash_final(static_cast<crypto_generichash_state*>(m_total), checksum, kDigestBytes);
}
