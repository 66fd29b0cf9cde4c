// A value bound to a statement parameter, and the row view that readers convert cells through.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace pellith {

struct SqlValue {
    enum class Type : uint8_t { Null = 0, Int = 1, Text = 2 };

    SqlValue() = default;
    SqlValue(int value) : type(Type::Int), number(value) {}
    SqlValue(const std::string& value) : type(Type::Text), text(value) {}
    SqlValue(std::string&& value) : type(Type::Text), text(std::move(value)) {}
    SqlValue(const char* value) : type(Type::Text), text(value) {}

    Type type = Type::Null;
    int64_t number = 0;
    std::string text;
};

using SqlParams = std::vector<SqlValue>;

// Cells are read as text: integers by decimal conversion of the leading digits (0 when there are
// none), texts as they are; NULL reads as 0 or as empty text.
class SqlRow {
public:
    explicit SqlRow(sqlite3_stmt* statement) : statement_(statement) {}
    int Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* statement_;
};

using RowHandler = std::function<void(const SqlRow&)>;

// Decimal conversion of the leading digits (with an optional sign), wrapping to 32 bits.
int ParseLeadingInt(const char* text);

}  // namespace pellith
