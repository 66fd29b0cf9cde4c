// Reads the worksheets of an Office Open workbook: the zip container through libzip (from a snapshot
// of the file taken at once, so a file changed while it is read gives either version or an error).
// The small workbook parts go through tinyxml2; the shared strings and the sheets, which grow with
// the data, are parsed as a stream by libxml2's SAX parser straight out of the decompressor, so no part is
// ever held whole. Every part is decompressed to a bounded size at most, whatever its entry says.
#pragma once

#include <string>
#include <vector>

#include "sheets/SheetSink.h"

namespace sheets {

class CXlsxReader {
public:
    static constexpr size_t kMaxFileBytes = 256u * 1024 * 1024;
    static constexpr size_t kMaxPartBytes = 128u * 1024 * 1024;
    static constexpr size_t kMaxSmallPartBytes = 4u * 1024 * 1024;

    static bool Read(const std::string& path, SheetSink& sink, std::wstring& error);
    static bool ReadBytes(const std::string& bytes, SheetSink& sink, std::wstring& error);
};

}  // namespace sheets
