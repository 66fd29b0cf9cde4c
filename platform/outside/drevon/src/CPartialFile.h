// A file being received: written under a temporary name beside its target and renamed to the target
// only when Commit is called; otherwise the temporary file is removed when this object goes.
#pragma once

#include <cstddef>
#include <string>

class CPartialFile {
public:
    CPartialFile() = default;
    ~CPartialFile();
    CPartialFile(const CPartialFile&) = delete;
    CPartialFile& operator=(const CPartialFile&) = delete;

    // target is UTF-8. False when the folder takes no new file.
    bool Open(const std::string& target);
    // False when not all was written (a full disk).
    bool Write(const void* data, size_t size);
    bool Commit();

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
};
