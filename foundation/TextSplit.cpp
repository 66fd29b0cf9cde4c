/*
 * Cuts texts at a separator and builds the comma lists, the number check and the hot-key parser on
 * that. SplitInto finds the parts and hands each to a callback, while SplitIntoContainer empties
 * the output and supplies the callback that stores them. The public splitters differ in string
 * type and container, and the remaining functions read meaning into the parts they get back.
 */
#include "foundation/TextSplit.h"

#include "foundation/TextConvert.h"

namespace {

constexpr char kFullWidthComma[] = "\xEF\xBC\x8C";  // U+FF0C in UTF-8
constexpr size_t kMinBytesForFullWidthSplit = 15;
constexpr size_t kMinNumberDigits = 6;
constexpr size_t kMaxNumberDigits = 11;
const wchar_t kNoHotkey[] = L"无";

template <typename String, typename Add>
void SplitInto(const String& text, const String& separator, bool keepEmpty, Add add) {
    size_t start = 0;
    // The search resumes right behind the separator, so "a,,b" yields "a", an empty part and "b";
    // the empty one is passed on just with keepEmpty.
    for (size_t found = text.find(separator); found != String::npos; found = text.find(separator, start)) {
        if (keepEmpty || found > start) {
            add(text.substr(start, found - start));
        }
        start = found + separator.size();
    }
    if (start < text.size()) {
        add(text.substr(start));
    }
}

// Empties the container, then splits into it; returns its size.
template <typename String, typename Container>
int SplitIntoContainer(const String& text, const String& separator, Container& out, bool keepEmpty) {
    out.clear();
    // An empty separator is found at every position without moving start, so the loop in SplitInto
    // would not end.
    if (text.empty() || separator.empty()) {
        return 0;
    }
    // Inserting at end() appends to a vector and is a mere hint for a set, which drops duplicates;
    // one call therefore serves both.
    SplitInto(text, separator, keepEmpty, [&out](String part) { out.insert(out.end(), std::move(part)); });
    return static_cast<int>(out.size());
}

}  // namespace

int SplitStringA(const std::string& text, const std::string& separator, std::vector<std::string>& out,
                 bool keepEmpty) {
    return SplitIntoContainer(text, separator, out, keepEmpty);
}

int SplitStringW(std::vector<std::wstring>& out, const std::wstring& text, const std::wstring& separator,
                 bool keepEmpty) {
    return SplitIntoContainer(text, separator, out, keepEmpty);
}

int SplitStringToSet(const std::string& text, const std::string& separator, std::set<std::string>& out,
                     bool keepEmpty) {
    return SplitIntoContainer(text, separator, out, keepEmpty);
}

int SplitByCommas(const std::string& text, std::set<std::string>& out) {
    int count = SplitStringToSet(text, ",", out, false);
    if (count < 2 && text.size() >= kMinBytesForFullWidthSplit) {
        // This call empties out again, so items from the two separators do not mix. Without a
        // full-width comma the whole text comes back as one item.
        count = SplitStringToSet(text, kFullWidthComma, out, false);
    }
    return count;
}

bool IsNumberList(const std::string& text) {
    std::set<std::string> items;
    if (SplitStringToSet(text, ",", items, false) < 2) {
        SplitStringToSet(text, kFullWidthComma, items, false);
    }
    // An empty text yields no items, so the loop finds nothing to reject and the result is true.
    for (const std::string& item : items) {
        if (item.size() < kMinNumberDigits || item.size() > kMaxNumberDigits) {
            return false;
        }
        for (char ch : item) {
            if (ch < '0' || ch > '9') {
                return false;
            }
        }
    }
    return true;
}

int ParseHotkeyText(const std::wstring& text, bool* ctrl, bool* shift, bool* alt, bool* hasKey,
                    std::wstring& key) {
    *ctrl = *shift = *alt = *hasKey = false;
    key.clear();
    if (text.empty() || text == kNoHotkey) {
        return 0;
    }
    std::string utf8;
    if (!WideToUtf8(text.c_str(), utf8)) {
        return 0;
    }
    std::vector<std::string> parts;
    // "Ctrl + Alt + A" gives three parts: two set their flags, "A" becomes the key, and 3 is
    // returned. The spaces belong to the separator, so "Ctrl+A" stays one part and is taken as a
    // key.
    int count = SplitStringA(utf8, " + ", parts, false);
    for (const std::string& part : parts) {
        if (part == "Ctrl") {
            *ctrl = true;
        } else if (part == "Shift") {
            *shift = true;
        } else if (part == "Alt") {
            *alt = true;
        } else {
            std::wstring wide;
            if (Utf8ToWide(part.c_str(), wide)) {
                *hasKey = true;
                // With several parts that are no modifier, the last one that converts wins, though
                // each still counts in the result.
                key = wide;
            }
        }
    }
    return count;
}
