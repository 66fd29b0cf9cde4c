/*
 * Turns protocol text into an optional name and a comma list into set members, so an unusable
 * value leaves nothing behind.
 */
#include "core/session/RecordText.h"

#include <vector>

#include "foundation/TextConvert.h"
#include "proto/IdList.h"

std::optional<std::wstring> NameFromUtf8(const std::string& utf8) {
    if (utf8.empty()) {
        return std::nullopt;
    }
    std::vector<wchar_t> buffer(kFieldBufferChars, L'\0');
    // A conversion can succeed and still yield only the terminator, hence the second test.
    if (Utf8ToWideBuffer(utf8.c_str(), buffer.data(), kFieldBufferChars) <= 0 || buffer[0] == L'\0') {
        return std::nullopt;
    }
    return std::wstring(buffer.data());
}

void InsertIdList(const std::string& commaList, std::set<int>& ids) {
    for (int64_t id : ParseIdList(commaList)) {
        ids.insert(static_cast<int>(id));
    }
}
