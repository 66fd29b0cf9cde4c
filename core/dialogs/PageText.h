// The readable text of a simple local page, for a window that shows the page while no page engine is
// there to draw it: tags dropped, headings, paragraphs, list items and line breaks on lines of their
// own, the common entities decoded, runs of blanks made one. Script and style contents are left out.
#pragma once

#include <string>

class PageText {
public:
    // Pages longer than this are cut there: the text is for a small window.
    static constexpr size_t kMostBytes = 256 * 1024;

    static std::wstring FromHtml(const std::string& utf8);
    // The file's text, or empty when it cannot be read.
    static std::wstring FromFile(const std::wstring& path);
};
