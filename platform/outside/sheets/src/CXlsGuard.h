// What libfreexl cannot read safely is refused before it reads it: a shared-string text that goes on
// over more than one CONTINUE record (which it reads wrongly, and at worst past its buffer). The
// workbook stream comes out of the OLE2 file through libgsf; only the records' lengths and the shared
// string table's text headers are looked at.
#pragma once

#include <string>

namespace sheets {

class CXlsGuard {
public:
    static constexpr size_t kMaxStreamBytes = 256u * 1024 * 1024;

    // True when the file's workbook stream holds nothing the reader mishandles; false with the reason.
    // A file whose stream cannot be found is left to the reader to judge.
    static bool CheckFile(const std::string& path, std::wstring& error);
    static bool CheckStream(const std::string& stream, std::wstring& error);
};

}  // namespace sheets
