// Sizes a file may have to be offered to a peer, and to go the offline way through the file server.
#pragma once

#include <cstdint>

// filesize travels as uint32, so an offered file is below 4 GiB; an empty file is not offered.
constexpr uint64_t kMaxOfferedFileBytes = 0xFFFFFFFFull;
constexpr uint64_t kMaxOfflineFileBytes = 20971520;  // 20 MiB

inline bool CanOfferFile(uint64_t sizeBytes) {
    return sizeBytes >= 1 && sizeBytes <= kMaxOfferedFileBytes;
}

inline bool CanSendOffline(uint64_t sizeBytes) {
    return sizeBytes <= kMaxOfflineFileBytes;
}
