// The mini mark-up of show-html texts, parsed into runs. Tags come in two spellings, <tag …> and
// {tag …}, closed by </tag> or {/tag}:
//   <b>…</b> bold, <i>…</i> italic, <u>…</u> underline, <c #rrggbb>…</c> colour (also #aarrggbb),
//   <f n>…</f> font index, <a [link]>…</a> link, <x n> a horizontal step of n pixels,
//   <i file [n]> an inline picture (an <i> with an argument), <n> a line break, <p> a paragraph,
//   <s>…</s> selected, <y n> a vertical step.
// "<<" and "{{" stand for a literal "<" and "{". Unknown tags are dropped; an unclosed tag runs to the end.
#pragma once

#include "duilib/UIBase.h"

namespace DuiLib {

struct THtmlRun {
    enum Kind { Text, Image, Space, LineBreak };
    Kind kind = Text;
    std::wstring text;  // Text: the characters; Image: the picture file
    int amount = 0;     // Space: pixels to step (x), or lines (y, with vertical set)
    bool vertical = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool selected = false;
    bool hasColor = false;
    DWORD color = 0;  // 0xAARRGGBB
    int font = -1;    // -1: the control's font
    int link = -1;    // index into the links, -1 when not a link
};

struct THtmlText {
    std::vector<THtmlRun> runs;
    std::vector<std::wstring> links;  // the target of each <a>, or its text when it names none
    // The characters of every text run, in order, without the mark-up.
    std::wstring PlainText() const;
};

UILIB_API THtmlText ParseHtmlText(LPCTSTR pstrText);

// Colours as the skins write them: "#AARRGGBB", "#RRGGBB" (opaque), or "0x…".
UILIB_API DWORD ParseColor(LPCTSTR pstrValue);

}  // namespace DuiLib
