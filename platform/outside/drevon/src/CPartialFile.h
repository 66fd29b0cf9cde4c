// A file being received: written under a hidden temporary name beside its target (".<name>.part-XXXXXX")
// and put in place only when Commit is called; otherwise the temporary file is removed when this object
// goes. The temporary file is locked while it is written, so the clean-up of stale ones (after a kill)
// never takes a file that a running receive holds, in this program or another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class CPartialFile {
public:
    CPartialFile() = default;
    ~CPartialFile();
    CPartialFile(const CPartialFile&) = delete;
    CPartialFile& operator=(const CPartialFile&) = delete;

    // target is UTF-8. False when the folder takes no new file.
    bool Open(const std::string& target);
    bool IsOpen() const { return m_fd >= 0; }
    // False when not all was written (a full disk).
    bool Write(const void* data, size_t size);
    // The same at a place in the file; several threads may write different places at once.
    bool WriteAt(const void* data, size_t size, uint64_t offset);
    // Puts the file in place without ever replacing a file: when the target's name was taken meanwhile,
    // the next free name beside it (the program's rule) is taken instead.
    bool Commit();
    // Where Commit put the file (UTF-8); empty before.
    const std::string& FinalPath() const { return m_final; }
    // The system's error number of the step that failed here (ENOSPC on a full disk); 0 when none did.
    int Error() const { return m_error.load(); }

    // Removes the temporary files of receives that ended without cleaning up (a kill, a crash) from the
    // folder: this user's, and none that is still being written.
    static void RemoveStale(const std::string& folder);
    static bool IsTemporaryName(const std::string& name);

private:
    std::string m_target;
    std::string m_temporary;
    std::string m_final;
    int m_fd = -1;
    uint64_t m_end = 0;  // where Write goes on
    std::atomic<int> m_error{0};
};
