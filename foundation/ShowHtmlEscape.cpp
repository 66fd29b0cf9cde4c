#include "foundation/ShowHtmlEscape.h"

std::wstring EscapeShowHtml(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'<' || c == L'{') {
            out += c;
        } else if (c < 0x20 || c == 0x7f) {
            // A control character would break the one-line row; show it as a space.
            c = L' ';
        }
        out += c;
    }
    return out;
}
