/*
 * Reads a file whole into a string and replaces a file through a temporary one, using Win32 calls
 * directly. The sharing flags of the read and the rename of the write belong together: a reader
 * lets another process replace the file while it is open.
 */
#include "core/config/ConfigFileText.h"

#include <windows.h>

namespace {

constexpr DWORD kChunkBytes = 4096;

}  // namespace

bool ReadConfigFileText(const std::wstring& path, std::string& text) {
    text.clear();
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    char buffer[kChunkBytes];
    DWORD got = 0;
    bool ok = true;
    // A successful read of 0 bytes is the end of the file and leaves ok true; a failed read ends
    // the loop with ok false.
    while ((ok = ReadFile(file, buffer, kChunkBytes, &got, nullptr) != FALSE) && got > 0) {
        text.append(buffer, got);
    }
    CloseHandle(file);
    return ok;
}

bool ReplaceConfigFileText(const std::wstring& path, const std::string& text) {
    // The process id keeps two running instances from writing to the same temporary file.
    const std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
        written == text.size();
    // The handle was opened without sharing, so the rename would fail while it is still open.
    CloseHandle(file);
    if (ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    // Reached after a failed or short write or a failed rename; the target keeps its old content.
    DeleteFileW(temporary.c_str());
    return false;
}
