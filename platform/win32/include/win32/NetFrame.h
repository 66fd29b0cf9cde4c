// The stream frame every unit on a connection to the server travels in: u32 magic, u32 payload length
// (both little-endian), then the payload. Shared by the engine and by the program's sign-in socket.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netframe {

constexpr uint32_t kMagic = 0xEEFFEEFFu;
constexpr int kHeaderBytes = 8;
// Largest length a receiver accepts in a header.
constexpr uint32_t kMaxFrameLength = 0x200008u;
// Largest payload the engine sends, and the size of its receive buffer.
constexpr uint32_t kMaxCommandBytes = 0x200000u;

// Reported through the error out-parameters.
constexpr int kErrorBadArgument = 0x20000001;
constexpr int kErrorFrameTooLarge = 0x20000002;
constexpr int kErrorBadHeader = 0x20000003;

inline void PutU32(unsigned char* out, uint32_t value) {
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
    out[2] = static_cast<unsigned char>(value >> 16);
    out[3] = static_cast<unsigned char>(value >> 24);
}

inline uint32_t GetU32(const unsigned char* in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

inline void WriteHeader(unsigned char* header, uint32_t length) {
    PutU32(header, kMagic);
    PutU32(header + 4, length);
}

}  // namespace netframe
