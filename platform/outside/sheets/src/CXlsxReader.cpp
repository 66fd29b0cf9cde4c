#include "CXlsxReader.h"

#include <tinyxml2.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "SheetText.h"
#include "win32/utf8.h"

namespace sheets {

namespace {

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

const wchar_t* const kNotWorkbook = L"The file is not a readable Excel workbook";
const wchar_t* const kTooLarge = L"The workbook is too large";

// One part, decompressed to at most kMaxPartBytes. A missing part is an empty text and true when
// optional.
bool ReadPart(zip_t* archive, const std::string& name, std::string& text, bool optional, std::wstring& error) {
    text.clear();
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (file == nullptr) {
        if (!optional)
            error = kNotWorkbook;
        return optional;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size <= CXlsxReader::kMaxPartBytes)
        text.reserve(static_cast<size_t>(stat.size));
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            error = kNotWorkbook;
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (text.size() + static_cast<size_t>(got) > CXlsxReader::kMaxPartBytes) {
            error = kTooLarge;
            ok = false;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    zip_fclose(file);
    return ok;
}

std::wstring Wide(const char* text) {
    return text != nullptr ? win32::Utf8ToWideText(text, std::strlen(text)) : std::wstring();
}

// The text of a string item: its own <t>, or the <t> of every run; phonetic runs are not text.
void AppendItemText(const tinyxml2::XMLElement* item, std::string& out) {
    for (const tinyxml2::XMLElement* child = item->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (std::strcmp(name, "t") == 0) {
            if (const char* t = child->GetText())
                out += t;
        } else if (std::strcmp(name, "r") == 0) {
            AppendItemText(child, out);
        }
    }
}

// "BC12" → column 54 (0-based) and row 11; false for anything else.
bool ParseReference(const char* ref, size_t& column, size_t& row) {
    size_t c = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        c = c * 26 + static_cast<size_t>(*p - 'A' + 1);
        if (c > 16384)
            return false;
        ++p;
    }
    if (c == 0 || *p < '1' || *p > '9')
        return false;
    size_t r = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + static_cast<size_t>(*p - '0');
        if (r > 1048576)
            return false;
        ++p;
    }
    if (*p != '\0')
        return false;
    column = c - 1;
    row = r - 1;
    return true;
}

// A relationship target relative to the workbook part, as a part name inside the archive.
std::string ResolveTarget(const std::string& target) {
    return !target.empty() && target[0] == '/' ? target.substr(1) : "xl/" + target;
}

class SheetReader {
public:
    SheetReader(const std::vector<std::wstring>& shared, size_t& held) : m_shared(shared), m_held(held) {}

    bool Read(const std::string& xml, SheetTable& sheet, std::wstring& error) {
        tinyxml2::XMLDocument document;
        if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr) {
            error = kNotWorkbook;
            return false;
        }
        const tinyxml2::XMLElement* data = document.RootElement()->FirstChildElement("sheetData");
        std::vector<std::vector<std::wstring>> rows;
        size_t nextRow = 0;
        size_t columns = 0;
        for (const tinyxml2::XMLElement* row = data ? data->FirstChildElement("row") : nullptr; row != nullptr;
             row = row->NextSiblingElement("row")) {
            size_t r = nextRow;
            if (const char* number = row->Attribute("r")) {
                const long value = std::strtol(number, nullptr, 10);
                if (value < 1 || static_cast<size_t>(value) < nextRow + 1) {
                    error = kNotWorkbook;
                    return false;
                }
                r = static_cast<size_t>(value) - 1;
            }
            if (r >= kMaxRows) {
                error = L"The sheet has more than 65536 rows";
                return false;
            }
            std::vector<std::wstring> cells;
            size_t nextColumn = 0;
            for (const tinyxml2::XMLElement* cell = row->FirstChildElement("c"); cell != nullptr;
                 cell = cell->NextSiblingElement("c")) {
                size_t c = nextColumn;
                size_t cellRow = r;
                if (const char* ref = cell->Attribute("r")) {
                    if (!ParseReference(ref, c, cellRow) || cellRow != r || c < nextColumn) {
                        error = kNotWorkbook;
                        return false;
                    }
                }
                if (c >= kMaxColumns) {
                    error = L"The sheet has more than 256 columns";
                    return false;
                }
                std::wstring text = CellText(cell);
                if (text.size() > kMaxCellChars) {
                    error = L"A cell holds more than 32767 characters";
                    return false;
                }
                m_held += text.size() + 1;
                if (m_held > kMaxHeldChars) {
                    error = kTooLarge;
                    return false;
                }
                cells.resize(c + 1);
                cells[c] = std::move(text);
                nextColumn = c + 1;
            }
            while (r > 0 && !cells.empty() && cells.back().empty())
                cells.pop_back();
            columns = std::max(columns, cells.size());
            rows.resize(r);
            rows.push_back(std::move(cells));
            nextRow = r + 1;
        }
        if (!rows.empty()) {
            rows[0].resize(columns);
            sheet.fields = std::move(rows[0]);
            sheet.rows.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
        }
        NameEmptyFields(sheet);
        return true;
    }

private:
    std::wstring CellText(const tinyxml2::XMLElement* cell) const {
        const char* type = cell->Attribute("t");
        const tinyxml2::XMLElement* value = cell->FirstChildElement("v");
        const char* v = value ? value->GetText() : nullptr;
        if (type != nullptr && std::strcmp(type, "inlineStr") == 0) {
            std::string text;
            if (const tinyxml2::XMLElement* is = cell->FirstChildElement("is"))
                AppendItemText(is, text);
            return win32::Utf8ToWideText(text);
        }
        if (v == nullptr)
            return std::wstring();
        if (type != nullptr && std::strcmp(type, "s") == 0) {
            char* end = nullptr;
            const unsigned long index = std::strtoul(v, &end, 10);
            return end != v && *end == '\0' && index < m_shared.size() ? m_shared[index] : std::wstring();
        }
        if (type != nullptr && std::strcmp(type, "b") == 0)
            return std::strcmp(v, "1") == 0 ? L"TRUE" : L"FALSE";
        if (type == nullptr || std::strcmp(type, "n") == 0) {
            char* end = nullptr;
            const double number = std::strtod(v, &end);
            if (end != v && *end == '\0')
                return NumberText(number);
        }
        // Formula strings, errors and dates written as text stand as they are.
        return Wide(v);
    }

    const std::vector<std::wstring>& m_shared;
    size_t& m_held;
};

}  // namespace

bool CXlsxReader::Read(const std::string& path, std::vector<SheetTable>& sheets, std::wstring& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = L"The file cannot be opened";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
        error = kTooLarge;
        return false;
    }
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) {
        error = L"The file cannot be opened";
        return false;
    }
    return ReadBytes(bytes, sheets, error);
}

bool CXlsxReader::ReadBytes(const std::string& bytes, std::vector<SheetTable>& sheets, std::wstring& error) {
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (source == nullptr) {
        zip_error_fini(&zipError);
        error = kNotWorkbook;
        return false;
    }
    ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY, &zipError));
    zip_error_fini(&zipError);
    if (!archive) {
        zip_source_free(source);
        error = kNotWorkbook;
        return false;
    }
    std::string text;
    if (!ReadPart(archive.get(), "xl/workbook.xml", text, false, error))
        return false;
    tinyxml2::XMLDocument workbook;
    if (workbook.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || workbook.RootElement() == nullptr) {
        error = kNotWorkbook;
        return false;
    }
    if (!ReadPart(archive.get(), "xl/_rels/workbook.xml.rels", text, false, error))
        return false;
    tinyxml2::XMLDocument relations;
    if (relations.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || relations.RootElement() == nullptr) {
        error = kNotWorkbook;
        return false;
    }
    std::map<std::string, std::string> targets;
    for (const tinyxml2::XMLElement* r = relations.RootElement()->FirstChildElement("Relationship"); r != nullptr;
         r = r->NextSiblingElement("Relationship")) {
        if (r->Attribute("Id") && r->Attribute("Target"))
            targets[r->Attribute("Id")] = ResolveTarget(r->Attribute("Target"));
    }
    std::vector<std::wstring> shared;
    if (!ReadPart(archive.get(), "xl/sharedStrings.xml", text, true, error))
        return false;
    size_t held = 0;
    if (!text.empty()) {
        tinyxml2::XMLDocument strings;
        if (strings.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || strings.RootElement() == nullptr) {
            error = kNotWorkbook;
            return false;
        }
        std::string item;
        for (const tinyxml2::XMLElement* si = strings.RootElement()->FirstChildElement("si"); si != nullptr;
             si = si->NextSiblingElement("si")) {
            item.clear();
            AppendItemText(si, item);
            held += item.size();
            if (held > kMaxHeldChars) {
                error = kTooLarge;
                return false;
            }
            shared.push_back(win32::Utf8ToWideText(item));
        }
        held = 0;
    }
    const tinyxml2::XMLElement* list = workbook.RootElement()->FirstChildElement("sheets");
    sheets.clear();
    for (const tinyxml2::XMLElement* s = list ? list->FirstChildElement("sheet") : nullptr; s != nullptr;
         s = s->NextSiblingElement("sheet")) {
        const char* id = s->Attribute("r:id");
        auto target = id != nullptr ? targets.find(id) : targets.end();
        if (target == targets.end()) {
            error = kNotWorkbook;
            return false;
        }
        if (!ReadPart(archive.get(), target->second, text, false, error))
            return false;
        SheetTable sheet;
        sheet.name = Wide(s->Attribute("name"));
        if (!SheetReader(shared, held).Read(text, sheet, error))
            return false;
        sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace sheets
