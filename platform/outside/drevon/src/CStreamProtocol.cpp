/*
 * Sends or receives one file as a 12-byte header, the content and a checksum, and ends with a
 * one-byte answer from the receiver. Both sides pass the content through a CBlockHasher: when
 * sending, it reads blocks through a callback and hands them over for the socket; when receiving,
 * it is given filled blocks and writes them through a callback. The calling thread does the socket
 * work in stream order, and the loops count down the size that was fixed at the start. A receiver
 * commits its file only after the checksums agree.
 */
#include "CStreamProtocol.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "CBlockHasher.h"
#include "CPartialFile.h"

namespace {

constexpr char kMagic[4] = {'D', 'R', 'V', '1'};
// Four bytes of magic and eight of size.
constexpr size_t kHeaderBytes = 12;
constexpr unsigned char kConfirmed = 1;
constexpr unsigned char kRefused = 0;

// Shifting puts the lowest byte first on any machine: 258 becomes 2, 1 and six zeros. GetU64 is
// the exact reverse.
void PutU64(unsigned char* out, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint64_t GetU64(const unsigned char* in) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    }
    return value;
}

class FileReader {
public:
    explicit FileReader(const std::string& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileReader() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    int fd() const { return m_fd; }
    // False when the file ends before (it shrank under us).
    bool ReadAt(unsigned char* data, size_t size, uint64_t offset) const {
        while (size > 0) {
            // pread takes its own offset and leaves the descriptor's position alone, so several
            // workers can read through the same descriptor at once.
            const ssize_t got = pread(m_fd, data, size, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            data += got;
            offset += static_cast<uint64_t>(got);
            size -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int m_fd;
};

}  // namespace

bool CStreamProtocol::SendFile(int fd, const std::string& path, CTransferProgress& progress,
                               const CSocketLink::StopFlag& stop) {
    FileReader file(path);
    struct stat info {};
    // Only a regular file has an st_size that can be announced as the length of the stream;
    // folders and pipes are turned down before anything is sent.
    if (file.fd() < 0 || fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // The size is settled here. A file that grows during the transfer is sent only up to this
    // length.
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    unsigned char header[kHeaderBytes];
    std::memcpy(header, kMagic, sizeof kMagic);
    PutU64(header + 4, size);
    if (!CSocketLink::SendAll(fd, header, sizeof header, stop)) {
        return false;
    }
    progress.SetTotal(size);
    // The workers read the file ahead, so this thread only sends. A file that shrinks or vanishes under
    // us ends the transfer; the receiver keeps nothing.
    CBlockHasher hasher([&file](unsigned char* data, size_t bytes,
                                uint64_t offset) { return file.ReadAt(data, bytes, offset); },
                        size);
    for (uint64_t left = size; left > 0;) {
        size_t filled = 0;
        const unsigned char* block = hasher.NextFilled(filled);
        if (block == nullptr || !CSocketLink::SendAll(fd, block, filled, stop)) {
            return false;
        }
        progress.Add(filled);
        left -= filled;
    }
    unsigned char checksum[kChecksumBytes];
    unsigned char answer = kRefused;
    // The order matters: the checksum has to be finished, then sent, and only then is the answer
    // waited for. Any byte but 1 counts as a refusal.
    return hasher.Final(checksum) && CSocketLink::SendAll(fd, checksum, sizeof checksum, stop) &&
           CSocketLink::RecvAll(fd, &answer, 1, stop) && answer == kConfirmed;
}

bool CStreamProtocol::ReceiveFile(int fd, const std::string& savePath, uint64_t offeredSize,
                                  CPartialFile& file, CTransferProgress& progress,
                                  const CSocketLink::StopFlag& stop) {
    unsigned char header[kHeaderBytes];
    if (!CSocketLink::RecvAll(fd, header, sizeof header, stop) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return false;
    }
    const uint64_t size = GetU64(header + 4);
    const unsigned char refused = kRefused;
    // Another size than the offered one is refused before any content is read, so the peer cannot
    // make the file longer than what was agreed.
    if (size != offeredSize) {
        CSocketLink::SendAll(fd, &refused, 1, stop);
        return false;
    }
    // CStreamJob passes a file that is already open; for one that is not, the target is opened
    // here.
    if (!file.IsOpen() && !file.Open(savePath)) {
        CSocketLink::SendAll(fd, &refused, 1, stop);
        return false;
    }
    progress.SetTotal(size);
    // The workers write each block at its place in the file, so this thread only receives.
    CBlockHasher hasher([&file](const unsigned char* data, size_t bytes, uint64_t offset) {
        return file.WriteAt(data, bytes, offset);
    });
    for (uint64_t left = size; left > 0;) {
        unsigned char* block = hasher.NextBlock();
        if (block == nullptr) {
            CSocketLink::SendAll(fd, &refused, 1, stop);
            return false;
        }
        // The last block may be short: 5 MiB arrive as 2, 2 and 1 MiB.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, CBlockHasher::kBlockBytes));
        if (!CSocketLink::RecvAll(fd, block, want, stop)) {
            return false;
        }
        progress.Add(want);
        // The block is handed over only after RecvAll has filled it whole, as the workers hash and
        // write exactly this many bytes.
        hasher.Submit(want);
        left -= want;
    }
    unsigned char expected[kChecksumBytes];
    unsigned char actual[kChecksumBytes];
    // Commit stands last in the chain, so the file gets its final name only after the hasher has
    // finished and both checksums agree.
    if (!hasher.Final(actual) || !CSocketLink::RecvAll(fd, expected, sizeof expected, stop) ||
        sodium_memcmp(expected, actual, sizeof actual) != 0 || !file.Commit()) {
        CSocketLink::SendAll(fd, &refused, 1, stop);
        return false;
    }
    const unsigned char confirmed = kConfirmed;
    // The file is in place by now, so the receive counts as done even when this byte does not get
    // through.
    CSocketLink::SendAll(fd, &confirmed, 1, stop);
    return true;
}
