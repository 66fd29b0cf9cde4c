// One byte buffer of the store's write queue; it grows on demand and never shrinks.
#pragma once

#include <cstdint>
#include <memory>

namespace pellith {

class TBuffer {
public:
    explicit TBuffer(uint32_t size = 0);
    virtual ~TBuffer() = default;

    const uint8_t* GetData() const { return data_.get(); }
    uint32_t GetLength() const { return length_; }
    uint32_t GetCapacity() const { return capacity_; }

    // Makes room for n bytes; growing discards the content. False when memory cannot be had.
    bool Reserve(uint32_t n);
    bool SetData(const void* source, uint32_t n);

private:
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
    std::unique_ptr<uint8_t[]> data_;
};

}  // namespace pellith
