// Reads the worksheets of a 97-2003 workbook through libfreexl.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetSink.h"
#include "sheets/SheetTable.h"

namespace sheets {

class CXlsReader {
public:
    static bool Read(const std::string& path, SheetSink& sink, std::wstring& error);
};

}  // namespace sheets
