// Wide text (UCS-4 wchar_t) to and from the UTF-8 that GTK speaks, through the platform's one codec.
#pragma once

#include <glib.h>

#include <string>

#include "win32/utf8.h"

namespace display {

inline std::string ToUtf8(const std::wstring& text) {
    return win32::WideToUtf8Text(text);
}

inline std::wstring FromUtf8(const char* text, long length = -1) {
    if (!text)
        return std::wstring();
    // Invalid UTF-8 from another program is read as far as it is valid.
    const gchar* end = nullptr;
    g_utf8_validate(text, length, &end);
    return win32::Utf8ToWideText(text, size_t(end - text));
}

}  // namespace display
