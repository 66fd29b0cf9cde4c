// Reads the worksheets of a 97-2003 workbook through libfreexl.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetTable.h"

namespace sheets {

class CXlsReader {
public:
    static bool Read(const std::string& path, std::vector<SheetTable>& sheets, std::wstring& error);
};

}  // namespace sheets
