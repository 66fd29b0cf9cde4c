// The stock import's view of a workbook: row and column counts, reading a row, writing rows in one go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trade/upload/CSheetFile.h"

class CExcelSheet {
public:
    CExcelSheet(const std::wstring& path, const std::wstring& sheetName);

    int GetRowCount() const { return m_sheet ? m_sheet->GetTotalRows() : 0; }
    int GetColumnCount() const { return m_sheet ? m_sheet->GetTotalColumns() : 0; }
    // Fills cells only when the row can be read.
    void ReadRow(int row, std::vector<std::wstring>& cells);
    // Adds every row in one batch and writes the file once; false when a row is refused or the write
    // fails, with the reason in LastError.
    bool WriteRows(const std::vector<std::vector<std::wstring>>& rows);
    std::wstring LastError() const { return m_sheet ? m_sheet->GetLastError() : std::wstring(); }

private:
    std::unique_ptr<CSheetFile> m_sheet;
};
