#include "foundation/FileSystemHelper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <mutex>
#include <vector>

#include <Drevon.h>

#include "foundation/FileHelper.h"
#include "foundation/TextConvert.h"
#include "foundation/TimeText.h"

namespace {

constexpr int kLastNumberedCopy = 99;
constexpr mode_t kUserOnlyFolderMode = 0700;
constexpr DWORD kMaxFullPathChars = 4096;
constexpr size_t kMaxPatternChars = 260;
// The longest file name the file systems take, in bytes of UTF-8.
constexpr size_t kMaxComponentBytes = 255;
// Text after the last '.' that is longer than this is part of the name, not an extension to keep.
constexpr size_t kMaxKeptExtensionBytes = 64;
// A folder of a million stamped files is not a state anyone reaches; the bound only keeps the loop finite.
constexpr int kLastStampedCopy = 1000000;

struct UserFolders {
    std::mutex lock;
    std::wstring receivedFiles;
    std::wstring pictures;
    std::wstring voices;
};

UserFolders& Folders() {
    static UserFolders folders;
    return folders;
}

// The one form of every path these functions give: '/' between the components, so the name that is
// checked is the name that is written.
std::wstring WithSeparator(std::wstring folder) {
    for (wchar_t& c : folder) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    if (folder.empty() || folder.back() != L'/') {
        folder += L'/';
    }
    return folder;
}

std::string ToUtf8Path(const std::wstring& path) {
    std::wstring slashed = path;
    for (wchar_t& c : slashed) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    std::string utf8;
    WideToUtf8(slashed.c_str(), utf8);
    return utf8;
}

enum class NameState { Free, Exists, Unusable };

// Only a name that certainly names nothing is free: a dangling link exists, and a name too long to look
// up or in a folder that cannot be read is no place to write to either.
NameState StateOf(const std::wstring& path) {
    struct stat info;
    if (lstat(ToUtf8Path(path).c_str(), &info) == 0) {
        return NameState::Exists;
    }
    return errno == ENOENT ? NameState::Free : NameState::Unusable;
}

bool Taken(const std::wstring& path) {
    return StateOf(path) != NameState::Free;
}

size_t Utf8Bytes(wchar_t c) {
    const uint32_t code = static_cast<uint32_t>(c);
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

size_t Utf8Bytes(const std::wstring& text) {
    size_t bytes = 0;
    for (wchar_t c : text) {
        bytes += Utf8Bytes(c);
    }
    return bytes;
}

// The text cut at a character boundary to at most `limit` bytes of UTF-8.
std::wstring CutToBytes(const std::wstring& text, size_t limit) {
    size_t bytes = 0;
    size_t keep = 0;
    while (keep < text.size() && bytes + Utf8Bytes(text[keep]) <= limit) {
        bytes += Utf8Bytes(text[keep++]);
    }
    return text.substr(0, keep);
}

// stem + fixed + suffix as one file name within the byte limit: the stem is shortened first, then the
// end of the suffix; `fixed` (a number, a time stamp) stays whole.
std::wstring FitComponent(const std::wstring& stem, const std::wstring& fixed, const std::wstring& suffix) {
    const size_t fixedBytes = Utf8Bytes(fixed);
    const size_t suffixBytes = Utf8Bytes(suffix);
    if (fixedBytes + suffixBytes <= kMaxComponentBytes) {
        return CutToBytes(stem, kMaxComponentBytes - fixedBytes - suffixBytes) + fixed + suffix;
    }
    return fixed + CutToBytes(suffix, kMaxComponentBytes - std::min(fixedBytes, kMaxComponentBytes));
}

// The text from the last '.' is an extension to keep when the name is shortened, unless it is long
// enough to be part of the name.
void SplitKeptExtension(const std::wstring& name, std::wstring& stem, std::wstring& extension) {
    size_t dot = name.find_last_of(L'.');
    extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    if (Utf8Bytes(extension) > kMaxKeptExtensionBytes) {
        extension.clear();
    }
    stem = name.substr(0, name.size() - extension.size());
}

std::wstring Numbered(int n) {
    return L"(" + std::to_wstring(n) + L")";
}

// folder + stem + kept + (1) to (99) + suffix, each fitted to the byte limit; empty when all are taken.
std::wstring FirstFreeNumbered(const std::wstring& folder, const std::wstring& stem, const std::wstring& kept,
                               const std::wstring& suffix) {
    for (int n = 1; n <= kLastNumberedCopy; ++n) {
        std::wstring candidate = folder + FitComponent(stem, kept + Numbered(n), suffix);
        if (!Taken(candidate)) {
            return candidate;
        }
    }
    return std::wstring();
}

// The time stamp, then the stamp numbered, so that two files of one second do not meet. Where the
// folder itself fails no number helps: that path is given, and the write reports the failure.
std::wstring StampedPath(const std::wstring& folder, const std::wstring& suffix) {
    const std::wstring stamp = LocalTimeStamp();
    std::wstring candidate;
    for (int n = 0; n <= kLastStampedCopy; ++n) {
        candidate = folder + FitComponent(L"", n == 0 ? stamp : stamp + Numbered(n), suffix);
        if (StateOf(candidate) != NameState::Exists) {
            break;
        }
    }
    return candidate;
}

// The first free numbered name of `name` in the folder, else the stamped one.
std::wstring FreeNumberedPath(const std::wstring& folder, const std::wstring& name) {
    std::wstring base, extension;
    SplitBaseAndExtension(name, base, extension);
    std::wstring suffix = extension.empty() ? std::wstring() : L"." + extension;
    std::wstring candidate = FirstFreeNumbered(folder, base, L"", suffix);
    return candidate.empty() ? StampedPath(folder, suffix) : candidate;
}

// The file-transfer library's way to the rule above, for a file whose name was taken while it arrived.
int FreePathForLibrary(const char* takenPath, char* freePath, int freePathBytes) {
    std::wstring taken;
    std::string path;
    if (takenPath == nullptr || freePath == nullptr || !Utf8ToWide(takenPath, taken) ||
        !WideToUtf8(NextFreePathBeside(taken).c_str(), path) || path.empty() ||
        path.size() >= static_cast<size_t>(freePathBytes)) {
        return 0;
    }
    path.copy(freePath, path.size());
    freePath[path.size()] = '\0';
    return static_cast<int>(path.size());
}

std::wstring UniqueMediaPath(const std::wstring& folderPath, const std::wstring& source,
                             const wchar_t* suffix) {
    std::wstring folder = WithSeparator(folderPath);
    size_t slash = source.find_last_of(L'/');
    std::wstring name = (slash == std::wstring::npos || slash == 0)
                            ? std::wstring()
                            : SafeFileNameComponent(source.substr(slash + 1));
    if (name.empty()) {
        return StampedPath(folder, suffix);
    }
    // The suffix follows the whole name ("photo.jpg.png"); a long name loses the end of its stem.
    std::wstring stem, extension;
    SplitKeptExtension(name, stem, extension);
    std::wstring candidate = folder + FitComponent(stem, extension, suffix);
    if (!Taken(candidate)) {
        return candidate;
    }
    candidate = FirstFreeNumbered(folder, stem, extension, suffix);
    return candidate.empty() ? StampedPath(folder, suffix) : candidate;
}

// Empties and removes the folder `name` of the open folder `parent`. Every step is relative to an open
// folder and refuses to follow a link, so nothing outside the tree is reached.
void DeleteTreeAt(int parent, const std::string& name) {
    const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* listing = fdopendir(fd);
    if (listing == nullptr) {
        close(fd);
        return;
    }
    while (dirent* entry = readdir(listing)) {
        const std::string child = entry->d_name;
        if (child == "." || child == "..") {
            continue;
        }
        struct stat info;
        if (fstatat(fd, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        // A link to a folder is removed as a link; its target is never entered.
        if (S_ISDIR(info.st_mode)) {
            DeleteTreeAt(fd, child);
        } else {
            unlinkat(fd, child.c_str(), 0);
        }
    }
    closedir(listing);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

wchar_t AsciiLower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool MatchesExtension(const std::wstring& pattern, const wchar_t* extension) {
    if (pattern.size() >= kMaxPatternChars) {
        return false;
    }
    size_t dot = pattern.find_last_of(L'.');
    if (dot == std::wstring::npos) {
        return false;
    }
    std::wstring patternExtension = pattern.substr(dot);
    if (patternExtension.size() != std::wcslen(extension)) {
        return false;
    }
    for (size_t i = 0; i < patternExtension.size(); ++i) {
        if (AsciiLower(patternExtension[i]) != AsciiLower(extension[i])) {
            return false;
        }
    }
    return true;
}

bool EncoderListsExtension(const wchar_t* list, const wchar_t* extension) {
    if (list == nullptr) {
        return false;
    }
    std::wstring patterns(list);
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(L';', start);
        if (end == std::wstring::npos) {
            end = patterns.size();
        }
        if (MatchesExtension(patterns.substr(start, end - start), extension)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

void SetUserFileFolders(const std::wstring& receivedFiles, const std::wstring& pictures,
                        const std::wstring& voices) {
    UserFolders& f = Folders();
    std::lock_guard<std::mutex> guard(f.lock);
    f.receivedFiles = receivedFiles;
    f.pictures = pictures;
    f.voices = voices;
    SetFreeNameRule(&FreePathForLibrary);
    // What a receive ended by a kill left behind in the folder goes before anything else arrives.
    if (!receivedFiles.empty()) {
        RemoveStalePartFiles(receivedFiles.c_str());
    }
}

std::wstring SafeFileNameComponent(const std::wstring& name) {
    size_t slash = name.find_last_of(L"\\/");
    std::wstring component = slash == std::wstring::npos ? name : name.substr(slash + 1);
    std::wstring clean;
    for (wchar_t c : component) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        // Direction overrides make "photo<RLO>gpj.exe" look like a picture.
        const bool directionControl = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (!control && !directionControl) {
            clean += c;
        }
    }
    // Leading dots go, which also takes "." and ".." as a whole; dots inside the name are the name's own.
    size_t first = clean.find_first_not_of(L'.');
    clean = first == std::wstring::npos ? std::wstring() : clean.substr(first);
    if (Utf8Bytes(clean) <= kMaxComponentBytes) {
        return clean;
    }
    std::wstring stem, extension;
    SplitKeptExtension(clean, stem, extension);
    return FitComponent(stem, L"", extension);
}

std::wstring UniqueReceiveFilePath(const std::wstring& fileName) {
    std::wstring folder;
    {
        std::lock_guard<std::mutex> guard(Folders().lock);
        folder = WithSeparator(Folders().receivedFiles);
    }
    std::wstring name = SafeFileNameComponent(fileName);
    if (name.empty()) {
        return StampedPath(folder, L"");
    }
    std::wstring candidate = folder + name;
    return Taken(candidate) ? FreeNumberedPath(folder, name) : candidate;
}

std::wstring NextFreePathBeside(const std::wstring& takenPath) {
    const std::wstring slashed = WithSeparator(takenPath);  // ends in '/' now
    const size_t slash = slashed.find_last_of(L'/', slashed.size() - 2);
    const std::wstring name = slashed.substr(slash + 1, slashed.size() - slash - 2);
    if (slash == std::wstring::npos || name.empty()) {
        return std::wstring();
    }
    return FreeNumberedPath(slashed.substr(0, slash + 1), name);
}

std::wstring StampedFilePath(const std::wstring& folder, const std::wstring& suffix) {
    return StampedPath(WithSeparator(folder), suffix);
}

std::wstring UniqueImagePath(const std::wstring& source) {
    std::wstring folder;
    {
        std::lock_guard<std::mutex> guard(Folders().lock);
        folder = Folders().pictures;
    }
    return UniqueMediaPath(folder, source, L".png");
}

std::wstring UniqueVoicePath(const std::wstring& source) {
    std::wstring folder;
    {
        std::lock_guard<std::mutex> guard(Folders().lock);
        folder = Folders().voices;
    }
    return UniqueMediaPath(folder, source, L".spx");
}

bool CreateDir(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool MakeUserOnlyFolder(const std::wstring& path) {
    std::string utf8 = ToUtf8Path(path);
    while (utf8.size() > 1 && utf8.back() == '/') {
        utf8.pop_back();
    }
    if (utf8.empty()) {
        return false;
    }
    CreateDirectoryW(path.c_str(), nullptr);
    const int fd = open(utf8.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool mine = fchmod(fd, kUserOnlyFolderMode) == 0;
    close(fd);
    return mine;
}

void DeleteDirectoryTree(const char* path) {
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::wstring wide;
    if (!AnsiToWide(path, wide)) {
        return;
    }
    DeleteDirectoryTree(wide);
}

void DeleteDirectoryTree(const std::wstring& path) {
    // The full path read as text ("." dropped, ".." taking back the component before it), so that a link
    // never decides where "link/." or "link/sub/.." lead.
    wchar_t full[kMaxFullPathChars];
    const DWORD length = GetFullPathNameW(path.c_str(), kMaxFullPathChars, full, nullptr);
    if (length == 0 || length >= kMaxFullPathChars) {
        return;
    }
    std::vector<std::string> parts;
    std::string utf8 = ToUtf8Path(full);
    for (size_t at = 0; at < utf8.size();) {
        size_t end = utf8.find('/', at);
        if (end == std::string::npos) {
            end = utf8.size();
        }
        if (end > at) {
            parts.push_back(utf8.substr(at, end - at));
        }
        at = end + 1;
    }
    if (parts.empty()) {
        return;  // never the root
    }
    // Walk down to the folder that holds the tree without following a link at any step.
    int folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        const int next = openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(folder);
        folder = next;
    }
    if (folder < 0) {
        return;
    }
    // A link given as the tree is removed itself; the folder it points to is not emptied.
    struct stat info;
    if (fstatat(folder, parts.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) {
            unlinkat(folder, parts.back().c_str(), 0);
        } else if (S_ISDIR(info.st_mode)) {
            DeleteTreeAt(folder, parts.back());
        }
    }
    close(folder);
}

bool RegisterComServer(const wchar_t* path) {
    if (path == nullptr) {
        return false;
    }
    HMODULE library = LoadLibraryW(path);
    if (library == nullptr) {
        return false;
    }
    typedef HRESULT(STDMETHODCALLTYPE * RegisterServerProc)();
    bool registered = false;
    FARPROC entry = GetProcAddress(library, "DllRegisterServer");
    if (entry != nullptr) {
        // FARPROC is the generic shape of an export; go through void* to give it its real one.
        auto registerServer = reinterpret_cast<RegisterServerProc>(reinterpret_cast<void*>(entry));
        registered = SUCCEEDED(registerServer());
    }
    FreeLibrary(library);
    return registered;
}

GUID GetEncoderFormatByExt(const wchar_t* extension) {
    GUID none = {};
    if (extension == nullptr) {
        return none;
    }
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) {
        return none;
    }
    // The codec records are followed by their texts in the same block; keep it aligned for the records.
    std::vector<Gdiplus::ImageCodecInfo> block((bytes + sizeof(Gdiplus::ImageCodecInfo) - 1) /
                                               sizeof(Gdiplus::ImageCodecInfo));
    if (Gdiplus::GetImageEncoders(count, bytes, block.data()) != Gdiplus::Ok) {
        return none;
    }
    for (UINT i = 0; i < count; ++i) {
        if (EncoderListsExtension(block[i].FilenameExtension, extension)) {
            return block[i].FormatID;
        }
    }
    return none;
}
