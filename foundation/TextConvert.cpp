/*
 * Converts null-terminated texts between wide characters, UTF-8 and the ANSI code pages, with wide
 * text as the middle form between two narrow ones. The code-page calls mostly run twice, first
 * without an output buffer to learn the count and then to convert. They pass -1 as the text
 * length, so their counts include the terminator. WideToAnsi picks its route by the machine's code
 * page and sends Big5 through GBK, where the simplified characters are mapped. The functions that
 * return a string wrap the pointer versions and turn a failure into an empty text.
 */
#include "foundation/TextConvert.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include <windows.h>
#include <win32/utf8.h>

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr UINT kBig5CodePage = 950;
constexpr LCID kChinesePrcLocale = 0x0804;

// Text that needs at most two bytes per character in GBK, plus the terminator; NULL on overflow.
std::unique_ptr<char[]> DoubleWidthBuffer(const wchar_t* text, int* bytes) {
    size_t length = std::wcslen(text);
    // Keeps length * 2 + 2 inside an int: the longest text let through has 1073741822 characters
    // and needs 2147483646 bytes.
    if (length > (static_cast<size_t>(INT_MAX) - 2) / 2) {
        return nullptr;
    }
    *bytes = static_cast<int>(length * 2 + 2);
    // A failed allocation gives the same null pointer as an overflow, so callers need a single
    // test.
    return std::unique_ptr<char[]>(new (std::nothrow) char[*bytes]());
}

// Shared by the GBK and Big5 conversions. The size is checked before anything is written, so a
// buffer that is too small keeps its contents.
int WideToCodePage(UINT codePage, const wchar_t* text, char* buffer, unsigned size) {
    if (text == nullptr) {
        return 0;
    }
    int needed = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return 0;
    }
    if (buffer == nullptr) {
        return needed;
    }
    if (size < static_cast<unsigned>(needed)) {
        return 0;
    }
    return WideCharToMultiByte(codePage, 0, text, -1, buffer, needed, nullptr, nullptr);
}

}  // namespace

bool Utf8ToWide(const char* text, std::wstring& out) {
    if (text == nullptr) {
        return false;
    }
    // One pass: a UTF-8 byte never makes more than one character, so the bytes bound the text. The
    // loading converts every name of a company this way.
    const size_t bytes = std::strlen(text) + 1;
    if (bytes > size_t(std::numeric_limits<int>::max())) {
        return false;
    }
    // Plain ASCII (accounts, numbers, addresses) is its own wide text.
    const char* end = text + bytes - 1;
    // The assign below widens byte by byte, which is right just for values under 0x80; a byte
    // above that is part of a longer sequence and has to be decoded.
    if (std::all_of(text, end, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(text, end);
        return true;
    }
    out = win32::Utf8ToWideText(text, bytes - 1);
    return true;
}

bool WideToUtf8(const wchar_t* text, std::string& out) {
    if (text == nullptr) {
        return false;
    }
    out = win32::WideToUtf8Text(text);
    return true;
}

int Utf8ToWideBuffer(const char* text, wchar_t* buffer, int capacity) {
    if (text == nullptr || buffer == nullptr || capacity <= 0) {
        return 0;
    }
    int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // One spare character is required beyond the terminator: "abc" counts 4, so capacity 4 is
    // refused and capacity 5 is accepted, with all 5 characters cleared first.
    if (count <= 0 || count >= capacity) {
        return 0;
    }
    // count + 1 <= capacity, so zero-filling one character past the text stays inside the buffer.
    std::wmemset(buffer, L'\0', static_cast<size_t>(count) + 1);
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, count);
}

wchar_t* Utf8ToWideAlloc(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (count <= 0) {
        return nullptr;
    }
    // Zero-filled and one element longer than the count, so the converted text is followed by a
    // second null character.
    wchar_t* wide = new (std::nothrow) wchar_t[static_cast<size_t>(count) + 1]();
    if (wide != nullptr && MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, count) == 0) {
        delete[] wide;
        return nullptr;
    }
    return wide;
}

int AnsiToUtf8String(const char* text, std::string& out) {
    out.clear();
    if (text == nullptr) {
        return 1;
    }
    // File names and texts follow the code page that the file functions of the process currently
    // use, which can be the OEM page instead of the ANSI one.
    UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    int wideCount = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (wideCount <= 0) {
        return 1;
    }
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[wideCount]());
    if (!wide) {
        return 0;
    }
    if (MultiByteToWideChar(codePage, 0, text, -1, wide.get(), wideCount) == 0) {
        return 1;
    }
    int utf8Count = WideCharToMultiByte(CP_UTF8, 0, wide.get(), -1, nullptr, 0, nullptr, nullptr);
    if (utf8Count <= 0) {
        return 1;
    }
    std::unique_ptr<char[]> utf8(new (std::nothrow) char[utf8Count]());
    if (!utf8) {
        return 0;
    }
    if (WideCharToMultiByte(CP_UTF8, 0, wide.get(), -1, utf8.get(), utf8Count, nullptr, nullptr) != 0) {
        // Copies up to the terminator, which utf8Count includes but the string must not contain.
        out.assign(utf8.get());
    }
    return 1;
}

bool AnsiToWide(const char* text, std::wstring& out) {
    if (text == nullptr) {
        return false;
    }
    std::string utf8;
    // A text that does not convert leaves utf8 empty, and the result is then an empty out with
    // true.
    AnsiToUtf8String(text, utf8);
    return Utf8ToWide(utf8.c_str(), out);
}

int WideToGbk(const wchar_t* text, char* buffer, unsigned size) {
    return WideToCodePage(kGbkCodePage, text, buffer, size);
}

int WideToBig5(const wchar_t* text, char* buffer, unsigned size) {
    return WideToCodePage(kBig5CodePage, text, buffer, size);
}

int GbkToTraditionalBig5(const char* gbk, char* buffer, int size) {
    if (gbk == nullptr) {
        return 0;
    }
    int chars = MultiByteToWideChar(kGbkCodePage, 0, gbk, -1, nullptr, 0);
    // The upper limit keeps chars * 2 from overflowing. The count includes the terminator, so an
    // empty text gives 1 and goes on.
    if (chars <= 0 || chars > INT_MAX / 2) {
        return 0;
    }
    // Each character stays one character and at most two bytes in GBK after the mapping.
    int mappedBytes = chars * 2;
    std::unique_ptr<char[]> mapped(new (std::nothrow) char[mappedBytes]());
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[static_cast<size_t>(chars) + 1]());
    if (!mapped || !wide) {
        return 0;
    }
    // The mapping reads its bytes in the code page of the locale passed, so the PRC locale makes
    // it take them as GBK whatever the machine uses. The -1 also copies the terminator, which the
    // next call relies on.
    if (LCMapStringA(kChinesePrcLocale, LCMAP_TRADITIONAL_CHINESE, gbk, -1, mapped.get(), mappedBytes) == 0) {
        return 0;
    }
    if (MultiByteToWideChar(kGbkCodePage, 0, mapped.get(), -1, wide.get(), chars) == 0) {
        return 0;
    }
    // A negative size becomes 0, since a plain cast would turn it into a huge one and defeat the
    // size check.
    return WideToBig5(wide.get(), buffer, size < 0 ? 0u : static_cast<unsigned>(size));
}

int WideToAnsi(const wchar_t* text, char* buffer, int size) {
    if (text == nullptr) {
        return 0;
    }
    unsigned bufferSize = size < 0 ? 0u : static_cast<unsigned>(size);
    UINT codePage = GetACP();
    if (codePage == kGbkCodePage) {
        return WideToGbk(text, buffer, bufferSize);
    }
    // The character mapping takes GBK input, so the text goes from wide to GBK, is mapped there,
    // and then becomes Big5.
    if (codePage == kBig5CodePage) {
        int gbkBytes = 0;
        std::unique_ptr<char[]> gbk = DoubleWidthBuffer(text, &gbkBytes);
        if (!gbk || WideToGbk(text, gbk.get(), static_cast<unsigned>(gbkBytes)) == 0) {
            return 0;
        }
        return GbkToTraditionalBig5(gbk.get(), buffer, size);
    }
    // With a null buffer the size is passed as 0, which makes the call return the bytes needed
    // instead of writing.
    return WideCharToMultiByte(codePage, 0, text, -1, buffer, buffer != nullptr ? size : 0, nullptr, nullptr);
}

std::string WideToAnsiString(const wchar_t* text) {
    if (text == nullptr) {
        return std::string();
    }
    int bytes = 0;
    std::unique_ptr<char[]> ansi = DoubleWidthBuffer(text, &bytes);
    if (!ansi || WideToAnsi(text, ansi.get(), bytes) == 0) {
        return std::string();
    }
    return std::string(ansi.get());
}

std::wstring Utf8ToWideString(const std::string& text) {
    std::wstring out;
    Utf8ToWide(text.c_str(), out);
    return out;
}

std::string WideToUtf8String(const std::wstring& text) {
    std::string out;
    WideToUtf8(text.c_str(), out);
    return out;
}

std::wstring Utf16BytesToWide(const std::string& bytes, size_t start, bool bigEndian) {
    std::wstring wide;
    if (start < bytes.size())
        wide.reserve((bytes.size() - start) / 2);
    auto unit = [&bytes, bigEndian](size_t i) {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        // The bytes 41 00 give 0x0041 in little-endian order; big-endian text stores the same unit
        // as 00 41.
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        unsigned code = unit(i);
        // A pair needs four bytes, so i + 3 must still be inside the text before the second unit
        // is read.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            const unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                // extra step of 2 skips the low half. A unit that is no low half is not skipped
                // and gets its own turn in the loop.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair is stored as one element, so wchar_t has to be wider than 16 bits to hold
        // it.
        wide.push_back(static_cast<wchar_t>(code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code));
    }
    return wide;
}
