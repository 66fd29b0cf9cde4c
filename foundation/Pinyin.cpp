/*
 * Builds two search forms of a text. The initials form replaces characters one for one in the wide
 * string; the full form walks the text's narrow bytes, joins the syllables and records which
 * stretch of the result each character produced.
 */
#include "foundation/Pinyin.h"

#include "foundation/PinyinTables.h"
#include "foundation/TextConvert.h"

namespace {

constexpr unsigned char kLastSingleByte = 0x7F;

const char* SyllableOf(unsigned char lead, unsigned char trail) {
    using namespace pinyin_tables;
    // Bytes below the table's first lead or trail would give a wrong offset, so such a pair has an
    // empty syllable.
    if (lead < kGbkLeadFirst || trail < kGbkTrailFirst) {
        return "";
    }
    return GbkSyllableAt((lead - kGbkLeadFirst) * kGbkSlotsPerLead + (trail - kGbkTrailFirst));
}

}  // namespace

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& ch : text) {
        if (ch >= L'A' && ch <= L'Z') {
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
        }
    }
    return text;
}

std::wstring ToPinyinInitials(const wchar_t* text) {
    if (!text) {
        return std::wstring();
    }
    std::wstring out(text);
    for (wchar_t& ch : out) {
        uint32_t code = static_cast<uint32_t>(ch);
        if (code >= pinyin_tables::kInitialsFirst && code <= pinyin_tables::kInitialsLast) {
            ch = static_cast<wchar_t>(pinyin_tables::InitialAt(code - pinyin_tables::kInitialsFirst));
        }
    }
    // Lowering comes last, so it covers the initials from the table as well as the text's own
    // letters.
    return LowerAscii(out);
}

// Records are appended, never cleared, and Index restarts at 0 on each call. A null or empty text
// leaves them untouched.
std::wstring GbkToPinyin(const wchar_t* text, std::vector<CPinyinChar>& records) {
    if (!text || !*text) {
        return std::wstring();
    }
    std::string bytes = WideToAnsiString(text);
    std::string form;
    int index = 0;
    for (size_t p = 0; p < bytes.size(); ++index) {
        CPinyinChar record;
        record.Index = index;
        record.Start = static_cast<int>(form.size());
        unsigned char lead = static_cast<unsigned char>(bytes[p]);
        // A lead byte without its trail byte (cut text) is taken as a character of its own.
        if (lead > kLastSingleByte && p + 1 < bytes.size()) {
            record.IsIdeograph = 1;
            record.GbkBytes = bytes.substr(p, 2);
            record.Syllable = SyllableOf(lead, static_cast<unsigned char>(bytes[p + 1]));
            p += 2;
        } else {
            record.GbkBytes = bytes.substr(p, 1);
            record.Syllable = record.GbkBytes;
            p += 1;
        }
        form += record.Syllable;
        // End is inclusive: "a" followed by an ideograph read "zhong" gives 0 to 0, then 1 to 5.
        // An empty syllable has End one below Start.
        record.End = record.Start + static_cast<int>(record.Syllable.size()) - 1;
        records.push_back(std::move(record));
    }
    std::wstring wide;
    Utf8ToWide(form.c_str(), wide);
    return wide;
}
