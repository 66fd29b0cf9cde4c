// The spreadsheet driver: reads a worksheet of a workbook file as field names and text records, and
// replaces a worksheet with new ones. The 97-2003 workbook (.xls) and the Office Open workbook (.xlsx)
// are told apart by their content when reading and by the file name when writing. A write goes to a
// temporary file beside the target, which replaces the target only once it is complete.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetSink.h"
#include "sheets/SheetTable.h"

namespace sheets {

class CSpreadsheetDriver {
public:
    // Every worksheet of the workbook, in workbook order. False with the reason in error.
    static bool ReadWorkbook(const std::wstring& path, std::vector<SheetTable>& sheets, std::wstring& error);
    // The worksheet of that name (case-insensitive), or the first one for an empty name. False when the
    // workbook cannot be read or has no such sheet.
    static bool ReadSheet(const std::wstring& path, const std::wstring& sheetName, SheetTable& sheet,
                          std::wstring& error);
    // The named worksheet (or the first for an empty name) handed to sink row by row.
    static bool ReadSheetRows(const std::wstring& path, const std::wstring& sheetName, SheetSink& sink,
                              std::wstring& error);
    // Writes the workbook: ".xlsx" names (any case) an Office Open workbook, anything else a 97-2003 one.
    static bool WriteWorkbook(const std::wstring& path, const std::vector<SheetTable>& sheets,
                              std::wstring& error);
    // Replaces (or appends) the named worksheet in the workbook at path, keeping its other worksheets.
    static bool ReplaceSheet(const std::wstring& path, const SheetTable& sheet, std::wstring& error);

    static bool IsOpenXmlName(const std::wstring& path);
    // A program path ('\\' or '/' between folders) as the file system's UTF-8 path.
    static std::string NativePath(const std::wstring& path);
};

}  // namespace sheets
