/*
 * Converts between comma-separated text and vectors of 64-bit ids. ParseIdList splits the text and
 * keeps the pieces ReadId accepts; the enclosed form sorts, removes duplicates and then builds on
 * the trailing form.
 */
#include "proto/IdList.h"

#include <algorithm>

#include "proto/TextPieces.h"

namespace {

constexpr int64_t kSmallestId = INT32_MIN;  // ids travel as int32 or uint32
constexpr int64_t kLargestId = UINT32_MAX;

bool ReadId(const std::string& piece, int64_t* id) {
    size_t pos = 0;
    bool negative = false;
    if (piece[0] == '-') {
        negative = true;
        pos = 1;
    }
    if (pos == piece.size()) {
        return false;
    }
    int64_t value = 0;
    for (; pos < piece.size(); ++pos) {
        const char c = piece[pos];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        // Stopping here keeps long digit runs from overflowing value. The exact range is tested
        // once the sign is applied: "-2147483649" passes here and is refused below.
        if (value > kLargestId + 1) {
            return false;
        }
    }
    value = negative ? -value : value;
    if (value < kSmallestId || value > kLargestId) {
        return false;
    }
    *id = value;
    return true;
}

}  // namespace

std::vector<int64_t> ParseIdList(const std::string& text) {
    std::vector<int64_t> ids;
    for (const std::string& piece : SplitNonEmpty(text, ',')) {
        int64_t id = 0;
        if (ReadId(piece, &id)) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::string FormatIdListTrailing(const std::vector<int64_t>& ids) {
    std::string text;
    for (int64_t id : ids) {
        text += std::to_string(id);
        text += ',';
    }
    return text;
}

std::string FormatIdListEnclosed(std::vector<int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    // unique drops only adjacent repeats, so the sort must come first. {3,1,3} gives ",1,3,"; an
    // empty list gives ",".
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return "," + FormatIdListTrailing(ids);
}
