/*
 * Sends a read or write to the code for the right workbook format and adds what both formats
 * share: the choice of one sheet, the size limits and the swap of a finished file. Reading goes
 * through ReadInto, which looks at the file's first bytes and lets the chosen reader push rows
 * into a SheetSink; TableSink gathers whole tables, while NamedSheetSink lets one sheet through.
 * Writing goes through WriteWorkbook, and ReplaceSheet is a read of the whole workbook followed by
 * such a write. The functions keep no state between calls.
 */
#include "sheets/CSpreadsheetDriver.h"

#include <cstdio>
#include <cwctype>
#include <fstream>

#include "CXlsReader.h"
#include "CXlsWriter.h"
#include "CXlsxReader.h"
#include "CXlsxWriter.h"
#include "SheetText.h"

namespace sheets {

namespace {

enum class Kind { kMissing, kCompound, kZip, kOther };

// The compound signature needs eight bytes but the zip one only four, so a file of five bytes can
// still be kZip. kMissing stands for a file that cannot be opened, whatever the reason.
Kind KindOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Kind::kMissing;
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (in.gcount() == 8 && std::equal(head, head + 8, kCompound))
        return Kind::kCompound;
    if (in.gcount() >= 4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4)
        return Kind::kZip;
    return Kind::kOther;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    // Equal lengths let one index run over both names below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string CSpreadsheetDriver::NativePath(const std::wstring& path) {
    return NarrowPath(path);
}

bool CSpreadsheetDriver::IsOpenXmlName(const std::wstring& path) {
    // The length test comes first because size() - 5 would wrap round for a shorter path and make
    // substr throw.
    return path.size() >= 5 && SameName(path.substr(path.size() - 5), L".xlsx");
}

namespace {

bool ReadInto(const std::wstring& path, SheetSink& sink, std::wstring& error) {
    const std::string narrow = NarrowPath(path);
    switch (KindOf(narrow)) {
        case Kind::kMissing:
            error = L"The file cannot be opened";
            return false;
        case Kind::kCompound:
            return CXlsReader::Read(narrow, sink, error);
        case Kind::kZip:
            return CXlsxReader::Read(narrow, sink, error);
        case Kind::kOther:
            break;
    }
    // Web pages and delimited text saved under a workbook's name are common; they are not read as one.
    error = L"The file is not an Excel workbook";
    return false;
}

// Passes on the one sheet of the name (the first for an empty name).
class NamedSheetSink : public SheetSink {
public:
    // Holds inner by reference, so inner must outlive this object.
    NamedSheetSink(const std::wstring& name, SheetSink& inner) : m_name(name), m_inner(inner) {}
    bool Wants(const std::wstring& name, size_t index) override {
        // Counted for every sheet offered, so that ReadSheetRows can tell a workbook without
        // worksheets from one that lacks the name.
        ++m_sheets;
        // Once a sheet has been accepted, later ones of the same name are turned down, so inner
        // receives one sheet at most.
        if (m_found || !(m_name.empty() ? index == 0 : SameName(name, m_name)))
            return false;
        return m_found = m_inner.Wants(name, index);
    }
    void Fields(const std::wstring& name, std::vector<std::wstring>& fields) override {
        m_inner.Fields(name, fields);
    }
    void Record(std::vector<std::wstring>& cells) override { m_inner.Record(cells); }
    void Widen(std::vector<std::wstring>& fields) override { m_inner.Widen(fields); }
    // True as soon as the sheet is accepted, before its rows arrive. A reader must therefore ask
    // between sheets, as CXlsReader does, and not between rows.
    bool Done() const override { return m_found; }
    bool Found() const { return m_found; }
    size_t Sheets() const { return m_sheets; }

private:
    std::wstring m_name;
    SheetSink& m_inner;
    bool m_found = false;
    size_t m_sheets = 0;
};

}  // namespace

bool CSpreadsheetDriver::ReadWorkbook(const std::wstring& path, std::vector<SheetTable>& sheets,
                                      std::wstring& error) {
    TableSink sink(sheets);
    return ReadInto(path, sink, error);
}

bool CSpreadsheetDriver::ReadSheetRows(const std::wstring& path, const std::wstring& sheetName,
                                       SheetSink& sink, std::wstring& error) {
    NamedSheetSink named(sheetName, sink);
    if (!ReadInto(path, named, error))
        return false;
    if (!named.Found()) {
        error = named.Sheets() == 0 ? L"The workbook has no worksheet"
                                    : L"The workbook has no sheet of that name";
        return false;
    }
    return true;
}

bool CSpreadsheetDriver::ReadSheet(const std::wstring& path, const std::wstring& sheetName, SheetTable& sheet,
                                   std::wstring& error) {
    std::vector<SheetTable> sheets;
    TableSink table(sheets);
    if (!ReadSheetRows(path, sheetName, table, error) || sheets.empty())
        return false;
    // Reached only after a complete read, so a failure leaves the caller's sheet as it was.
    sheet = std::move(sheets.front());
    return true;
}

bool CSpreadsheetDriver::WriteWorkbook(const std::wstring& path, const std::vector<SheetTable>& sheets,
                                       std::wstring& error) {
    // All sheets are checked before a file is created, so a refused table leaves nothing on disk.
    for (const SheetTable& sheet : sheets) {
        if (!WithinLimits(sheet, error))
            return false;
    }
    const std::string target = NarrowPath(path);
    // The old workbook stays as it was until the new one is complete.
    const std::string partial = target + ".partial";
    const bool written = IsOpenXmlName(path) ? CXlsxWriter::Write(partial, sheets, error)
                                             : CXlsWriter::Write(partial, sheets, error);
    if (!written) {
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::remove(partial.c_str());
        error = L"Error writing file\n";
        return false;
    }
    return true;
}

bool CSpreadsheetDriver::ReplaceSheet(const std::wstring& path, const SheetTable& sheet,
                                      std::wstring& error) {
    std::vector<SheetTable> sheets;
    // A missing file is no error here: the list starts empty and the result is a workbook of this
    // one sheet. A file that is present but is no readable workbook ends the call before anything
    // is written.
    if (KindOf(NarrowPath(path)) != Kind::kMissing && !ReadWorkbook(path, sheets, error))
        return false;
    bool replaced = false;
    for (SheetTable& existing : sheets) {
        if (SameName(existing.name, sheet.name)) {
            existing = sheet;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        sheets.push_back(sheet);
    // The other sheets have passed through SheetTable, so their names and cell texts are kept but
    // not their formatting. The format follows the path: a zip workbook named .xls is read as
    // Office Open and written back as 97-2003.
    return WriteWorkbook(path, sheets, error);
}

}  // namespace sheets
