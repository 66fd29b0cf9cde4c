#include "chat/MarkupRenderer.h"

#include "chat/RichEditOperations.h"

namespace {

// The chat boxes' picture settings: a white back, fitted to the box less a margin.
constexpr COLORREF kPictureBack = 0xFFFFFF;
constexpr int kFitMarginPx = 40;

void WriteRun(ITextServices* ts, const std::wstring& text, const ChatFont& font, LONG indent) {
    RichEditTextRun run;
    run.textServices = ts;
    run.text = text;
    run.faceName = font.face;
    run.sizePoints = font.sizePoints;
    run.colour = font.colour;
    run.bold = font.bold;
    run.italic = font.italic;
    run.underline = font.underline;
    run.startIndentTwips = indent;
    RichEditInsertText(run);
}

}  // namespace

int RenderMarkup(ITextServices* ts, ITextHost* host, const std::wstring& markup, const CFaceTable& faces,
                 const MarkupRenderOptions& options) {
    int objects = 0;
    for (const MarkupPiece& piece : CChatMarkup::Read(markup, faces, options.source)) {
        switch (piece.kind) {
            case MarkupPiece::Text:
                WriteRun(ts, piece.text, options.font, options.startIndentTwips);
                break;
            case MarkupPiece::Face:
                objects += RichEditInsertImage(ts, host, piece.text.c_str(), piece.faceId, piece.faceNumber,
                                               kPictureBack, TRUE, kFitMarginPx);
                break;
            case MarkupPiece::Picture:
                objects += RichEditInsertImage(ts, host, piece.text.c_str(), -1, -1, kPictureBack, TRUE,
                                               kFitMarginPx);
                break;
            case MarkupPiece::Voice:
                if (!options.voiceIcon.empty() &&
                    RichEditInsertMediaObject(ts, host, options.voiceIcon.c_str(), -1, -1, kPictureBack, TRUE,
                                              kFitMarginPx, piece.text.c_str(), TRUE)) {
                    ++objects;
                }
                WriteRun(ts, L" " + piece.seconds + L"\u2033", options.plainFont, options.startIndentTwips);
                break;
        }
    }
    return objects;
}
