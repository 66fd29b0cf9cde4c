// MultiByteToWideChar and WideCharToMultiByte for UTF-8 and, through iconv, GBK (936) and Big5 (950).
#include "codepage_internal.h"
#include "win32/utf8.h"
#include "win32/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Converts text between wide characters and byte encodings by building the full result in a
// temporary string and copying it out only if it fits. Resolve picks the route: UTF-8 is handled
// by the code here, the double-byte pages by per-thread iconv converters. Byte pairs and code
// points in the user-defined areas are mapped by table and arithmetic in both directions. The
// exported functions check arguments and report through SetLastError, while the helpers in
// win32::text reuse the same encoders and return strings or a success flag.
constexpr UINT kAnsiCodePage = 936;
constexpr UINT kGbkCodePage = 936;
constexpr UINT kBig5CodePage = 950;
constexpr UINT kGb18030CodePage = 54936;
constexpr wchar_t kReplacementChar = 0xFFFD;
constexpr char kDefaultChar = '?';

enum class Encoding { Invalid, Utf8, Iconv };

struct CodePageInfo {
    Encoding encoding;
    UINT number;
};

// Maps the symbolic pages to a concrete number, so later steps compare real page numbers only.
// Unknown pages come back as Invalid for the callers to reject.
CodePageInfo Resolve(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_OEMCP:
        case CP_THREAD_ACP:
            return {Encoding::Iconv, kAnsiCodePage};
        case kGbkCodePage:
        case kBig5CodePage:
        case kGb18030CodePage:
            return {Encoding::Iconv, codePage};
        case CP_UTF8:
            return {Encoding::Utf8, CP_UTF8};
        default:
            return {Encoding::Invalid, 0};
    }
}

// glibc's CP936/CP950 follow the Windows tables (the euro sign, the Windows extensions); the plain names
// are the fallback.
const char* const* IconvNames(UINT number) {
    static const char* const gbk[] = {"CP936", "GBK", nullptr};
    static const char* const big5[] = {"CP950", "BIG5", nullptr};
    static const char* const gb18030[] = {"GB18030", nullptr};
    switch (number) {
        case kBig5CodePage:
            return big5;
        case kGb18030CodePage:
            return gb18030;
        default:
            return gbk;
    }
}

// The user-defined areas, which the C library's converters leave unmapped, take private-use code points in
// the order Windows gives them: lead bytes in turn, and in each lead its trail bytes in turn.
struct TrailRange {
    unsigned char first;
    unsigned char last;
};

constexpr TrailRange kGbkTrails[] = {{0x40, 0x7E}, {0x80, 0xFE}};
constexpr TrailRange kBig5Trails[] = {{0x40, 0x7E}, {0xA1, 0xFE}};
constexpr TrailRange kUpperTrails[] = {{0xA1, 0xFE}};
constexpr TrailRange kLowTrails[] = {{0x40, 0x7E}, {0x80, 0xA0}};

// One block of consecutive lead bytes mapped to consecutive code points from codeFirst. Within a
// code page the rows share no lead byte and no code point, so lookup in either direction has at
// most one answer.
struct UserAreaRow {
    UINT codePage;
    unsigned char leadFirst;
    unsigned char leadLast;
    uint32_t codeFirst;
    const TrailRange* trails;
    size_t trailRanges;
};

constexpr UserAreaRow kUserAreas[] = {
    {kGbkCodePage, 0xAA, 0xAF, 0xE000, kUpperTrails, 1},  // AAA1-AFFE -> U+E000-U+E233
    {kGbkCodePage, 0xF8, 0xFE, 0xE234, kUpperTrails, 1},  // F8A1-FEFE -> U+E234-U+E4C5
    {kGbkCodePage, 0xA1, 0xA7, 0xE4C6, kLowTrails, 2},    // A140-A7A0 -> U+E4C6-U+E765
    {kBig5CodePage, 0xFA, 0xFE, 0xE000, kBig5Trails, 2},  // FA40-FEFE -> U+E000-U+E310
    {kBig5CodePage, 0x8E, 0xA0, 0xE311, kBig5Trails, 2},  // 8E40-A0FE -> U+E311-U+EEB7
    {kBig5CodePage, 0x81, 0x8D, 0xEEB8, kBig5Trails, 2},  // 8140-8DFE -> U+EEB8-U+F6B0
};

// Gives the number of code points per lead byte: 94 for the upper range, 63 + 33 = 96 for the low
// ranges and 63 + 94 = 157 for Big5.
size_t TrailsPerLead(const UserAreaRow& row) {
    size_t count = 0;
    for (size_t i = 0; i < row.trailRanges; ++i) {
        count += row.trails[i].last - row.trails[i].first + 1u;
    }
    return count;
}

// The position of the trail byte among the row's trail bytes; -1 when it is none of them.
long TrailPosition(const TrailRange* trails, size_t ranges, unsigned char trail) {
    long position = 0;
    for (size_t i = 0; i < ranges; ++i) {
        if (trail >= trails[i].first && trail <= trails[i].last) {
            return position + (trail - trails[i].first);
        }
        // Later ranges continue the numbering of earlier ones: in the low GBK trails 0x7E is
        // position 62 and 0x80 is position 63, so the gap at 0x7F uses no code point.
        position += trails[i].last - trails[i].first + 1;
    }
    return -1;
}

// The private-use code of a user-defined lead and trail byte; -1 outside the areas.
long UserAreaCode(UINT number, unsigned char lead, unsigned char trail) {
    for (const UserAreaRow& row : kUserAreas) {
        if (row.codePage != number || lead < row.leadFirst || lead > row.leadLast) {
            continue;
        }
        long position = TrailPosition(row.trails, row.trailRanges, trail);
        if (position >= 0) {
            // For GBK bytes A2 80 this is 0xE4C6 + 1 * 96 + 63 = U+E565.
            return static_cast<long>(row.codeFirst + (lead - row.leadFirst) * TrailsPerLead(row) +
                                     static_cast<size_t>(position));
        }
    }
    return -1;
}

// The two bytes of a private-use code in a user-defined area; false outside the areas.
bool UserAreaBytes(UINT number, long code, char bytes[2]) {
    for (const UserAreaRow& row : kUserAreas) {
        const size_t perLead = TrailsPerLead(row);
        const size_t count = perLead * (row.leadLast - row.leadFirst + 1u);
        if (row.codePage != number || code < static_cast<long>(row.codeFirst) ||
            code >= static_cast<long>(row.codeFirst + count)) {
            continue;
        }
        const size_t offset = static_cast<size_t>(code) - row.codeFirst;
        // Splits the offset into lead and trail position. Big5 U+E040 has offset 64: lead 0xFA,
        // position 64; taking off the first span of 63 leaves 1 in the second range, so the bytes
        // are FA A2.
        size_t position = offset % perLead;
        bytes[0] = static_cast<char>(row.leadFirst + offset / perLead);
        for (size_t i = 0; i < row.trailRanges; ++i) {
            const size_t span = row.trails[i].last - row.trails[i].first + 1u;
            if (position < span) {
                bytes[1] = static_cast<char>(row.trails[i].first + position);
                return true;
            }
            position -= span;
        }
    }
    return false;
}

// A lead byte and a trail byte of the code page's double-byte form, whether or not the pair is assigned.
bool WellFormedPair(UINT number, unsigned char lead, unsigned char trail) {
    if (lead < 0x81 || lead > 0xFE) {
        return false;
    }
    return TrailPosition(number == kBig5CodePage ? kBig5Trails : kGbkTrails, 2, trail) >= 0;
}

// One converter per thread, code page and direction: iconv descriptors carry state and are not shared.
class Converter {
public:
    Converter(UINT number, bool toWide) {
        // Stops at the first name iconv accepts; if none opens, cd_ stays invalid and Ok reports
        // it.
        for (const char* const* name = IconvNames(number); *name != nullptr && cd_ == kInvalid; ++name) {
            cd_ = toWide ? iconv_open("WCHAR_T", *name) : iconv_open(*name, "WCHAR_T");
        }
    }
    ~Converter() {
        if (cd_ != kInvalid) {
            iconv_close(cd_);
        }
    }
    // Copying is barred because two owners would close the same descriptor.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return cd_ != kInvalid; }
    // Returns iconv's result; the pointers and counts advance as iconv's do.
    size_t Convert(char** in, size_t* inLeft, char** out, size_t* outLeft) {
        return iconv(cd_, in, inLeft, out, outLeft);
    }
    // Calling iconv without buffers returns the descriptor to its initial state, dropping what an
    // earlier failed or partial conversion left behind.
    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_ = kInvalid;
};

// The returned pointer is owned by the calling thread's slot: callers must not delete it or hand
// it to another thread.
Converter* ConverterFor(UINT number, bool toWide) {
    struct Slot {
        UINT number;
        bool toWide;
        std::unique_ptr<Converter> converter;
    };
    // Six slots hold the three iconv page numbers Resolve can return in two directions. Supporting
    // another page means enlarging this array, or the search runs out of slots and returns
    // nullptr.
    thread_local Slot slots[6];
    for (Slot& slot : slots) {
        if (slot.converter && slot.number == number && slot.toWide == toWide) {
            // A reused converter is reset first, so a previous text cannot affect this one.
            slot.converter->Reset();
            return slot.converter.get();
        }
    }
    for (Slot& slot : slots) {
        if (!slot.converter) {
            slot = {number, toWide, std::make_unique<Converter>(number, toWide)};
            return slot.converter->Ok() ? slot.converter.get() : nullptr;
        }
    }
    return nullptr;
}

// Decoding of UTF-8 that replaces each maximal invalid subsequence with one U+FFFD.
// Returns false at the first invalid sequence when strict.
bool DecodeUtf8(const unsigned char* in, size_t length, bool strict, std::wstring& out) {
    size_t i = 0;
    while (i < length) {
        unsigned char lead = in[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        // These bounds apply to the first continuation byte only. Narrowing them rejects overlong
        // forms after E0 and F0, surrogates after ED and values above U+10FFFF after F4.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;  // no surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            // Reached for stray continuation bytes, C0, C1 and F5 to FF, none of which can start a
            // character.
            if (strict) {
                return false;
            }
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int taken = 0;
        for (; taken < extra && j < length; ++taken, ++j) {
            unsigned char c = in[j];
            if (c < low || c > high) {
                break;
            }
            // Later continuation bytes have the full range. E2 82 AC builds 0x02, then 0x82, then
            // 0x20AC, the euro sign.
            low = 0x80;
            high = 0xBF;
            code = (code << 6) | (c & 0x3F);
        }
        if (taken < extra) {
            if (strict) {
                return false;
            }
            out.push_back(kReplacementChar);
            // Resumes at the byte that broke the sequence, without skipping it: E2 82 41 gives one
            // U+FFFD and then A.
            i = j;
            continue;
        }
        // A code point above U+FFFF is stored as one wchar_t, not as a surrogate pair.
        out.push_back(static_cast<wchar_t>(code));
        i = j;
    }
    return true;
}

// The code point at text[i], joining a UTF-16 surrogate pair; -1 for an unpaired surrogate or a value
// beyond Unicode. Advances i past what it read.
long NextCodePoint(const wchar_t* text, size_t length, size_t& i) {
    uint32_t c = static_cast<uint32_t>(text[i++]);
    if (c >= 0xD800 && c <= 0xDBFF && i < length) {
        uint32_t d = static_cast<uint32_t>(text[i]);
        if (d >= 0xDC00 && d <= 0xDFFF) {
            ++i;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An unpaired high surrogate
            // takes up one unit only, so the unit after it is still read on its own.
            return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
        }
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        return -1;
    }
    return static_cast<long>(c);
}

void AppendUtf8(uint32_t c, std::string& out) {
    win32::AppendUtf8(out, c);
}

// In strict mode a false return can leave the text before the bad unit in out, so callers must not
// use it then.
bool EncodeUtf8(const wchar_t* in, size_t length, bool strict, std::string& out) {
    size_t i = 0;
    while (i < length) {
        long c = NextCodePoint(in, length, i);
        if (c < 0) {
            if (strict) {
                return false;
            }
            c = kReplacementChar;
        }
        AppendUtf8(static_cast<uint32_t>(c), out);
    }
    return true;
}

// Decodes through iconv; an invalid byte becomes U+FFFD and decoding goes on at the next byte.
bool DecodeIconv(UINT number, const char* in, size_t length, bool strict, std::wstring& out) {
    Converter* converter = ConverterFor(number, true);
    if (converter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // iconv's signature wants a non-const pointer, though it only reads the input.
    char* input = const_cast<char*>(in);
    size_t inputLeft = length;
    wchar_t chunk[256];
    // Each round converts up to 256 wide characters. A full chunk (E2BIG) is normal and simply
    // continues with the input pointer where iconv left it.
    while (inputLeft > 0) {
        char* output = reinterpret_cast<char*>(chunk);
        size_t outputLeft = sizeof chunk;
        size_t result = converter->Convert(&input, &inputLeft, &output, &outputLeft);
        // Runs before the error checks because iconv may have converted characters ahead of the
        // one it stopped at; they must precede the replacement in out.
        out.append(chunk, (sizeof chunk - outputLeft) / sizeof(wchar_t));
        if (result != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            continue;
        }
        // A converter that reports a failure with its input used up has dropped what it could not read;
        // there is nothing left to step over.
        if (inputLeft == 0) {
            if (strict) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return false;
            }
            out.push_back(kReplacementChar);
            break;
        }
        // EILSEQ: an invalid sequence here; EINVAL: the text ends inside a character. A well-formed pair
        // is one character even when unassigned, so its trail byte is never read as a lead byte.
        converter->Reset();
        const unsigned char lead = static_cast<unsigned char>(input[0]);
        const unsigned char trail = inputLeft > 1 ? static_cast<unsigned char>(input[1]) : 0;
        const bool pair = inputLeft > 1 && WellFormedPair(number, lead, trail);
        const long userCode = pair ? UserAreaCode(number, lead, trail) : -1;
        // A user-defined pair is valid text even in strict mode. GBK AA A1, if iconv refuses it,
        // becomes U+E000 and takes two bytes.
        if (userCode < 0 && strict) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return false;
        }
        out.push_back(userCode >= 0 ? static_cast<wchar_t>(userCode) : kReplacementChar);
        // A lone lead byte loses only itself: for 81 20 the 0x81 is replaced and the space is then
        // decoded normally.
        const size_t taken = pair ? 2 : 1;
        input += taken;
        inputLeft -= taken;
    }
    return true;
}

// Encodes one character at a time so that each unmappable one can take the default character.
bool EncodeIconv(UINT number, const wchar_t* in, size_t length, const std::string& defaultChar,
                 BOOL* usedDefault, std::string& out) {
    Converter* converter = ConverterFor(number, false);
    if (converter == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    size_t i = 0;
    while (i < length) {
        long c = NextCodePoint(in, length, i);
        // ASCII is written directly, without a call into iconv.
        if (c >= 0 && c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        bool mapped = false;
        char userBytes[2];
        // Tried before iconv so that the table decides private-use codes and they turn back into
        // the bytes UserAreaCode reads. An invalid code of -1 falls through both branches to the
        // default character.
        if (UserAreaBytes(number, c, userBytes)) {
            out.append(userBytes, 2);
            mapped = true;
        } else if (c >= 0) {
            wchar_t one = static_cast<wchar_t>(c);
            char bytes[8];
            char* input = reinterpret_cast<char*>(&one);
            size_t inputLeft = sizeof one;
            char* output = bytes;
            size_t outputLeft = sizeof bytes;
            // The C library drops some characters (the tag characters U+E0000-U+E007F) without a
            // byte; Windows writes the default character for them.
            if (converter->Convert(&input, &inputLeft, &output, &outputLeft) != static_cast<size_t>(-1) &&
                outputLeft < sizeof bytes) {
                out.append(bytes, sizeof bytes - outputLeft);
                mapped = true;
            } else {
                converter->Reset();
            }
        }
        if (!mapped) {
            out += defaultChar;
            // The flag is only ever raised here, so the caller must clear it beforehand.
            if (usedDefault != nullptr) {
                *usedDefault = TRUE;
            }
        }
    }
    return true;
}

}  // namespace

WIN32_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                  LPWSTR lpWideCharStr, int cchWideChar) {
    const CodePageInfo info = Resolve(CodePage);
    if (info.encoding == Encoding::Invalid || lpMultiByteStr == nullptr || cbMultiByte == 0 ||
        cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD allowed = info.encoding == Encoding::Utf8
                              ? MB_ERR_INVALID_CHARS
                              : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    // Flags other than MB_ERR_INVALID_CHARS are accepted for the double-byte pages but have no
    // effect on the conversion.
    if ((dwFlags & ~allowed) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // A length of -1 includes the terminating null, so the returned count does too: for GBK "A" D6
    // D0 the length is 4 and the result 3. With an explicit length no terminator is added.
    const size_t length =
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    std::wstring wide;
    if (info.encoding == Encoding::Utf8) {
        wide.reserve(length);  // a byte makes at most one character
        if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(lpMultiByteStr), length, strict, wide)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else if (!DecodeIconv(info.number, lpMultiByteStr, length, strict, wide)) {
        // DecodeIconv has already set the last error, so it must not be overwritten here.
        return 0;
    }
    if (wide.size() > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const int needed = static_cast<int>(wide.size());
    // A zero-sized buffer asks for the required size in wide characters; nothing is written.
    if (cchWideChar == 0) {
        return needed;
    }
    // The size check comes before the copy, so a buffer that is too small is left untouched.
    if (needed > cchWideChar) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(wchar_t));
    return needed;
}

WIN32_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                                  LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                                  LPBOOL lpUsedDefaultChar) {
    const CodePageInfo info = Resolve(CodePage);
    if (info.encoding == Encoding::Invalid || lpWideCharStr == nullptr || cchWideChar == 0 ||
        cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (info.encoding == Encoding::Utf8) {
        if ((dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        // UTF-8 can encode every code point, so the default-character arguments have no meaning
        // and must be null.
        if (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    const size_t length =
        cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    std::string narrow;
    if (info.encoding == Encoding::Utf8) {
        if (!EncodeUtf8(lpWideCharStr, length, (dwFlags & WC_ERR_INVALID_CHARS) != 0, narrow)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        // Cleared before encoding because EncodeIconv sets the flag only when it substitutes.
        if (lpUsedDefaultChar != nullptr) {
            *lpUsedDefaultChar = FALSE;
        }
        // A double-byte default character is allowed; only its first character counts.
        std::string defaultChar(1, kDefaultChar);
        if (lpDefaultChar != nullptr && lpDefaultChar[0] != '\0') {
            // The second byte is read only after a lead of 0x81 or more and is taken only if it is
            // not the terminator. An empty string keeps the question mark.
            const bool doubleByte =
                static_cast<unsigned char>(lpDefaultChar[0]) >= 0x81 && lpDefaultChar[1] != '\0';
            defaultChar.assign(lpDefaultChar, doubleByte ? 2 : 1);
        }
        if (!EncodeIconv(info.number, lpWideCharStr, length, defaultChar, lpUsedDefaultChar, narrow)) {
            return 0;
        }
    }
    if (narrow.size() > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const int needed = static_cast<int>(narrow.size());
    if (cbMultiByte == 0) {
        return needed;
    }
    // As in the other direction, the result is copied only when it fits completely.
    if (needed > cbMultiByte) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, narrow.data(), narrow.size());
    return needed;
}

WIN32_API UINT GetACP(void) {
    // Must stay the same number that Resolve gives for CP_ACP, so that converting with either
    // value yields the same text.
    return kAnsiCodePage;
}

WIN32_API UINT GetOEMCP(void) {
    return kAnsiCodePage;
}

WIN32_API BOOL AreFileApisANSI(void) {
    return TRUE;
}

WIN32_API BOOL IsValidCodePage(UINT CodePage) {
    // The two symbolic values can be used for converting but are refused here.
    return CodePage != CP_ACP && CodePage != CP_OEMCP && Resolve(CodePage).encoding != Encoding::Invalid;
}

namespace win32 {
namespace text {

std::string WideToUtf8(const wchar_t* text, size_t length) {
    std::string out;
    // Non-strict encoding cannot fail, so the result is ignored; an unpaired surrogate becomes
    // U+FFFD.
    EncodeUtf8(text, length, false, out);
    return out;
}

std::wstring Utf8ToWide(const char* text, size_t length) {
    std::wstring out;
    DecodeUtf8(reinterpret_cast<const unsigned char*>(text), length, false, out);
    return out;
}

// The text must be null-terminated. On false, out is left empty.
bool AnsiToUtf8(const char* text, std::string& out) {
    out.clear();
    const size_t length = std::strlen(text);
    bool ascii = true;
    // Pure ASCII is the same in both encodings, so it is copied as it stands and needs no
    // converter.
    for (size_t i = 0; i < length && ascii; ++i) {
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    }
    if (ascii) {
        out.assign(text, length);
        return true;
    }
    std::wstring wide;
    if (!DecodeIconv(kAnsiCodePage, text, length, true, wide)) {
        return false;
    }
    out = WideToUtf8(wide);
    return true;
}

// Succeeds only for a lossless conversion. Malformed UTF-8 leaves out empty, but an unmappable
// character leaves text with question marks in it, so out may be used only after true.
bool Utf8ToAnsi(const std::string& text, std::string& out) {
    out.clear();
    std::wstring wide;
    if (!DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true, wide)) {
        return false;
    }
    BOOL usedDefault = FALSE;
    return EncodeIconv(kAnsiCodePage, wide.data(), wide.size(), std::string(1, kDefaultChar), &usedDefault,
                       out) &&
           !usedDefault;
}

}  // namespace text
}  // namespace win32
