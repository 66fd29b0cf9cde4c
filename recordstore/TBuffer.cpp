/*
 * Manages one heap block and reports a failed allocation through its capacity or a false result,
 * not an exception.
 */
#include "recordstore/TBuffer.h"

#include <cstring>
#include <new>

namespace pellith {

TBuffer::TBuffer(uint32_t size) : capacity_(size) {
    if (size > 0) {
        data_.reset(new (std::nothrow) uint8_t[size]);
        if (!data_) {
            capacity_ = 0;
        }
    }
}

bool TBuffer::Reserve(uint32_t n) {
    if (n <= capacity_) {
        return true;
    }
    // The old block is released first, so two are not held at once; on failure the buffer is left
    // empty with capacity 0.
    data_.reset();
    length_ = 0;
    data_.reset(new (std::nothrow) uint8_t[n]);
    capacity_ = data_ ? n : 0;
    return data_ != nullptr;
}

bool TBuffer::SetData(const void* source, uint32_t n) {
    if (n > capacity_ && !Reserve(n)) {
        return false;
    }
    if (n > 0) {
        std::memcpy(data_.get(), source, n);
    }
    length_ = n;
    return true;
}

}  // namespace pellith
