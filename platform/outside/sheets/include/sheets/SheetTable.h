// One worksheet as the spreadsheet driver hands it over: the first row's cells are the field names,
// every further row is a record, every cell is text. A record read from a file ends at its last cell
// that is not empty.
#pragma once

#include <string>
#include <vector>

namespace sheets {

// The range every sheet is read from and written to (A1:IV65536).
constexpr size_t kMaxColumns = 256;
constexpr size_t kMaxRows = 65536;  // the field-name row included
// The longest text one cell can hold.
constexpr size_t kMaxCellChars = 32767;
// Cell text held for one workbook at most, so a huge sheet is refused instead of exhausting memory.
constexpr size_t kMaxHeldChars = 64u * 1024 * 1024;

struct SheetTable {
    std::wstring name;
    std::vector<std::wstring> fields;
    std::vector<std::vector<std::wstring>> rows;
};

}  // namespace sheets
