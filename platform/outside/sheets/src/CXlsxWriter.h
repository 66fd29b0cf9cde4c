// Writes worksheets of text cells as an Office Open workbook through libxlsxwriter, row by row.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetTable.h"

namespace sheets {

class CXlsxWriter {
public:
    static bool Write(const std::string& path, const std::vector<SheetTable>& sheets, std::wstring& error);
};

}  // namespace sheets
