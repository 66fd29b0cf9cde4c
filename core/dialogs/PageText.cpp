/*
 * Turns simple HTML into plain text in a single forward pass, with no tree of elements. FromFile
 * reads the bytes and FromHtml walks them: a tag, an entity, a blank or an ordinary byte each
 * moves the index on, and the end of the output so far decides whether a blank or a line break is
 * still needed. The work is done on UTF-8 bytes, which are made wide only at the end.
 */
#include "core/dialogs/PageText.h"

#include <cctype>
#include <fstream>

#include "foundation/TextConvert.h"

namespace {

// Names are kept without their "&" and ";".
struct Entity {
    const char* name;
    const char* text;
};
constexpr Entity kEntities[] = {{"amp", "&"},  {"lt", "<"},   {"gt", ">"}, {"quot", "\""},
                                {"apos", "'"}, {"nbsp", " "}, {"#39", "'"}};

// Tags after which the text goes on on a new line; a list item also gets its bullet.
bool BreaksLine(const std::string& tag) {
    static const char* const kBlocks[] = {"br",  "p",  "/p",  "div", "/div", "li", "/li", "ul", "/ul", "h1",
                                          "/h1", "h2", "/h2", "h3",  "/h3",  "h4", "/h4", "tr", "/tr"};
    for (const char* block : kBlocks) {
        if (tag == block) {
            return true;
        }
    }
    return false;
}

void AppendBreak(std::string& out) {
    // Blanks before a break are dropped, and no break is added at the start or after another, so
    // "</p><p>" makes one new line rather than two.
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
}

}  // namespace

std::wstring PageText::FromHtml(const std::string& utf8) {
    const std::string page = utf8.substr(0, kMostBytes);
    std::string out;
    size_t i = 0;
    while (i < page.size()) {
        const char c = page[i];
        if (c == '<') {
            const size_t end = page.find('>', i + 1);
            // A "<" that is never closed ends the text; the rest is dropped.
            if (end == std::string::npos) {
                break;
            }
            std::string tag;
            // Stops at the first blank, so attributes are ignored: "<P class=x>" gives "p". A
            // leading slash stays in the name.
            for (size_t j = i + 1; j < end && !std::isspace(static_cast<unsigned char>(page[j])); ++j) {
                tag += static_cast<char>(std::tolower(static_cast<unsigned char>(page[j])));
            }
            // Makes "<br/>" the same as "<br>".
            if (!tag.empty() && tag.back() == '/') {
                tag.pop_back();
            }
            i = end + 1;
            if (tag == "script" || tag == "style" || tag == "title") {
                // Their contents are not text of the page.
                const size_t close = page.find("</" + tag, i);
                // Goes on at the closing tag itself, which the next round drops like any other
                // tag; with none found, the rest of the page is skipped.
                i = close == std::string::npos ? page.size() : close;
                continue;
            }
            if (BreaksLine(tag)) {
                AppendBreak(out);
                if (tag == "li") {
                    out += "• ";
                }
            }
            continue;
        }
        if (c == '&') {
            const size_t semi = page.find(';', i + 1);
            bool decoded = false;
            // The longest names have four letters, so their semicolon is five places on. The limit
            // keeps a bare "&" from pairing with a distant semicolon.
            if (semi != std::string::npos && semi - i <= 6) {
                const std::string name = page.substr(i + 1, semi - i - 1);
                for (const Entity& entity : kEntities) {
                    if (name == entity.name) {
                        out += entity.text;
                        i = semi + 1;
                        decoded = true;
                        break;
                    }
                }
            }
            // An unknown entity is copied as it stands, beginning with its "&".
            if (!decoded) {
                out += c;
                ++i;
            }
            continue;
        }
        // The cast matters: UTF-8 bytes above 127 can be negative as char, which isspace does not
        // accept.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n') {
                out += ' ';
            }
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    AppendBreak(out);
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    std::wstring text;
    Utf8ToWide(out.c_str(), text);
    return text;
}

std::wstring PageText::FromFile(const std::wstring& path) {
    std::string narrow;
    WideToUtf8(path.c_str(), narrow);
    std::ifstream file(narrow, std::ios::binary);
    if (!file) {
        return std::wstring();
    }
    std::string page(kMostBytes, '\0');
    file.read(&page[0], static_cast<std::streamsize>(page.size()));
    // A file shorter than the buffer ends the read early; the count of bytes read gives the real
    // length.
    page.resize(static_cast<size_t>(file.gcount()));
    return FromHtml(page);
}
