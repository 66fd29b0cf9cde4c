/*
 * Works out the texts and decisions of the stock import grid from plain values, with no window and
 * no state kept between calls. The dialog runs pasted text through SplitPasted, asks Refusal
 * before it changes the grid, and turns the cells into shown text with CellText. DuplicateField
 * then guards the column mapping, and UploadOutcome words the result at the end.
 */
#include "trade/upload/CStoreGridRules.h"

#include <set>

std::wstring CStoreGridRules::CellText(const std::wstring& text) {
    // "100.0" becomes "100", while "10.50" and "A1.0" stay as they are: the first does not end in
    // ".0", the second holds a letter.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, L".0") != 0)
        return text;
    for (wchar_t c : text) {
        if (!((c >= L'0' && c <= L'9') || c == L'.'))
            return text;
    }
    return text.substr(0, text.size() - 2);
}

std::vector<std::vector<std::wstring>> CStoreGridRules::SplitPasted(const std::wstring& text) {
    std::vector<std::vector<std::wstring>> lines;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(L"\r\n", at);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(at, end - at);
        if (!line.empty()) {
            std::vector<std::wstring> cells;
            size_t start = 0;
            for (;;) {
                const size_t tab = line.find(L'\t', start);
                if (tab == std::wstring::npos) {
                    // "a\t" gives one cell and "a\t\t" gives "a" and an empty one. The test of
                    // cells is a guard for a line that has produced nothing yet.
                    if (start < line.size() || cells.empty())
                        cells.push_back(line.substr(start));
                    break;
                }
                cells.push_back(line.substr(start, tab - start));
                start = tab + 1;
            }
            lines.push_back(std::move(cells));
        }
        // Steps over the "\r\n". After a last line without one, this lands past the end of the
        // text and stops the loop.
        at = end + 2;
    }
    return lines;
}

std::wstring CStoreGridRules::Refusal(int rows, int columns, int gridRows) {
    // With 480 rows in the grid, 30 more make 510 and are refused, and the text says 20 can still
    // be added.
    if (rows + gridRows > kMaxRows) {
        return L"单次最多导入500行，已有" + std::to_wstring(gridRows) + L"行待导入数据，还可添加" +
               std::to_wstring(kMaxRows - gridRows) + L"行";
    }
    if (columns > kMaxColumns)
        return L"最多导入18列数据";
    return std::wstring();
}

int CStoreGridRules::DuplicateField(const std::vector<int>& slots) {
    std::set<int> seen;
    for (int field : slots) {
        // Unmapped columns may repeat. For the slots 3, -1, 0, 3 the second 3 fails to insert and
        // is returned.
        if (field != kNoField && !seen.insert(field).second)
            return field;
    }
    return kNoField;
}

std::wstring CStoreGridRules::RowStateText(int row, bool passed) {
    return std::to_wstring(row) + (passed ? L"|<c #0000FF>验证通过</c>" : L"|<c #FF0000>验证出错</c>");
}

std::wstring CStoreGridRules::ErrorItemText(int row, int column, const std::wstring& error) {
    return L"<c #FF0000>" + std::to_wstring(row) + L"行" + std::to_wstring(column) + L"列" + error + L"</c>";
}

std::wstring CStoreGridRules::CountText(int rows) {
    return L"当前共 <c #FF0000>" + std::to_wstring(rows) + L"</c> 条数据待导入";
}

std::wstring CStoreGridRules::UploadOutcome(const std::wstring& answer) {
    if (answer == L"-2")
        return L"库存空间不足";
    // The answer is judged by its characters and not converted, so a long one cannot overflow a
    // number.
    bool count = !answer.empty() && answer.size() <= 10;
    for (wchar_t c : answer)
        count = count && c >= L'0' && c <= L'9';
    return count ? L"导入成功" : L"导入失败";
}
