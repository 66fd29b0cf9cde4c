// Conversions and checks the readers and writers share.
#pragma once

#include <string>

#include "sheets/SheetSink.h"
#include "sheets/SheetTable.h"

namespace sheets {

std::string NarrowPath(const std::wstring& path);
// A number as the driver gives it as text: whole numbers with a trailing ".0", others as short as
// they round-trip.
std::wstring NumberText(double value);
// The column letters of a 0-based column ("A", "IV").
std::string ColumnName(size_t column);
// Checks the sheet against the range and the cell length; false with the reason.
bool WithinLimits(const SheetTable& sheet, std::wstring& error);
// Field names for a header row: an empty name becomes "F" and its 1-based column, as the driver does.
void NameEmptyFields(std::vector<std::wstring>& fields);

// The sink that keeps every sheet read as a table.
class TableSink : public SheetSink {
public:
    explicit TableSink(std::vector<SheetTable>& sheets) : m_sheets(sheets) { m_sheets.clear(); }
    bool Wants(const std::wstring&, size_t) override { return true; }
    void Fields(const std::wstring& name, std::vector<std::wstring>& fields) override {
        m_sheets.push_back(SheetTable{name, std::move(fields), {}});
    }
    void Record(std::vector<std::wstring>& cells) override {
        m_sheets.back().rows.push_back(std::move(cells));
    }
    void Widen(std::vector<std::wstring>& fields) override { m_sheets.back().fields = std::move(fields); }
    bool Done() const override { return false; }

private:
    std::vector<SheetTable>& m_sheets;
};

}  // namespace sheets
