#include "CStreamProtocol.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "CBlockHasher.h"
#include "CPartialFile.h"

namespace {

constexpr char kMagic[4] = {'D', 'R', 'V', '1'};
constexpr size_t kHeaderBytes = 12;
constexpr unsigned char kConfirmed = 1;
constexpr unsigned char kRefused = 0;
// A block moves through the socket in pieces: a piece read is sent, and a piece received is written,
// while it is still in the processor's cache, and the other end starts on it sooner.
constexpr size_t kPieceBytes = 256 * 1024;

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

private:
    int m_fd;
};

}  // namespace

bool CStreamProtocol::SendFile(int fd, const std::string& path, CTransferProgress& progress,
                               const CSocketLink::StopFlag& stop) {
    FileReader file(path);
    struct stat info {};
    if (file.fd() < 0 || fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    unsigned char header[kHeaderBytes];
    std::memcpy(header, kMagic, sizeof kMagic);
    PutU64(header + 4, size);
    if (!CSocketLink::SendAll(fd, header, sizeof header, stop)) {
        return false;
    }
    progress.SetTotal(size);
    CBlockHasher hasher;
    for (uint64_t left = size; left > 0;) {
        unsigned char* block = hasher.NextBlock();
        if (block == nullptr) {
            return false;
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, CBlockHasher::kBlockBytes));
        for (size_t filled = 0; filled < want;) {
            const size_t piece = std::min(kPieceBytes, want - filled);
            for (size_t taken = 0; taken < piece;) {
                const ssize_t got = read(file.fd(), block + filled + taken, piece - taken);
                // A file that shrinks or vanishes under us ends the transfer; the receiver keeps nothing.
                if (got <= 0) {
                    return false;
                }
                taken += static_cast<size_t>(got);
            }
            if (!CSocketLink::SendAll(fd, block + filled, piece, stop)) {
                return false;
            }
            filled += piece;
            progress.Add(piece);
        }
        hasher.Submit(want);
        left -= want;
    }
    unsigned char checksum[kChecksumBytes];
    hasher.Final(checksum);
    unsigned char answer = kRefused;
    return CSocketLink::SendAll(fd, checksum, sizeof checksum, stop) &&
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
    if (size != offeredSize) {
        CSocketLink::SendAll(fd, &refused, 1, stop);
        return false;
    }
    if (!file.IsOpen() && !file.Open(savePath)) {
        CSocketLink::SendAll(fd, &refused, 1, stop);
        return false;
    }
    progress.SetTotal(size);
    CBlockHasher hasher;
    for (uint64_t left = size; left > 0;) {
        unsigned char* block = hasher.NextBlock();
        if (block == nullptr) {
            return false;
        }
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, CBlockHasher::kBlockBytes));
        for (size_t filled = 0; filled < want;) {
            const size_t piece = std::min(kPieceBytes, want - filled);
            if (!CSocketLink::RecvAll(fd, block + filled, piece, stop)) {
                return false;
            }
            if (!file.Write(block + filled, piece)) {
                CSocketLink::SendAll(fd, &refused, 1, stop);
                return false;
            }
            filled += piece;
            progress.Add(piece);
        }
        hasher.Submit(want);
        left -= want;
    }
    unsigned char expected[kChecksumBytes];
    unsigned char actual[kChecksumBytes];
    hasher.Final(actual);
    if (!CSocketLink::RecvAll(fd, expected, sizeof expected, stop) ||
        sodium_memcmp(expected, actual, sizeof actual) != 0 || !file.Commit()) {
        CSocketLink::SendAll(fd, &refused, 1, stop);
        return false;
    }
    const unsigned char confirmed = kConfirmed;
    CSocketLink::SendAll(fd, &confirmed, 1, stop);
    return true;
}
