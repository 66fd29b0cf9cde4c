#include "CPartialFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "CDrevonRules.h"

namespace {

constexpr char kTemporaryInfix[] = ".part-";
constexpr size_t kRandomChars = 6;  // mkostemp's XXXXXX
// Room in a 255-byte name for the dot, the infix and the random part.
constexpr size_t kMaxNameBytesInTemporary = 200;
// A folder where a hundred names in a row were taken while we placed the file is not a state worth
// going on in.
constexpr int kMaxPlacings = 100;

// The text cut to at most `limit` bytes, never inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// 0 when the file is at `to`; never replaces what is there.
int Place(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    // A file system without the flag: a new link fails on a taken name just the same.
    if (link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    unlink(from.c_str());
    return 0;
}

}  // namespace

CPartialFile::~CPartialFile() {
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool CPartialFile::Open(const std::string& target) {
    if (target.empty() || target.back() == '/') {
        m_error = EINVAL;
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + CutUtf8(name, kMaxNameBytesInTemporary) + kTemporaryInfix +
                          std::string(kRandomChars, 'X');
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    fchmod(m_fd, 0600);
    flock(m_fd, LOCK_EX | LOCK_NB);
    m_target = target;
    m_temporary = buffer.data();
    return true;
}

bool CPartialFile::Write(const void* data, size_t size) {
    if (!WriteAt(data, size, m_end)) {
        return false;
    }
    m_end += size;
    return true;
}

bool CPartialFile::WriteAt(const void* data, size_t size, uint64_t offset) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = pwrite(m_fd, at, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_error = written < 0 ? errno : ENOSPC;
            return false;
        }
        at += written;
        offset += static_cast<uint64_t>(written);
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CPartialFile::Commit() {
    if (m_fd < 0) {
        return false;
    }
    // The file stays open, and so locked, until it is in place: the clean-up never sees it unlocked.
    std::string target = m_target;
    for (int attempt = 0; attempt < kMaxPlacings && !target.empty(); ++attempt) {
        const int error = Place(m_temporary, target);
        if (error == EEXIST) {
            // Asked of the first name each time, the rule gives the next number still free.
            target = CDrevonRules::FreePathBeside(m_target);
            continue;
        }
        if (error != 0) {
            m_error = error;
            return false;
        }
        m_temporary.clear();
        const bool closed = close(m_fd) == 0;
        m_fd = -1;
        if (!closed) {
            // What the system could not write out is not a received file.
            m_error = errno;
            unlink(target.c_str());
            return false;
        }
        m_final = target;
        return true;
    }
    m_error = EEXIST;
    return false;
}

bool CPartialFile::IsTemporaryName(const std::string& name) {
    const size_t infix = sizeof kTemporaryInfix - 1;
    if (name.size() < 2 + infix + kRandomChars || name[0] != '.') {
        return false;
    }
    const size_t random = name.size() - kRandomChars;
    if (name.compare(random - infix, infix, kTemporaryInfix) != 0) {
        return false;
    }
    for (size_t i = random; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return false;
        }
    }
    return true;
}

void CPartialFile::RemoveStale(const std::string& folder) {
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return;
    }
    DIR* listing = fdopendir(dir);
    if (listing == nullptr) {
        close(dir);
        return;
    }
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (!IsTemporaryName(name) || fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
            continue;
        }
        const int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // A receive that runs holds its lock; only an abandoned file can be locked here.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            unlinkat(dir, name.c_str(), 0);
        }
        close(fd);
    }
    closedir(listing);
}
