#include "CPartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

CPartialFile::~CPartialFile() {
    if (m_fd >= 0) {
        close(m_fd);
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
    }
}

bool CPartialFile::Open(const std::string& target) {
    if (target.empty() || target.back() == '/') {
        return false;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + name.substr(0, 200) + ".part-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0) {
        return false;
    }
    fchmod(m_fd, 0600);
    m_target = target;
    m_temporary = buffer.data();
    return true;
}

bool CPartialFile::Write(const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(m_fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool CPartialFile::Commit() {
    if (m_fd < 0) {
        return false;
    }
    const bool closed = close(m_fd) == 0;
    m_fd = -1;
    if (!closed || rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return false;
    }
    m_temporary.clear();
    return true;
}
