/*
 * Reads a 97-2003 workbook through libfreexl and pushes the wanted sheets into a SheetSink as
 * text. Read runs CXlsGuard before libfreexl sees the file, then opens it, rejects protected
 * workbooks and goes through the sheets in order. For a sheet the sink wants, the first row
 * becomes the Fields call and the later rows become Record calls. On failure, the sink may already
 * have received some of the rows.
 */
#include "CXlsReader.h"

#include <freexl.h>

#include <cstring>

#include "CXlsGuard.h"
#include "SheetText.h"
#include "sheets/SheetSink.h"
#include "win32/utf8.h"

namespace sheets {

namespace {

// Closes the workbook on every way out of Read, including the early error returns.
class FreeXlHandle {
public:
    ~FreeXlHandle() {
        if (handle != nullptr)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

std::wstring CellText(const FreeXL_CellValue& cell) {
    // Dates and times arrive from libfreexl as finished text, so they share the branch of ordinary
    // strings. Types not listed, such as an empty cell, give an empty text.
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return NumberText(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return NumberText(cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return cell.value.text_value != nullptr
                       ? win32::Utf8ToWideText(cell.value.text_value, std::strlen(cell.value.text_value))
                       : std::wstring();
        default:
            return std::wstring();
    }
}

// Our own code for a workbook whose content is hidden behind a password.
constexpr int kProtected = 1;

std::wstring OpenError(int code) {
    // The library's error codes are negative and its success code is 0, so kProtected can share
    // this switch with them.
    switch (code) {
        case kProtected:
            return L"The workbook is protected by a password";
        case FREEXL_FILE_NOT_FOUND:
            return L"The file cannot be opened";
        case FREEXL_INSUFFICIENT_MEMORY:
            return L"The workbook is too large";
        default:
            return L"The file is not a readable Excel workbook";
    }
}

}  // namespace

bool CXlsReader::Read(const std::string& path, SheetSink& sink, std::wstring& error) {
    if (!CXlsGuard::CheckFile(path, error))
        return false;
    FreeXlHandle xls;
    const int opened = freexl_open(path.c_str(), &xls.handle);
    if (opened != FREEXL_OK) {
        error = OpenError(opened);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info != FREEXL_BIFF_PLAIN) {
        error = OpenError(kProtected);
        return false;
    }
    unsigned int count = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        error = OpenError(FREEXL_BIFF_WORKBOOK_NOT_FOUND);
        return false;
    }
    // Runs over all sheets read, not one at a time, because the limit is for the workbook.
    size_t held = 0;
    for (unsigned int index = 0; index < count && !sink.Done(); ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(index), &name) != FREEXL_OK) {
            error = L"Error reading row\n";
            return false;
        }
        const std::wstring sheetName =
            name != nullptr ? win32::Utf8ToWideText(name, std::strlen(name)) : std::wstring();
        // Asked before the sheet is selected, so an unwanted sheet costs no cell reads and cannot
        // fail the size checks below.
        if (!sink.Wants(sheetName, index))
            continue;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Dimensions and cell values refer to the active worksheet, so the selection has to come
        // first.
        if (freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) {
            error = L"Error reading row\n";
            return false;
        }
        if (rows > kMaxRows || columns > kMaxColumns) {
            error = rows > kMaxRows ? L"The sheet has more than 65536 rows"
                                    : L"The sheet has more than 256 columns";
            return false;
        }
        std::vector<std::wstring> cells;
        for (unsigned int r = 0; r < rows; ++r) {
            // Refilled for each row because the sink gets the vector by non-const reference and
            // may have moved its texts away.
            cells.assign(columns, std::wstring());
            // Each row counts as one even when it has no text, so rows of empty cells also use up
            // the limit.
            held += 1;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK) {
                    error = L"Error reading row\n";
                    return false;
                }
                cells[c] = CellText(value);
                held += cells[c].size();
            }
            if (held > kMaxHeldChars) {
                error = L"The workbook is too large";
                return false;
            }
            if (r == 0) {
                // The header row keeps its full width, trailing empty cells included. Records
                // start from the same column count, so none can be wider than the header and Widen
                // is not called here.
                NameEmptyFields(cells);
                sink.Fields(sheetName, cells);
                continue;
            }
            // Trailing empty cells are not kept, so a wide sheet of short rows stays small.
            while (!cells.empty() && cells.back().empty())
                cells.pop_back();
            sink.Record(cells);
        }
        // A sheet without rows is still announced, with no fields, so that the sink learns of it.
        if (rows == 0) {
            cells.clear();
            sink.Fields(sheetName, cells);
        }
    }
    return true;
}

}  // namespace sheets
