/*
 * Conversions between sheet values and text, plus a size check over a whole table, as free
 * functions that keep no state of their own. A table that is too large is turned down with the
 * reason in the caller's string, which is left alone when the table fits.
 */
#include "SheetText.h"

#include <cmath>
#include <cstdio>

#include "win32/utf8.h"

namespace sheets {

std::string NarrowPath(const std::wstring& path) {
    std::string narrow = win32::WideToUtf8Text(path);
    for (char& c : narrow) {
        // No longer UTF-8 character contains the backslash byte, so swapping single bytes leaves
        // other letters whole.
        if (c == '\\')
            c = '/';
    }
    return narrow;
}

std::wstring NumberText(double value) {
    char buffer[64];
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f.0", value);
    } else {
        // The shortest form that reads back as the same number.
        for (int digits = 15; digits <= 17; ++digits) {
            // Any double survives 17 digits, so the last pass needs no fallback: 0.1 stops at 15
            // digits, while 0.1 + 0.2 needs 17.
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
            if (std::strtod(buffer, nullptr) == value)
                break;
        }
    }
    return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

std::string ColumnName(size_t column) {
    std::string name;
    // Letters have no zero digit, hence the shift by one: column 27 becomes 28, gives B, leaves 1,
    // gives A, so the name is "AB".
    ++column;
    while (column > 0) {
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return name;
}

bool WithinLimits(const SheetTable& sheet, std::wstring& error) {
    if (sheet.fields.size() > kMaxColumns) {
        error = L"The sheet has more than 256 columns";
        return false;
    }
    // The field names take up a row themselves.
    if (sheet.rows.size() + 1 > kMaxRows) {
        error = L"The sheet has more than 65536 rows";
        return false;
    }
    for (const auto& row : sheet.rows) {
        if (row.size() > kMaxColumns) {
            error = L"The sheet has more than 256 columns";
            return false;
        }
        for (const std::wstring& cell : row) {
            if (cell.size() > kMaxCellChars) {
                error = L"A cell holds more than 32767 characters";
                return false;
            }
        }
    }
    for (const std::wstring& field : sheet.fields) {
        if (field.size() > kMaxCellChars) {
            error = L"A cell holds more than 32767 characters";
            return false;
        }
    }
    return true;
}

void NameEmptyFields(std::vector<std::wstring>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty())
            fields[i] = L"F" + std::to_wstring(i + 1);
    }
}

}  // namespace sheets
