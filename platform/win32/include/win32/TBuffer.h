// A growable byte buffer of the buffer pools of the engine and of the program's sender thread. It never
// shrinks: it keeps the largest capacity it has reached, so steady traffic allocates nothing. Header-only,
// so the engine library and the program each build it without either exporting it.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

namespace netcommon {

class TBuffer {
public:
    explicit TBuffer(uint32_t size) : capacity(size), length(0), data(nullptr) {
        if (size > 0) {
            data = new (std::nothrow) unsigned char[size];
            if (data == nullptr) {
                capacity = 0;
            }
        }
    }
    virtual ~TBuffer() { delete[] data; }

    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;

    unsigned char* GetData() const { return data; }
    uint32_t GetLength() const { return length; }
    uint32_t GetCapacity() const { return capacity; }

    // Grows to exactly n bytes without keeping the old content; false (and capacity 0) when the
    // allocation fails.
    bool Reserve(uint32_t n) {
        if (n <= capacity) {
            return true;
        }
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
    // Copies n bytes in, growing first when needed; false when it cannot grow.
    bool SetData(const void* source, uint32_t n) {
        if (n > capacity && !Reserve(n)) {
            return false;
        }
        if (n > 0) {
            std::memcpy(data, source, n);
        }
        length = n;
        return true;
    }
    // For data written straight into GetData() after a Reserve; false above the capacity.
    bool SetLength(uint32_t n) {
        if (n > capacity) {
            return false;
        }
        length = n;
        return true;
    }

private:
    uint32_t capacity;
    uint32_t length;
    unsigned char* data;
};

}  // namespace netcommon
