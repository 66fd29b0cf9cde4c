#include "CBlockHasher.h"

#include <sodium.h>
#include <sys/mman.h>

CBlockHasher::CBlockHasher() : m_slots(kSlots), m_total(new crypto_generichash_state) {
    // Picks the fastest implementation for this processor; safe to call from every transfer.
    if (sodium_init() < 0) {
        // Without it the portable implementation still hashes correctly.
    }
    for (Slot& slot : m_slots) {
        void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        slot.data = block == MAP_FAILED ? nullptr : static_cast<unsigned char*>(block);
    }
    crypto_generichash_init(static_cast<crypto_generichash_state*>(m_total), nullptr, 0, kDigestBytes);
    for (int i = 0; i < kWorkers; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

CBlockHasher::~CBlockHasher() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    delete static_cast<crypto_generichash_state*>(m_total);
    for (Slot& slot : m_slots) {
        if (slot.data != nullptr) {
            munmap(slot.data, kBlockBytes);
        }
    }
}

void CBlockHasher::Work() {
    for (;;) {
        int index = 0;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) {
                return;
            }
            index = m_queue.front();
            m_queue.pop_front();
        }
        Slot& slot = m_slots[index];
        crypto_generichash(slot.digest, kDigestBytes, slot.data, slot.size, nullptr, 0);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            slot.done = true;
        }
        m_changed.notify_all();
    }
}

// Waits for the oldest submitted block, which is the one in this slot, and adds its digest.
void CBlockHasher::Fold(int index) {
    Slot& slot = m_slots[index];
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [&] { return slot.done; });
    crypto_generichash_update(static_cast<crypto_generichash_state*>(m_total), slot.digest, kDigestBytes);
    slot.pending = false;
    slot.done = false;
    m_order.pop_front();
}

unsigned char* CBlockHasher::NextBlock() {
    if (m_slots[m_next].pending) {
        Fold(m_next);
    }
    return m_slots[m_next].data;
}

void CBlockHasher::Submit(size_t size) {
    Slot& slot = m_slots[m_next];
    {
        std::lock_guard<std::mutex> guard(m_lock);
        slot.size = size;
        slot.pending = true;
        slot.done = false;
        m_order.push_back(m_next);
        m_queue.push_back(m_next);
    }
    m_changed.notify_all();
    m_next = (m_next + 1) % kSlots;
}

void CBlockHasher::Final(unsigned char* checksum) {
    while (!m_order.empty()) {
        Fold(m_order.front());
    }
    crypto_generichash_final(static_cast<crypto_generichash_state*>(m_total), checksum, kDigestBytes);
}
