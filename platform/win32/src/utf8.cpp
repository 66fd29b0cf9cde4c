#include "win32/utf8.h"

#include "codepage_internal.h"

namespace win32 {

// The decoder is the code page layer's, so CP_UTF8 and the direct calls read bytes alike.
std::wstring Utf8ToWideText(const char* text, size_t length) {
    return text == nullptr ? std::wstring() : text::Utf8ToWide(text, length);
}

}  // namespace win32
