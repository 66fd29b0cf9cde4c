/*
 * Holds one reusable block of bytes that grows on demand, its length never above its capacity; a
 * failed allocation leaves it empty with capacity 0 instead of throwing.
 */
#include "netengine/TBuffer.h"

#include <cstring>
#include <new>

namespace netcommon {

TBuffer::TBuffer(uint32_t size) : capacity(size), length(0), data(nullptr) {
    if (size > 0) {
        data = new (std::nothrow) unsigned char[size];
        if (data == nullptr) {
            capacity = 0;
        }
    }
}

TBuffer::~TBuffer() {
    delete[] data;
}

bool TBuffer::Reserve(uint32_t n) {
    if (n <= capacity) {
        return true;
    }
    // The old block is freed, not copied, so growing loses the contents; a request that fits keeps
    // them.
    delete[] data;
    data = new (std::nothrow) unsigned char[n];
    if (data == nullptr) {
        capacity = 0;
        length = 0;
        return false;
    }
    capacity = n;
    return true;
}

bool TBuffer::SetData(const void* source, uint32_t n) {
    if (n > capacity && !Reserve(n)) {
        return false;
    }
    if (n > 0) {
        std::memcpy(data, source, n);
    }
    length = n;
    return true;
}

bool TBuffer::SetLength(uint32_t n) {
    if (n > capacity) {
        return false;
    }
    length = n;
    return true;
}

}  // namespace netcommon
