/*
 * Looks for a typed query in a name, cheapest comparison first: the name as written, then its
 * initials, then its full pinyin. The shorter overloads prepare what the caller has not supplied
 * and pass it to the longer ones, which end in the two steps over raw initials and pinyin. The hit
 * is written only on success, so a failed match leaves the caller's values as they were.
 */
#include "foundation/SearchMatch.h"

#include "foundation/Pinyin.h"
#include "foundation/PinyinTables.h"

namespace {

size_t FindPart(const std::wstring& text, const std::wstring& part, size_t from = 0) {
    return FindNamePart(text.data(), text.size(), part, from);
}

// Upper and lower case count as different here; an empty query matches at position 0 with empty
// text.
bool MatchPlain(const std::wstring& name, const std::wstring& query, CSearchResult& hit) {
    const size_t found = FindPart(name, query);
    if (found == std::wstring::npos) {
        return false;
    }
    hit.Position = static_cast<int>(found);
    // Into the text the hit already holds: a caller matching many names reuses one hit.
    hit.MatchedText.assign(name, found, query.size());
    return true;
}

}  // namespace

size_t FindNamePart(const wchar_t* text, size_t length, const std::wstring& part, size_t from) {
    const size_t m = part.size();
    // An empty part is found right where the search starts, as long as that lies within the text.
    if (m == 0) {
        return from <= length ? from : std::wstring::npos;
    }
    if (m > length) {
        return std::wstring::npos;
    }
    const wchar_t* p = part.data();
    const wchar_t first = p[0];
    // The bound keeps text[i + k] inside the text, and a start beyond the end runs no round at
    // all.
    for (size_t i = from; i + m <= length; ++i) {
        if (text[i] != first) {
            continue;
        }
        size_t k = 1;
        while (k < m && text[i + k] == p[k]) {
            ++k;
        }
        if (k == m) {
            return i;
        }
    }
    return std::wstring::npos;
}

CSearchNameForm MakeSearchNameForm(const std::wstring& name) {
    // The syllables are keyed by code point: a company's names are read without a code-page
    // conversion each. ASCII stands for itself; any other character without a syllable adds nothing
    // to the pinyin.
    CSearchNameForm form;
    form.initials = ToPinyinInitials(name.c_str());
    form.pinyin.reserve(name.size() * 4);
    form.chars.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        // Taken before the syllable is appended, so 张三 gives "zhangsan" with starts 0 and 5. A
        // character that adds nothing shares its start with the one after it.
        const int start = static_cast<int>(form.pinyin.size());
        if (static_cast<uint32_t>(c) < 0x80) {
            form.pinyin += c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
        } else {
            for (const char* s = pinyin_tables::SyllableOfCodePoint(static_cast<uint32_t>(c)); *s; ++s)
                form.pinyin += wchar_t(static_cast<unsigned char>(*s));
        }
        form.chars.push_back({start, static_cast<int>(i), std::wstring(1, c)});
    }
    return form;
}

bool MatchSearchName(const std::wstring& name, const std::wstring& query, CSearchResult& hit) {
    if (name.empty()) {
        return false;
    }
    // The forms need a table lookup for each non-ASCII character, so they are made only after the
    // plain search has failed.
    return MatchPlain(name, query, hit) || MatchSearchName(name, MakeSearchNameForm(name), query, hit);
}

bool MatchSearchName(const std::wstring& name, const CSearchNameForm& form, const std::wstring& query,
                     CSearchResult& hit) {
    return MatchSearchName(name, form, query, LowerAscii(query), hit);
}

bool MatchSearchName(const std::wstring& name, const CSearchNameForm& form, const std::wstring& query,
                     const std::wstring& lowerQuery, CSearchResult& hit) {
    if (name.empty()) {
        return false;
    }
    return MatchPlain(name, query, hit) || MatchSearchNameForms(name, form, lowerQuery, hit);
}

bool MatchSearchNameForms(const std::wstring& name, const CSearchNameForm& form,
                          const std::wstring& lowerQuery, CSearchResult& hit) {
    return MatchSearchNameForms(name, form.initials.data(), form.initials.size(), form.pinyin.data(),
                                form.pinyin.size(), form.chars, lowerQuery, hit);
}

bool MatchSearchNameForms(const std::wstring& name, const wchar_t* initials, size_t initialsLength,
                          const wchar_t* pinyin, size_t pinyinLength,
                          const std::vector<CSearchNameForm::Char>& chars, const std::wstring& lowerQuery,
                          CSearchResult& hit) {
    // An offset in the initials is used directly as an offset in the name, which relies on one
    // initial per character: "zs" found at 0 in 张三 gives position 0 and both characters.
    const size_t found = FindNamePart(initials, initialsLength, lowerQuery);
    if (found != std::wstring::npos) {
        hit.Position = static_cast<int>(found);
        hit.MatchedText.assign(name, found, lowerQuery.size());
        return true;
    }
    // Full pinyin: only a match that begins at a syllable's start counts. Every occurrence is tried,
    // so a query that first appears inside a syllable can still match a later syllable.
    for (size_t k = FindNamePart(pinyin, pinyinLength, lowerQuery); k != std::wstring::npos;
         k = FindNamePart(pinyin, pinyinLength, lowerQuery, k + 1)) {
        const int start = static_cast<int>(k);
        const int end = start + static_cast<int>(lowerQuery.size());
        const CSearchNameForm::Char* first = nullptr;
        for (const CSearchNameForm::Char& c : chars) {
            // With 张三, "san" is found at 5, where 三 starts. "an" is found at 2 and 6, neither of
            // them a start, so it does not match.
            if (c.start == start) {
                first = &c;
                break;
            }
        }
        if (!first) {
            continue;
        }
        hit.Position = first->index;
        hit.MatchedText.clear();
        for (const CSearchNameForm::Char& c : chars) {
            // A syllable typed only in part still brings its whole character: "zhangs" spans 0 up
            // to 6, so 三 at 5 is included.
            if (c.start >= start && c.start < end) {
                hit.MatchedText += c.text;
            }
        }
        return true;
    }
    return false;
}
