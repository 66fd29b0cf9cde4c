// One file over one connected socket, whatever path opened it (direct, peer to peer, relayed), once the
// other end proved the transfer's key (CKeyProof):
//   sender:   "DRV1", the size (u64 little-endian), the bytes, their checksum (32 bytes: the generic
//             hash of the generic hashes of the stream's 2 MiB blocks, CBlockHasher)
//   receiver: one byte back, 1 when size and checksum were right and the file is in place, else 0.
// The receiver takes exactly the size it was offered, however much the other end sends.
#pragma once

#include <cstdint>
#include <string>

#include "CPartialFile.h"
#include "CSocketLink.h"
#include "CTransferProgress.h"

class CStreamProtocol {
public:
    static constexpr size_t kChecksumBytes = 32;

    // path is UTF-8. True when the receiver confirmed the file.
    static bool SendFile(int fd, const std::string& path, CTransferProgress& progress,
                         const CSocketLink::StopFlag& stop);
    // True when the file is complete beside savePath (UTF-8) under its final name (file's FinalPath).
    static bool ReceiveFile(int fd, const std::string& savePath, uint64_t offeredSize, CPartialFile& file,
                            CTransferProgress& progress, const CSocketLink::StopFlag& stop);
};
