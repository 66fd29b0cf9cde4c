#include "CXlsxReader.h"

#include <libxml/xmlreader.h>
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

// One small part read whole, to at most kMaxSmallPartBytes. A missing part is an empty text and true
// when optional.
bool ReadSmallPart(zip_t* archive, const std::string& name, std::string& text, std::wstring& error) {
    text.clear();
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (file == nullptr) {
        error = kNotWorkbook;
        return false;
    }
    char buffer[16 * 1024];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got <= 0) {
            ok = got == 0;
            if (!ok)
                error = kNotWorkbook;
            break;
        }
        if (text.size() + static_cast<size_t>(got) > CXlsxReader::kMaxSmallPartBytes) {
            error = kTooLarge;
            ok = false;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    zip_fclose(file);
    return ok;
}

// A part fed to libxml2's reader as it is decompressed, cut off past kMaxPartBytes.
struct PartStream {
    zip_file_t* file = nullptr;
    size_t read = 0;
    bool tooLarge = false;
    bool failed = false;

    static int Read(void* context, char* buffer, int length) {
        auto* stream = static_cast<PartStream*>(context);
        const zip_int64_t got = zip_fread(stream->file, buffer, static_cast<zip_uint64_t>(length));
        if (got < 0) {
            stream->failed = true;
            return -1;
        }
        stream->read += static_cast<size_t>(got);
        if (stream->read > CXlsxReader::kMaxPartBytes) {
            stream->tooLarge = true;
            return -1;
        }
        return static_cast<int>(got);
    }
    static int Close(void*) { return 0; }
};

class XmlReader {
public:
    XmlReader(zip_t* archive, const std::string& name) {
        m_stream.file = zip_fopen(archive, name.c_str(), 0);
        if (m_stream.file != nullptr)
            m_reader = xmlReaderForIO(&PartStream::Read, &PartStream::Close, &m_stream, nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    ~XmlReader() {
        if (m_reader != nullptr)
            xmlFreeTextReader(m_reader);
        if (m_stream.file != nullptr)
            zip_fclose(m_stream.file);
    }
    bool Exists() const { return m_stream.file != nullptr; }
    xmlTextReaderPtr Get() const { return m_reader; }
    // After the last Read: the reason the part could not be read, or nothing.
    const wchar_t* Failure(int lastRead) const {
        if (m_stream.tooLarge)
            return kTooLarge;
        return lastRead < 0 || m_stream.failed || m_reader == nullptr ? kNotWorkbook : nullptr;
    }

private:
    PartStream m_stream;
    xmlTextReaderPtr m_reader = nullptr;
};

bool Is(const xmlChar* name, const char* wanted) {
    return name != nullptr && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

std::string Attribute(xmlTextReaderPtr reader, const char* name) {
    xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

bool IsText(int type) {
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE || type == XML_READER_TYPE_WHITESPACE;
}

// "BC12" → column 54 (0-based) and row 11; false for anything else.
bool ParseReference(const std::string& ref, size_t& column, size_t& row) {
    size_t c = 0;
    size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        c = c * 26 + static_cast<size_t>(ref[i] - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (c == 0 || i == ref.size() || ref[i] < '1' || ref[i] > '9')
        return false;
    size_t r = 0;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
        r = r * 10 + static_cast<size_t>(ref[i] - '0');
        if (r > 1048576)
            return false;
        ++i;
    }
    if (i != ref.size())
        return false;
    column = c - 1;
    row = r - 1;
    return true;
}

// The shared strings: the text of each <si>, its own <t> or its runs' <t>; phonetic runs are no text.
bool ReadSharedStrings(zip_t* archive, std::vector<std::wstring>& shared, size_t& held, std::wstring& error) {
    XmlReader xml(archive, "xl/sharedStrings.xml");
    if (!xml.Exists())
        return true;
    xmlTextReaderPtr reader = xml.Get();
    std::string item;
    bool inItem = false;
    int phonetic = 0;
    bool inText = false;
    int got = 0;
    while (reader != nullptr && (got = xmlTextReaderRead(reader)) == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const xmlChar* name = xmlTextReaderConstLocalName(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            const bool empty = xmlTextReaderIsEmptyElement(reader);
            if (Is(name, "si")) {
                item.clear();
                inItem = !empty;
                if (empty)
                    shared.emplace_back();
            } else if (Is(name, "rPh")) {
                phonetic += empty ? 0 : 1;
            } else if (Is(name, "t")) {
                inText = !empty && inItem && phonetic == 0;
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (Is(name, "si") && inItem) {
                held += item.size() + 1;
                if (held > kMaxHeldChars) {
                    error = kTooLarge;
                    return false;
                }
                shared.push_back(win32::Utf8ToWideText(item));
                inItem = false;
            } else if (Is(name, "rPh")) {
                phonetic = std::max(phonetic - 1, 0);
            } else if (Is(name, "t")) {
                inText = false;
            }
        } else if (inText && IsText(type)) {
            if (const xmlChar* value = xmlTextReaderConstValue(reader))
                item += reinterpret_cast<const char*>(value);
        }
    }
    if (const wchar_t* failure = xml.Failure(got)) {
        error = failure;
        return false;
    }
    return true;
}

class SheetReader {
public:
    SheetReader(const std::vector<std::wstring>& shared, size_t& held, SheetSink& sink)
        : m_shared(shared), m_held(held), m_sink(sink) {}

    bool Read(zip_t* archive, const std::string& part, const std::wstring& name, std::wstring& error) {
        XmlReader xml(archive, part);
        if (!xml.Exists()) {
            error = kNotWorkbook;
            return false;
        }
        m_name = name;
        xmlTextReaderPtr reader = xml.Get();
        int got = 0;
        while (reader != nullptr && (got = xmlTextReaderRead(reader)) == 1) {
            if (!Step(reader, error))
                return false;
        }
        if (const wchar_t* failure = xml.Failure(got)) {
            error = failure;
            return false;
        }
        if (m_inRow && !EndRow(error))
            return false;
        if (!m_headerGiven) {
            std::vector<std::wstring> none;
            m_sink.Fields(m_name, none);
        } else if (m_columns > m_fieldCount) {
            std::vector<std::wstring> fields = m_header;
            fields.resize(m_columns);
            NameEmptyFields(fields);
            m_sink.Widen(fields);
        }
        return true;
    }

private:
    bool Step(xmlTextReaderPtr reader, std::wstring& error) {
        const int type = xmlTextReaderNodeType(reader);
        const xmlChar* name = xmlTextReaderConstLocalName(reader);
        if (type == XML_READER_TYPE_ELEMENT) {
            const bool empty = xmlTextReaderIsEmptyElement(reader);
            if (Is(name, "row"))
                return BeginRow(reader, error) && (!empty || EndRow(error));
            if (Is(name, "c") && m_inRow)
                return BeginCell(reader, error) && (!empty || EndCell(error));
            if (m_inCell && (Is(name, "v") || (Is(name, "t") && m_inInline && m_phonetic == 0)))
                m_collect = !empty;
            else if (m_inCell && Is(name, "is"))
                m_inInline = !empty;
            else if (m_inCell && Is(name, "rPh"))
                m_phonetic += empty ? 0 : 1;
            return true;
        }
        if (type == XML_READER_TYPE_END_ELEMENT) {
            if (Is(name, "row"))
                return !m_inRow || EndRow(error);
            if (Is(name, "c"))
                return !m_inCell || EndCell(error);
            if (Is(name, "v") || Is(name, "t"))
                m_collect = false;
            else if (Is(name, "is"))
                m_inInline = false;
            else if (Is(name, "rPh"))
                m_phonetic = std::max(m_phonetic - 1, 0);
            return true;
        }
        if (m_collect && IsText(type)) {
            if (const xmlChar* value = xmlTextReaderConstValue(reader))
                m_value += reinterpret_cast<const char*>(value);
            if (m_value.size() > kMaxCellChars * 4) {
                error = L"A cell holds more than 32767 characters";
                return false;
            }
        }
        return true;
    }

    bool BeginRow(xmlTextReaderPtr reader, std::wstring& error) {
        if (m_inRow && !EndRow(error))
            return false;
        size_t r = m_nextRow;
        const std::string number = Attribute(reader, "r");
        if (!number.empty()) {
            const long value = std::strtol(number.c_str(), nullptr, 10);
            if (value < 1 || static_cast<size_t>(value) < m_nextRow + 1) {
                error = kNotWorkbook;
                return false;
            }
            r = static_cast<size_t>(value) - 1;
        }
        if (r >= kMaxRows) {
            error = L"The sheet has more than 65536 rows";
            return false;
        }
        // Rows the sheet leaves out are empty records.
        while (m_nextRow < r) {
            std::vector<std::wstring> none;
            Emit(none);
        }
        m_inRow = true;
        m_row = r;
        m_cells.clear();
        m_nextColumn = 0;
        return true;
    }

    bool BeginCell(xmlTextReaderPtr reader, std::wstring& error) {
        size_t c = m_nextColumn;
        size_t cellRow = m_row;
        const std::string ref = Attribute(reader, "r");
        if (!ref.empty() && (!ParseReference(ref, c, cellRow) || cellRow != m_row || c < m_nextColumn)) {
            error = kNotWorkbook;
            return false;
        }
        if (c >= kMaxColumns) {
            error = L"The sheet has more than 256 columns";
            return false;
        }
        m_column = c;
        m_type = Attribute(reader, "t");
        m_value.clear();
        m_inCell = true;
        m_inInline = false;
        m_collect = false;
        m_phonetic = 0;
        return true;
    }

    bool EndCell(std::wstring& error) {
        m_inCell = false;
        std::wstring text = CellText();
        if (text.size() > kMaxCellChars) {
            error = L"A cell holds more than 32767 characters";
            return false;
        }
        m_held += text.size() + 1;
        if (m_held > kMaxHeldChars) {
            error = kTooLarge;
            return false;
        }
        m_cells.resize(m_column + 1);
        m_cells[m_column] = std::move(text);
        m_nextColumn = m_column + 1;
        return true;
    }

    bool EndRow(std::wstring&) {
        m_inRow = false;
        Emit(m_cells);
        return true;
    }

    void Emit(std::vector<std::wstring>& cells) {
        if (m_nextRow == 0) {
            m_fieldCount = cells.size();
            NameEmptyFields(cells);
            m_header = cells;
            m_headerGiven = true;
            m_sink.Fields(m_name, cells);
        } else {
            while (!cells.empty() && cells.back().empty())
                cells.pop_back();
            m_columns = std::max(m_columns, cells.size());
            m_sink.Record(cells);
        }
        ++m_nextRow;
        cells.clear();
    }

    std::wstring CellText() const {
        if (m_type == "inlineStr")
            return win32::Utf8ToWideText(m_value);
        if (m_type == "s") {
            char* end = nullptr;
            const unsigned long index = std::strtoul(m_value.c_str(), &end, 10);
            return !m_value.empty() && *end == '\0' && index < m_shared.size() ? m_shared[index]
                                                                               : std::wstring();
        }
        if (m_type == "b")
            return m_value.empty() ? std::wstring() : m_value == "1" ? L"TRUE" : L"FALSE";
        if ((m_type.empty() || m_type == "n") && !m_value.empty()) {
            char* end = nullptr;
            const double number = std::strtod(m_value.c_str(), &end);
            if (*end == '\0')
                return NumberText(number);
        }
        // Formula strings, errors and dates written as text stand as they are.
        return win32::Utf8ToWideText(m_value);
    }

    const std::vector<std::wstring>& m_shared;
    size_t& m_held;
    SheetSink& m_sink;
    std::wstring m_name;
    std::vector<std::wstring> m_header;
    std::vector<std::wstring> m_cells;
    std::string m_type;
    std::string m_value;
    size_t m_nextRow = 0;
    size_t m_row = 0;
    size_t m_nextColumn = 0;
    size_t m_column = 0;
    size_t m_columns = 0;
    size_t m_fieldCount = 0;
    int m_phonetic = 0;
    bool m_inRow = false;
    bool m_inCell = false;
    bool m_inInline = false;
    bool m_collect = false;
    bool m_headerGiven = false;
};

// A relationship target relative to the workbook part, as a part name inside the archive.
std::string ResolveTarget(const std::string& target) {
    return !target.empty() && target[0] == '/' ? target.substr(1) : "xl/" + target;
}

}  // namespace

bool CXlsxReader::Read(const std::string& path, SheetSink& sink, std::wstring& error) {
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
    return ReadBytes(bytes, sink, error);
}

bool CXlsxReader::ReadBytes(const std::string& bytes, SheetSink& sink, std::wstring& error) {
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
    if (!ReadSmallPart(archive.get(), "xl/workbook.xml", text, error))
        return false;
    tinyxml2::XMLDocument workbook;
    if (workbook.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
        workbook.RootElement() == nullptr) {
        error = kNotWorkbook;
        return false;
    }
    if (!ReadSmallPart(archive.get(), "xl/_rels/workbook.xml.rels", text, error))
        return false;
    tinyxml2::XMLDocument relations;
    if (relations.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
        relations.RootElement() == nullptr) {
        error = kNotWorkbook;
        return false;
    }
    std::map<std::string, std::string> targets;
    for (const tinyxml2::XMLElement* r = relations.RootElement()->FirstChildElement("Relationship");
         r != nullptr; r = r->NextSiblingElement("Relationship")) {
        if (r->Attribute("Id") && r->Attribute("Target"))
            targets[r->Attribute("Id")] = ResolveTarget(r->Attribute("Target"));
    }
    std::vector<std::wstring> shared;
    size_t held = 0;
    if (!ReadSharedStrings(archive.get(), shared, held, error))
        return false;
    const tinyxml2::XMLElement* list = workbook.RootElement()->FirstChildElement("sheets");
    size_t index = 0;
    for (const tinyxml2::XMLElement* s = list ? list->FirstChildElement("sheet") : nullptr;
         s != nullptr && !sink.Done(); s = s->NextSiblingElement("sheet"), ++index) {
        const char* id = s->Attribute("r:id");
        auto target = id != nullptr ? targets.find(id) : targets.end();
        if (target == targets.end()) {
            error = kNotWorkbook;
            return false;
        }
        const char* name = s->Attribute("name");
        const std::wstring sheetName =
            name != nullptr ? win32::Utf8ToWideText(name, std::strlen(name)) : std::wstring();
        if (!sink.Wants(sheetName, index))
            continue;
        if (!SheetReader(shared, held, sink).Read(archive.get(), target->second, sheetName, error))
            return false;
    }
    return true;
}

}  // namespace sheets
