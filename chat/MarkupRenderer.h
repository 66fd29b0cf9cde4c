// Puts chat mark-up into a rich-edit box at its caret: text in the given font, faces and pictures as
// image objects, voice messages as a voice object followed by their seconds in the plain font.
#pragma once

#include <string>

#include "chat/CChatMarkup.h"
#include "richedit.h"

struct ChatFont {
    std::wstring face = L"宋体";
    int sizePoints = 10;
    COLORREF colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct MarkupRenderOptions {
    ChatFont font;
    ChatFont plainFont;
    LONG startIndentTwips = 0;
    CChatMarkup::Source source = CChatMarkup::Source::Local;
    // The picture shown for a voice message (its file stays the voice recording).
    std::wstring voiceIcon;
};

// Returns the number of objects inserted.
int RenderMarkup(ITextServices* textServices, ITextHost* textHost, const std::wstring& markup,
                 const CFaceTable& faces, const MarkupRenderOptions& options);
