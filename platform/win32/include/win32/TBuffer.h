// A growable byte buffer of the engine's buffer pool. It never shrinks: it keeps the largest capacity
// it has reached, so steady traffic allocates nothing.
#pragma once

#include <cstdint>

namespace netcommon {

class TBuffer {
public:
    explicit TBuffer(uint32_t size);
    virtual ~TBuffer();

    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;

    unsigned char* GetData() const { return data; }
    uint32_t GetLength() const { return length; }
    uint32_t GetCapacity() const { return capacity; }

    // Grows to exactly n bytes without keeping the old content; false (and capacity 0) when the
    // allocation fails.
    bool Reserve(uint32_t n);
    bool SetData(const void* source, uint32_t n);
    // For data written straight into GetData() after a Reserve; false above the capacity.
    bool SetLength(uint32_t n);

private:
    uint32_t capacity;
    uint32_t length;
    unsigned char* data;
};

}  // namespace netcommon
