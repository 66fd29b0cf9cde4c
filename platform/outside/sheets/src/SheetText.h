// Conversions and checks the readers and writers share.
#pragma once

#include <string>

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
void NameEmptyFields(SheetTable& sheet);

}  // namespace sheets
