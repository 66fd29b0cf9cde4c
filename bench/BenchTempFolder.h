// A folder of the benchmark's own in the temporary folder (TMPDIR when set), removed when the process
// ends, so a run of the benchmarks leaves nothing behind.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

class BenchTempFolders {
public:
    ~BenchTempFolders() {
        for (const std::string& path : m_paths) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
    static BenchTempFolders& Instance() {
        static BenchTempFolders folders;
        return folders;
    }
    // A new folder named prefix_XXXXXX; empty when none could be made.
    std::string Make(const char* prefix) {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp") +
                              "/" + prefix + "_XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr)
            return std::string();
        m_paths.emplace_back(name.data());
        return m_paths.back();
    }

private:
    std::vector<std::string> m_paths;
};

inline std::string MakeTempFolder(const char* prefix) {
    return BenchTempFolders::Instance().Make(prefix);
}

}  // namespace bench
