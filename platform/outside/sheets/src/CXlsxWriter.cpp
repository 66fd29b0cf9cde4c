/*
 * Writes each table as one worksheet, its fields in row 0 and its records from row 1 on, and
 * reports any failure with a single message.
 */
#include "CXlsxWriter.h"

#include <xlsxwriter.h>

#include "win32/utf8.h"

namespace sheets {

namespace {

bool WriteRow(lxw_worksheet* sheet, size_t r, const std::vector<std::wstring>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
        // The column number comes from c, so a skipped empty cell leaves a gap and the cells after
        // it keep their place.
        if (cells[c].empty())
            continue;
        const std::string text = win32::WideToUtf8Text(cells[c]);
        if (worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), text.c_str(),
                                   nullptr) != LXW_NO_ERROR)
            return false;
    }
    return true;
}

}  // namespace

bool CXlsxWriter::Write(const std::string& path, const std::vector<SheetTable>& sheets, std::wstring& error) {
    lxw_workbook_options options = {};
    // Rows go to disk as they are written, so a large sheet is not held twice.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (workbook == nullptr) {
        error = L"Error writing file\n";
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < sheets.size() && ok; ++i) {
        const SheetTable& table = sheets[i];
        const std::string name =
            table.name.empty() ? "Sheet" + std::to_string(i + 1) : win32::WideToUtf8Text(table.name);
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
        ok = sheet != nullptr && WriteRow(sheet, 0, table.fields);
        // Rows have to be written in rising order, because in constant-memory mode libxlsxwriter
        // cannot go back to an earlier one.
        for (size_t r = 0; r < table.rows.size() && ok; ++r)
            ok = WriteRow(sheet, r + 1, table.rows[r]);
    }
    // Closing writes the file, and frees the workbook in every case.
    ok = workbook_close(workbook) == LXW_NO_ERROR && ok;
    if (!ok)
        error = L"Error writing file\n";
    return ok;
}

}  // namespace sheets
