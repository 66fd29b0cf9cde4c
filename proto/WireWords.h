// Little-endian 32-bit words of the packet and signal headers, written and read byte by byte so that
// neither host byte order nor alignment matters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline void AppendLe32(uint32_t value, std::string* out) {
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

inline uint32_t ReadLe32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Three words, the layout of both 12-byte headers.
constexpr size_t kHeaderWordsBytes = 12;

inline void AppendHeaderWords(uint32_t first, uint32_t second, uint32_t third, std::string* out) {
    AppendLe32(first, out);
    AppendLe32(second, out);
    AppendLe32(third, out);
}
