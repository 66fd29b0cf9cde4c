/*
 * Builds a 97-2003 workbook stream in memory and stores it in an OLE2 container through libgsf.
 * WorkbookStream makes the worksheet bodies first, because writing them fills the SharedStrings
 * that the global section in front of them must contain. It then writes that section with
 * provisional sheet offsets, patches these once its length is known, and appends the bodies. Cells
 * are stored as indexes into the shared strings, numbers included, since a SheetTable holds only
 * text.
 */
#include "CXlsWriter.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <mutex>
#include <unordered_map>

namespace sheets {

namespace {

// A record's data may hold this many bytes; longer data goes on in CONTINUE records.
constexpr size_t kMaxRecordData = 8224;
// Excel's own limit for a sheet name; WorkbookStream cuts longer names to it, counted in UTF-16
// units.
constexpr size_t kMaxSheetNameChars = 31;
// Cell records name their format by this index, so Globals must write at least this many XF
// records plus one.
constexpr uint16_t kCellXf = 15;
// The longest string that fits in a fresh record and one CONTINUE after it.
constexpr size_t kMaxCellUnits = (kMaxRecordData - 3) / 2 + (kMaxRecordData - 1) / 2;

enum RecordType : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kDimensions = 0x0200,
    kLabelSst = 0x00FD,
    kWindow2 = 0x023E,
};

// Collects a record's data in little-endian order: U16(0x0809) appends 09, then 08. Higher bits
// that do not fit are dropped without notice, so callers keep their values in range.
class Bytes {
public:
    void U8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    std::string data;
};

// Writes type, length and data as they are. Nothing is split here, so the caller keeps the body
// within kMaxRecordData.
void Record(std::string& out, uint16_t type, const Bytes& body) {
    Bytes head;
    head.U16(type);
    head.U16(static_cast<unsigned>(body.data.size()));
    out += head.data;
    out += body.data;
}

// Opens a section of the stream: WorkbookStream passes 0x0005 for the globals, Worksheet passes
// 0x0010 for a sheet. Each section is closed by a kEof record.
void Bof(std::string& out, unsigned kind) {
    Bytes b;
    b.U16(0x0600);
    b.U16(kind);
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(0x00000006);
    Record(out, kBof, b);
}

void Globals(std::string& out) {
    Bytes cp;
    cp.U16(1200);  // texts are UTF-16
    Record(out, kCodePage, cp);
    Bytes w1;
    for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
        w1.U16(v);
    Record(out, kWindow1, w1);
    // Index 4 does not exist in a font table, so the first four cover every reference.
    for (int i = 0; i < 4; ++i) {
        Bytes f;
        for (unsigned v : {200u, 0u, 0x7FFFu, 400u, 0u})
            f.U16(v);
        f.U8(0);  // underline
        f.U8(0);  // family
        f.U8(1);  // default character set
        f.U8(0);
        const char name[] = "Arial";
        f.U8(sizeof name - 1);
        f.U8(0);  // 8-bit characters
        f.data.append(name, sizeof name - 1);
        Record(out, kFont, f);
    }
    for (int i = 0; i < 16; ++i) {
        // Records 0 to 14 are style formats and 15 is the one cell format. The loop count and
        // kCellXf have to change together.
        const bool cell = i == kCellXf;
        Bytes x;
        x.U16(0);                       // font
        x.U16(0);                       // number format "General"
        x.U16(cell ? 0x0001 : 0xFFF5);  // locked; style XFs have no parent
        x.U8(0x20);                     // bottom aligned
        x.U8(0);
        x.U8(0);
        x.U8(cell ? 0x00 : 0xF4);
        x.U32(0);
        x.U32(0);
        x.U16(0x20C0);
        Record(out, kXf, x);
    }
    Bytes style;
    style.U16(0x8000);  // built-in style on XF 0
    style.U8(0);        // "Normal"
    style.U8(0xFF);
    Record(out, kStyle, style);
}

// Where wchar_t has 32 bits, a character above 0xFFFF becomes two units: 0x1F600 less 0x10000 is
// 0xF600, which gives 0xD83D and 0xDE00. Where it has 16 bits, the units pass through unchanged.
// Lengths in the file count these units, so texts are converted before they are measured.
std::u16string Utf16(const std::wstring& text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        uint32_t u = static_cast<uint32_t>(c);
        if (u >= 0x10000 && u <= 0x10FFFF) {
            u -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(u > 0x10FFFF ? 0xFFFD : u));
        }
    }
    return out;
}

// The shared string table, split over CONTINUE records the way readers expect: a string's header
// never splits, and characters going on in the next record are preceded by their option byte again.
class SstWriter {
public:
    explicit SstWriter(std::string& out) : m_out(out) {}

    void Write(const std::vector<const std::wstring*>& strings, uint32_t total) {
        m_type = kSst;
        // The first count includes repeats, the second only the different texts that follow.
        m_body.U32(total);
        m_body.U32(static_cast<uint32_t>(strings.size()));
        for (const std::wstring* text : strings) {
            // The five bytes tested below are the three-byte header and one character, so a header
            // is not left alone at the end of a record.
            const std::u16string units = Utf16(*text);
            // A string goes on over one CONTINUE at most: readers of the format take no more.
            if (Room() < 5 || 3 + units.size() * 2 > Room() + kMaxRecordData - 1)
                Flush();
            m_body.U16(static_cast<unsigned>(units.size()));
            // Marks the characters as two bytes wide. No formatting runs or extra data are
            // announced, which keeps the header at three bytes.
            m_body.U8(0x01);
            size_t at = 0;
            while (at < units.size()) {
                // A character is not split either: a single byte left over stays unused and the
                // rest goes on in a new record.
                if (Room() < 2) {
                    Flush();
                    m_body.U8(0x01);
                }
                const size_t count = std::min(units.size() - at, Room() / 2);
                for (size_t i = 0; i < count; ++i)
                    m_body.U16(units[at + i]);
                at += count;
            }
        }
        // Writes what is still in the buffer. With no strings at all this is a table holding just
        // two zero counts.
        Record(m_out, m_type, m_body);
    }

private:
    // The body must not grow beyond kMaxRecordData, or this subtraction would wrap round to a huge
    // value.
    size_t Room() const { return kMaxRecordData - m_body.data.size(); }
    void Flush() {
        Record(m_out, m_type, m_body);
        m_body.data.clear();
        // Only the first record carries the table's own type; each one after a flush is a
        // CONTINUE.
        m_type = kContinue;
    }

    std::string& m_out;
    Bytes m_body;
    uint16_t m_type = kSst;
};

// order points at the keys inside index. An unordered_map leaves its elements in place when it
// grows, so the pointers hold while the map lives and nothing is erased; a copy of this struct
// would still point into the original.
struct SharedStrings {
    std::unordered_map<std::wstring, uint32_t> index;
    std::vector<const std::wstring*> order;
    uint32_t total = 0;

    // Returns the text's position in the table, adding it if new. Adding "a", "b", "a" returns 0,
    // 1, 0 and leaves total at 3 with two entries in order.
    uint32_t Add(const std::wstring& text) {
        ++total;
        auto found = index.emplace(text, static_cast<uint32_t>(order.size()));
        if (found.second)
            order.push_back(&found.first->first);
        return found.first->second;
    }
};

void Worksheet(std::string& out, const SheetTable& sheet, SharedStrings& strings) {
    Bof(out, 0x0010);
    // A record may be wider than the header row, so the widest row sets the sheet's width.
    size_t columns = sheet.fields.size();
    for (const auto& row : sheet.rows)
        columns = std::max(columns, row.size());
    Bytes dim;
    dim.U32(0);
    // The end row is one past the last: three records fill rows 1 to 3 below the field names,
    // which gives 4.
    dim.U32(static_cast<uint32_t>(sheet.rows.size() + 1));
    dim.U16(0);
    dim.U16(static_cast<unsigned>(columns));
    dim.U16(0);
    Record(out, kDimensions, dim);
    auto cells = [&](const std::vector<std::wstring>& row, size_t r) {
        for (size_t c = 0; c < row.size(); ++c) {
            // An empty cell gets no record, which also keeps empty texts out of the string table.
            if (row[c].empty())
                continue;
            Bytes label;
            // Two bytes are enough for kMaxRows, whose last row index is 65535.
            label.U16(static_cast<unsigned>(r));
            label.U16(static_cast<unsigned>(c));
            label.U16(kCellXf);
            label.U32(strings.Add(row[c]));
            Record(out, kLabelSst, label);
        }
    };
    cells(sheet.fields, 0);
    for (size_t r = 0; r < sheet.rows.size(); ++r)
        cells(sheet.rows[r], r + 1);
    Bytes w2;
    for (unsigned v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u})
        w2.U16(v);
    Record(out, kWindow2, w2);
    Record(out, kEof, Bytes());
}

}  // namespace

std::string CXlsWriter::WorkbookStream(const std::vector<SheetTable>& sheets) {
    SharedStrings strings;
    std::vector<std::string> bodies;
    // One SharedStrings serves all sheets, so a text used on two sheets is stored once.
    for (const SheetTable& sheet : sheets) {
        bodies.emplace_back();
        Worksheet(bodies.back(), sheet, strings);
    }
    std::string head;
    Bof(head, 0x0005);
    Globals(head);
    std::vector<size_t> positions;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Skips the record's own type and length, four bytes, to reach the offset field that is
        // patched later.
        positions.push_back(head.size() + 4);
        Bytes bound;
        bound.U32(0);  // patched below, once the globals' length is known
        bound.U16(0);
        std::u16string name =
            Utf16(sheets[i].name.empty() ? L"Sheet" + std::to_wstring(i + 1) : sheets[i].name);
        if (name.size() > kMaxSheetNameChars)
            name.resize(kMaxSheetNameChars);
        bound.U8(static_cast<unsigned>(name.size()));
        bound.U8(0x01);
        for (char16_t u : name)
            bound.U16(u);
        Record(head, kBoundSheet, bound);
    }
    SstWriter(head).Write(strings.order, strings.total);
    Record(head, kEof, Bytes());
    // Patching replaces bytes without changing the length, so these offsets stay right. With a
    // head of 1000 bytes and bodies of 200 and 300, the sheets start at 1000 and 1200. The bodies
    // must then be appended in this same order.
    size_t at = head.size();
    for (size_t i = 0; i < sheets.size(); ++i) {
        const uint32_t offset = static_cast<uint32_t>(at);
        for (int b = 0; b < 4; ++b)
            head[positions[i] + b] = static_cast<char>((offset >> (8 * b)) & 0xFF);
        at += bodies[i].size();
    }
    for (const std::string& body : bodies)
        head += body;
    return head;
}

bool CXlsWriter::Write(const std::string& path, const std::vector<SheetTable>& sheets, std::wstring& error) {
    for (const SheetTable& sheet : sheets) {
        for (const auto& row : sheet.rows) {
            for (const std::wstring& cell : row) {
                // Measured in UTF-16 units, where a character above 0xFFFF counts twice. The limit
                // is 4110 units in a fresh record plus 4111 in its CONTINUE, 8221 in all; a longer
                // text would need a second CONTINUE, which CXlsGuard refuses on reading.
                if (Utf16(cell).size() > kMaxCellUnits) {
                    error =
                        L"A cell of a 97-2003 workbook holds at most 8221 characters; save as .xlsx for "
                        L"longer cells";
                    return false;
                }
            }
        }
    }
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    // Built in full before the output file is created.
    const std::string stream = WorkbookStream(sheets);
    GError* failure = nullptr;
    GsfOutput* file = gsf_output_stdio_new(path.c_str(), &failure);
    if (file == nullptr) {
        if (failure != nullptr)
            g_error_free(failure);
        error = L"Error writing file\n";
        return false;
    }
    GsfOutfile* ole = gsf_outfile_msole_new(file);
    bool ok = ole != nullptr;
    if (ok) {
        GsfOutput* workbook = gsf_outfile_new_child(ole, "Workbook", FALSE);
        ok = workbook != nullptr &&
             gsf_output_write(workbook, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
        if (workbook != nullptr) {
            // The close call stands before ok so that it runs even after a failed write. The
            // stream is closed before its container, and the container before the file.
            ok = gsf_output_close(workbook) && ok;
            g_object_unref(workbook);
        }
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    // Closing the container may already have closed the file, so it is closed here only if still
    // open. After a failure the unfinished file stays on disk for the caller to remove, as
    // WriteWorkbook does.
    if (!gsf_output_is_closed(file))
        ok = gsf_output_close(file) && ok;
    g_object_unref(file);
    if (!ok)
        error = L"Error writing file\n";
    return ok;
}

}  // namespace sheets
