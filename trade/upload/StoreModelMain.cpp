// Writes the stock import's save-as template at build time: a workbook whose sheet "norvex" has the 18
// stock field names as its header row.
#include <cstdio>

#include "sheets/CSpreadsheetDriver.h"
#include "trade/upload/CStockFields.h"
#include "win32/utf8.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane-store-model OUT.xls\n");
        return 2;
    }
    sheets::SheetTable sheet;
    sheet.name = L"norvex";
    for (int field = 0; field < CStockFields::kCount; ++field)
        sheet.fields.push_back(CStockFields::Name(field));
    std::wstring error;
    if (!sheets::CSpreadsheetDriver::WriteWorkbook(win32::Utf8ToWideText(argv[1]), {sheet}, error)) {
        std::fprintf(stderr, "%s\n", win32::WideToUtf8Text(error).c_str());
        return 1;
    }
    return 0;
}
