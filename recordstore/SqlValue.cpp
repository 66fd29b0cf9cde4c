/*
 * Converts the cells of a result row by way of SQLite's text form; an integer is fetched as text
 * and then parsed digit by digit.
 */
#include "recordstore/SqlValue.h"

#include <sqlite3.h>

namespace pellith {

int ParseLeadingInt(const char* text) {
    if (!text) {
        return 0;
    }
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    // Unsigned arithmetic makes overflow wrap where signed overflow would be undefined:
    // "4294967297" gives 1, and "-12ab" gives 0u - 12, which becomes -12.
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10u + static_cast<uint32_t>(*p - '0');
    }
    return static_cast<int>(negative ? 0u - value : value);
}

int SqlRow::Int(int column) const {
    return ParseLeadingInt(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)));
}

std::string SqlRow::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text) {
        return std::string();
    }
    // The length is asked for after the text call, which may convert the cell; passing it keeps
    // embedded NULs.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

bool SqlRow::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

}  // namespace pellith
