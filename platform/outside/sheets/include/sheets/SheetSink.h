// Where a workbook reader hands the sheets it reads, row by row, so that a caller that keeps rows in
// its own form never holds a second copy of the whole sheet.
#pragma once

#include <string>
#include <vector>

namespace sheets {

class SheetSink {
public:
    virtual ~SheetSink() = default;
    // Whether the worksheet (its name, its 0-based place in the workbook) is to be read.
    virtual bool Wants(const std::wstring& name, size_t index) = 0;
    // A wanted sheet's field names (empty ones already named), then each of its records in order.
    virtual void Fields(const std::wstring& name, std::vector<std::wstring>& fields) = 0;
    virtual void Record(std::vector<std::wstring>& cells) = 0;
    // After the last record: a record was wider than the header row, so the sheet has more fields.
    virtual void Widen(std::vector<std::wstring>& fields) = 0;
    // True once no further sheet is wanted; reading stops.
    virtual bool Done() const = 0;
};

}  // namespace sheets
