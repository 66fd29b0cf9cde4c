// FindFirstFile and FindNextFile: a snapshot of the matching names of one folder.
#include "codepage_internal.h"
#include "file_internal.h"
#include "win32/file.h"
#include "win32/handle_internal.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Serves folder searches from a list taken in full when the search begins, so later changes in the
// folder do not show up in it. Collect splits the pattern, gathers and sorts the matching entries,
// and a Search object behind the handle keeps them with a read position. FindFirst delivers the
// first entry and registers the handle, FindNext moves the position on, and FindClose removes the
// handle. The wide and ANSI calls share this path through templates and differ in how Fill
// converts the name.
struct Entry {
    std::string name;
    struct stat info;
    DWORD attributes;
};

// The list does not change after construction, so a pointer from Next stays valid as long as the
// object lives. The position belongs to the object, so callers using the same handle advance one
// another.
class Search : public win32::KernelObject {
public:
    explicit Search(std::vector<Entry> entries) : entries_(std::move(entries)) {}
    // The next entry, or null after the last.
    const Entry* Next() { return next_ < entries_.size() ? &entries_[next_++] : nullptr; }

private:
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

// '*' matches any run of characters, '?' any one character (a byte of the UTF-8 name, or a whole character).
bool Matches(const char* pattern, const char* name) {
    // Remembers the latest '*' and where its run began, so a mismatch can go back and let it take
    // one more byte. With "*ab" and "aab", 'b' fails against the second 'a', the search resumes
    // there, and "ab" then matches. Comparison is case-sensitive.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '?') {
            // One character: skip a whole UTF-8 sequence.
            ++pattern;
            ++name;
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so one '?' takes both bytes
            // of a two-byte letter. The terminating zero ends the loop.
            while ((static_cast<unsigned char>(*name) & 0xC0) == 0x80) {
                ++name;
            }
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, and only stars can match nothing: "a*" accepts "a", but "a?" does not.
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

// Windows lists "." and ".." first; the rest follow in byte order.
bool ListedBefore(const Entry& a, const Entry& b) {
    // Differing ranks decide alone, so "." and ".." come ahead even of names starting with '!',
    // which sorts before '.' in byte order.
    auto rank = [](const std::string& name) { return name == "." ? 0 : (name == ".." ? 1 : 2); };
    if (rank(a.name) != rank(b.name)) {
        return rank(a.name) < rank(b.name);
    }
    return a.name < b.name;
}

template <class FindData>
void FillCommon(const Entry& entry, FindData* data) {
    // Clears fields that are not set here. It would also wipe the name, so Fill copies that
    // afterwards.
    std::memset(data, 0, sizeof *data);
    const bool folder = S_ISDIR(entry.info.st_mode);
    data->dwFileAttributes = entry.attributes;
    data->ftCreationTime = win32::file::FileTimeOf(entry.info.st_ctim);
    data->ftLastAccessTime = win32::file::FileTimeOf(entry.info.st_atim);
    data->ftLastWriteTime = win32::file::FileTimeOf(entry.info.st_mtim);
    // Folders report size 0 instead of the size of their directory data. A 5 GiB file splits into
    // high 1 and low 0x40000000.
    const uint64_t size = folder ? 0 : static_cast<uint64_t>(entry.info.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
}

// Fills the find data; false when the name does not fit the structure or the code page.
bool Fill(const Entry& entry, WIN32_FIND_DATAW* data) {
    const std::wstring name = win32::text::Utf8ToWide(entry.name);
    // The terminator needs a place too, so the longest name that fits has MAX_PATH - 1 characters.
    // The test comes before FillCommon, leaving the caller's structure untouched on failure.
    if (name.size() >= MAX_PATH) {
        return false;
    }
    FillCommon(entry, data);
    std::memcpy(data->cFileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return true;
}

bool Fill(const Entry& entry, WIN32_FIND_DATAA* data) {
    std::string name;
    // The length is checked after conversion, as the number of bytes can differ from that of the
    // UTF-8 name.
    if (!win32::text::Utf8ToAnsi(entry.name, name) || name.size() >= MAX_PATH) {
        return false;
    }
    FillCommon(entry, data);
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Lists the matching entries, or sets the error and gives an empty list.
std::vector<Entry> Collect(const std::string& pattern) {
    std::vector<Entry> entries;
    // Only the part after the last slash is matched; wildcards before it are taken literally.
    // "/tmp/a*.txt" gives folder "/tmp", prefix "/tmp/" and name "a*.txt". For "/x*" the folder
    // must be set to "/", because the text before the slash is empty.
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos
                                   ? std::string(".")
                                   : (slash == 0 ? std::string("/") : pattern.substr(0, slash));
    const std::string prefix = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return entries;
    }
    // By Windows custom this pattern means all names, including those without a dot, which Matches
    // would leave out.
    if (name == "*.*") {
        name = "*";
    }
    // A plain name needs one lookup and no listing, so it works even in a folder that may be
    // entered but not read.
    if (name.find_first_of("*?") == std::string::npos) {
        Entry entry;
        entry.name = name;
        if (!win32::file::StatPath(prefix + name, entry.info, entry.attributes)) {
            SetLastError(win32::file::ErrorFromErrno(errno, prefix + name));
            return entries;
        }
        entries.push_back(entry);
        return entries;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        // A missing folder is reported as a missing path, unlike a folder that exists but holds no
        // match.
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : win32::file::ErrorFromErrno(errno, folder));
        return entries;
    }
    while (const dirent* item = readdir(dir)) {
        if (!Matches(name.c_str(), item->d_name)) {
            continue;
        }
        Entry entry;
        entry.name = item->d_name;
        // An entry removed between the listing and this lookup is left out and does not fail the
        // whole search.
        if (win32::file::StatPath(folder + "/" + entry.name, entry.info, entry.attributes)) {
            entries.push_back(entry);
        }
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), ListedBefore);
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    return entries;
}

template <class FindData>
bool NextFitting(Search& search, FindData* data) {
    // Names that do not fit are passed over, so one overlong or unconvertible name does not end
    // the search early.
    while (const Entry* entry = search.Next()) {
        if (Fill(*entry, data)) {
            return true;
        }
    }
    return false;
}

template <class FindData>
HANDLE FindFirst(const std::string& pattern, FindData* data) {
    std::vector<Entry> entries = Collect(pattern);
    if (entries.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<Search>(std::move(entries));
    // Entries exist but none could be delivered, which the caller sees as no match. The list is
    // freed on return.
    if (!NextFitting(*search, data)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Registered only after the first result is stored. The position already stands past it, so
    // FindNext continues with the second.
    return win32::RegisterHandle(search);
}

template <class FindData>
BOOL FindNext(HANDLE handle, FindData* data) {
    auto search = win32::LookupHandleAs<Search>(handle);
    if (!search || data == nullptr) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The position stays at the end, so further calls keep failing with the same error.
    if (!NextFitting(*search, data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

WIN32_API HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    std::string pattern;
    if (lpFindFileData == nullptr || !win32::file::NativePath(lpFileName, pattern)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return FindFirst(pattern, lpFindFileData);
}

WIN32_API HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
    std::string pattern;
    if (lpFindFileData == nullptr || !win32::file::NativePathA(lpFileName, pattern)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return FindFirst(pattern, lpFindFileData);
}

WIN32_API BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    return FindNext(hFindFile, lpFindFileData);
}

WIN32_API BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
    return FindNext(hFindFile, lpFindFileData);
}

WIN32_API BOOL FindClose(HANDLE hFindFile) {
    // The type is checked first, so a file handle passed by mistake is refused and stays open.
    if (!win32::LookupHandleAs<Search>(hFindFile) || !win32::UnregisterHandle(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
