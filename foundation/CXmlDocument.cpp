/*
 * Loads an XML file of varying encoding into a tinyxml2 document and finds single elements by a
 * small subset of XPath. Load reads the bytes, determines their encoding from a byte-order mark,
 * the first characters or the declaration, converts them to UTF-8 and parses the result.
 * SelectSingleNode works on the document of the last successful parse and hands out nodes together
 * with a share in it.
 */
#include "foundation/CXmlDocument.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/TextConvert.h"
#include "foundation/TextSplit.h"

#include <windows.h>

namespace {

// Searches depth first in document order, so a match deep inside the first child comes before one
// in the second child. The start node itself is not tested; null means no match.
tinyxml2::XMLElement* FindDescendant(tinyxml2::XMLNode* node, const std::string& name) {
    for (tinyxml2::XMLElement* child = node->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (name == child->Value()) {
            return child;
        }
        if (tinyxml2::XMLElement* found = FindDescendant(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Configuration files are small; anything far larger is no file of ours.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;
constexpr UINT kGbkCodePage = 936;
constexpr UINT kBig5CodePage = 950;
constexpr UINT kGb18030CodePage = 54936;
// DecodeCodePage compares against this value and widens the bytes itself, without a system
// conversion.
constexpr UINT kLatin1 = 28591;  // handled here: every byte is its own code point

enum class Form { Utf8, Utf16Le, Utf16Be, CodePage, Unknown };

struct Encoding {
    Form form;
    UINT codePage;
};

// Declared encoding names, compared without letter case.
const struct {
    const char* name;
    Encoding encoding;
} kDeclaredEncodings[] = {
    {"utf-8", {Form::Utf8, 0}},
    {"utf8", {Form::Utf8, 0}},
    {"us-ascii", {Form::Utf8, 0}},
    {"ascii", {Form::Utf8, 0}},
    {"gbk", {Form::CodePage, kGbkCodePage}},
    {"gb2312", {Form::CodePage, kGbkCodePage}},
    {"gb_2312-80", {Form::CodePage, kGbkCodePage}},
    {"cp936", {Form::CodePage, kGbkCodePage}},
    {"windows-936", {Form::CodePage, kGbkCodePage}},
    {"x-gbk", {Form::CodePage, kGbkCodePage}},
    {"gb18030", {Form::CodePage, kGb18030CodePage}},
    {"big5", {Form::CodePage, kBig5CodePage}},
    {"big-5", {Form::CodePage, kBig5CodePage}},
    {"cp950", {Form::CodePage, kBig5CodePage}},
    {"x-big5", {Form::CodePage, kBig5CodePage}},
    {"iso-8859-1", {Form::CodePage, kLatin1}},
    {"latin1", {Form::CodePage, kLatin1}},
};

bool ReadWholeFile(const std::string& file, std::string& bytes) {
    struct stat info;
    // Directories and other non-regular files are refused along with oversized ones, before
    // anything is allocated.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes) {
        return false;
    }
    FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t read = bytes.empty() ? 0 : std::fread(&bytes[0], 1, bytes.size(), stream);
    std::fclose(stream);
    // A short read trims the buffer to the bytes that arrived. An empty file counts as read and
    // fails later in the parser.
    bytes.resize(read);
    return true;
}

std::string LowerAscii(std::string text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return text;
}

// The encoding named in the declaration of an 8-bit file; UTF-8 when it names none.
Encoding DeclaredEncoding(const std::string& bytes) {
    if (bytes.compare(0, 5, "<?xml") != 0) {
        return {Form::Utf8, 0};
    }
    // Searching only up to "?>" keeps the word "encoding" in the document's body from being taken
    // for the declaration's.
    const std::string declaration = bytes.substr(0, bytes.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string::npos) {
        return {Form::Utf8, 0};
    }
    // Skips the 8 letters of "encoding", then blanks, up to the equals sign. A declaration that
    // names an encoding in broken syntax gives Unknown, which makes the load fail instead of
    // guessing.
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string::npos || declaration[at] != '=') {
        return {Form::Unknown, 0};
    }
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || (declaration[at] != '"' && declaration[at] != '\'')) {
        return {Form::Unknown, 0};
    }
    // The closing quote must be the same character as the opening one. From encoding="GB2312" the
    // name becomes "gb2312", which the table maps to code page 936.
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string::npos) {
        return {Form::Unknown, 0};
    }
    const std::string name = LowerAscii(declaration.substr(at + 1, end - at - 1));
    for (const auto& entry : kDeclaredEncodings) {
        if (name == entry.name) {
            return entry.encoding;
        }
    }
    return {Form::Unknown, 0};
}

// The byte-order mark, else the first characters of a UTF-16 declaration, else the declaration itself.
Encoding DetectEncoding(const std::string& bytes, size_t& skip) {
    skip = 0;
    // The length is passed explicitly because the UTF-16 patterns contain zero bytes, at which a
    // plain C string would end.
    auto startsWith = [&bytes](const char* prefix, size_t length) {
        return bytes.size() >= length && bytes.compare(0, length, prefix, length) == 0;
    };
    // A byte-order mark wins over whatever the declaration says. Only these three cases set skip;
    // the mark must not reach the converted text.
    if (startsWith("\xEF\xBB\xBF", 3)) {
        skip = 3;
        return {Form::Utf8, 0};
    }
    if (startsWith("\xFF\xFE", 2)) {
        skip = 2;
        return {Form::Utf16Le, 0};
    }
    if (startsWith("\xFE\xFF", 2)) {
        skip = 2;
        return {Form::Utf16Be, 0};
    }
    // Without a mark, "<?" with a zero byte after each character means little-endian, and with the
    // zero byte in front big-endian.
    if (startsWith("<\0?\0", 4)) {
        return {Form::Utf16Le, 0};
    }
    if (startsWith("\0<\0?", 4)) {
        return {Form::Utf16Be, 0};
    }
    return DeclaredEncoding(bytes);
}

std::wstring DecodeCodePage(const std::string& bytes, UINT codePage) {
    std::wstring wide;
    if (codePage == kLatin1) {
        for (char ch : bytes) {
            // The step through unsigned char matters where char is signed: byte 0xE9 must become
            // 0x00E9, not a sign-extended value.
            wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(ch)));
        }
        return wide;
    }
    const int length = static_cast<int>(bytes.size());
    // The first call only measures and the second fills the buffer. A failed conversion leaves the
    // text empty, which the parser then rejects.
    const int count = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (count > 0) {
        wide.resize(static_cast<size_t>(count));
        MultiByteToWideChar(codePage, 0, bytes.data(), length, &wide[0], count);
    }
    return wide;
}

std::string EncodeUtf8(const std::wstring& wide) {
    std::string text;
    const int length = static_cast<int>(wide.size());
    // The Windows call treats a length of zero as an error, so empty text is answered here without
    // calling it.
    const int count =
        length > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr) : 0;
    if (count > 0) {
        text.resize(static_cast<size_t>(count));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, &text[0], count, nullptr, nullptr);
    }
    return text;
}

// The file's text in UTF-8, the form the parser reads; false for an encoding this program cannot read.
bool TextAsUtf8(const std::string& bytes, std::string& text) {
    size_t skip = 0;
    const Encoding encoding = DetectEncoding(bytes, skip);
    switch (encoding.form) {
        case Form::Utf8:
            text = bytes.substr(skip);
            return true;
        case Form::Utf16Le:
        case Form::Utf16Be:
            text = EncodeUtf8(Utf16BytesToWide(bytes, skip, encoding.form == Form::Utf16Be));
            return true;
        case Form::CodePage:
            // skip plays no part here, since a code page is found only when the file has no
            // byte-order mark.
            text = EncodeUtf8(DecodeCodePage(bytes, encoding.codePage));
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CXmlDocument::Load(const wchar_t* path) {
    std::string file;
    if (!path || !*path || !WideToUtf8(path, file)) {
        return false;
    }
    // Backslashes become slashes because the path goes to stat and fopen, not to a Windows file
    // call.
    for (char& ch : file) {
        if (ch == '\\') {
            ch = '/';
        }
    }
    struct stat info;
    // A missing file is reported before Release, so the current document is not touched. Failures
    // after that point come once Release has run.
    if (stat(file.c_str(), &info) != 0) {
        return false;
    }
    Release();
    // The parser reads UTF-8 only: the text is converted from the file's own encoding first.
    std::string bytes;
    std::string text;
    if (!ReadWholeFile(file, bytes) || !TextAsUtf8(bytes, text)) {
        return false;
    }
    // The new document is built aside and moves into m_document only after a successful parse.
    auto document = std::make_shared<tinyxml2::XMLDocument>();
    bool loaded = document->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    if (loaded) {
        m_document = std::move(document);
    }
    return loaded;
}

// Understands "//name", the first such element at any depth, and "/a/b", a walk from the root;
// other forms find nothing. A null path or absent document returns before out is touched, while a
// failed search attaches a null node to it.
bool CXmlDocument::SelectSingleNode(const wchar_t* xpath, CXmlNode& out) const {
    std::string path;
    if (!xpath || !m_document || !WideToUtf8(xpath, path)) {
        return false;
    }
    tinyxml2::XMLNode* node = nullptr;
    if (path.compare(0, 2, "//") == 0) {
        node = path.size() > 2 ? FindDescendant(m_document.get(), path.substr(2)) : nullptr;
    } else if (!path.empty() && path[0] == '/') {
        std::vector<std::string> steps;
        SplitStringA(path.substr(1), "/", steps, true);
        node = steps.empty() ? nullptr : m_document.get();
        for (const std::string& step : steps) {
            // Takes the first child of that name and does not go back: "/a/b" fails if the first a
            // has no b, even when a second one does. An empty step also ends the search.
            node = step.empty() ? nullptr : node->FirstChildElement(step.c_str());
            if (!node) {
                break;
            }
        }
    }
    // The shared document goes along with the node because tinyxml2 nodes live only as long as
    // their document.
    out.Attach(m_document, node);
    return node != nullptr;
}
