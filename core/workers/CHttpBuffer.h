// A response body being collected: grown in steps of 32,000 bytes, the new room zero-filled.
#pragma once

#include <cstddef>

class CHttpBuffer {
public:
    static constexpr size_t kGrowStepBytes = 32000;

    explicit CHttpBuffer(size_t initialCapacity = 0);
    ~CHttpBuffer();
    CHttpBuffer(const CHttpBuffer&) = delete;
    CHttpBuffer& operator=(const CHttpBuffer&) = delete;

    // Copies count bytes after the used part. False, with the buffer as it was, when memory runs out.
    bool Append(const void* bytes, size_t count);
    void Free();

    const unsigned char* Data() const { return m_pData; }
    size_t Used() const { return m_nUsed; }
    size_t Capacity() const { return m_nCapacity; }

private:
    bool Grow(size_t capacity);

    unsigned char* m_pData = nullptr;
    size_t m_nUsed = 0;
    size_t m_nCapacity = 0;
};
