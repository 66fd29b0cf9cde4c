/*
 * Decodes the whole file to UTF-8, then lets libcsv split it and collects the entries through two
 * callbacks that share one ParseState. OnField gathers fields until OnRecord closes the record and
 * decides whether it is the header, an entry or a skipped record. The set passed to Parse is both
 * the list of existing entries and the duplicate check within the file, so it grows as records are
 * accepted.
 */
#include "contacts/ContactBookCsv.h"

#include <csv.h>
#include <win32/utf8.h>
#include <windows.h>

#include "foundation/TextConvert.h"

namespace {

// The fields and overLong belong to the record being read and are reset by OnRecord; headerSeen
// lasts for the whole parse. Both pointers are borrowed from Parse and must be set before parsing
// starts, as OnRecord uses them unchecked.
struct ParseState {
    std::vector<std::string> fields;
    bool overLong = false;
    bool headerSeen = false;
    std::unordered_set<std::string>* present = nullptr;
    ContactBookCsv::Result* result = nullptr;
};

void OnField(void* data, size_t length, void* context) {
    auto* state = static_cast<ParseState*>(context);
    if (length > ContactBookCsv::kMaxFieldBytes) {
        state->overLong = true;
        // An empty field holds the place, so the long text is never copied and later fields keep
        // their column.
        state->fields.emplace_back();
        return;
    }
    state->fields.emplace_back(data != nullptr ? static_cast<const char*>(data) : "", length);
}

void OnRecord(int, void* context) {
    auto* state = static_cast<ParseState*>(context);
    std::vector<std::string> fields;
    // The swap empties the shared list before any of the early returns below, so no field leaks
    // into the next record.
    fields.swap(state->fields);
    const bool overLong = state->overLong;
    state->overLong = false;
    if (!state->headerSeen) {
        state->headerSeen = true;
        return;
    }
    // Short records are padded with empty texts and further fields dropped, so indexes 0 to 2
    // exist below. A line with only a name becomes an entry with empty address and number.
    fields.resize(3);
    if (overLong || (fields[0].empty() && fields[1].empty() && fields[2].empty())) {
        ++state->result->skipped;
        return;
    }
    // The key must be built before the fields are moved into the entry. A failed insert means the
    // same three texts were seen before, in the book or earlier in the file.
    if (!state->present->insert(ContactBookCsv::EntryKey(fields[0], fields[1], fields[2])).second) {
        ++state->result->skipped;
        return;
    }
    state->result->entries.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
}

constexpr UINT kGbkCodePage = 936;

// Strict: a byte sequence that is no GBK character fails the whole text rather than being guessed at.
bool GbkToUtf8(const std::string& bytes, std::string& text) {
    if (bytes.empty()) {
        text.clear();
        return true;
    }
    const int length = static_cast<int>(bytes.size());
    // The first call, without a buffer, only measures; the second must then write exactly that
    // many characters.
    const int chars =
        MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (chars <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    if (MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), length, &wide[0], chars) !=
        chars)
        return false;
    text = win32::WideToUtf8Text(wide);
    return true;
}

}  // namespace

std::string ContactBookCsv::EntryKey(const std::string& name, const std::string& email,
                                     const std::string& phone) {
    std::string key;
    key.reserve(name.size() + email.size() + phone.size() + 2);
    // The separator keeps different splits of the same letters apart: "ab" with "c" and "a" with
    // "bc" would otherwise give one key.
    key.append(name).push_back('\x1f');
    key.append(email).push_back('\x1f');
    key.append(phone);
    return key;
}

bool ContactBookCsv::IsUtf8(const std::string& bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        // The high bits of the lead byte tell how many continuation bytes follow. E4 BD A0 starts
        // with code 4, becomes 0x13D after the second byte and 0x4F60 after the third.
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t more = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        for (size_t k = 1; k <= more; ++k) {
            if (i + k >= n)
                return false;
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (t & 0x3F);
        }
        // The smallest code allowed for each count of continuation bytes rules out overlong forms:
        // C0 80 decodes to 0, below 0x80, and fails. Surrogates and codes above 0x10FFFF are no
        // characters in UTF-8 either.
        static const unsigned long kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

bool ContactBookCsv::ToUtf8(const std::string& bytes, std::string& text) {
    auto startsWith = [&bytes](const char* mark, size_t length) {
        return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
    };
    if (startsWith("\xEF\xBB\xBF", 3)) {
        text = bytes.substr(3);
        return true;
    }
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) {
        // The 2 steps over the mark; the last argument is true for FE FF, the big-endian order.
        text = win32::WideToUtf8Text(Utf16BytesToWide(bytes, 2, bytes[0] == '\xFE'));
        return true;
    }
    // UTF-8 has to be tried before GBK: much UTF-8 text also passes as GBK bytes and would come
    // out garbled, while GBK text seldom meets the UTF-8 rules. Plain ASCII ends here too.
    if (IsUtf8(bytes)) {
        text = bytes;
        return true;
    }
    return GbkToUtf8(bytes, text);
}

ContactBookCsv::Result ContactBookCsv::Parse(const std::string& bytes,
                                             std::unordered_set<std::string>& present) {
    Result result;
    std::string text;
    if (!ToUtf8(bytes, text)) {
        result.unknownEncoding = true;
        return result;
    }
    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0)
        return result;
    ParseState state;
    state.present = &present;
    state.result = &result;
    csv_parse(&parser, text.data(), text.size(), OnField, OnRecord, &state);
    // Delivers the last record when the file does not end in a line break, so it has to run before
    // the parser is freed and while the state is alive.
    csv_fini(&parser, OnField, OnRecord, &state);
    csv_free(&parser);
    return result;
}
