/*
 * Gathers path, text, memory and digest helpers that keep no state apart from the program folder,
 * which is worked out once. FileNameOf and FolderOf share one slash normalisation, so they split a
 * path at the same place. The buffer conversions measure first, then allocate and convert.
 * Failures come back as null, false or an empty string rather than as exceptions of their own.
 */
#include "imageole/ImageOleRoutines.h"

#include <cstring>

#include <windows.h>
#include "foundation/FileSystemHelper.h"
#include "foundation/Md5.h"

namespace vendrel {

const std::wstring& ProgramFolder() {
    // Initialised on the first call, even with several threads, and the returned reference stays
    // valid while the program runs.
    static const std::wstring folder = [] {
        wchar_t buffer[MAX_PATH * 4] = {};
        DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
        return FolderOf(std::wstring(buffer, n).c_str());
    }();
    return folder;
}

std::wstring TemporaryFolder() {
    wchar_t buffer[MAX_PATH * 4] = {};
    DWORD n = GetTempPathW(MAX_PATH * 4, buffer);
    // On a short buffer the call returns the length it needs, which must not be used as a count of
    // characters here. That case and a failure both end as "/".
    std::wstring folder(buffer, n < MAX_PATH * 4 ? n : 0);
    // Either separator is accepted, so the result may contain backslashes, unlike ProgramFolder.
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) {
        folder += L'/';
    }
    return folder;
}

namespace {

// Null becomes an empty string, so FileNameOf and FolderOf accept null.
std::wstring Slashed(const wchar_t* path) {
    std::wstring text = path != nullptr ? path : L"";
    for (wchar_t& c : text) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    return text;
}

}  // namespace

std::wstring FileNameOf(const wchar_t* path) {
    std::wstring text = Slashed(path);
    size_t slash = text.rfind(L'/');
    // A path that ends in a separator has an empty file name.
    return slash == std::wstring::npos ? text : text.substr(slash + 1);
}

std::wstring FolderOf(const wchar_t* path) {
    std::wstring text = Slashed(path);
    size_t slash = text.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : text.substr(0, slash + 1);
}

std::wstring ExtensionOf(const wchar_t* path) {
    std::wstring text = path != nullptr ? path : L"";
    size_t dot = text.rfind(L'.');
    return dot == std::wstring::npos ? text : text.substr(dot + 1);
}

std::wstring SafeFileName(const std::wstring& address) {
    // The query and fragment are not part of the name; the rest follows the program's one rule.
    std::wstring safe = SafeFileNameComponent(address.substr(0, address.find_first_of(L"?#")));
    return safe.empty() ? std::wstring(L"picture") : safe;
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
    // An empty search text matches at every position, and the loop would not end.
    if (from.empty()) {
        return text;
    }
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::wstring::npos) {
        text.replace(pos, from.size(), to);
        // Steps over the replacement, so `to` may contain `from`.
        pos += to.size();
    }
    return text;
}

// The caller owns the returned block. A length below -1 is treated as 0.
HGLOBAL CopyToGlobal(const char* bytes, int length) {
    if (bytes == nullptr) {
        return nullptr;
    }
    size_t n = length == -1 ? std::strlen(bytes) : static_cast<size_t>(length < 0 ? 0 : length);
    // The four extra zero bytes terminate the content whether it is read as narrow or wide text: 5
    // bytes ask for 9.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n + 4);
    if (block == nullptr) {
        return nullptr;
    }
    void* data = GlobalLock(block);
    if (data == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(data, bytes, n);
    GlobalUnlock(block);
    return block;
}

bool FileExists(const std::wstring& path) {
    DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
    // Only a plain file: opening a FIFO would block the apartment thread.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::string Md5HexLower(const char* bytes, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    MD5_CTX context;
    Md5Init(&context);
    // The update takes counts that fit 32 bits: feed long inputs in pieces.
    constexpr size_t kPiece = 1u << 30;
    // An input of 3 GiB takes three rounds; an empty one takes none and yields the digest of no
    // data.
    for (size_t done = 0; done < length; done += kPiece) {
        size_t n = length - done < kPiece ? length - done : kPiece;
        Md5Update(&context, bytes + done, static_cast<unsigned>(n));
    }
    unsigned char digest[16];
    Md5Final(digest, &context);
    std::string text;
    for (unsigned char b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    return text;
}

namespace {

wchar_t* ToWideBuffer(UINT codePage, const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // The length -1 makes the count include the terminator, so an empty text gives 1 and 0 can
    // only mean failure.
    int chars = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (chars <= 0) {
        return nullptr;
    }
    auto* buffer = new wchar_t[static_cast<size_t>(chars)];
    // Both calls must agree on the count; otherwise the buffer is released here, since the caller
    // gets only null.
    if (MultiByteToWideChar(codePage, 0, text, -1, buffer, chars) != chars) {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

}  // namespace

char* WideToUtf8Buffer(const wchar_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // Measured with the terminator, as in ToWideBuffer, so the buffer needs no extra byte.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return nullptr;
    }
    auto* buffer = new char[static_cast<size_t>(bytes)];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, bytes, nullptr, nullptr) != bytes) {
        delete[] buffer;
        return nullptr;
    }
    return buffer;
}

wchar_t* Utf8ToWideBuffer(const char* text) {
    return ToWideBuffer(CP_UTF8, text);
}

// The result depends on the system's ANSI code page, so the same bytes can read differently on
// another machine.
wchar_t* AnsiToWideBuffer(const char* text) {
    return ToWideBuffer(CP_ACP, text);
}

}  // namespace vendrel
