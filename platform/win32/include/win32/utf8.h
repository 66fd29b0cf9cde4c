// UTF-8 encoding of code points, the one place the stand-ins, the toolkit and the subsystems above
// turn wide text into UTF-8 by hand (pango, cairo, the wire). A value that is no Unicode scalar
// (past U+10FFFF or a surrogate) becomes U+FFFD.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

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
