/*
 * Opens a workbook's zip container in memory and hands its worksheets to a SheetSink row by row.
 * ReadBytes takes the sheet list and relationships first, then the shared strings and number
 * styles, because cells refer to both, and then makes one SheetReader per wanted sheet. ParsePart
 * feeds decompressed chunks to libxml2, whose callbacks reach a PartHandler through ParseContext;
 * a handler ends the parse by setting failure. One running count, kept in ReadBytes, bounds the
 * text taken from the shared strings and the sheets together. Rows may already have reached the
 * sink when an error is returned.
 */
#include "CXlsxReader.h"

#include <libxml/parser.h>
#include <tinyxml2.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "CellNumberFormat.h"
#include "SheetText.h"
#include "win32/utf8.h"

namespace sheets {

namespace {

// zip_discard closes the archive without writing anything back and releases its source. unique_ptr
// does not call this on null, so a failed open needs its own clean-up in ReadBytes.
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
            // libzip returns 0 at the end of an entry and a negative number on an error, so a
            // damaged entry is not taken for a short one.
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

// What a streamed part's elements and texts are handed to; a handler that finds the part bad says so.
class PartHandler {
public:
    virtual ~PartHandler() = default;
    // attributes: libxml2's five pointers per attribute (name, prefix, URI, value, value end).
    virtual void Start(const char* name, int count, const xmlChar** attributes) = 0;
    virtual void End(const char* name) = 0;
    // libxml2 may deliver one run of text in several pieces, none of them null-terminated, so
    // handlers append by length.
    virtual void Text(const char* text, int length) = 0;
    // Null while all is well. ParsePart reads this bare pointer after the callback has returned,
    // so it has to point at text that lives on, such as a constant.
    const wchar_t* failure = nullptr;
};

struct ParseContext {
    PartHandler* handler;
    xmlParserCtxtPtr parser;
};

void OnStart(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**,
             int count, int, const xmlChar** attributes) {
    auto* c = static_cast<ParseContext*>(context);
    c->handler->Start(reinterpret_cast<const char*>(name), count, attributes);
    if (c->handler->failure != nullptr)
        xmlStopParser(c->parser);
}

void OnEnd(void* context, const xmlChar* name, const xmlChar*, const xmlChar*) {
    auto* c = static_cast<ParseContext*>(context);
    c->handler->End(reinterpret_cast<const char*>(name));
    if (c->handler->failure != nullptr)
        xmlStopParser(c->parser);
}

void OnText(void* context, const xmlChar* text, int length) {
    auto* c = static_cast<ParseContext*>(context);
    c->handler->Text(reinterpret_cast<const char*>(text), length);
    if (c->handler->failure != nullptr)
        xmlStopParser(c->parser);
}

// Streams one part through libxml2's SAX parser as it is decompressed, to at most kMaxPartBytes.
// False when the part is missing; otherwise the handler's or the parser's failure, if any, in error.
bool ParsePart(zip_t* archive, const std::string& name, PartHandler& handler, bool& present,
               std::wstring& error) {
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    present = file != nullptr;
    if (file == nullptr)
        return false;
    xmlSAXHandler sax;
    // libxml2 skips callbacks that are null, so no document tree is built. The magic number below
    // makes it use the namespace-aware element callbacks.
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &OnStart;
    sax.endElementNs = &OnEnd;
    sax.characters = &OnText;
    sax.cdataBlock = &OnText;
    ParseContext context{&handler, nullptr};
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, &context, nullptr, 0, nullptr);
    bool ok = parser != nullptr;
    if (ok) {
        // The context had to exist first, being the parser's user data. Nothing has been parsed
        // yet, so no callback has met the null pointer.
        context.parser = parser;
        xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    size_t total = 0;
    char buffer[64 * 1024];
    while (ok) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            error = kNotWorkbook;
            ok = false;
            break;
        }
        total += static_cast<size_t>(got);
        if (total > CXlsxReader::kMaxPartBytes) {
            error = kTooLarge;
            ok = false;
            break;
        }
        // The empty read at the end is passed on too, with the terminate flag set, since that is
        // when libxml2 reports a document cut short. A sheet that breaks off in the middle of a
        // row therefore fails instead of passing as a shorter one.
        const int parsed = xmlParseChunk(parser, buffer, static_cast<int>(got), got == 0 ? 1 : 0);
        // Looked at before the parser's own result: a stopped parser is in an error state as well,
        // and that would turn a message such as kTooLarge into kNotWorkbook.
        if (handler.failure != nullptr) {
            error = handler.failure;
            ok = false;
        } else if (parsed != 0 || !parser->wellFormed) {
            error = kNotWorkbook;
            ok = false;
        }
        if (got == 0)
            break;
    }
    if (parser != nullptr)
        xmlFreeParserCtxt(parser);
    zip_fclose(file);
    return ok;
}

bool Is(const char* name, const char* wanted) {
    return std::strcmp(name, wanted) == 0;
}

// The value of an attribute of a start element, or empty.
void AttributeOf(int count, const xmlChar** attributes, const char* wanted, std::string& value) {
    value.clear();
    for (int i = 0; i < count; ++i) {
        // a[0] is the local name, so a prefix plays no part in the match. The value runs from a[3]
        // up to a[4] and is not null-terminated.
        const xmlChar** a = attributes + i * 5;
        if (std::strcmp(reinterpret_cast<const char*>(a[0]), wanted) == 0) {
            value.assign(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
            return;
        }
    }
}

// "BC12" → column 54 (0-based) and row 11; false for anything else.
bool ParseReference(const std::string& ref, size_t& column, size_t& row) {
    size_t c = 0;
    size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        // Letters are digits from 1 to 26. XFD gives 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4
        // = 16384, the highest column accepted. The check inside the loop also stops a long run of
        // letters from overflowing.
        c = c * 26 + static_cast<size_t>(ref[i] - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    // The row may not start with 0, so r is at least 1 and r - 1 below cannot wrap.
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
class SharedStringsHandler : public PartHandler {
public:
    SharedStringsHandler(std::vector<std::wstring>& shared, size_t& held) : m_shared(shared), m_held(held) {}
    void Start(const char* name, int, const xmlChar**) override {
        if (Is(name, "si")) {
            m_item.clear();
            m_inItem = true;
        } else if (Is(name, "rPh")) {
            ++m_phonetic;
        } else if (Is(name, "t")) {
            m_inText = m_inItem && m_phonetic == 0;
        }
    }
    void End(const char* name) override {
        if (Is(name, "si") && m_inItem) {
            // Counts UTF-8 bytes, and one more per item so that a great number of empty strings
            // also reaches the limit.
            m_held += m_item.size() + 1;
            if (m_held > kMaxHeldChars) {
                failure = kTooLarge;
                return;
            }
            // Empty items are stored too, because cells name a string by its position.
            m_shared.push_back(win32::Utf8ToWideText(m_item));
            m_inItem = false;
        } else if (Is(name, "rPh")) {
            m_phonetic = std::max(m_phonetic - 1, 0);
        } else if (Is(name, "t")) {
            m_inText = false;
        }
    }
    void Text(const char* text, int length) override {
        if (m_inText)
            m_item.append(text, static_cast<size_t>(length));
    }

private:
    std::vector<std::wstring>& m_shared;
    size_t& m_held;
    std::string m_item;
    int m_phonetic = 0;
    bool m_inItem = false;
    bool m_inText = false;
};

bool ReadSharedStrings(zip_t* archive, std::vector<std::wstring>& shared, size_t& held, std::wstring& error) {
    SharedStringsHandler handler(shared, held);
    bool present = false;
    // A workbook may do without shared strings, so a missing part counts as success. One that is
    // present but bad keeps the error ParsePart gave.
    return ParsePart(archive, "xl/sharedStrings.xml", handler, present, error) || !present;
}

// What the workbook says about showing numbers: each cell style's number format, and the calendar.
struct NumberStyles {
    std::vector<CellNumberFormat> formats;
    bool date1904 = false;
};

// The cell styles of xl/styles.xml; a workbook without them shows every number as a number.
bool ReadNumberStyles(zip_t* archive, NumberStyles& styles, std::wstring& error) {
    std::string text;
    if (zip_name_locate(archive, "xl/styles.xml", 0) < 0)
        return true;
    if (!ReadSmallPart(archive, "xl/styles.xml", text, error))
        return false;
    tinyxml2::XMLDocument document;
    // Styles that cannot be parsed do not fail the workbook: formats stays empty, and ShownNumber
    // then writes plain numbers.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
        document.RootElement() == nullptr)
        return true;
    std::map<int, std::string> custom;
    if (const tinyxml2::XMLElement* list = document.RootElement()->FirstChildElement("numFmts")) {
        for (const tinyxml2::XMLElement* f = list->FirstChildElement("numFmt"); f != nullptr;
             f = f->NextSiblingElement("numFmt")) {
            if (f->Attribute("formatCode") != nullptr)
                custom[f->IntAttribute("numFmtId", -1)] = f->Attribute("formatCode");
        }
    }
    if (const tinyxml2::XMLElement* list = document.RootElement()->FirstChildElement("cellXfs")) {
        for (const tinyxml2::XMLElement* xf = list->FirstChildElement("xf"); xf != nullptr;
             xf = xf->NextSiblingElement("xf")) {
            const int id = xf->IntAttribute("numFmtId", 0);
            const auto code = custom.find(id);
            // A code defined in the workbook wins over the built-in one with the same id. An id
            // known to neither still adds an entry, because a cell's s attribute is an index into
            // this list.
            styles.formats.push_back(code != custom.end() ? CellNumberFormat(code->second)
                                                          : CellNumberFormat::BuiltIn(id));
        }
    }
    return true;
}

// Turns one sheet's elements into calls on the sink: Fields for the first row, Record for each
// later one, and at the end Widen if a record was wider than the first row. The counters are not
// reset between sheets, so an object serves for one Read.
class SheetReader : public PartHandler {
public:
    SheetReader(const std::vector<std::wstring>& shared, const NumberStyles& styles, size_t& held,
                SheetSink& sink)
        : m_shared(shared), m_styles(styles), m_held(held), m_sink(sink) {}

    bool Read(zip_t* archive, const std::string& part, const std::wstring& name, std::wstring& error) {
        m_name = name;
        bool present = false;
        // ParsePart leaves error unset for a missing part. Here the workbook has named the part,
        // so its absence is a failure.
        if (!ParsePart(archive, part, *this, present, error)) {
            if (!present)
                error = kNotWorkbook;
            return false;
        }
        if (m_inRow && !EndRow(error))
            return false;
        if (!m_headerGiven) {
            std::vector<std::wstring> none;
            m_sink.Fields(m_name, none);
        } else if (m_columns > m_fieldCount) {
            // The width is known only now, after the rows have gone to the sink. With 2 fields and
            // a longest record of 4 cells, the first two names stay and the two added empty ones
            // go through NameEmptyFields.
            std::vector<std::wstring> fields = m_header;
            fields.resize(m_columns);
            NameEmptyFields(fields);
            m_sink.Widen(fields);
        }
        return true;
    }

    void Start(const char* name, int count, const xmlChar** attributes) override {
        std::wstring error;
        if (Is(name, "row")) {
            // AttributeOf empties its target when the attribute is missing, so nothing carries
            // over from the row or cell before.
            AttributeOf(count, attributes, "r", m_ref);
            if (!BeginRow(error))
                failure = Failure(error);
        } else if (Is(name, "c") && m_inRow) {
            AttributeOf(count, attributes, "r", m_ref);
            AttributeOf(count, attributes, "t", m_type);
            AttributeOf(count, attributes, "s", m_style);
            if (!BeginCell(error))
                failure = Failure(error);
        } else if (m_inCell && (Is(name, "v") || (Is(name, "t") && m_inInline && m_phonetic == 0))) {
            // Text counts only inside <v> or an inline <t>, which keeps formulas in <f> and the
            // white space between elements out of the cell.
            m_collect = true;
        } else if (m_inCell && Is(name, "is")) {
            m_inInline = true;
        } else if (m_inCell && Is(name, "rPh")) {
            ++m_phonetic;
        }
    }

    void End(const char* name) override {
        std::wstring error;
        if (Is(name, "row")) {
            if (m_inRow && !EndRow(error))
                failure = Failure(error);
        } else if (Is(name, "c")) {
            if (m_inCell && !EndCell(error))
                failure = Failure(error);
        } else if (Is(name, "v") || Is(name, "t")) {
            m_collect = false;
        } else if (Is(name, "is")) {
            m_inInline = false;
        } else if (Is(name, "rPh")) {
            // An <rPh> outside a cell is not counted when it starts but does reach this line,
            // hence the floor of 0.
            m_phonetic = std::max(m_phonetic - 1, 0);
        }
    }

    void Text(const char* text, int length) override {
        if (!m_collect)
            return;
        m_value.append(text, static_cast<size_t>(length));
        // A coarse stop while the text streams in: m_value is UTF-8, at most four bytes a
        // character. EndCell checks the exact length after conversion.
        if (m_value.size() > kMaxCellChars * 4)
            failure = kCellTooLong;
    }

private:
    static constexpr const wchar_t* kCellTooLong = L"A cell holds more than 32767 characters";
    static constexpr const wchar_t* kTooManyRows = L"The sheet has more than 65536 rows";
    static constexpr const wchar_t* kTooManyColumns = L"The sheet has more than 256 columns";

    // The failures as texts that outlive the call.
    static const wchar_t* Failure(const std::wstring& error) {
        // Matches by wording and returns the constant itself, since error is a local string of the
        // callback. Any other text comes out as kNotWorkbook, so a new message has to be added to
        // this list.
        for (const wchar_t* known : {kCellTooLong, kTooManyRows, kTooManyColumns, kTooLarge})
            if (error == known)
                return known;
        return kNotWorkbook;
    }

    bool BeginRow(std::wstring& error) {
        if (m_inRow && !EndRow(error))
            return false;
        size_t r = m_nextRow;
        if (!m_ref.empty()) {
            const long value = std::strtol(m_ref.c_str(), nullptr, 10);
            // Row numbers have to rise. With m_nextRow at 2, "3" is the next row, "5" leaves two
            // out, and "2" is a repeat and fails.
            if (value < 1 || static_cast<size_t>(value) < m_nextRow + 1) {
                error = kNotWorkbook;
                return false;
            }
            r = static_cast<size_t>(value) - 1;
        }
        // Checked before the loop below, so a huge row number cannot cause that many empty
        // records.
        if (r >= kMaxRows) {
            error = kTooManyRows;
            return false;
        }
        // Rows the sheet leaves out are empty records.
        while (m_nextRow < r) {
            // If the first row present is number 3, the first pass gives an empty header and the
            // second an empty record, and row 3 itself then becomes a record.
            std::vector<std::wstring> none;
            Emit(none);
        }
        m_inRow = true;
        m_row = r;
        m_cells.clear();
        m_nextColumn = 0;
        return true;
    }

    bool BeginCell(std::wstring& error) {
        size_t c = m_nextColumn;
        size_t cellRow = m_row;
        // A reference has to name the current row and a column not yet passed, so repeated cells
        // and cells out of order fail. A cell without one takes the next column.
        if (!m_ref.empty() && (!ParseReference(m_ref, c, cellRow) || cellRow != m_row || c < m_nextColumn)) {
            error = kNotWorkbook;
            return false;
        }
        if (c >= kMaxColumns) {
            error = kTooManyColumns;
            return false;
        }
        m_column = c;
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
        // The count runs on over all sheets and is not lowered when a row is handed on, so it
        // limits the text read in total, not what is in memory at one moment.
        m_held += text.size() + 1;
        if (m_held > kMaxHeldChars) {
            error = kTooLarge;
            return false;
        }
        // Columns left out become empty texts: after A1, a cell D1 grows the row from 1 to 4.
        // BeginCell lets columns only rise, so this never cuts cells off.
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
            // The first row keeps its trailing empty cells as fields, unlike a record. Its width
            // is what Read later compares with m_columns.
            m_fieldCount = cells.size();
            NameEmptyFields(cells);
            m_header = cells;
            m_headerGiven = true;
            m_sink.Fields(m_name, cells);
        } else {
            // Trailing empty cells are dropped, so that blank cells which merely carry a style do
            // not widen the table. A wholly empty row stays a record with no cells.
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
            // An index that is not a whole number or lies past the table gives an empty cell, not
            // an error.
            return !m_value.empty() && *end == '\0' && index < m_shared.size() ? m_shared[index]
                                                                               : std::wstring();
        }
        if (m_type == "b")
            return m_value.empty() ? std::wstring() : m_value == "1" ? L"TRUE" : L"FALSE";
        if ((m_type.empty() || m_type == "n") && !m_value.empty()) {
            char* end = nullptr;
            const double number = std::strtod(m_value.c_str(), &end);
            if (*end == '\0')
                return ShownNumber(number);
        }
        // Formula strings, errors and dates written as text stand as they are.
        return win32::Utf8ToWideText(m_value);
    }

    // A number in a date or time format reads as the sheet shows it, not as its serial.
    std::wstring ShownNumber(double number) const {
        char* end = nullptr;
        const unsigned long style = std::strtoul(m_style.c_str(), &end, 10);
        if (!m_style.empty() && *end == '\0' && style < m_styles.formats.size() &&
            m_styles.formats[style].IsDateTime()) {
            std::wstring shown = m_styles.formats[style].Render(number, m_styles.date1904);
            // Render gives an empty text for a serial outside the calendar, and the cell then
            // shows the plain number.
            if (!shown.empty())
                return shown;
        }
        return NumberText(number);
    }

    const std::vector<std::wstring>& m_shared;
    const NumberStyles& m_styles;
    size_t& m_held;
    SheetSink& m_sink;
    std::wstring m_name;
    std::vector<std::wstring> m_header;
    std::vector<std::wstring> m_cells;
    std::string m_ref;
    std::string m_type;
    std::string m_style;
    std::string m_value;
    // The 0-based row Emit gives next. While it is 0, the header is still to come.
    size_t m_nextRow = 0;
    size_t m_row = 0;
    size_t m_nextColumn = 0;
    size_t m_column = 0;
    // The widest record so far, without trailing empty cells; the header is not counted.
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
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml". A target with a leading slash
    // counts from the archive's root and just loses the slash.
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
    // The 0 leaves bytes with the caller. libzip reads from them without a copy, so they have to
    // outlive archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
    if (source == nullptr) {
        zip_error_fini(&zipError);
        error = kNotWorkbook;
        return false;
    }
    ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY, &zipError));
    zip_error_fini(&zipError);
    if (!archive) {
        // A successful open takes over the source; after a failed one it is still ours to free.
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
    // text can be used again because tinyxml2 has made its own copy. The workbook document has to
    // stay, as the sheet list below points into it.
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
    NumberStyles styles;
    if (!ReadNumberStyles(archive.get(), styles, error))
        return false;
    if (const tinyxml2::XMLElement* properties = workbook.RootElement()->FirstChildElement("workbookPr")) {
        const char* flag = properties->Attribute("date1904");
        styles.date1904 = flag != nullptr && (std::strcmp(flag, "1") == 0 || std::strcmp(flag, "true") == 0);
    }
    const tinyxml2::XMLElement* list = workbook.RootElement()->FirstChildElement("sheets");
    size_t index = 0;
    for (const tinyxml2::XMLElement* s = list ? list->FirstChildElement("sheet") : nullptr;
         s != nullptr && !sink.Done(); s = s->NextSiblingElement("sheet"), ++index) {
        const char* id = s->Attribute("r:id");
        auto target = id != nullptr ? targets.find(id) : targets.end();
        // This comes before Wants, so a sheet without a target fails the workbook even if the sink
        // would have passed it over.
        if (target == targets.end()) {
            error = kNotWorkbook;
            return false;
        }
        const char* name = s->Attribute("name");
        const std::wstring sheetName =
            name != nullptr ? win32::Utf8ToWideText(name, std::strlen(name)) : std::wstring();
        // continue still runs ++index, so index is the sheet's place in the workbook with skipped
        // sheets counted.
        if (!sink.Wants(sheetName, index))
            continue;
        if (!SheetReader(shared, styles, held, sink).Read(archive.get(), target->second, sheetName, error))
            return false;
    }
    return true;
}

}  // namespace sheets
