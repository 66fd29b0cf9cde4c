/*
 * Holds one heap block that is replaced only when a request exceeds its capacity, so repeated
 * filling reuses the same memory.
 */
#include "foundation/TBuffer.h"

#include <cstring>
#include <new>

TBuffer::TBuffer(unsigned int size) : capacity(size), length(0), spare(0), data(nullptr) {
    (void)spare;
    if (size > 0) {
        data = new (std::nothrow) char[size];
        if (data == nullptr) {
            capacity = 0;
        }
    }
}

TBuffer::~TBuffer() {
    delete[] data;
}

int TBuffer::Reserve(unsigned int size) {
    if (size <= capacity) {
        return 1;
    }
    // The old block goes before the new one is allocated, so a source passed to Assign must not
    // point into this buffer.
    delete[] data;
    data = new (std::nothrow) char[size];
    if (data == nullptr) {
        capacity = 0;
        length = 0;
        return 0;
    }
    capacity = size;
    return 1;
}

int TBuffer::Assign(const void* source, unsigned int size) {
    if (!Reserve(size)) {
        return 0;
    }
    if (size > 0) {
        std::memcpy(data, source, size);
    }
    length = size;
    return 1;
}
