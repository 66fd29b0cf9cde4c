/*
 * Turns mapped stock rows into the bytes of the upload file and reads such bytes back. Build
 * writes the field line and then the rows, passing the values through AppendValue, whose escapes
 * Parse undoes; a change to the escapes has to be made in both. The work is done on UTF-8 bytes,
 * where a byte of a multi-byte character cannot be mistaken for a backslash, brace or line break.
 */
#include "trade/upload/CStoreUploadFile.h"

#include <cstring>

#include "win32/utf8.h"

void CStoreUploadFile::AppendValue(std::string& out, const std::wstring& value) {
    const std::string text = win32::WideToUtf8Text(value);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (text.compare(i, 3, kSeparator) == 0) {
            // Just the brace is escaped; "$" and "}" follow as ordinary characters, so "{$}" is
            // written as "\{$}".
            out += "\\{";
        } else {
            out += c;
        }
    }
    out += kSeparator;
}

std::string CStoreUploadFile::Build(const std::vector<int>& fields,
                                    const std::vector<std::vector<std::wstring>>& rows) {
    // Fields 0 and 3 with the row "AB", "5" give "0{$}3{$}\r\nAB{$}5{$}\r\n". An empty value still
    // writes its separator, which keeps later values in their columns.
    std::string out;
    for (int field : fields)
        out += std::to_string(field) + kSeparator;
    out += "\r\n";
    for (const auto& row : rows) {
        for (const std::wstring& value : row)
            AppendValue(out, value);
        out += "\r\n";
    }
    return out;
}

bool CStoreUploadFile::Parse(const std::string& bytes, std::vector<std::vector<std::wstring>>& lines) {
    lines.clear();
    std::vector<std::wstring> line;
    std::string value;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\') {
            if (i + 1 >= bytes.size())
                return false;
            const char next = bytes[++i];
            // Any escaped character other than r and n stands for itself, which covers the
            // backslash and the brace.
            value += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else if (bytes.compare(i, 3, kSeparator) == 0) {
            line.push_back(win32::Utf8ToWideText(value));
            value.clear();
            i += 2;
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // Text before a line end that no separator has closed makes the file malformed. The
            // lines read so far stay in the output.
            if (!value.empty())
                return false;
            lines.push_back(std::move(line));
            line.clear();
            ++i;
        } else {
            value += c;
        }
    }
    // False when the bytes stop inside a value or before the last "\r\n", as in a file cut short.
    return value.empty() && line.empty();
}
