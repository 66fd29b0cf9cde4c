// The text form of a hive: one "[path]" line per key, then one line per value, so that people can read
// and mend it. Strings are UTF-8 with \\, \" and \u{hex} escapes; other data are hex bytes.
#include <cstdio>
#include <cstring>

#include "codepage_internal.h"
#include "registry_store.h"

namespace win32 {
namespace registry {
namespace {

using win32::text::Utf8ToWide;
using win32::text::WideToUtf8;

// Turns a tree of registry keys into editable text and reads it back, so that what one side writes
// the other rebuilds. SerializeHive has WriteKey walk the tree, with KeyPathText and QuoteText
// escaping names and ValueText choosing the shortest form that loses no byte. ParseHive goes line
// by line: a bracketed path makes the current key through ParseKeyPath and MakePath, and the value
// lines after it go into that key through ParseQuoted and ParseValueData. One malformed line fails
// the whole parse. The writer and reader of each form must change together.
bool IsPlain(wchar_t c) {
    return c >= 0x20 && c != 0x7F && c != L'\\' && c != L'"' && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

std::string QuoteText(const std::wstring& text) {
    std::string out = "\"";
    for (wchar_t c : text) {
        if (c == L'\\') {
            out += "\\\\";
        } else if (c == L'"') {
            out += "\\\"";
        } else if (IsPlain(c)) {
            out += WideToUtf8(&c, 1);
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof(buffer), "\\u{%X}", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out + "\"";
}

// Key paths escape '%' and control characters as %XX, since '\' separates their names.
std::string KeyPathText(const std::wstring& path) {
    // Escaping works on the UTF-8 bytes, so multi-byte characters pass through unchanged. ']' is
    // escaped as well as '%': the name "50%" is written as "50%25".
    std::string utf8 = WideToUtf8(path);
    std::string out;
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F || c == '%' || c == ']') {
            char buffer[4];
            std::snprintf(buffer, sizeof(buffer), "%%%02X", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit; callers test for the negative
// result before using it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes KeyPathText. The bytes are gathered first and converted to wide text once at the end, so
// a character whose bytes were written as several %XX escapes still decodes as one. Leaves *path
// alone on failure.
bool ParseKeyPath(const std::string& text, std::wstring* path) {
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // Both digits must lie inside the text: for "%25" at i = 0, i + 2 is 2 and the size 3,
            // which passes, while "%2" is refused.
            if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0) {
                return false;
            }
            utf8 += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            utf8 += text[i];
        }
    }
    *path = Utf8ToWide(utf8);
    return true;
}

// Reads a quoted string at text[*pos]; *pos ends after the closing quote.
bool ParseQuoted(const std::string& text, size_t* pos, std::wstring* out) {
    size_t i = *pos;
    if (i >= text.size() || text[i] != '"') {
        return false;
    }
    ++i;
    // Raw bytes collect in run and are converted only at an escape or at the end, so a multi-byte
    // UTF-8 character is not cut in two. *pos and *out change only on success.
    std::string run;
    std::wstring result;
    while (i < text.size() && text[i] != '"') {
        if (text[i] != '\\') {
            run += text[i++];
            continue;
        }
        result += Utf8ToWide(run);
        run.clear();
        if (i + 1 >= text.size()) {
            return false;
        }
        char e = text[i + 1];
        if (e == '\\' || e == '"') {
            result += static_cast<wchar_t>(e);
            i += 2;
        } else if (e == 'u' && i + 2 < text.size() && text[i + 2] == '{') {
            size_t close = text.find('}', i + 3);
            if (close == std::string::npos || close == i + 3 || close - (i + 3) > 8) {
                return false;
            }
            unsigned long value = 0;
            for (size_t k = i + 3; k < close; ++k) {
                int d = HexDigit(text[k]);
                if (d < 0) {
                    return false;
                }
                value = value * 16 + static_cast<unsigned>(d);
            }
            result += static_cast<wchar_t>(value);
            i = close + 1;
        } else {
            return false;
        }
    }
    // The loop ended without meeting a closing quote.
    if (i >= text.size()) {
        return false;
    }
    result += Utf8ToWide(run);
    *out = result;
    *pos = i + 1;
    return true;
}

// Wide text data that a string line shows exactly: characters, one terminating zero, nothing after it.
bool AsText(const Value& value, std::wstring* text) {
    // Anything this refuses is written as hex by ValueText, which keeps odd sizes, a missing
    // terminator and embedded zeros byte for byte. Data holding just the terminator is the empty
    // string and passes.
    size_t n = value.data.size();
    if (n < sizeof(wchar_t) || n % sizeof(wchar_t) != 0) {
        return false;
    }
    std::wstring chars(n / sizeof(wchar_t), L'\0');
    std::memcpy(&chars[0], value.data.data(), n);
    if (chars.back() != L'\0') {
        return false;
    }
    chars.pop_back();
    for (wchar_t c : chars) {
        if (c == L'\0' || static_cast<unsigned long>(c) > 0x10FFFF) {
            return false;
        }
    }
    *text = chars;
    return true;
}

// Stores the characters with their terminating zero, the layout AsText expects: "ab" takes three
// wchar_t units.
void TextToData(const std::wstring& text, Value* value) {
    value->data.resize((text.size() + 1) * sizeof(wchar_t));
    std::memcpy(value->data.data(), text.c_str(), value->data.size());
}

// Picks the readable form only when it can give back the same type and bytes, and falls back to
// hex otherwise. A REG_DWORD whose data is not 4 bytes long therefore comes out as "hex(4):" and
// its bytes, not as "dword:".
std::string ValueText(const Value& value) {
    std::wstring text;
    if ((value.type == REG_SZ || value.type == REG_EXPAND_SZ) && AsText(value, &text)) {
        return (value.type == REG_EXPAND_SZ ? "expand:" : "") + QuoteText(text);
    }
    char buffer[32];
    if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD v = 0;
        std::memcpy(&v, value.data.data(), 4);
        std::snprintf(buffer, sizeof(buffer), "dword:%08x", v);
        return buffer;
    }
    // The type number goes in the brackets in hex, so types with no form of their own survive too.
    // Type 3 with bytes 01 FF gives "hex(3):01,ff", and no data gives "hex(3):".
    std::snprintf(buffer, sizeof(buffer), "hex(%x):", value.type);
    std::string out = buffer;
    for (size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(buffer, sizeof(buffer), i == 0 ? "%02x" : ",%02x", value.data[i]);
        out += buffer;
    }
    return out;
}

// Reads what ValueText writes, telling the forms apart by their first characters. Text left over
// after a complete value makes it fail. On failure *value may be partly filled, so the caller must
// drop it.
bool ParseValueData(const std::string& text, Value* value) {
    size_t pos = 0;
    std::wstring chars;
    if (text.compare(0, 7, "expand:") == 0) {
        pos = 7;
        if (!ParseQuoted(text, &pos, &chars) || pos != text.size()) {
            return false;
        }
        value->type = REG_EXPAND_SZ;
        TextToData(chars, value);
        return true;
    }
    if (!text.empty() && text[0] == '"') {
        if (!ParseQuoted(text, &pos, &chars) || pos != text.size()) {
            return false;
        }
        value->type = REG_SZ;
        TextToData(chars, value);
        return true;
    }
    if (text.compare(0, 6, "dword:") == 0) {
        // The prefix takes 6 characters and the number exactly 8, which gives 14.
        if (text.size() != 14) {
            return false;
        }
        DWORD v = 0;
        for (size_t i = 6; i < 14; ++i) {
            int d = HexDigit(text[i]);
            if (d < 0) {
                return false;
            }
            v = v * 16 + static_cast<DWORD>(d);
        }
        value->type = REG_DWORD;
        value->data.resize(4);
        std::memcpy(value->data.data(), &v, 4);
        return true;
    }
    if (text.compare(0, 4, "hex(") != 0) {
        return false;
    }
    size_t close = text.find("):", 4);
    // The type starts at index 4 and may have up to 8 digits, so the closing bracket lies between
    // 5 and 12; a longer number would overflow a DWORD.
    if (close == std::string::npos || close == 4 || close > 12) {
        return false;
    }
    DWORD type = 0;
    for (size_t i = 4; i < close; ++i) {
        int d = HexDigit(text[i]);
        if (d < 0) {
            return false;
        }
        type = type * 16 + static_cast<DWORD>(d);
    }
    value->type = type;
    value->data.clear();
    pos = close + 2;
    while (pos < text.size()) {
        if (pos + 2 > text.size() || HexDigit(text[pos]) < 0 || HexDigit(text[pos + 1]) < 0) {
            return false;
        }
        value->data.push_back(static_cast<BYTE>(HexDigit(text[pos]) * 16 + HexDigit(text[pos + 1])));
        pos += 2;
        if (pos < text.size()) {
            // A comma must be followed by another byte, so "01," is refused, and so is "0102" for
            // want of a comma.
            if (text[pos] != ',' || pos + 1 == text.size()) {
                return false;
            }
            ++pos;
        }
    }
    return true;
}

// Writes a key before its children, depth first, in the maps' case-blind name order, so equal
// trees give equal text. The root is the call with an empty path: it has no name to put in
// brackets and gets no section. A key without values still gets its line, which keeps empty keys
// in the hive.
void WriteKey(const Key& key, const std::wstring& path, std::string* out) {
    if (!path.empty()) {
        *out += "\n[" + KeyPathText(path) + "]\n";
        // The default value is a bare @, while a value really named "@" is written in quotes, so
        // the two stay apart.
        for (const auto& [name, value] : key.values) {
            *out += (name.empty() ? std::string("@") : QuoteText(name)) + "=" + ValueText(value) + "\n";
        }
    }
    for (const auto& [name, child] : key.children) {
        WriteKey(*child, path.empty() ? name : path + L"\\" + name, out);
    }
}

// Walks down from root, creating the keys that are missing, and returns the last one, which its
// parent owns. Existing keys are found without regard to case and keep their first spelling.
// Returns null for an empty name.
Key* MakePath(Key* root, const std::wstring& path) {
    Key* key = root;
    size_t start = 0;
    // The bound is <= so that an empty path or a trailing '\' still yields one empty name and is
    // refused. For "A\B", of size 3, the names start at 0 and 2, and start then becomes 4 and ends
    // the loop.
    while (start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) {
            end = path.size();
        }
        std::wstring name = path.substr(start, end - start);
        if (name.empty()) {
            return nullptr;
        }
        auto& child = key->children[name];
        if (!child) {
            child = std::make_unique<Key>();
        }
        key = child.get();
        start = end + 1;
    }
    return key;
}

}  // namespace

using win32::text::WideToUtf8;

// Both heading lines start with ';', which ParseHive skips. Without that mark they would be read
// as values before any key and fail the parse.
std::string SerializeHive(const Key& root, const wchar_t* hiveName) {
    std::string out = "; Korvane registry hive " + WideToUtf8(hiveName) +
                      "\n; [key path] lines, then the key's values: @ is the default value.\n";
    WriteKey(root, L"", &out);
    return out;
}

bool ParseHive(const std::string& text, Key* root) {
    // Builds into a local tree that replaces *root only once every line has been accepted, so a
    // failed parse leaves the caller's keys as they were.
    Key parsed;
    Key* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Accepts files saved with CRLF line ends by an editor.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            std::wstring path;
            // A line of just "[" ends in '[' and stops at the first test, so the substr length
            // below cannot wrap under zero.
            if (line.back() != ']' || !ParseKeyPath(line.substr(1, line.size() - 2), &path)) {
                return false;
            }
            // A path that appears twice reaches the same key, and its values are merged.
            current = MakePath(&parsed, path);
            if (current == nullptr) {
                return false;
            }
            continue;
        }
        // A value line before the first key line has nowhere to go.
        if (current == nullptr) {
            return false;
        }
        std::wstring name;
        size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (!ParseQuoted(line, &pos, &name)) {
            return false;
        }
        if (pos >= line.size() || line[pos] != '=') {
            return false;
        }
        Value value;
        if (!ParseValueData(line.substr(pos + 1), &value)) {
            return false;
        }
        // When a name is repeated within a key, the later line wins.
        current->values[name] = std::move(value);
    }
    *root = std::move(parsed);
    return true;
}

}  // namespace registry
}  // namespace win32
