// Puts chat mark-up into a rich-edit box at its caret: text in the given font, faces and pictures as
// image objects, voice messages as a voice object followed by their seconds in the plain font.
#pragma once

#include <string>
#include <vector>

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

// What follows a voice message's icon: its seconds as they came, with the seconds sign.
std::wstring VoiceSecondsText(const MarkupPiece& voice);

// At most this many objects of one message are shown as objects; the rest are shown as the text of
// their tokens. Senders are held to five pictures a message, so only a hostile message reaches the
// bound, and 200,000 face codes then cost one text run instead of 200,000 objects.
constexpr size_t kMaxShownObjects = 50;
// Turns the object pieces past kMaxShownObjects into text (a face as its code, a picture as its token,
// a voice message as its seconds) and merges adjacent text pieces into one.
void LimitShownObjects(std::vector<MarkupPiece>& pieces);

// Returns the number of objects inserted.
int RenderMarkup(ITextServices* textServices, ITextHost* textHost, const std::wstring& markup,
                 const CFaceTable& faces, const MarkupRenderOptions& options);
