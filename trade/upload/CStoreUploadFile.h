// The stock upload file ("store.cvs"), UTF-8: a first line of the mapped field indexes, then one line
// per stock row, every value followed by "{$}" and every line ended by "\r\n". A value holding a
// backslash, "{$}" or a line break is escaped with a backslash ("\\", "\{$}", "\r", "\n"), so no value
// can shift the columns or lines of the ones after it; the service reads the same escapes.
#pragma once

#include <string>
#include <vector>

class CStoreUploadFile {
public:
    static constexpr const char* kSeparator = "{$}";

    // fields: the field index of each column written; rows: the values of those columns, in order.
    static std::string Build(const std::vector<int>& fields,
                             const std::vector<std::vector<std::wstring>>& rows);
    // The lines of a file back as values (the field line included); false for a malformed file.
    static bool Parse(const std::string& bytes, std::vector<std::vector<std::wstring>>& lines);
    static void AppendValue(std::string& out, const std::wstring& value);
};
