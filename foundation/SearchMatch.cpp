#include "foundation/SearchMatch.h"

#include <vector>

#include "foundation/Pinyin.h"
#include "foundation/TextConvert.h"

namespace {

// Full-pinyin step: only a match that begins at a syllable's start counts. Every occurrence is
// tried, so a query that first appears inside a syllable can still match a later syllable.
bool MatchFullPinyin(const std::wstring& name, const std::wstring& lowerQuery, CSearchResult& hit) {
    std::vector<CPinyinChar> records;
    std::wstring form = LowerAscii(GbkToPinyin(name.c_str(), records));
    for (size_t k = form.find(lowerQuery); k != std::wstring::npos; k = form.find(lowerQuery, k + 1)) {
        const int start = static_cast<int>(k);
        const int end = start + static_cast<int>(lowerQuery.size());
        const CPinyinChar* first = nullptr;
        for (const CPinyinChar& record : records) {
            if (record.Start == start) {
                first = &record;
                break;
            }
        }
        if (!first) {
            continue;
        }
        hit.Position = first->Index;
        hit.MatchedText.clear();
        for (const CPinyinChar& record : records) {
            std::wstring character;
            if (record.Start >= start && record.Start < end &&
                AnsiToWide(record.GbkBytes.c_str(), character)) {
                hit.MatchedText += character;
            }
        }
        return true;
    }
    return false;
}

}  // namespace

bool MatchSearchName(const std::wstring& name, const std::wstring& query, CSearchResult& hit) {
    if (name.empty()) {
        return false;
    }
    size_t found = name.find(query);
    if (found != std::wstring::npos) {
        hit.Position = static_cast<int>(found);
        hit.MatchedText = name.substr(found, query.size());
        return true;
    }
    std::wstring lowerQuery = LowerAscii(query);
    found = ToPinyinInitials(name.c_str()).find(lowerQuery);
    if (found != std::wstring::npos) {
        hit.Position = static_cast<int>(found);
        hit.MatchedText = name.substr(found, lowerQuery.size());
        return true;
    }
    return MatchFullPinyin(name, lowerQuery, hit);
}
