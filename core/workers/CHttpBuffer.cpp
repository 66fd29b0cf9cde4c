/*
 * Owns one heap block that Append fills and Grow enlarges; the used count never exceeds the
 * capacity.
 */
#include "core/workers/CHttpBuffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

CHttpBuffer::CHttpBuffer(size_t initialCapacity) {
    Grow(initialCapacity);
}

CHttpBuffer::~CHttpBuffer() {
    Free();
}

bool CHttpBuffer::Grow(size_t capacity) {
    if (capacity <= m_nCapacity) {
        return true;
    }
    // Kept apart from m_pData because a failed realloc leaves the old block valid and still owned
    // here.
    auto* grown = static_cast<unsigned char*>(std::realloc(m_pData, capacity));
    if (grown == nullptr) {
        return false;
    }
    std::memset(grown + m_nCapacity, 0, capacity - m_nCapacity);
    m_pData = grown;
    m_nCapacity = capacity;
    return true;
}

bool CHttpBuffer::Append(const void* bytes, size_t count) {
    if (count == 0) {
        return true;
    }
    if (bytes == nullptr) {
        return false;
    }
    if (m_nCapacity - m_nUsed < count) {
        constexpr size_t kMax = std::numeric_limits<size_t>::max();
        if (count > kMax - m_nUsed - kGrowStepBytes) {
            return false;
        }
        // With 31000 of 32000 bytes used, adding 2000 grows to 64000, while adding 40000 grows to
        // 103000. One step is enough for a small count because the used part lies within the old
        // capacity.
        size_t capacity =
            count > kGrowStepBytes ? m_nUsed + count + kGrowStepBytes : m_nCapacity + kGrowStepBytes;
        if (!Grow(capacity)) {
            return false;
        }
    }
    std::memcpy(m_pData + m_nUsed, bytes, count);
    m_nUsed += count;
    return true;
}

void CHttpBuffer::Free() {
    std::free(m_pData);
    m_pData = nullptr;
    m_nUsed = 0;
    m_nCapacity = 0;
}
