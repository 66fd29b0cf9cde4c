/*
 * Compares dotted version numbers and makes the text for the About window. IsNewer has Parts split
 * both versions into numbers and lets the first differing part decide; AboutLabel works on the raw
 * text and does not need it to be a valid version.
 */
#include "core/config/ClientVersion.h"

#include <vector>

namespace {

// The numeric parts of a dotted version; false when any part is empty, not decimal or too long.
bool Parts(const std::string& text, std::vector<unsigned long long>& out) {
    out.clear();
    if (text.empty()) {
        return false;
    }
    unsigned long long value = 0;
    size_t digits = 0;
    // Runs one step past the end, so that the last part is closed by the same branch that handles
    // a dot.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            // Catches "5..3", ".5" and "5.", where a part has no digits.
            if (digits == 0) {
                return false;
            }
            out.push_back(value);
            value = 0;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            // Eighteen digits stay below 10^18, which fits 64 bits, so the sum below cannot
            // overflow. Leading zeros count towards the limit.
            if (++digits > 18) {
                return false;
            }
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ClientVersion::IsNewer(const std::string& offered, const std::string& current) {
    std::vector<unsigned long long> a;
    std::vector<unsigned long long> b;
    if (!Parts(offered, a) || !Parts(current, b)) {
        return false;
    }
    const size_t n = a.size() > b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // The shorter version is padded with zeros, so "5.5" and "5.5.0" compare equal and neither
        // is newer.
        const unsigned long long x = i < a.size() ? a[i] : 0;
        const unsigned long long y = i < b.size() ? b[i] : 0;
        if (x != y) {
            return x > y;
        }
    }
    return false;
}

std::wstring ClientVersion::AboutLabel(const std::string& version) {
    const size_t dot = version.find('.');
    const std::string shown = dot == std::string::npos ? version : version.substr(dot + 1);
    // The version is ASCII whatever the server sent: anything else is dropped rather than mis-decoded.
    std::wstring label = L"版本";
    for (const char c : shown) {
        if (static_cast<unsigned char>(c) < 0x80) {
            label += static_cast<wchar_t>(c);
        }
    }
    return label;
}
