// Text conversions shared by the stand-in's own sources (paths, console, debugger output).
#pragma once

#include "win32/types.h"

#include <string>

namespace win32 {
namespace text {

// Wide text (code points) to UTF-8; invalid code points become U+FFFD.
std::string WideToUtf8(const wchar_t* text, size_t length);
inline std::string WideToUtf8(const std::wstring& text) {
    return WideToUtf8(text.data(), text.size());
}
// UTF-8 to wide text; invalid sequences become U+FFFD.
std::wstring Utf8ToWide(const char* text, size_t length);
inline std::wstring Utf8ToWide(const std::string& text) {
    return Utf8ToWide(text.data(), text.size());
}
// Narrow text in the ANSI code page to UTF-8, and back; false when the text has no form in the other.
bool AnsiToUtf8(const char* text, std::string& out);
bool Utf8ToAnsi(const std::string& text, std::string& out);

}  // namespace text
}  // namespace win32
