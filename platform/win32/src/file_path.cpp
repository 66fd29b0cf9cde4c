// Path translation, error mapping and the folder functions: current, temporary and full paths.
#include "codepage_internal.h"
#include "file_internal.h"
#include "win32/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kErrorNotSameDevice = 17;
constexpr DWORD kErrorGenFailure = 31;
constexpr DWORD kErrorFilenameExcedRange = 206;
constexpr DWORD kErrorDirectory = 267;

// Lets ENOENT be split into a missing file and a missing folder. For "a/b/c" it tests "a/b", for
// "/a" it tests the root, and a name without a slash lies in the current folder, which is taken to
// exist.
bool ParentExists(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return true;
    }
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small, so it doubles from 4096 until the path fits. Another
    // error, such as a current folder that was deleted, gives an empty string with errno telling
    // why.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

namespace win32 {
namespace file {

bool NativePath(LPCWSTR path, std::string& out) {
    if (path == nullptr) {
        return false;
    }
    // Only NULL makes this conversion fail. An empty string passes as an empty path, so callers
    // that need a name test for that themselves.
    out = text::WideToUtf8(path, std::wcslen(path));
    std::replace(out.begin(), out.end(), '\\', '/');
    return true;
}

bool NativePathA(LPCSTR path, std::string& out) {
    // Unlike the wide version, this one can also fail on text that does not convert, so false does
    // not prove that path was NULL.
    if (path == nullptr || !text::AnsiToUtf8(path, out)) {
        return false;
    }
    std::replace(out.begin(), out.end(), '\\', '/');
    return true;
}

DWORD ErrorFromErrno(int error, const std::string& path) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            // This case may call stat and thereby change errno, so a caller that still needs errno
            // must save it first.
            return ParentExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENAMETOOLONG:
            return kErrorFilenameExcedRange;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EXDEV:
            return kErrorNotSameDevice;
        case ELOOP:
            return ERROR_INVALID_NAME;
        case EBUSY:
            return ERROR_SHARING_VIOLATION;
        case EPIPE:
            return ERROR_BROKEN_PIPE;
        // An errno without a counterpart above becomes a general failure, so an unknown error is
        // not taken for success.
        default:
            return kErrorGenFailure;
    }
}

DWORD CopyOut(const std::wstring& text, LPWSTR buffer, DWORD size) {
    // For a text of 4 characters, a size of 5 copies 5 and returns 4, while a size of 4 writes
    // nothing and returns 5. A result smaller than the given size therefore means success. The
    // NULL buffer test covers callers that only ask for the size.
    if (text.size() + 1 > size || buffer == nullptr) {
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return static_cast<DWORD>(text.size());
}

// Same contract as CopyOut, but sizes count bytes, so a character that takes two bytes in the ANSI
// code page counts twice.
DWORD CopyOutA(const std::string& text, LPSTR buffer, DWORD size) {
    if (text.size() + 1 > size || buffer == nullptr) {
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

}  // namespace file
}  // namespace win32

using win32::file::CopyOut;
using win32::file::CopyOutA;

WIN32_API DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
    const std::string folder = CurrentFolder();
    // An absolute path has at least its slash, so an empty result can only mean that getcwd
    // failed.
    if (folder.empty()) {
        SetLastError(win32::file::ErrorFromErrno(errno, folder));
        return 0;
    }
    return CopyOut(win32::text::Utf8ToWide(folder), lpBuffer, nBufferLength);
}

WIN32_API DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string ansi;
    // A failed CurrentFolder arrives here as an empty string, which the second test catches.
    if (!win32::text::Utf8ToAnsi(CurrentFolder(), ansi) || ansi.empty()) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return CopyOutA(ansi, lpBuffer, nBufferLength);
}

// Shared end of both SetCurrentDirectory versions. ok tells whether the name converted: a failed
// conversion is an invalid parameter, while a converted but empty name is a path not found.
static BOOL ChangeFolder(const std::string& path, bool ok) {
    if (!ok || path.empty()) {
        SetLastError(ok ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (chdir(path.c_str()) != 0) {
        const int error = errno;
        // chdir needs two answers of its own: ENOENT is a file not found even when the parent is
        // missing too, and a path that runs into a non-folder is a bad directory. The rest uses
        // the common mapping.
        SetLastError(error == ENOENT
                         ? ERROR_FILE_NOT_FOUND
                         : (error == ENOTDIR ? kErrorDirectory : win32::file::ErrorFromErrno(error, path)));
        return FALSE;
    }
    return TRUE;
}

WIN32_API BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
    std::string path;
    bool ok = win32::file::NativePath(lpPathName, path);
    return ChangeFolder(path, ok);
}

WIN32_API BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
    std::string path;
    bool ok = win32::file::NativePathA(lpPathName, path);
    return ChangeFolder(path, ok);
}

static std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp, which also guarantees that back() below
    // has a character to look at.
    std::string folder = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
    // Callers append a file name directly to the result, so it has to end in exactly one added
    // slash: "/tmp" becomes "/tmp/", and "/var/tmp/" stays as it is.
    if (folder.back() != '/') {
        folder.push_back('/');
    }
    return folder;
}

WIN32_API DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    return CopyOut(win32::text::Utf8ToWide(TempFolder()), lpBuffer, nBufferLength);
}

WIN32_API DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string ansi;
    if (!win32::text::Utf8ToAnsi(TempFolder(), ansi)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return CopyOutA(ansi, lpBuffer, nBufferLength);
}

// Works on the text alone: the file need not exist and links are not followed, so ".." removes the
// name before it even when that name is a link. In /home/u, "docs\..\a.txt" gives "/home/u/a.txt",
// 13 characters, which needs a buffer of 14.
WIN32_API DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer,
                                 LPWSTR* lpFilePart) {
    std::string path;
    if (!win32::file::NativePath(lpFileName, path) || path.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (path[0] != '/') {
        path = CurrentFolder() + "/" + path;
    }
    // Noted before the split, because splitting drops empty parts and with them the trace of a
    // closing slash.
    const bool trailingSlash = path.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // The last part ends at path.size(), which sets start one past it and ends the loop. Doubled
    // slashes give empty parts, which are skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing left to remove, so "/../a" is "/a".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string full;
    for (const std::string& part : parts) {
        full += "/" + part;
    }
    // No parts left means the root itself, which still needs its slash.
    if (full.empty() || trailingSlash) {
        full += "/";
    }
    const std::wstring wide = win32::text::Utf8ToWide(full);
    const DWORD result = CopyOut(wide, lpBuffer, nBufferLength);
    if (lpFilePart != nullptr) {
        *lpFilePart = nullptr;
        // Only a successful copy returns exactly the text length; a short or NULL buffer returns
        // one more, and then there is nothing to point into. A path ending in a slash names a
        // folder and has no file part.
        if (result == wide.size() && wide.back() != L'/') {
            *lpFilePart = lpBuffer + wide.rfind(L'/') + 1;
        }
    }
    return result;
}
