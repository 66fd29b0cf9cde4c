// The UTF-8 codec of the stand-ins, the toolkit and the subsystems above (pango, cairo, the wire, the
// clipboard, the automation channel). Encoding: a value that is no Unicode scalar (past U+10FFFF or a
// surrogate) becomes U+FFFD. Decoding: each maximal ill-formed subsequence (a stray or missing continuation
// byte, an overlong form, a surrogate, a value past U+10FFFF) becomes one U+FFFD, as MultiByteToWideChar
// reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace win32 {

__attribute__((visibility("default"))) std::wstring Utf8ToWideText(const char* text, size_t length);
inline std::wstring Utf8ToWideText(const std::string& text) {
    return Utf8ToWideText(text.data(), text.size());
}

inline void AppendUtf8(std::string& out, uint32_t u) {
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        u = 0xFFFD;
    }
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

inline std::string WideToUtf8Text(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        AppendUtf8(out, static_cast<uint32_t>(c));
    }
    return out;
}

}  // namespace win32
