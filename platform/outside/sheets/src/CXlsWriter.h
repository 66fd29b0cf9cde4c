// Writes worksheets of text cells as a 97-2003 workbook: the BIFF8 workbook stream is ours (the few
// records a sheet of text cells needs, texts in the shared string table), the OLE2 compound file around
// it comes from libgsf. A text is kept in at most two records, which is what readers of the format
// handle, so a cell holds at most 8221 UTF-16 units here.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetTable.h"

namespace sheets {

class CXlsWriter {
public:
    // The workbook stream alone.
    static std::string WorkbookStream(const std::vector<SheetTable>& sheets);
    static bool Write(const std::string& path, const std::vector<SheetTable>& sheets, std::wstring& error);
};

}  // namespace sheets
