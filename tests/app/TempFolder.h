// The temporary folder of a test run: $TMPDIR when set, else /tmp. Tests make what they need in a folder
// of their own below it and remove it again, so a run leaves nothing behind.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testtemp {

// Without a trailing '/'.
inline std::string Base() {
    const char* folder = std::getenv("TMPDIR");
    std::string base = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

// A name in the temporary folder, unique to this process: Base()/prefix_PID.
inline std::string Path(const std::string& prefix) {
    return Base() + "/" + prefix + "_" + std::to_string(getpid());
}

// A new folder of its own (Base()/prefix-XXXXXX), removed with everything in it when this goes.
class Folder {
public:
    explicit Folder(const std::string& prefix) {
        std::string pattern = Base() + "/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            m_path = buffer.data();
    }
    ~Folder() {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Without a trailing '/'; empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace testtemp
