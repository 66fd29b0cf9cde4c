// Reads the worksheets of an Office Open workbook: the zip container through libzip (from a snapshot
// of the file taken at once, so a file changed while it is read gives either version or an error), the
// parts through tinyxml2. Every part is decompressed to a bounded size at most, whatever its entry says.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetTable.h"

namespace sheets {

class CXlsxReader {
public:
    static constexpr size_t kMaxFileBytes = 256u * 1024 * 1024;
    static constexpr size_t kMaxPartBytes = 128u * 1024 * 1024;

    static bool Read(const std::string& path, std::vector<SheetTable>& sheets, std::wstring& error);
    static bool ReadBytes(const std::string& bytes, std::vector<SheetTable>& sheets, std::wstring& error);
};

}  // namespace sheets
