// LCMapStringA/W: simplified and traditional Chinese through OpenCC, and case mapping.
#include "codepage_internal.h"
#include "win32/codepage.h"

#include <opencc/opencc.h>

#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>

namespace {

// One flag from each group may be set together: MapWide converts the script first and then the
// case.
constexpr DWORD kChineseMappings = LCMAP_SIMPLIFIED_CHINESE | LCMAP_TRADITIONAL_CHINESE;
constexpr DWORD kCaseMappings = LCMAP_LOWERCASE | LCMAP_UPPERCASE;
constexpr const char* kOpenCcDataDir = "/usr/share/opencc/";

// One converter per direction for the whole process, opened on first use. The library does not promise that
// one converter may run on two threads at once, so conversions take turns.
class ChineseConverter {
public:
    explicit ChineseConverter(const char* config) : config_(config) {}

    // The mutex covers the opening as well as the conversion, so two first callers cannot both
    // open the library. On failure out is left as it was.
    bool Convert(const std::string& in, std::string& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!opened_) {
            // Set before the attempt, so a failed open is not tried again: every later call
            // returns false at once.
            opened_ = true;
            handle_ = opencc_open(config_);
            // The bare name leaves the search to OpenCC; the second try names the file by its full
            // path in the data folder.
            if (handle_ == kInvalid) {
                handle_ = opencc_open((std::string(kOpenCcDataDir) + config_).c_str());
            }
        }
        if (handle_ == kInvalid) {
            return false;
        }
        char* converted = opencc_convert_utf8(handle_, in.data(), in.size());
        if (converted == nullptr) {
            return false;
        }
        out.assign(converted);
        // OpenCC allocated the result, so its own function must release it, after the copy is
        // made.
        opencc_convert_utf8_free(converted);
        return true;
    }

private:
    // opencc_open reports failure with -1 and not with null. A reinterpret_cast is not a constant
    // expression, which rules out constexpr here.
    static inline const opencc_t kInvalid = reinterpret_cast<opencc_t>(-1);
    const char* config_;
    std::mutex mutex_;
    bool opened_ = false;
    opencc_t handle_ = kInvalid;
};

// The converter is never deleted, so code that still runs while static objects are destroyed at
// exit can use it.
ChineseConverter& ToTraditional() {
    static ChineseConverter* converter = new ChineseConverter("s2t.json");
    return *converter;
}

ChineseConverter& ToSimplified() {
    static ChineseConverter* converter = new ChineseConverter("t2s.json");
    return *converter;
}

// The narrow code page of a locale: Big5 for the traditional Chinese locales, GBK otherwise.
UINT CodePageOfLocale(LCID locale) {
    const LANGID language = LANGIDFROMLCID(locale);
    if (PRIMARYLANGID(language) == LANG_CHINESE) {
        switch (SUBLANGID(language)) {
            case SUBLANG_CHINESE_TRADITIONAL:
            case SUBLANG_CHINESE_HONGKONG:
            case SUBLANG_CHINESE_MACAU:
                return 950;
            default:
                return 936;
        }
    }
    // Locales of other languages take the ANSI code page of the process, whatever their own
    // language is.
    return GetACP();
}

// Needs at least one known flag, no unknown one, and no contradiction: lower with upper case is
// refused, simplified Chinese with lower case passes.
bool ValidFlags(DWORD flags) {
    if (flags == 0 || (flags & ~(kChineseMappings | kCaseMappings)) != 0) {
        return false;
    }
    return (flags & kChineseMappings) != kChineseMappings && (flags & kCaseMappings) != kCaseMappings;
}

// Maps the text; false when the Chinese converter is not available.
bool MapWide(DWORD flags, std::wstring& text) {
    if ((flags & kChineseMappings) != 0) {
        // OpenCC works on NUL-terminated UTF-8, so each NUL-separated run is mapped on its own.
        std::wstring mapped;
        // With "ab", NUL the first pass maps "ab" and puts the NUL back; the second starts at 3,
        // the size, finds an empty run and adds nothing. The NULs so keep their number and order.
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(L'\0', start);
            if (end == std::wstring::npos) {
                end = text.size();
            }
            std::string utf8;
            // Empty runs skip the converter, so text made of NULs alone succeeds even when OpenCC
            // cannot be opened.
            if (end > start &&
                !((flags & LCMAP_TRADITIONAL_CHINESE) ? ToTraditional() : ToSimplified())
                     .Convert(win32::text::WideToUtf8(text.data() + start, end - start), utf8)) {
                return false;
            }
            mapped += win32::text::Utf8ToWide(utf8);
            if (end < text.size()) {
                mapped.push_back(L'\0');
            }
            start = end + 1;
        }
        // The swap waits until every run has succeeded; after a failure the caller's text is
        // unchanged.
        text.swap(mapped);
    }
    if ((flags & LCMAP_LOWERCASE) != 0) {
        for (wchar_t& c : text) {
            // towlower follows the C locale of the process and maps one character to one, so the
            // length stays the same.
            c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
        }
    } else if ((flags & LCMAP_UPPERCASE) != 0) {
        for (wchar_t& c : text) {
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        }
    }
    return true;
}

template <class Char>
int CopyResult(const std::basic_string<Char>& result, Char* dest, int destSize) {
    // A size of zero asks for the needed length: nothing is written and dest may be null.
    if (destSize == 0) {
        return static_cast<int>(result.size());
    }
    if (result.size() > static_cast<size_t>(destSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added. The result ends in NUL only if the source count included one, and
    // sizes are in Char units, so bytes for the narrow form.
    std::memcpy(dest, result.data(), result.size() * sizeof(Char));
    return static_cast<int>(result.size());
}

// The checks both forms make, with the error set when they fail.
bool ValidArguments(DWORD flags, const void* source, int sourceCount, const void* dest, int destCount) {
    // A count of -1 means NUL-terminated; other negative counts and zero are refused. These checks
    // come before the flags, so a call wrong in both ways reports ERROR_INVALID_PARAMETER.
    if (source == nullptr || sourceCount == 0 || sourceCount < -1 || destCount < 0 ||
        (destCount > 0 && dest == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!ValidFlags(flags)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return false;
    }
    return true;
}

}  // namespace

// The locale is not used here. The source is copied before anything is written, so source and
// destination may be the same buffer.
WIN32_API int LCMapStringW(LCID, DWORD dwMapFlags, LPCWSTR lpSrcStr, int cchSrc, LPWSTR lpDestStr,
                           int cchDest) {
    if (!ValidArguments(dwMapFlags, lpSrcStr, cchSrc, lpDestStr, cchDest)) {
        return 0;
    }
    // With -1 the terminator is part of the text: "abc" gives 4 characters, and the returned
    // length counts it too.
    std::wstring text(lpSrcStr, cchSrc == -1 ? std::wcslen(lpSrcStr) + 1 : static_cast<size_t>(cchSrc));
    if (!MapWide(dwMapFlags, text)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return CopyResult(text, lpDestStr, cchDest);
}

WIN32_API int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                           int cchDest) {
    if (!ValidArguments(dwMapFlags, lpSrcStr, cchSrc, lpDestStr, cchDest)) {
        return 0;
    }
    // The locale only chooses the code page, and the same page is used in both directions.
    const UINT codePage = CodePageOfLocale(Locale);
    // Each conversion runs twice, first for the length and then into a buffer of exactly that
    // length. With -1 the count includes the terminator.
    const int wideCount = MultiByteToWideChar(codePage, 0, lpSrcStr, cchSrc, nullptr, 0);
    if (wideCount == 0) {
        return 0;
    }
    std::wstring text(static_cast<size_t>(wideCount), L'\0');
    MultiByteToWideChar(codePage, 0, lpSrcStr, cchSrc, &text[0], wideCount);
    if (!MapWide(dwMapFlags, text)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // Measured again after the mapping, since the narrow length can differ from that of the
    // source. A pure size query also does the whole mapping to learn it.
    const int narrowCount =
        WideCharToMultiByte(codePage, 0, text.data(), wideCount, nullptr, 0, nullptr, nullptr);
    if (narrowCount == 0) {
        return 0;
    }
    std::string narrow(static_cast<size_t>(narrowCount), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), wideCount, &narrow[0], narrowCount, nullptr, nullptr);
    return CopyResult(narrow, lpDestStr, cchDest);
}
