// A folder of the test's own for the sheets the tests write.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace stocktest {

// Gives a test a folder of its own and the means to fill it and look into it. The name joins the
// tag and the process number, so test processes running side by side do not meet. Leftovers are
// cleared on construction and the folder is deleted on destruction, so the object must outlive the
// use of its files.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag)
        : m_path("/tmp/korvane_stock_" + tag + "_" + std::to_string(getpid())) {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::wstring WideFile(const std::string& name) const {
        // Each byte becomes one wide character, which is right for ASCII names.
        const std::string path = File(name);
        return std::wstring(path.begin(), path.end());
    }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file can be read straight
    // after.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-16LE bytes of an ASCII or BMP text.
inline std::string Utf16(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

}  // namespace stocktest
