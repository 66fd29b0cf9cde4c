// A spreadsheet held in memory as rows of text: a workbook (".xls" or ".xlsx", any case) through the
// spreadsheet driver, any other file as UTF-16LE lines of cells joined by a separator. Read whole when
// made; written whole on Commit, to a temporary file that replaces the old one only once complete.
//
// Rows are kept as text: cells in double quotes (a quote inside doubled) joined by the separator, so a
// cell holding the separator or a quote reads back as it was. Lines read from a text file stay as read.
#pragma once

#include <string>
#include <vector>

class CSheetFile {
public:
    // The separator of workbook rows.
    static constexpr const wchar_t* kExcelSeparator = L",;.?";
    static constexpr const wchar_t* kExcelDriverName = L"Korvane Spreadsheet Driver (*.xls, *.xlsx)";
    // Text files larger than this are refused rather than read into memory.
    static constexpr size_t kMaxTextFileBytes = 64u * 1024 * 1024;

    // sheetOrSeparator: the sheet name for a workbook (empty: its first sheet), the separator otherwise.
    CSheetFile(const std::wstring& path, const std::wstring& sheetOrSeparator);
    ~CSheetFile();
    CSheetFile(const CSheetFile&) = delete;
    CSheetFile& operator=(const CSheetFile&) = delete;

    // Appends a row; unless a batch is open, writes the file at once and reports that write.
    bool AddRow(const std::vector<std::wstring>& cells);
    // Row 1 is the header row; 0 reads the row at the cursor. The cursor moves past the row read.
    bool ReadRow(std::vector<std::wstring>& cells, int row = 0);
    // Writes every row to the file and ends the batch.
    bool Commit();
    void BeginBatch() { m_batch = true; }

    int GetTotalRows() const { return m_totalRows; }
    int GetTotalColumns() const { return m_totalColumns; }
    const std::wstring& GetLastError() const { return m_lastError; }
    bool IsExcel() const { return m_isExcel; }
    bool HasHeader() const { return m_headerPresent; }
    const std::vector<std::wstring>& HeaderNames() const { return m_headerNames; }
    const std::wstring& ConnectionString() const { return m_connection; }

    // The connection text of the workbook driver for a path, the path escaped as a braced value.
    static std::wstring BuildConnectionString(const std::wstring& driver, const std::wstring& path);
    // The row text of cells, each quoted, joined by the separator.
    static std::wstring JoinRow(const std::vector<std::wstring>& cells, const std::wstring& separator);
    // The cells of a held row (see ReadRow's rules).
    static std::vector<std::wstring> SplitRow(const std::wstring& row, const std::wstring& separator);
    // Lines of a UTF-16LE text: split at line feeds, a carriage return before one dropped.
    static std::vector<std::wstring> Utf16Lines(const std::string& bytes);

private:
    bool Open();
    bool OpenExcel();
    bool OpenText();
    bool CommitExcel();
    bool CommitText();

    bool m_isExcel = false;
    std::wstring m_path;
    std::wstring m_sheetName;
    std::wstring m_separator;
    std::wstring m_connection;
    std::wstring m_driver;
    std::vector<std::wstring> m_headerNames;
    // Row texts in UTF-8: a large sheet takes a quarter of the memory it would as wide text.
    std::vector<std::string> m_rows;
    int m_totalRows = 0;
    int m_totalColumns = 0;
    int m_currentRow = 1;
    bool m_headerPresent = false;
    bool m_batch = false;
    std::wstring m_lastError;
};
