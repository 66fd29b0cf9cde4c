/*
 * Converts text between wide strings and code pages, and answers the few file questions its
 * callers ask. Each conversion calls the system function twice, first with no buffer to learn the
 * size and then to fill a string of that size. ToUtf8Path builds on ToCodePage, and the stat-based
 * checks take the path form it gives.
 */
#include "shell_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "win32/codepage.h"

namespace shell_paths {

std::wstring FromCodePage(unsigned codePage, const std::string& text) {
    std::wstring out;
    // A length of zero is an error to the call, so empty text skips it and comes back empty.
    int size = text.empty()
                   ? 0
                   : MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size > 0) {
        out.resize(static_cast<size_t>(size));
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
    }
    return out;
}

std::string ToCodePage(unsigned codePage, const std::wstring& text) {
    std::string out;
    int size = text.empty() ? 0
                            : WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                                  nullptr, 0, nullptr, nullptr);
    if (size > 0) {
        out.resize(static_cast<size_t>(size));
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr,
                            nullptr);
    }
    return out;
}

std::string ToUtf8Path(const std::wstring& path) {
    std::string out = ToCodePage(CP_UTF8, path);
    for (char& ch : out) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    return out;
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ProgramFolder() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return "./";
    }
    std::string path(buffer, static_cast<size_t>(length));
    // Keeps the slash: /opt/app/run gives /opt/app/.
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace shell_paths
