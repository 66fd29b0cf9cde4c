/*
 * Cuts paths into parts as plain text, and asks the system about files, sizes and folders.
 * Existence and size both go through one shared open for reading, so a file that cannot be opened
 * counts as absent and as size 0. The program folder is the one value kept between calls. The
 * free-name search builds on the other helpers: it tests or replaces the folder, splits the name
 * and then tries numbers. Failures come back as false, 0 or empty text, without a reason.
 */
#include "foundation/FileHelper.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

constexpr size_t kSplitPartMaxChars = 255;
constexpr int kFirstUniqueNumber = 2;
constexpr int kLastUniqueNumber = 9999;
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = kKiB * 1024;
constexpr uint64_t kGiB = kMiB * 1024;

size_t LastSeparator(const std::wstring& path) {
    // The argument is a set of characters, so whichever of the two separators comes last is found,
    // also in a mixed path.
    return path.find_last_of(L"\\/");
}


bool IsFolder(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Gives INVALID_HANDLE_VALUE for null, empty and folder paths as well as for a failed open. A
// valid handle belongs to the caller, who must close it.
HANDLE OpenForReading(const wchar_t* path) {
    if (path == nullptr || *path == L'\0' || IsFolder(path)) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Two decimals of a single-precision quotient, rounded as printf rounds, with '.' in every locale.
std::wstring TwoDecimals(float quotient, const wchar_t* unit) {
    // Counting in whole hundredths lets a carry reach the integer part. With the default rounding
    // mode a tie goes to the even digit: 1152 bytes are 1.125 KB, 112.5 becomes 112, and the text
    // is "(1.12KB)".
    double hundredths = std::nearbyint(static_cast<double>(quotient) * 100.0);
    unsigned long long whole = static_cast<unsigned long long>(hundredths) / 100;
    unsigned cents = static_cast<unsigned>(static_cast<unsigned long long>(hundredths) % 100);
    wchar_t text[64];
    std::swprintf(text, 64, L"(%llu.%02u%ls)", whole, cents, unit);
    return text;
}

}  // namespace

// A path that ends in a separator gives empty text: "a/b/" has nothing after its last one.
std::wstring LastComponent(const std::wstring& path) {
    size_t slash = LastSeparator(path);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

void ShowInExplorer(HWND owner, const std::wstring& folder, const std::wstring& fileName) {
    // The shell layer turns this into the file manager on the file's folder, started by argument vector.
    // Quoted, so that a folder with spaces stays one argument.
    std::wstring parameters = L"/select,\"" + folder + fileName + L"\"";
    ShellExecuteW(owner, L"open", L"Explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

void SplitFileName(const std::wstring& path, std::wstring& out) {
    std::wstring component = LastComponent(path);
    size_t dot = component.find_last_of(L'.');
    // The dot is counted with the extension, so at most 254 characters may follow it.
    size_t nameChars = dot == std::wstring::npos ? component.size() : dot;
    size_t extensionChars = component.size() - nameChars;
    out =
        (nameChars > kSplitPartMaxChars || extensionChars > kSplitPartMaxChars) ? std::wstring() : component;
}

void SplitBaseAndExtension(const std::wstring& name, std::wstring& base, std::wstring& extension) {
    // The first dot decides, unlike in GetFileTitle: "a.tar.gz" gives "a" and "tar.gz", and
    // ".profile" gives an empty base.
    size_t dot = name.find(L'.');
    if (dot == std::wstring::npos) {
        base = name;
        extension.clear();
        return;
    }
    base = name.substr(0, dot);
    extension = name.substr(dot + 1);
}

bool FileExists(const std::wstring& path) {
    HANDLE file = OpenForReading(path.c_str());
    if (file == INVALID_HANDLE_VALUE || file == nullptr) {
        return false;
    }
    CloseHandle(file);
    return true;
}

// An empty file also gives 0, so the result alone does not tell it from one that failed to open.
uint64_t FileSize(const wchar_t* path) {
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE || file == nullptr) {
        return 0;
    }
    LARGE_INTEGER size;
    uint64_t result = GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
    CloseHandle(file);
    return result;
}

// The unit is chosen before rounding, so 1048575 bytes stay in KB and read "(1024.00KB)". GB is
// the largest unit: 2 TiB read "(2048.00GB)".
std::wstring FormatFileSize(uint64_t size) {
    if (size < kKiB) {
        return L"(" + std::to_wstring(size) + L"B)";
    }
    if (size < kMiB) {
        return TwoDecimals(static_cast<float>(static_cast<double>(size) / kKiB), L"KB");
    }
    if (size < kGiB) {
        return TwoDecimals(static_cast<float>(static_cast<double>(size) / kMiB), L"MB");
    }
    return TwoDecimals(static_cast<float>(static_cast<double>(size) / kGiB), L"GB");
}

std::wstring GetModuleDir() {
    // Worked out once; the function-local static makes the first call safe from any thread.
    static const std::wstring folder = [] {
        // The zeroed buffer makes a failed lookup yield an empty folder, which is then kept for
        // the rest of the run.
        wchar_t path[MAX_PATH] = {0};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return GetFileFolder(path);
    }();
    return folder;
}

std::wstring GetCurrentDir() {
    wchar_t path[MAX_PATH] = {0};
    DWORD length = GetCurrentDirectoryW(MAX_PATH, path);
    // When the buffer is too small the call returns the size it needs, not a copied length. Past
    // this test the text is not empty, which back() below relies on.
    if (length == 0 || length >= MAX_PATH) {
        return std::wstring();
    }
    std::wstring folder(path);
    if (folder.back() != L'\\' && folder.back() != L'/') {
        folder += L'\\';
    }
    return folder;
}

std::wstring GetFileFolder(const wchar_t* path) {
    if (path == nullptr || *path == L'\0') {
        return std::wstring();
    }
    std::wstring folder(path);
    for (wchar_t& c : folder) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    size_t slash = folder.find_last_of(L'/');
    // A bare name comes back whole: "a.txt" gives "a.txt", while "a\b\c.txt" gives "a/b/".
    return slash == std::wstring::npos ? folder : folder.substr(0, slash + 1);
}

std::wstring GetFileTitle(const wchar_t* path) {
    if (path == nullptr || *path == L'\0') {
        return std::wstring();
    }
    std::wstring component = LastComponent(path);
    size_t dot = component.find_last_of(L'.');
    return dot == std::wstring::npos ? component : component.substr(0, dot);
}

std::wstring GetFileExtension(const wchar_t* name) {
    if (name == nullptr || *name == L'\0') {
        return std::wstring();
    }
    std::wstring text(name);
    size_t dot = text.find_last_of(L'.');
    return dot == std::wstring::npos ? text : text.substr(dot + 1);
}

// The plain name is never tried: "report.txt" gives "report2.txt", or "report3.txt" if that
// exists. The name is looked up but not created, so it is free only as of that moment.
std::wstring MakeUniqueFileName(const wchar_t* folder, const wchar_t* fileName) {
    std::wstring base =
        (folder != nullptr && *folder != L'\0' && IsFolder(folder)) ? folder : GetCurrentDir();
    std::wstring name = fileName != nullptr ? fileName : L"";
    std::wstring title = GetFileTitle(name.c_str());
    size_t dot = name.find_last_of(L'.');
    // GetFileExtension would return the whole name where there is no dot, turning "readme" into
    // "readme2.readme"; here the extension stays empty.
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
    for (int n = kFirstUniqueNumber; n <= kLastUniqueNumber; ++n) {
        std::wstring candidate = base + title + std::to_wstring(n);
        if (!extension.empty()) {
            candidate += L"." + extension;
        }
        // Only a name that does not exist is free: one too long to look up is no place to write to.
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND) {
            return candidate;
        }
    }
    return std::wstring();
}
