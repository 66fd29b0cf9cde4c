// The sheet held as rows of text: the text path's reading rules, ReadRow and AddRow, and the
// workbook path through CSheetFile and CExcelSheet.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "sheets/CSpreadsheetDriver.h"
#include "tests/stock/StockFixture.h"
#include "trade/upload/CExcelSheet.h"
#include "trade/upload/CSheetFile.h"

namespace {

using stocktest::TempFolder;
using Cells = std::vector<std::wstring>;

// Covers a sheet kept as separated text and a sheet kept in a workbook, both reached through
// CSheetFile. The ending of the file name picks the path, and the second constructor argument is
// the separator for text and the sheet's name for a workbook. Splitting and decoding are tried
// alone first, then on files in a temporary folder. The workbook tests write their input, and
// check what is left on disk, with CSpreadsheetDriver directly, and run for both workbook endings.
TEST(SheetFileText, LinesReadAsTheRulesSay) {
    // Quotes around a cell are removed, and a doubled quote inside them stands for one, so
    // `"2""5"` reads as `2"5`. An apostrophe is ordinary text.
    struct Case {
        const char* name;
        std::wstring line;
        Cells cells;
    } cases[] = {
        {"two plain cells", L"LM358,TI", {L"LM358", L"TI"}},
        {"two quoted cells", L"\"LM358\",\"TI\"", {L"LM358", L"TI"}},
        {"one quoted cell", L"\"NE555\"", {L"NE555"}},
        {"one plain cell", L"NE555", {L"NE555"}},
        {"a quote inside a quoted cell", L"\"2\"\"5\",x", {L"2\"5", L"x"}},
        {"the separator inside a quoted cell", L"\"a,b\",c", {L"a,b", L"c"}},
        {"an apostrophe", L"O'Neil,1", {L"O'Neil", L"1"}},
        {"an empty cell between", L"a,,c", {L"a", L"", L"c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSheetFile::SplitRow(c.line, L","), c.cells) << c.name;
}

TEST(SheetFileText, Utf16LinesDropCarriageReturnsAndKeepEveryCharacter) {
    const std::string bytes = stocktest::Utf16(L"型号,品牌\r\nA\r\n\r\nB");
    // The blank line stays as an empty entry, so line numbers hold, and the last line counts
    // without a line end.
    EXPECT_EQ(CSheetFile::Utf16Lines(bytes), (Cells{L"型号,品牌", L"A", L"", L"B"}));
    // A character beyond the basic plane arrives as a surrogate pair.
    const std::string astral = std::string("\x3D\xD8\x00\xDE", 4);
    EXPECT_EQ(CSheetFile::Utf16Lines(astral), (Cells{std::wstring(1, static_cast<wchar_t>(0x1F600))}));
}

TEST(SheetFileText, ReadRowFollowsTheCursorAndRefusesRowsPastTheEnd) {
    TempFolder folder("text_read");
    stocktest::WriteBytes(folder.File("s.txt"), stocktest::Utf16(L"a,b,c\r\n1,2\r\n3\r\n"));
    CSheetFile sheet(folder.WideFile("s.txt"), L",");
    // The header counts as a row, and the line end after the last row does not start a fourth.
    EXPECT_EQ(sheet.GetTotalRows(), 3);
    EXPECT_EQ(sheet.GetTotalColumns(), 3);
    EXPECT_TRUE(sheet.HasHeader());
    EXPECT_EQ(sheet.HeaderNames(), (Cells{L"a", L"b", L"c"}));
    Cells cells;
    // Rows count from 1 and the header is row 1, so this is the first data row. It has fewer cells
    // than the header and comes back short, not padded.
    ASSERT_TRUE(sheet.ReadRow(cells, 2));
    EXPECT_EQ(cells, (Cells{L"1", L"2"}));
    ASSERT_TRUE(sheet.ReadRow(cells));  // the cursor moved on past row 2
    EXPECT_EQ(cells, (Cells{L"3"}));
    EXPECT_FALSE(sheet.ReadRow(cells));
    EXPECT_FALSE(sheet.ReadRow(cells, 4));
    EXPECT_EQ(sheet.GetLastError(), L"Desired row is greater than total number of rows in spreadsheet\n");
}

TEST(SheetFileText, CellsWithSeparatorQuoteAndMarkerRoundTrip) {
    TempFolder folder("text_round");
    const std::wstring path = folder.WideFile("s.txt");
    // Each cell tries one thing the text form could lose: the separator, quotes, the upload file's
    // marker, an empty cell and non-ASCII text.
    const Cells tricky = {L"a,b", L"say \"hi\"", L"x{$}y", L"", L"型号"};
    {
        CSheetFile sheet(path, L",");
        ASSERT_TRUE(sheet.AddRow({L"h1", L"h2"}));
        ASSERT_TRUE(sheet.AddRow(tricky));
    }
    // UTF-16LE without a byte-order mark, each row ended by CR LF.
    const std::string bytes = stocktest::ReadBytes(folder.File("s.txt"));
    ASSERT_GE(bytes.size(), 4u);
    // The file begins with the opening quote of the first cell, so cells are written quoted even
    // when they would not need it.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\"\0", 2));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
    CSheetFile again(path, L",");
    Cells cells;
    ASSERT_TRUE(again.ReadRow(cells, 2));
    // Five cells come back under a header of two: the text path sets no limit by the header,
    // unlike the workbook path below.
    EXPECT_EQ(cells, tricky);
}

TEST(SheetFileText, AddRowReportsTheWriteThatFailed) {
    TempFolder folder("text_fail");
    // The folder is missing, so opening already fails in the constructor. The object stays usable,
    // and AddRow replaces the error text with its own.
    CSheetFile sheet(folder.WideFile("missing/dir/s.txt"), L",");
    EXPECT_EQ(sheet.GetLastError(), L"Error in opening file\n");
    EXPECT_FALSE(sheet.AddRow({L"a"}));
    EXPECT_EQ(sheet.GetLastError(), L"Error writing file\n");
}

TEST(SheetFile, WorkbookNamesAndConnectionText) {
    TempFolder folder("names");
    // Upper and lower case do not matter, but the dot does: a file named just `xls` is read as
    // text.
    struct Case {
        const char* name;
        bool excel;
    } cases[] = {{"S.XLS", true},  {"s.xls", true},  {"s.xlsx", true},
                 {"s.XlSx", true}, {"s.csv", false}, {"xls", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CSheetFile(folder.WideFile(c.name), L"").IsExcel(), c.excel) << c.name;
    // A path holding the connection text's own characters stays one value.
    const std::wstring text = CSheetFile::BuildConnectionString(L"Driver", L"/d/a;b=c}.xls");
    EXPECT_NE(text.find(L"DBQ={/d/a;b=c}}.xls}"), std::wstring::npos)
        << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"CREATE_DB={/d/a;b=c}}.xls}"), std::wstring::npos);
}

class SheetFileWorkbook : public ::testing::TestWithParam<const char*> {
protected:
    SheetFileWorkbook() : folder("wb") {}
    std::wstring MakeWorkbook(const sheets::SheetTable& sheet) {
        const std::wstring path = folder.WideFile(std::string("book") + GetParam());
        std::wstring error;
        // The function returns a value, so the fatal ASSERT form cannot be used here, and a failed
        // write still goes on to return the path.
        EXPECT_TRUE(sheets::CSpreadsheetDriver::WriteWorkbook(path, {sheet}, error))
            << std::string(error.begin(), error.end());
        return path;
    }
    TempFolder folder;
};

TEST_P(SheetFileWorkbook, HeaderOnlySheet) {
    sheets::SheetTable sheet{L"norvex", {L"型号", L"品牌", L"数量"}, {}};
    CSheetFile file(MakeWorkbook(sheet), L"norvex");
    EXPECT_EQ(file.GetTotalRows(), 1);
    EXPECT_EQ(file.GetTotalColumns(), 3);
    Cells cells;
    ASSERT_TRUE(file.ReadRow(cells, 1));
    EXPECT_EQ(cells, sheet.fields);
    EXPECT_FALSE(file.ReadRow(cells, 2));
    EXPECT_EQ(file.GetLastError(), L"Desired row is greater than total number of rows in spreadsheet\n");
}

TEST_P(SheetFileWorkbook, RefusedRowsLeaveTheSheetAsItWas) {
    sheets::SheetTable sheet{L"norvex", {L"a", L"b"}, {{L"1", L"2"}}};
    const std::wstring path = MakeWorkbook(sheet);
    CSheetFile file(path, L"norvex");
    // The row is refused whole instead of being cut to the two fields, so the count stays at the
    // header plus one row.
    EXPECT_FALSE(file.AddRow({L"1", L"2", L"3"}));
    EXPECT_EQ(file.GetLastError(),
              L"Number of columns to be added cannot be greater than the number of fields\n");
    EXPECT_EQ(file.GetTotalRows(), 2);
    // A commit that cannot be written completely leaves the old workbook whole.
    file.BeginBatch();
    ASSERT_TRUE(file.AddRow({L"ok", L"ok"}));
    // Accepted for now, because rows of a batch are first judged on Commit. 40,000 characters are
    // more than the 32,767 a workbook cell can hold, so the commit fails, and the good row before
    // it must not reach the file either.
    ASSERT_TRUE(file.AddRow({std::wstring(40000, L'x')}));
    EXPECT_FALSE(file.Commit());
    sheets::SheetTable read;
    std::wstring error;
    // Read from disk through the driver, since `file` itself may still hold the rows of the failed
    // batch.
    ASSERT_TRUE(sheets::CSpreadsheetDriver::ReadSheet(path, L"norvex", read, error));
    EXPECT_EQ(read.rows, sheet.rows);
}

TEST_P(SheetFileWorkbook, NoHeaderNoRows) {
    CSheetFile file(folder.WideFile(std::string("new") + GetParam()), L"norvex");
    // In a workbook that does not exist yet the first row is not taken for the header, while the
    // text path accepts its first row as one.
    EXPECT_FALSE(file.AddRow({L"a"}));
    EXPECT_EQ(file.GetLastError(), L"No header row. Add header row first\n");
}

TEST_P(SheetFileWorkbook, WriteRowsThenReadEveryCell) {
    sheets::SheetTable model{L"norvex", {L"型号", L"品牌", L"入库数量"}, {}};
    const std::wstring path = MakeWorkbook(model);
    // The first of these rows repeats the header's words but is written as data below the real
    // header, which makes four rows in the sheet.
    const std::vector<Cells> rows = {
        {L"型号", L"品牌", L"入库数量"},
        {L"LM358,;.?DR", L"T\"I\"", L"12"},
        {L"O'Neil", L"", L"{$}"},
    };
    CExcelSheet writer(path, L"norvex");
    ASSERT_TRUE(writer.WriteRows(rows)) << std::string(writer.LastError().begin(), writer.LastError().end());
    CExcelSheet reader(path, L"");
    ASSERT_EQ(reader.GetRowCount(), 4);
    for (int r = 2; r <= 4; ++r) {
        Cells cells;
        reader.ReadRow(r, cells);
        // Sheet row 1 is the header, so row 2 matches `rows[0]` and row 4 matches `rows[2]`.
        EXPECT_EQ(cells, rows[static_cast<size_t>(r - 2)]) << "row " << r;
    }
}

// Every test of the fixture runs once with each ending, so both formats must behave alike down to
// the error texts.
INSTANTIATE_TEST_SUITE_P(Formats, SheetFileWorkbook, ::testing::Values(".xls", ".xlsx"));

}  // namespace
