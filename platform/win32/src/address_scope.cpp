#include "win32/address_scope.h"

#include <netinet/in.h>

#include <cstdint>
#include <cstring>

namespace {

struct Range4 {
    uint32_t network;
    int prefixBits;
};

// Everything that is not a unicast address of the public internet.
constexpr Range4 kNotPublic4[] = {
    {0x00000000, 8},   // "this network", the unspecified address among them
    {0x0A000000, 8},   // private
    {0x64400000, 10},  // shared by carrier-grade translators
    {0x7F000000, 8},   // loopback
    {0xA9FE0000, 16},  // link-local, cloud metadata services among them
    {0xAC100000, 12},  // private
    {0xC0000000, 24},  // protocol assignments
    {0xC0A80000, 16},  // private
    {0xC6120000, 15},  // benchmarking
    {0xE0000000, 4},   // multicast
    {0xF0000000, 4},   // reserved, the broadcast address among them
};

bool IsPublic4(uint32_t address) {
    for (const Range4& range : kNotPublic4) {
        const uint32_t mask = ~uint32_t(0) << (32 - range.prefixBits);
        if ((address & mask) == range.network) {
            return false;
        }
    }
    return true;
}

uint32_t Read4(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

bool StartsWith(const uint8_t* bytes, const uint8_t* prefix, size_t length) {
    return std::memcmp(bytes, prefix, length) == 0;
}

bool IsPublic6(const uint8_t* b) {
    static const uint8_t kZeros[12] = {};
    static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    static const uint8_t kTranslated[12] = {0x00, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0};
    // The unspecified and loopback addresses are compatible forms of 0.0.0.0 and 0.0.0.1: "this network".
    if (StartsWith(b, kZeros, 12) || StartsWith(b, kMapped, 12) || StartsWith(b, kTranslated, 12)) {
        return IsPublic4(Read4(b + 12));
    }
    if ((b[0] & 0xFE) == 0xFC) {
        return false;  // unique local (private)
    }
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) {
        return false;  // link-local
    }
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) {
        return false;  // the former site-local range
    }
    if (b[0] == 0xFF) {
        return false;  // multicast
    }
    // 6to4 carries the IPv4 address it reaches.
    if (b[0] == 0x20 && b[1] == 0x02) {
        return IsPublic4(Read4(b + 2));
    }
    return true;
}

}  // namespace

namespace win32 {

bool IsPublicInternetAddress(const sockaddr* address, socklen_t length) {
    if (address == nullptr) {
        return false;
    }
    if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        sockaddr_in v4;
        std::memcpy(&v4, address, sizeof v4);
        return IsPublic4(ntohl(v4.sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        sockaddr_in6 v6;
        std::memcpy(&v6, address, sizeof v6);
        return IsPublic6(v6.sin6_addr.s6_addr);
    }
    return false;
}

}  // namespace win32
