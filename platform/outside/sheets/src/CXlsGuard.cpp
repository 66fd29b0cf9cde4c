/*
 * Walks the shared string table of a 97-2003 workbook without decoding its texts, to refuse the
 * layouts that must not reach the reader. CheckFile pulls the workbook stream out of the OLE2
 * container into memory and hands it to CheckStream. CheckStream first notes where the table's
 * records lie, then steps through the strings with a Segments cursor that hides the record ends.
 * What cannot be opened, found or followed to its end counts as passed, because CXlsReader opens
 * the file next and reports such errors itself.
 */
#include "CXlsGuard.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <mutex>
#include <vector>

namespace sheets {

namespace {

constexpr unsigned kSst = 0x00FC;
constexpr unsigned kContinue = 0x003C;
const wchar_t* const kTooLong = L"The workbook has a cell whose text is too long to be read";

// Little-endian and without a bounds check: the caller makes sure that at + 1 lies inside the
// string.
unsigned U16(const std::string& s, size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

uint32_t U32(const std::string& s, size_t at) {
    return U16(s, at) | (static_cast<uint32_t>(U16(s, at + 2)) << 16);
}

// The data of the shared string table and its CONTINUE records, as (start, end) in the stream.
class Segments {
public:
    Segments(const std::string& stream, std::vector<std::pair<size_t, size_t>> parts)
        : m_stream(stream), m_parts(std::move(parts)) {
        // m_at is a position in the whole stream, not within the record.
        m_at = m_parts.empty() ? 0 : m_parts[0].first;
    }
    bool AtEnd() const { return m_part >= m_parts.size(); }
    size_t Available() const { return AtEnd() ? 0 : m_parts[m_part].second - m_at; }
    // Moves to the next record's data; false past the last.
    bool Next() {
        if (++m_part >= m_parts.size())
            return false;
        m_at = m_parts[m_part].first;
        return true;
    }
    unsigned Byte() { return static_cast<unsigned char>(m_stream[m_at++]); }
    // Skips bytes that may go on over record ends; false when the table ends first.
    bool Skip(size_t bytes) {
        while (bytes > 0) {
            // Skipped data simply resumes at the next record's first byte; only characters have an
            // option byte there, and CheckStream handles that itself.
            if (Available() == 0 && !Next())
                return false;
            const size_t take = std::min(bytes, Available());
            m_at += take;
            bytes -= take;
        }
        return true;
    }
    bool Read(size_t bytes, uint32_t& value) {
        value = 0;
        for (size_t i = 0; i < bytes; ++i) {
            if (Available() == 0 && !Next())
                return false;
            // Lowest byte first, also across a record end: 0x34 closing one record and 0x12
            // opening the next give 0x1234.
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return true;
    }

private:
    const std::string& m_stream;
    std::vector<std::pair<size_t, size_t>> m_parts;
    size_t m_part = 0;
    size_t m_at = 0;
};

}  // namespace

bool CXlsGuard::CheckStream(const std::string& stream, std::wstring& error) {
    std::vector<std::pair<size_t, size_t>> parts;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const unsigned type = U16(stream, at);
        const size_t length = U16(stream, at + 2);
        // A record that claims more than the stream holds ends the walk; the records noted so far
        // are still checked.
        if (at + 4 + length > stream.size())
            break;
        // Only the first string table counts, and a CONTINUE belongs to it only if it starts
        // exactly where the last noted record ended. CONTINUE records that follow other record
        // types are passed over.
        if (type == kSst && parts.empty())
            parts.emplace_back(at + 4, at + 4 + length);
        else if (type == kContinue && !parts.empty() && parts.back().second == at)
            parts.emplace_back(at + 4, at + 4 + length);
        at += 4 + length;
    }
    if (parts.empty() || parts[0].second - parts[0].first < 8)
        return true;
    // The table opens with two four-byte counts; the second is the number of strings stored, which
    // is the one to loop over.
    const uint32_t unique = U32(stream, parts[0].first + 4);
    parts[0].first += 8;
    Segments table(stream, parts);
    for (uint32_t i = 0; i < unique; ++i) {
        if (table.Available() == 0 && !table.Next())
            return true;
        uint32_t chars = 0;
        uint32_t options = 0;
        uint32_t runs = 0;
        uint32_t extra = 0;
        if (!table.Read(2, chars) || !table.Read(1, options))
            return true;
        // The optional counts come before the characters, but the data they measure comes after
        // them: four bytes for each formatting run, then the extra block.
        if ((options & 0x08) && !table.Read(2, runs))
            return true;
        if ((options & 0x04) && !table.Read(4, extra))
            return true;
        bool wide = (options & 0x01) != 0;
        int crossings = 0;
        while (chars > 0) {
            if (table.Available() == 0) {
                if (!table.Next())
                    return true;
                // Characters going on in the next record start with their option byte again.
                wide = (table.Byte() & 0x01) != 0;
                // Counted only while characters remain, so a text that ends exactly at a record
                // end has not crossed it. With full records of 8224 bytes, a text of 9000 two-byte
                // characters at a record's start places 4110 there and 4111 in the next; the other
                // 779 need a second crossing, and the file is refused.
                if (++crossings > 1) {
                    error = kTooLong;
                    return false;
                }
                continue;
            }
            const size_t unit = wide ? 2 : 1;
            const size_t take = std::min<size_t>(chars, table.Available() / unit);
            // One byte is left but a character needs two. Without this exit neither chars nor the
            // position would change and the loop would not end.
            if (take == 0) {
                error = L"The file is not a readable Excel workbook";
                return false;
            }
            table.Skip(take * unit);
            chars -= static_cast<uint32_t>(take);
        }
        if (!table.Skip(static_cast<size_t>(runs) * 4) || !table.Skip(extra))
            return true;
    }
    return true;
}

bool CXlsGuard::CheckFile(const std::string& path, std::wstring& error) {
    static std::once_flag once;
    // libgsf must be initialised before its first use; call_once keeps that to a single run when
    // several threads read at once.
    std::call_once(once, [] { gsf_init(); });
    GError* failure = nullptr;
    GsfInput* file = gsf_input_stdio_new(path.c_str(), &failure);
    if (failure != nullptr)
        g_error_free(failure);
    if (file == nullptr)
        return true;
    GsfInfile* ole = gsf_infile_msole_new(file, nullptr);
    // The container keeps its own hold on the input, so this reference is given up whether or not
    // it opened.
    g_object_unref(file);
    if (ole == nullptr)
        return true;
    // The 97-2003 format names its stream "Workbook"; "Book" is the name older Excel versions
    // used.
    GsfInput* workbook = gsf_infile_child_by_name(ole, "Workbook");
    if (workbook == nullptr)
        workbook = gsf_infile_child_by_name(ole, "Book");
    bool ok = true;
    if (workbook != nullptr) {
        const gsf_off_t size = gsf_input_size(workbook);
        // The size is tested before the buffer is allocated, as the whole stream is held in
        // memory. If the read then fails, ok stays true.
        if (size > 0 && static_cast<uint64_t>(size) <= kMaxStreamBytes) {
            std::string stream(static_cast<size_t>(size), '\0');
            if (gsf_input_read(workbook, static_cast<size_t>(size),
                               reinterpret_cast<guint8*>(stream.data())) != nullptr)
                ok = CheckStream(stream, error);
        } else if (size > 0) {
            error = L"The workbook is too large";
            ok = false;
        }
        g_object_unref(workbook);
    }
    g_object_unref(ole);
    return ok;
}

}  // namespace sheets
