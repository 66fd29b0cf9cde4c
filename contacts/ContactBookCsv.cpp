#include "contacts/ContactBookCsv.h"

#include <csv.h>
#include <errno.h>
#include <iconv.h>

namespace {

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
        state->fields.emplace_back();
        return;
    }
    state->fields.emplace_back(data != nullptr ? static_cast<const char*>(data) : "", length);
}

void OnRecord(int, void* context) {
    auto* state = static_cast<ParseState*>(context);
    std::vector<std::string> fields;
    fields.swap(state->fields);
    const bool overLong = state->overLong;
    state->overLong = false;
    if (!state->headerSeen) {
        state->headerSeen = true;
        return;
    }
    fields.resize(3);
    if (overLong || (fields[0].empty() && fields[1].empty() && fields[2].empty())) {
        ++state->result->skipped;
        return;
    }
    if (!state->present->insert(ContactBookCsv::EntryKey(fields[0], fields[1], fields[2])).second) {
        ++state->result->skipped;
        return;
    }
    state->result->entries.push_back({std::move(fields[0]), std::move(fields[1]), std::move(fields[2])});
}

std::string GbkToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8//IGNORE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    std::string out(bytes.size() * 3 / 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = &out[0];
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            to = &out[used];
            outLeft = out.size() - used;
        } else {
            // A byte that is no GBK at all is dropped; the rest of the file still reads.
            ++in;
            --inLeft;
        }
    }
    out.resize(out.size() - outLeft);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string ContactBookCsv::EntryKey(const std::string& name, const std::string& email,
                                     const std::string& phone) {
    std::string key;
    key.reserve(name.size() + email.size() + phone.size() + 2);
    key.append(name).push_back('\x1f');
    key.append(email).push_back('\x1f');
    key.append(phone);
    return key;
}

bool ContactBookCsv::IsUtf8(const std::string& bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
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
        static const unsigned long kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

std::string ContactBookCsv::ToUtf8(const std::string& bytes) {
    static const char kBom[] = "\xEF\xBB\xBF";
    if (bytes.compare(0, 3, kBom) == 0)
        return bytes.substr(3);
    return IsUtf8(bytes) ? bytes : GbkToUtf8(bytes);
}

ContactBookCsv::Result ContactBookCsv::Parse(const std::string& bytes,
                                             std::unordered_set<std::string>& present) {
    Result result;
    const std::string text = ToUtf8(bytes);
    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0)
        return result;
    ParseState state;
    state.present = &present;
    state.result = &result;
    csv_parse(&parser, text.data(), text.size(), OnField, OnRecord, &state);
    csv_fini(&parser, OnField, OnRecord, &state);
    csv_free(&parser);
    return result;
}
