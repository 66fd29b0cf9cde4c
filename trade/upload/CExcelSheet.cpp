/*
 * Wraps one CSheetFile, opened in the constructor, and turns many added rows into a single write.
 */
#include "trade/upload/CExcelSheet.h"

CExcelSheet::CExcelSheet(const std::wstring& path, const std::wstring& sheetName)
    : m_sheet(std::make_unique<CSheetFile>(path, sheetName)) {}

void CExcelSheet::ReadRow(int row, std::vector<std::wstring>& cells) {
    std::vector<std::wstring> read;
    if (m_sheet && m_sheet->ReadRow(read, row))
        cells = std::move(read);
}

bool CExcelSheet::WriteRows(const std::vector<std::vector<std::wstring>>& rows) {
    if (!m_sheet)
        return false;
    m_sheet->BeginBatch();
    bool allAdded = true;
    // AddRow stands left of &&, so the rows after a refused one are still added and committed.
    for (const auto& row : rows)
        allAdded = m_sheet->AddRow(row) && allAdded;
    const bool committed = m_sheet->Commit();
    return committed && allAdded;
}
