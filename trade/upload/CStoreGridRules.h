// The stock import grid's rules that need no window: what a cell shows of an imported text, how pasted
// text becomes rows, which refusal an import gets, and the first field two columns share.
#pragma once

#include <string>
#include <vector>

class CStoreGridRules {
public:
    static constexpr int kMaxRows = 500;
    static constexpr int kMaxColumns = 18;
    static constexpr int kNoField = -1;

    // A text of digits and points ending in ".0" (as whole numbers arrive from a workbook) without
    // those two characters; any other text as it is.
    static std::wstring CellText(const std::wstring& text);
    // Lines at "\r\n" (empty ones dropped), cells at tabs (empty cells kept, a tab at the very end of
    // a line adds none).
    static std::vector<std::vector<std::wstring>> SplitPasted(const std::wstring& text);
    // The refusal text for adding rows with columns to a grid of gridRows rows; empty when allowed.
    static std::wstring Refusal(int rows, int columns, int gridRows);
    // The field two slots share, or kNoField.
    static int DuplicateField(const std::vector<int>& slots);
    // "%d|<c #0000FF>验证通过</c>" or the error form, for the 1-based row.
    static std::wstring RowStateText(int row, bool passed);
    static std::wstring ErrorItemText(int row, int column, const std::wstring& error);
    static std::wstring CountText(int rows);
    // What the user is told of the upload handler's answer: "-2" the stock space is full, a count of
    // rows taken (decimal digits) success, anything else (also no answer) a failed import.
    static std::wstring UploadOutcome(const std::wstring& answer);
};
