// The 18 stock fields a stock list can carry, and the check of one cell of each.
#pragma once

#include <string>

class CStockFields {
public:
    static constexpr int kCount = 18;
    static constexpr int kModel = 0;
    static constexpr int kQuantity = 3;

    // The field's name as the header choosers and saved files show it; empty outside 0-17.
    static const wchar_t* Name(int field);
    // The tick box that puts the field into the choosers.
    static const wchar_t* TickBox(int field);
    // The error text for a cell of the field, or empty when the cell is fine.
    static std::wstring Validate(const std::wstring& text, int field);
};
