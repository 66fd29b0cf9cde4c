// The spreadsheet driver over real workbook files: round trips holding every cell, numbers and dates
// as text, the range limits and files that are no workbook, damaged or oversized.
#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

#include "CellNumberFormat.h"
#include "sheets/CSpreadsheetDriver.h"
#include "tests/stock/StockFixture.h"

namespace {

using sheets::CSpreadsheetDriver;
using sheets::SheetTable;
using stocktest::TempFolder;

// Drives CSpreadsheetDriver and CellNumberFormat with files made in three ways. Tables of text go
// through the driver's own writer and reader for both formats, which shows that the two agree.
// Number, boolean, formula and date cells are written with libxlsxwriter, since a SheetTable holds
// only text, and are then read back by the driver. Damaged or oversized input is put together as
// raw bytes or by ZipOf and must be refused with a given message. The tests work in a TempFolder,
// and a failed driver call reports through the error string passed to it.
std::string Narrow(const std::wstring& text) {
    // Each wide character is cut down to one char, so only ASCII survives; the result serves just
    // as the text of failed assertions.
    return std::string(text.begin(), text.end());
}

// The longest cell each format keeps.
size_t LongestCell(const std::string& extension) {
    return extension == ".xls" ? 8221 : 32767;
}

SheetTable Awkward(size_t longest) {
    SheetTable sheet{L"norvex", {L"型号", L"品牌", L"备注"}, {}};
    sheet.rows.push_back({L"LM358DR", L"TI", L"say \"hi\", ok"});
    sheet.rows.push_back({L"", L"", L"z"});  // empty cells keep their places
    // The first cell is as long as allowed in characters that do not fit one byte. The last is a
    // single code point above 0xFFFF, which needs a wchar_t wider than 16 bits to stay whole.
    sheet.rows.push_back(
        {std::wstring(longest, L'长'), L"x", std::wstring(1, static_cast<wchar_t>(0x1F600))});
    // Two long cells side by side, of lengths longest and longest - 1, in ASCII this time, so a
    // length mixed up between neighbours would show.
    sheet.rows.push_back({L"a", std::wstring(longest, L'b'), std::wstring(longest - 1, L'c')});
    // Text that looks like a formula must come back as the same text, not as a formula's result,
    // and a tab inside a cell must stay.
    sheet.rows.push_back({L"=SUM(A1:A2)", L"{$}", L"tab\there"});
    // Mixes distinct and repeated text: 3000 different models, but only 7 brands and 50 notes of 1
    // to 50 characters. Cells that share a text must each get it back.
    for (int i = 0; i < 3000; ++i)
        sheet.rows.push_back(
            {L"IC" + std::to_wstring(i), L"品牌" + std::to_wstring(i % 7), std::wstring(i % 50 + 1, L'注')});
    return sheet;
}

// The parameter is the file extension. It completes the file name and, through LongestCell,
// chooses the cell limit.
class WorkbookRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(WorkbookRoundTrip, EveryCellComesBack) {
    TempFolder folder("round");
    const std::wstring path = folder.WideFile(std::string("book") + GetParam());
    const SheetTable second{L"second", {L"a"}, {{L"b"}}};
    const SheetTable first = Awkward(LongestCell(GetParam()));
    std::wstring error;
    ASSERT_TRUE(CSpreadsheetDriver::WriteWorkbook(path, {first, second}, error)) << Narrow(error);
    std::vector<SheetTable> read;
    ASSERT_TRUE(CSpreadsheetDriver::ReadWorkbook(path, read, error)) << Narrow(error);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, L"norvex");
    EXPECT_EQ(read[0].fields, first.fields);
    ASSERT_EQ(read[0].rows.size(), first.rows.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print rows whose cells run to
    // thousands of characters.
    EXPECT_TRUE(read[0].rows == first.rows);
    EXPECT_EQ(read[1].rows, second.rows);
    // Replacing one sheet keeps the other.
    SheetTable replaced{L"NORVEX", {L"x"}, {{L"1"}}};
    // The name differs from the written "norvex" only in case and must still find that sheet. If
    // it were taken as a new one, the workbook would end up with three sheets.
    ASSERT_TRUE(CSpreadsheetDriver::ReplaceSheet(path, replaced, error)) << Narrow(error);
    ASSERT_TRUE(CSpreadsheetDriver::ReadWorkbook(path, read, error));
    // The vector still held the two sheets of the first read, so a count of 2 also shows that
    // ReadWorkbook replaces its contents; appending would give 4.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].rows, replaced.rows);
    EXPECT_EQ(read[1].name, L"second");
}

TEST_P(WorkbookRoundTrip, LimitsOfTheRange) {
    TempFolder folder("limits");
    const std::wstring path = folder.WideFile(std::string("book") + GetParam());
    std::wstring error;
    SheetTable wide{L"s", std::vector<std::wstring>(257, L"f"), {}};
    EXPECT_FALSE(CSpreadsheetDriver::WriteWorkbook(path, {wide}, error));
    EXPECT_EQ(error, L"The sheet has more than 256 columns");
    // The header takes a row of its own, so 65536 data rows make 65537 and are refused, while the
    // 65535 further down make exactly 65536 and fit.
    SheetTable tall{L"s", {L"f"}, std::vector<std::vector<std::wstring>>(65536, {L"r"})};
    EXPECT_FALSE(CSpreadsheetDriver::WriteWorkbook(path, {tall}, error));
    EXPECT_EQ(error, L"The sheet has more than 65536 rows");
    // One character over the limit: 8222 for .xls, 32768 for .xlsx.
    SheetTable longCell{L"s", {L"f"}, {{std::wstring(LongestCell(GetParam()) + 1, L'x')}}};
    EXPECT_FALSE(CSpreadsheetDriver::WriteWorkbook(path, {longCell}, error));
    EXPECT_NE(error.find(L"characters"), std::wstring::npos);
    // Exactly at the limits is fine.
    SheetTable full{L"s", std::vector<std::wstring>(256, L"f"),
                    std::vector<std::vector<std::wstring>>(65535, {L"r"})};
    ASSERT_TRUE(CSpreadsheetDriver::WriteWorkbook(path, {full}, error)) << Narrow(error);
    SheetTable read;
    ASSERT_TRUE(CSpreadsheetDriver::ReadSheet(path, L"", read, error)) << Narrow(error);
    EXPECT_EQ(read.fields.size(), 256u);
    EXPECT_EQ(read.rows.size(), 65535u);
}

// Runs each WorkbookRoundTrip test once per extension, so the column and row limits are held to be
// the same for both formats.
INSTANTIATE_TEST_SUITE_P(Formats, WorkbookRoundTrip, ::testing::Values(".xls", ".xlsx"));

TEST(Workbook, NumbersDatesAndFormulasReadAsText) {
    TempFolder folder("numbers");
    const std::string path = folder.File("numbers.xlsx");
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    worksheet_write_string(sheet, 0, 0, "数量", nullptr);
    worksheet_write_string(sheet, 0, 1, "价格", nullptr);
    worksheet_write_string(sheet, 0, 2, "公式", nullptr);
    worksheet_write_number(sheet, 1, 0, 12, nullptr);
    worksheet_write_number(sheet, 1, 1, 3.25, nullptr);
    // libxlsxwriter does not calculate formulas; it stores the result passed here. A2 is the 12
    // written above, so 24 is what the formula would give, and the reader is expected to show that
    // stored result.
    worksheet_write_formula_num(sheet, 1, 2, "=A2*2", nullptr, 24);
    worksheet_write_boolean(sheet, 2, 0, 1, nullptr);
    // Closing is what writes the file and frees the book, so it has to come before the read.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    SheetTable read;
    std::wstring error;
    ASSERT_TRUE(CSpreadsheetDriver::ReadSheet(folder.WideFile("numbers.xlsx"), L"", read, error))
        << Narrow(error);
    ASSERT_EQ(read.rows.size(), 2u);
    // A whole number in a cell without a format reads with one decimal, 12 as "12.0", while 3.25
    // stays as it is.
    EXPECT_EQ(read.rows[0], (std::vector<std::wstring>{L"12.0", L"3.25", L"24.0"}));
    EXPECT_EQ(read.rows[1][0], L"TRUE");
}

TEST(Workbook, DatesAndTimesReadAsTheirNumberFormatShowsThem) {
    TempFolder folder("dates");
    const std::string path = folder.File("dates.xlsx");
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* builtInDate = workbook_add_format(book);
    // A built-in format is stored as an index without a format code, so the reader must know by
    // itself that 14 is a date.
    format_set_num_format_index(builtInDate, 14);
    lxw_format* chineseDate = workbook_add_format(book);
    format_set_num_format(chineseDate, "yyyy\"年\"m\"月\"d\"日\"");
    lxw_format* stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
    lxw_format* price = workbook_add_format(book);
    format_set_num_format(price, "0.00");
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), ("F" + std::to_string(c)).c_str(),
                               nullptr);
    worksheet_write_number(sheet, 1, 0, 45296, builtInDate);
    worksheet_write_number(sheet, 1, 1, 45296, chineseDate);
    // The fraction is the part of the day gone by, so .5 is 12:00.
    worksheet_write_number(sheet, 1, 2, 45296.5, stamp);
    worksheet_write_number(sheet, 1, 3, 45296, price);  // a number format is no date
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    SheetTable read;
    std::wstring error;
    ASSERT_TRUE(CSpreadsheetDriver::ReadSheet(folder.WideFile("dates.xlsx"), L"", read, error))
        << Narrow(error);
    ASSERT_EQ(read.rows.size(), 1u);
    // The same serial 45296 gives a date or a number depending on the cell's format alone. The
    // price format only marks the value as no date; its two decimals are not applied, hence
    // "45296.0" and not "45296.00".
    EXPECT_EQ(read.rows[0],
              (std::vector<std::wstring>{L"2024/1/5", L"2024年1月5日", L"2024-01-05 12:00", L"45296.0"}));
}

TEST(Workbook, NumberFormatsShowSerialsAsTheSheetDoes) {
    const double kJan5 = 45296;  // 2024-01-05, a Friday
    // Serials count days, with the time as a fraction: 0.75 is 18:00, and 1.5 under [h] is 36
    // hours because the bracket does not wrap at 24. The letter m means minutes beside hours or
    // seconds and months elsewhere.
    struct Case {
        const char* code;
        double serial;
        bool date1904;
        const wchar_t* shown;
    } cases[] = {
        {"yyyy-mm-dd hh:mm:ss", kJan5 + (13 * 3600 + 45 * 60 + 30) / 86400.0, false, L"2024-01-05 13:45:30"},
        {"ddd d-mmm-yy", kJan5, false, L"Fri 5-Jan-24"},
        {"dddd, mmmm d", kJan5, false, L"Friday, January 5"},
        {"h:mm AM/PM", 0.75, false, L"6:00 PM"},
        {"上午/下午h\"时\"mm\"分\"", 0.25, false, L"上午6时00分"},
        {"[h]:mm:ss", 1.5, false, L"36:00:00"},
        {"mm:ss.0", 61.5 / 86400, false, L"01:01.5"},
        {"[$-804]yyyy\\/m\\/d;@", kJan5, false, L"2024/1/5"},
        // The sheet's calendar keeps 29 February 1900; a 1904 workbook starts four years later.
        {"yyyy/m/d", 60, false, L"1900/2/29"},
        {"yyyy/m/d", 61, false, L"1900/3/1"},
        {"yyyy/m/d", 0, true, L"1904/1/1"},
        // Shown to the second, a time just before midnight rounds into the next day.
        {"yyyy/m/d hh:mm:ss", kJan5 + 86399.6 / 86400, false, L"2024/1/6 00:00:00"},
        // Outside the years a sheet can show there is no date.
        {"yyyy/m/d", -1, false, L""},
        {"yyyy/m/d", 3e6, false, L""},
    };
    for (const Case& c : cases) {
        const sheets::CellNumberFormat format(c.code);
        // Whether a format is a date depends on its code alone, so this also holds for the serials
        // -1 and 3e6, which render as empty text.
        EXPECT_TRUE(format.IsDateTime()) << c.code;
        EXPECT_EQ(format.Render(c.serial, c.date1904), c.shown) << c.code << " " << c.serial;
    }
    // Date letters that must not count: "ms" within quotes, the d of [Red], and an h escaped by a
    // backslash.
    for (const char* plain : {"General", "0.00", "#,##0 \"ms\"", "[Red]0.0", "0.0\\h", "@"})
        EXPECT_FALSE(sheets::CellNumberFormat(plain).IsDateTime()) << plain;
    EXPECT_TRUE(sheets::CellNumberFormat::BuiltIn(22).IsDateTime());
    EXPECT_FALSE(sheets::CellNumberFormat::BuiltIn(4).IsDateTime());
}

// Packs name and text pairs into a zip archive in memory and returns its bytes, so a test can make
// an .xlsx with whatever parts it wants.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's hold on the source. The extra reference keeps the buffer
    // alive to be read afterwards, and zip_source_free below drops it.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const auto& [name, text] : parts) {
        // The 0 leaves ownership with the caller and libzip does not copy the text, which is read
        // only at zip_close. The loop therefore has to bind by reference; a copy made per turn
        // would be gone by then.
        zip_source_t* part = zip_source_buffer(archive, text.data(), text.size(), 0);
        zip_file_add(archive, name.c_str(), part, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    std::string bytes;
    zip_source_open(target);
    // The length is found by seeking to the end, then the position goes back to the start for the
    // read.
    zip_source_seek(target, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(zip_source_tell(target)));
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

TEST(Workbook, FilesThatAreNoReadableWorkbookGiveClearErrors) {
    TempFolder folder("bad");
    std::wstring error;
    SheetTable good{L"s", {L"a", L"b"}, {}};
    for (int i = 0; i < 500; ++i)
        good.rows.push_back({L"row" + std::to_wstring(i), L"cell"});
    ASSERT_TRUE(CSpreadsheetDriver::WriteWorkbook(folder.WideFile("good.xls"), {good}, error));
    const std::string whole = stocktest::ReadBytes(folder.File("good.xls"));
    // Far more text than the part cap, squeezed into a small archive.
    const std::string bomb = ZipOf({{"xl/workbook.xml", std::string(140u * 1024 * 1024, ' ')},
                                    {"xl/_rels/workbook.xml.rels", "<Relationships/>"}});
    // The archive itself is small, so a check of the file's size alone would let it pass; the
    // refusal has to come from the 140 MiB it unpacks to.
    ASSERT_LT(bomb.size(), 2u * 1024 * 1024);
    // The content decides, not the extension. Bytes that are neither kind of workbook are "not an
    // Excel workbook", while a file that begins like one but is cut off, lacks its parts or has
    // broken XML is "not a readable" one.
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring error;
    } cases[] = {
        {"web page.xls", "<html><body><table><tr><td>1</td></tr></table></body></html>",
         L"The file is not an Excel workbook"},
        {"text.xls", "型号,品牌\r\nLM358,TI\r\n", L"The file is not an Excel workbook"},
        {"empty.xls", "", L"The file is not an Excel workbook"},
        {"truncated.xls", whole.substr(0, whole.size() / 2), L"The file is not a readable Excel workbook"},
        {"bomb.xlsx", bomb, L"The workbook is too large"},
        {"no parts.xlsx", ZipOf({{"readme.txt", "x"}}), L"The file is not a readable Excel workbook"},
        {"bad xml.xlsx",
         ZipOf({{"xl/workbook.xml", "<workbook><sheets>"}, {"xl/_rels/workbook.xml.rels", "<x/>"}}),
         L"The file is not a readable Excel workbook"},
    };
    for (const Case& c : cases) {
        stocktest::WriteBytes(folder.File(c.name), c.bytes);
        SheetTable sheet;
        // Cleared so that a message left by the previous case cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(CSpreadsheetDriver::ReadSheet(folder.WideFile(c.name), L"", sheet, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    SheetTable sheet;
    EXPECT_FALSE(CSpreadsheetDriver::ReadSheet(folder.WideFile("absent.xls"), L"", sheet, error));
    // The workbook is sound and its only sheet is "s"; asking for a name it lacks must fail rather
    // than give another sheet.
    EXPECT_FALSE(CSpreadsheetDriver::ReadSheet(folder.WideFile("good.xls"), L"nosuch", sheet, error));
}

}  // namespace
