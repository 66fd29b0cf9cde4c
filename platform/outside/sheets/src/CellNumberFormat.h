// A cell's number format as an Office Open sheet gives it (a built-in id or a format code), enough to
// tell dates and times from plain numbers and to show a date serial the way the format writes it.
#pragma once

#include <string>

namespace sheets {

class CellNumberFormat {
public:
    CellNumberFormat() = default;
    // The code as the sheet's styles give it, in UTF-8.
    explicit CellNumberFormat(const std::string& code);
    // The built-in formats by id (ids without a date or time give a plain number format).
    static CellNumberFormat BuiltIn(int id);

    // True when the format shows its number as a date, a time or both.
    bool IsDateTime() const { return m_dateTime; }
    // The serial (days since the workbook's epoch, the fraction the time of day) in the format's
    // first section; empty when the serial lies outside the years 1900 to 9999.
    std::wstring Render(double serial, bool date1904) const;

private:
    std::wstring m_code;
    bool m_dateTime = false;
};

}  // namespace sheets
