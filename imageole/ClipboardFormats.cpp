/*
 * Converts chat content to and from clipboard byte blocks, with stateless functions over strings
 * and byte vectors. On a copy, EscapeHtml prepares text for the fragment that BuildHtmlFormat
 * wraps, PackDib writes pixels and DropFilesBlock writes a path. On a paste, ExtractHtmlFragment
 * cuts out the bytes the header points at, and HtmlFragmentToMarkup, given them as wide text,
 * walks the tags once and then decodes entities. UnpackDib checks the sizes its header claims
 * against the block before it reads pixels. Binary numbers are read and written byte by byte, low
 * byte first, so alignment does not matter.
 */
#include "imageole/ClipboardFormats.h"
#include "win32/utf8.h"

#include <cstdio>
#include <cstring>

namespace clipformats {

namespace {

// The zeros are eight-digit slots that WriteNumber overwrites in place. The whole text is 148
// bytes and must agree with kHtmlHeaderBytes, from which BuildHtmlFormat computes EndFragment.
const char kHtmlHeader[] =
    "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\nEndFragment:"
    "00000000\r\n"
    "<!doctype html><html><body>\r\n<!--StartFragment-->\r\n";
const char kHtmlTrailer[] = "<!--EndFragment-->\r\n</body>\r\n</html>";

// The search resumes behind the inserted text, so turning "&" into "&amp;" does not find its own
// output again. `from` must not be empty, or the loop would not end.
void Replace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The label must be present. Its first occurrence is the one in the header, because the fragment
// comes later in the text.
void WriteNumber(std::string& text, const char* label, size_t value) {
    size_t at = text.find(label);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", static_cast<unsigned>(value));
    text.replace(at + std::strlen(label), 8, digits);
}

// Fails when the label is missing from the first 512 bytes or no digit follows it directly, as
// with "-1".
bool ReadNumber(const char* block, size_t size, const char* label, size_t* value) {
    std::string head(block, size < 512 ? size : 512);  // the header stands at the start
    size_t at = head.find(label);
    if (at == std::string::npos) {
        return false;
    }
    at += std::strlen(label);
    size_t digits = 0;
    unsigned long long v = 0;
    // Ten digits at most keep the sum far inside 64 bits, whatever the block contains.
    while (at < head.size() && head[at] >= '0' && head[at] <= '9' && digits < 10) {
        v = v * 10 + static_cast<unsigned>(head[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    *value = static_cast<size_t>(v);
    return true;
}

bool EndsWithBreak(const std::wstring& t) {
    return t.size() >= 2 && t.compare(t.size() - 2, 2, L"\r\n") == 0;
}

// Compares only the start of the name, so "p" also accepts "pre" and "th" also accepts "thead". A
// name shorter than the prefix does not match.
bool NameIs(const std::wstring& name, const wchar_t* prefix) {
    return name.compare(0, wcslen(prefix), prefix) == 0;
}

bool NameIsAny(const std::wstring& name, std::initializer_list<const wchar_t*> prefixes) {
    for (const wchar_t* p : prefixes) {
        if (NameIs(name, p)) {
            return true;
        }
    }
    return false;
}

// Changes ASCII letters only, which is enough for tag names and does not depend on the locale.
std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return s;
}

// The prefix must be given in lower case, since only `s` is lowered.
bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
    return Lower(s.substr(0, wcslen(prefix))) == prefix;
}

}  // namespace

std::wstring EscapeHtml(const std::wstring& text) {
    std::wstring t = text;
    // The ampersand goes first; later it would escape the entities just written and turn "&lt;"
    // into "&amp;lt;".
    Replace(t, L"&", L"&amp;");
    Replace(t, L"'", L"&#39;");
    Replace(t, L"\"", L"&quot;");
    Replace(t, L"<", L"&lt;");
    Replace(t, L">", L"&gt;");
    Replace(t, L" ", L"&nbsp;");
    return t;
}

// The offsets count bytes, so the fragment must already be UTF-8. For a 10-byte fragment StartHTML
// is 112, EndHTML 196, StartFragment 126 and EndFragment 160.
std::string BuildHtmlFormat(const std::string& fragment) {
    std::string text = kHtmlHeader;
    text += fragment;
    text += "\r\n";
    text += kHtmlTrailer;
    WriteNumber(text, "StartHTML:", text.find("<html>"));
    WriteNumber(text, "EndHTML:", text.size());
    WriteNumber(text, "StartFragment:", text.find("<!--StartFragment-->"));
    // Points just past the line break added after the fragment, where the end marker begins: 148 +
    // 10 + 2 = 160. StartFragment points at its marker, so the range includes that comment and
    // both line breaks, which HtmlFragmentToMarkup drops.
    WriteNumber(text, "EndFragment:", kHtmlHeaderBytes + fragment.size() + 2);
    return text;
}

bool ExtractHtmlFragment(const char* block, size_t size, std::string& fragment) {
    fragment.clear();
    if (block == nullptr) {
        return false;
    }
    size_t start = 0;
    size_t end = 0;
    if (!ReadNumber(block, size, "StartFragment:", &start) ||
        !ReadNumber(block, size, "EndFragment:", &end)) {
        return false;
    }
    // The end is exclusive and may equal the block size. An empty range counts as failure, and
    // `start < end` also keeps the subtraction below from wrapping.
    if (start >= end || end > size) {
        return false;
    }
    fragment.assign(block + start, end - start);
    return true;
}

bool ContainsImageTag(const std::wstring& fragment) {
    return Lower(fragment).find(L"<img") != std::wstring::npos;
}

std::wstring HtmlFragmentToMarkup(const std::wstring& f, bool (*acceptLocal)(const std::wstring&)) {
    std::wstring text;
    bool skipping = false;
    size_t i = 0;
    const size_t n = f.size();
    while (i < n) {
        wchar_t c = f[i];
        if (c == L'<') {
            // Comments are handled before tags because they may contain ">"; an unclosed one ends
            // the conversion with the text gathered so far.
            if (f.compare(i + 1, 3, L"!--") == 0) {
                size_t close = f.find(L"-->", i + 4);
                if (close == std::wstring::npos) {
                    break;
                }
                i = close + 3;
                continue;
            }
            size_t p = i + 1;
            bool closing = p < n && f[p] == L'/';
            if (closing) {
                ++p;
            }
            std::wstring name;
            while (p < n && name.size() < 12 && f[p] != L'>' && f[p] != L' ' && f[p] != L'\t' &&
                   f[p] != L'\r' && f[p] != L'\n' && f[p] != L'/') {
                name += f[p];
                ++p;
            }
            name = Lower(name);
            // Searched from the tag's start. Without a ">" the tag still takes effect, and the
            // loop then stops below.
            size_t gt = f.find(L'>', i);
            if (!closing) {
                if (NameIs(name, L"br")) {
                    text += L"\r\n";
                } else if (NameIs(name, L"img")) {
                    // Bounds the search so that an image without a source does not pick up the one
                    // of a later tag.
                    size_t tagEnd = gt == std::wstring::npos ? n : gt;
                    size_t src = f.find(L"src=\"", p);
                    if (src != std::wstring::npos && src < tagEnd) {
                        size_t q = f.find(L'"', src + 5);
                        if (q != std::wstring::npos) {
                            std::wstring value = f.substr(src + 5, q - (src + 5));
                            bool local = false;
                            if (StartsWithNoCase(value, L"file:///")) {
                                value = value.substr(8);
                                local = true;
                            } else if (StartsWithNoCase(value, L"file://")) {
                                value = value.substr(7);
                                local = true;
                            } else if (!value.empty() &&
                                       (value[0] == L'/' || (value.size() > 1 && value[1] == L':'))) {
                                // A bare path counts as local as well, by a leading slash or a
                                // drive colon, so it also has to pass acceptLocal. With a null
                                // acceptLocal no local picture is taken.
                                local = true;
                            }
                            if (local && !value.empty() && value[0] != L'/' &&
                                !(value.size() > 1 && value[1] == L':')) {
                                value = L"/" + value;  // file:///home/x names /home/x here
                            }
                            // A page cannot name a local file that is not a picture the user sees.
                            if (!value.empty() &&
                                (!local || (acceptLocal != nullptr && acceptLocal(value)))) {
                                text += L"/c[\"" + value + L"\"]";
                            }
                        }
                    }
                } else if (NameIsAny(name, {L"p", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"ul", L"ol",
                                            L"menu", L"dl", L"dir", L"table", L"address", L"blockquote"})) {
                    // Starts a block on a new line without adding a second break: "ab" becomes
                    // "ab" plus one break, while text already ending in one stays as it is.
                    if (text.size() >= 2 && !EndsWithBreak(text)) {
                        text += L"\r\n";
                    }
                }
                // Only text is held back while this is set; tags are still parsed, which is how
                // the closing tag gets seen.
                if (NameIs(name, L"script") || NameIs(name, L"style")) {
                    skipping = true;
                }
            } else {
                if (NameIsAny(name, {L"p", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6"})) {
                    if (text.size() >= 2) {
                        // Leaves one blank line after a paragraph or heading: two breaks after
                        // plain text, one where a break already stands.
                        text += EndsWithBreak(text) ? L"\r\n" : L"\r\n\r\n";
                    }
                } else if (NameIs(name, L"tr")) {
                    text += L"\r\n";
                } else if (NameIs(name, L"th") || NameIs(name, L"td")) {
                    // Cells end in a tab and rows in a break, so a row with cells a and b gives
                    // "a", tab, "b", tab, break.
                    text += L"\t";
                } else if (NameIsAny(name, {L"div", L"li", L"dt", L"dd", L"legend", L"caption", L"address",
                                            L"blockquote"})) {
                    if (text.size() >= 2 && !EndsWithBreak(text)) {
                        text += L"\r\n";
                    }
                }
                if (NameIs(name, L"script") || NameIs(name, L"style")) {
                    skipping = false;
                }
            }
            if (gt == std::wstring::npos) {
                break;
            }
            i = gt + 1;
            continue;
        }
        // Raw line breaks and tabs in the source are layout, not content; the breaks in the result
        // come from tags.
        if (c == L'\t' || c == L'\n' || c == L'\r') {
            ++i;
            continue;
        }
        if (!skipping) {
            if (c == L'/') {
                // Doubled to keep a slash in the page's text apart from the single one that opens
                // a picture token.
                text += L"//";
            } else {
                text += c;
            }
        }
        ++i;
    }
    Replace(text, L"&#39;", L"'");
    Replace(text, L"&quot;", L"\"");
    Replace(text, L"&lt;", L"<");
    Replace(text, L"&gt;", L">");
    Replace(text, L"&nbsp;", L" ");
    // Decoded last, so that "&amp;lt;" ends as the literal text "&lt;" and not as "<".
    Replace(text, L"&amp;", L"&");
    return text;
}

namespace {

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    }
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

}  // namespace

bool UnpackDib(const uint8_t* b, size_t size, Pixels& out) {
    constexpr size_t kInfoHeader = 40;
    constexpr size_t kCoreHeader = 12;
    constexpr long long kMaxPixels = 64LL * 1024 * 1024;
    if (b == nullptr || size < kCoreHeader) {
        return false;
    }
    uint32_t headerSize = Le32(b);
    long long width = 0;
    long long height = 0;
    int bits = 0;
    int planes = 1;
    uint32_t compression = 0;
    uint32_t used = 0;
    size_t entryBytes = 4;
    // Longer headers are accepted too, since they begin with the same 40 bytes. The size test
    // covers the field reads below.
    if (headerSize >= kInfoHeader && size >= headerSize) {
        width = static_cast<int32_t>(Le32(b + 4));
        height = static_cast<int32_t>(Le32(b + 8));
        planes = Le16(b + 12);
        bits = Le16(b + 14);
        compression = Le32(b + 16);
        used = Le32(b + 32);
    } else if (headerSize == kCoreHeader) {
        width = Le16(b + 4);
        height = Le16(b + 6);
        planes = Le16(b + 8);
        bits = Le16(b + 10);
        entryBytes = 3;
    } else {
        return false;
    }
    // A negative height marks rows stored from the top. The 64-bit type lets even the smallest
    // 32-bit value be negated.
    const bool topDown = height < 0;
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || planes != 1 || width * height > kMaxPixels ||
        (compression != 0 && compression != 3 /* BI_BITFIELDS, 32-bit BGRA masks */)) {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return false;
    }
    // A count of zero, or one too large for the bit depth, means the full table: 256 entries at 8
    // bits.
    size_t colours = bits <= 8 ? (used != 0 && used <= (1u << bits) ? used : (1u << bits)) : 0;
    // With the 40-byte header, three 4-byte masks stand between header and pixels, so the offset
    // is 52; longer headers contain them.
    size_t table = headerSize + (compression == 3 && headerSize == kInfoHeader ? 12 : 0);
    size_t rows = table + colours * entryBytes;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which gives 16
    // bytes.
    size_t stride = static_cast<size_t>((width * bits + 31) / 32 * 4);
    // `rows` is compared first so that `size - rows` cannot wrap around.
    if (rows > size || stride * static_cast<size_t>(height) > size - rows) {
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bgra.assign(static_cast<size_t>(width * height), 0);
    for (long long y = 0; y < height; ++y) {
        // Output is top-down, so for a bottom-up block row 0 is read from the last stored row.
        const uint8_t* row = b + rows + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (long long x = 0; x < width; ++x) {
            uint32_t px = 0;
            if (bits == 32) {
                px = Le32(row + x * 4) | 0xFF000000u;
            } else if (bits == 24) {
                px = uint32_t(row[x * 3]) | uint32_t(row[x * 3 + 1]) << 8 | uint32_t(row[x * 3 + 2]) << 16 |
                     0xFF000000u;
            } else {
                size_t bit = static_cast<size_t>(x * bits);
                uint8_t byte = row[bit / 8];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                size_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short table may have fewer entries than the bits can express; such an index
                // takes entry 0 instead of reading past the table.
                if (index >= colours) {
                    index = 0;
                }
                const uint8_t* e = b + table + index * entryBytes;
                px = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | 0xFF000000u;
            }
            out.bgra[static_cast<size_t>(y * width + x)] = px;
        }
    }
    return true;
}

// `bgra` must hold width * height values. 32-bit rows need no padding, so a 2 by 2 picture gives
// 40 + 16 = 56 bytes.
std::vector<uint8_t> PackDib(const Pixels& p) {
    std::vector<uint8_t> v;
    v.reserve(40 + p.bgra.size() * 4);
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(p.width));
    Put32(v, static_cast<uint32_t>(p.height));
    Put16(v, 1);
    Put16(v, 32);
    Put32(v, 0);  // BI_RGB
    Put32(v, static_cast<uint32_t>(p.bgra.size() * 4));
    Put32(v, 3780);  // 96 dpi in pixels per metre
    Put32(v, 3780);
    Put32(v, 0);
    Put32(v, 0);
    // The positive height written above declares bottom-up rows, so the last row goes first.
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            Put32(v, p.bgra[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)]);
        }
    }
    return v;
}

std::vector<uint8_t> DropFilesBlock(const std::wstring& path) {
    std::vector<uint8_t> v;
    // Offset of the path from the block's start, equal to the size of the five fields written
    // here.
    Put32(v, 20);  // pFiles
    Put32(v, 0);   // pt
    Put32(v, 0);
    Put32(v, 0);  // fNC
    Put32(v, 1);  // fWide
    for (wchar_t c : path) {
        uint32_t u = static_cast<uint32_t>(c);
        // Where wchar_t is 32 bits wide, a character beyond 16 bits is split into a surrogate
        // pair: 0x1F600 becomes 0xD83D, 0xDE00.
        if (u >= 0x10000) {
            u -= 0x10000;
            Put16(v, static_cast<uint16_t>(0xD800 + (u >> 10)));
            Put16(v, static_cast<uint16_t>(0xDC00 + (u & 0x3FF)));
        } else {
            Put16(v, static_cast<uint16_t>(u));
        }
    }
    // Two bytes end the path, two end the list and four are spare.
    v.resize(v.size() + 8, 0);  // the path's end, the list's end, and the block's slack
    return v;
}

std::string WideToUtf8(const std::wstring& text) {
    return win32::WideToUtf8Text(text);
}

std::wstring Utf8ToWide(const std::string& s) {
    return win32::Utf8ToWideText(s);
}

}  // namespace clipformats
