// Wide text (UCS-4 wchar_t) to and from the UTF-8 that GTK speaks.
#pragma once

#include <glib.h>

#include <string>

namespace display {

inline std::string ToUtf8(const std::wstring& text) {
    gchar* utf8 = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.c_str()), glong(text.size()), nullptr,
                                 nullptr, nullptr);
    std::string out = utf8 ? utf8 : "";
    g_free(utf8);
    return out;
}

inline std::wstring FromUtf8(const char* text, long length = -1) {
    if (!text)
        return std::wstring();
    glong count = 0;
    // Invalid UTF-8 from another program is read as far as it is valid.
    const gchar* end = nullptr;
    g_utf8_validate(text, length, &end);
    gunichar* ucs4 = g_utf8_to_ucs4_fast(text, glong(end - text), &count);
    std::wstring out(reinterpret_cast<const wchar_t*>(ucs4), size_t(count));
    g_free(ucs4);
    return out;
}

}  // namespace display
