/*
 * Holds a whole sheet in memory as UTF-8 row texts, and reads, extends and rewrites it. Names
 * ending in .xls or .xlsx go through the spreadsheet driver; other files are handled as
 * little-endian UTF-16 text. The constructor opens the file and fills m_rows, whose first entry is
 * the header; ReadRow splits an entry when asked, and AddRow joins cells into a new one. Commit
 * writes out the complete set of rows and not just the added ones, so m_rows has to be filled by
 * Open first.
 */
#include "trade/upload/CSheetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwctype>
#include <fstream>

#include "sheets/CSpreadsheetDriver.h"
#include "win32/utf8.h"

namespace {

const wchar_t* const kErrorOpening = L"Error in opening file\n";
const wchar_t* const kErrorWriting = L"Error writing file\n";
const wchar_t* const kNoHeader = L"No header row. Add header row first\n";

// Only the text is lowered, so the tail must be given in lower case; "Book.XLS" then matches
// ".xls".
bool EndsWithNoCase(const std::wstring& text, const wchar_t* tail) {
    const size_t n = std::char_traits<wchar_t>::length(tail);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<wchar_t>(std::towlower(text[text.size() - n + i])) != tail[i])
            return false;
    }
    return true;
}

void AppendUtf16(std::string& out, wchar_t c) {
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>((u >> 8) & 0xFF);
    };
    uint32_t u = static_cast<uint32_t>(c);
    // A wide character above 0xFFFF needs two units: 0x1F600 becomes 0xF600 after the subtraction,
    // then 0xD83D and 0xDE00.
    if (u >= 0x10000 && u <= 0x10FFFF) {
        u -= 0x10000;
        unit(0xD800 + (u >> 10));
        unit(0xDC00 + (u & 0x3FF));
    } else {
        // Values beyond the Unicode range become the replacement character.
        unit(u > 0x10FFFF ? 0xFFFD : u);
    }
}

}  // namespace

CSheetFile::CSheetFile(const std::wstring& path, const std::wstring& sheetOrSeparator) : m_path(path) {
    // Office Open workbooks are workbooks too, not UTF-16 text.
    m_isExcel = EndsWithNoCase(path, L".xls") || EndsWithNoCase(path, L".xlsx");
    // The second argument is the sheet name for a workbook and the cell separator for a text file.
    if (m_isExcel) {
        m_sheetName = sheetOrSeparator;
        m_separator = kExcelSeparator;
        m_driver = kExcelDriverName;
        m_connection = BuildConnectionString(m_driver, m_path);
    } else {
        m_separator = sheetOrSeparator;
    }
    // The result is not passed on: after a failed open the object has no rows, and the reason is
    // in m_lastError.
    Open();
}

CSheetFile::~CSheetFile() = default;

std::wstring CSheetFile::BuildConnectionString(const std::wstring& driver, const std::wstring& path) {
    // A braced value may hold ';' and '=' as they are; only its closing brace is doubled.
    std::wstring braced = L"{";
    // A file a}b.xls becomes {a}}b.xls}.
    for (wchar_t c : path) {
        braced += c;
        if (c == L'}')
            braced += L'}';
    }
    braced += L"}";
    return L"DRIVER={" + driver + L"};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;CREATE_DB=" + braced +
           L";DBQ=" + braced;
}

// Every cell is quoted, even an empty one, and inner quotes are doubled, so separators inside a
// cell survive SplitRow. With a comma, the cells a and b"c give "a","b""c".
std::wstring CSheetFile::JoinRow(const std::vector<std::wstring>& cells, const std::wstring& separator) {
    std::wstring row;
    for (size_t i = 0; i < cells.size(); ++i) {
        row += L'"';
        for (wchar_t c : cells[i]) {
            row += c;
            if (c == L'"')
                row += L'"';
        }
        row += L'"';
        if (i + 1 < cells.size())
            row += separator;
    }
    return row;
}

std::vector<std::wstring> CSheetFile::SplitRow(const std::wstring& row, const std::wstring& separator) {
    std::vector<std::wstring> cells;
    // An empty separator would be found at every position without moving forward, and the loop
    // below would not end. The row is one cell instead, without its outer quotes.
    if (separator.empty()) {
        cells.push_back(row);
        if (row.size() >= 2 && row.front() == L'"' && row.back() == L'"')
            cells.back() = row.substr(1, row.size() - 2);
        return cells;
    }
    // Cells are read one by one: a quoted cell runs to its closing quote (a doubled quote stands for
    // one), an unquoted cell to the next separator.
    size_t at = 0;
    for (;;) {
        std::wstring cell;
        if (at < row.size() && row[at] == L'"') {
            size_t i = at + 1;
            bool closed = false;
            while (i < row.size()) {
                if (row[i] == L'"') {
                    // A doubled quote is tested before a closing one; otherwise "a""b" would end
                    // after the a.
                    if (i + 1 < row.size() && row[i + 1] == L'"') {
                        cell += L'"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                cell += row[i++];
            }
            // The closing quote counts only when the row ends or a separator follows. For "a"b,c
            // this fails, and since at has not moved, the search below takes the cell from its
            // start as "a"b with its quotes kept.
            if (closed && (i == row.size() || row.compare(i, separator.size(), separator) == 0)) {
                cells.push_back(cell);
                if (i == row.size())
                    return cells;
                // A separator at the very end leaves at equal to the row's size, and the next pass
                // then adds an empty last cell: a, gives two cells.
                at = i + separator.size();
                continue;
            }
            // Not a well-formed quoted cell: the text up to the separator stands as it is.
        }
        const size_t next = row.find(separator, at);
        cells.push_back(row.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at));
        if (next == std::wstring::npos)
            return cells;
        at = next + separator.size();
    }
}

std::vector<std::wstring> CSheetFile::Utf16Lines(const std::string& bytes) {
    std::vector<std::wstring> lines;
    std::wstring line;
    size_t i = 0;
    // The byte order mark is optional; without it the bytes are read as little-endian all the
    // same.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        i = 2;
    // An odd byte at the end is ignored.
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t u = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        // A high surrogate followed by a low one is joined into one character and consumes two
        // more bytes; one without a partner is kept as it stands.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const uint32_t low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // Only a line feed ends a line, and a carriage return just before it is dropped. Blank
        // lines are kept as empty rows, so row numbers match the file.
        if (u == L'\n') {
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += static_cast<wchar_t>(u);
        }
    }
    // Keeps a last line that has no line feed; a file that ends with one gets no extra empty row.
    if (!line.empty()) {
        if (line.back() == L'\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

bool CSheetFile::Open() {
    // Everything read earlier is dropped first, so opening again does not add to the old rows.
    // Rows count from 1, hence the start value of m_currentRow.
    m_rows.clear();
    m_headerNames.clear();
    m_totalRows = 0;
    m_totalColumns = 0;
    m_headerPresent = false;
    m_currentRow = 1;
    return m_isExcel ? OpenExcel() : OpenText();
}

namespace {

// Keeps each record as its row text as it is read, so the sheet is held once.
class RowTextSink : public sheets::SheetSink {
public:
    // The sink keeps references and writes straight into the caller's variables, which must
    // outlive it.
    RowTextSink(const std::wstring& separator, std::wstring& name, std::vector<std::wstring>& fields,
                std::vector<std::string>& rows)
        : m_separator(separator), m_name(name), m_fields(fields), m_rows(rows) {}
    bool Wants(const std::wstring&, size_t) override { return true; }
    void Fields(const std::wstring& name, std::vector<std::wstring>& fields) override {
        m_name = name;
        m_fields = fields;
        // Without fields no header is stored, and Record then drops the rows as well, so the first
        // stored entry is a header whenever there is one.
        if (!fields.empty())
            m_rows.push_back(win32::WideToUtf8Text(CSheetFile::JoinRow(fields, m_separator)));
    }
    void Record(std::vector<std::wstring>& cells) override {
        if (!m_fields.empty())
            m_rows.push_back(win32::WideToUtf8Text(CSheetFile::JoinRow(cells, m_separator)));
    }
    // Rewrites the stored header to match the new field list; records already kept stay as they
    // are.
    void Widen(std::vector<std::wstring>& fields) override {
        m_fields = fields;
        if (!m_rows.empty())
            m_rows.front() = win32::WideToUtf8Text(CSheetFile::JoinRow(fields, m_separator));
    }
    bool Done() const override { return false; }

private:
    const std::wstring& m_separator;
    std::wstring& m_name;
    std::vector<std::wstring>& m_fields;
    std::vector<std::string>& m_rows;
};

}  // namespace

bool CSheetFile::OpenExcel() {
    std::wstring error;
    std::wstring name;
    RowTextSink sink(m_separator, name, m_headerNames, m_rows);
    if (!sheets::CSpreadsheetDriver::ReadSheetRows(m_path, m_sheetName, sink, error)) {
        // The sink may have stored some rows before the driver failed, so the partial result is
        // removed.
        m_rows.clear();
        m_headerNames.clear();
        m_lastError = error;
        return false;
    }
    // Takes the name the driver reported, so that CommitExcel replaces the sheet that was read.
    m_sheetName = name;
    m_totalColumns = static_cast<int>(m_headerNames.size());
    // A sheet without fields still opens successfully, but AddRow and CommitExcel refuse to work
    // on it.
    if (m_totalColumns == 0) {
        m_rows.clear();
        return true;
    }
    m_headerPresent = true;
    // The header row is included in the total.
    m_totalRows = static_cast<int>(m_rows.size());
    return true;
}

bool CSheetFile::OpenText() {
    std::ifstream in(sheets::CSpreadsheetDriver::NativePath(m_path), std::ios::binary);
    if (!in) {
        m_lastError = kErrorOpening;
        return false;
    }
    std::string bytes;
    char buffer[4096];
    // The last, shorter block makes read fail but still has a count, so it is appended; the next
    // pass counts 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each block, so the text grows past the limit by one block at most. No rows
        // have been stored yet at this point.
        if (bytes.size() > kMaxTextFileBytes) {
            m_lastError = kErrorOpening;
            return false;
        }
    }
    const std::vector<std::wstring> lines = Utf16Lines(bytes);
    bytes.clear();
    m_rows.reserve(lines.size());
    for (const std::wstring& line : lines) {
        // The widest line sets the column count, as lines may differ in length.
        m_totalColumns = std::max(m_totalColumns, static_cast<int>(SplitRow(line, m_separator).size()));
        m_rows.push_back(win32::WideToUtf8Text(line));
    }
    m_totalRows = static_cast<int>(m_rows.size());
    if (!lines.empty())
        m_headerNames = SplitRow(lines[0], m_separator);
    // SplitRow returns at least one cell, even for an empty line, so only a file without lines has
    // no header.
    m_headerPresent = m_totalColumns != 0;
    return true;
}

// Row numbers start at 1, the header. Row 0 asks for the one after the last row read: 5 followed
// by 0 reads rows 5 and 6.
bool CSheetFile::ReadRow(std::vector<std::wstring>& cells, int row) {
    if (row < 0 || row > static_cast<int>(m_rows.size())) {
        m_lastError = L"Desired row is greater than total number of rows in spreadsheet\n";
        return false;
    }
    // The end of a row-by-row read gives false without setting m_lastError. This also covers an
    // empty sheet, where m_currentRow is 1 and there are 0 rows.
    if (row == 0 && m_currentRow > static_cast<int>(m_rows.size()))
        return false;
    if (row != 0)
        m_currentRow = row;
    cells = SplitRow(win32::Utf8ToWideText(m_rows[m_currentRow - 1]), m_separator);
    ++m_currentRow;
    return true;
}

bool CSheetFile::AddRow(const std::vector<std::wstring>& cells) {
    if (m_isExcel) {
        if (m_totalColumns == 0) {
            m_lastError = kNoHeader;
            return false;
        }
        // A workbook row may be shorter than the header but not longer, while a text file simply
        // grows wider.
        if (cells.size() > m_headerNames.size()) {
            m_lastError = L"Number of columns to be added cannot be greater than the number of fields\n";
            return false;
        }
    } else {
        m_totalColumns = std::max(m_totalColumns, static_cast<int>(cells.size()));
    }
    m_rows.push_back(win32::WideToUtf8Text(JoinRow(cells, m_separator)));
    ++m_totalRows;
    // Outside a batch each added row rewrites the whole file; within one, the row waits for
    // Commit.
    return m_batch || Commit();
}

bool CSheetFile::Commit() {
    const bool ok = m_isExcel ? CommitExcel() : CommitText();
    // The batch ends even when the write failed, so the next AddRow commits at once unless a new
    // batch is begun.
    m_batch = false;
    return ok;
}

bool CSheetFile::CommitExcel() {
    if (!m_headerPresent || m_headerNames.empty()) {
        m_lastError = kNoHeader;
        return false;
    }
    sheets::SheetTable sheet;
    sheet.name = m_sheetName;
    sheet.fields = m_headerNames;
    sheet.rows.reserve(m_rows.size());
    // Starts at 1 because entry 0 is the header, which is already handed over as the fields.
    for (size_t r = 1; r < m_rows.size(); ++r)
        sheet.rows.push_back(SplitRow(win32::Utf8ToWideText(m_rows[r]), m_separator));
    std::wstring error;
    if (!sheets::CSpreadsheetDriver::ReplaceSheet(m_path, sheet, error)) {
        m_lastError = error;
        return false;
    }
    return true;
}

bool CSheetFile::CommitText() {
    std::string bytes;
    for (const std::string& row : m_rows) {
        for (wchar_t c : win32::Utf8ToWideText(row))
            AppendUtf16(bytes, c);
        // The last row gets a line end too; Utf16Lines removes it again, so the number of rows
        // stays the same after writing and reading.
        AppendUtf16(bytes, L'\r');
        AppendUtf16(bytes, L'\n');
    }
    const std::string target = sheets::CSpreadsheetDriver::NativePath(m_path);
    // The old file stays whole until the new text is written out completely.
    const std::string partial = target + ".partial";
    {
        // Made the user's alone before a byte is written, as every file written for the user is.
        const int made = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        // The mode given to open applies only to a newly created file and is reduced by the umask;
        // fchmod also sets it on a leftover partial file.
        const bool own = made >= 0 && ::fchmod(made, 0600) == 0;
        if (made >= 0)
            ::close(made);
        if (!own) {
            std::remove(partial.c_str());
            m_lastError = kErrorWriting;
            return false;
        }
        // Opening by name again keeps the permissions just set. The flush is tested because the
        // close at the end of this block reports no error, and that close has to come before the
        // rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
            std::remove(partial.c_str());
            m_lastError = kErrorWriting;
            return false;
        }
    }
    // Both names are in the same directory, so the rename replaces the old file in one step; if it
    // fails, the old file is still there and only the partial one is removed.
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::remove(partial.c_str());
        m_lastError = kErrorWriting;
        return false;
    }
    return true;
}
