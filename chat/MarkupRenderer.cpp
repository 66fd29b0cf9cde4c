/*
 * Turns mark-up into pieces, caps the number of objects among them and writes the pieces in order
 * at the caret of a rich-edit box. RenderMarkup drives this: LimitShownObjects must run before the
 * loop, since the loop itself has no bound. Text goes through WriteRun, the rest through the image
 * and media insertion, whose success decides the returned count.
 */
#include "chat/MarkupRenderer.h"

#include "chat/RichEditOperations.h"

#include <unordered_map>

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

std::wstring VoiceSecondsText(const MarkupPiece& voice) {
    return L" " + voice.seconds + L"\u2033";
}

// Text pieces do not count towards the bound. With 52 faces in a row the first 50 stay objects,
// and the last two become codes in a single text piece. The order of the pieces is kept.
void LimitShownObjects(std::vector<MarkupPiece>& pieces) {
    size_t objects = 0;
    std::vector<MarkupPiece> out;
    // A flood of faces repeats a few codes: each is written once.
    std::unordered_map<int, std::wstring> faceCodes;
    // Extends the last piece when it is text. Otherwise it adds a default piece, which must
    // therefore have the kind Text.
    auto appendText = [&](const std::wstring& text) {
        if (out.empty() || out.back().kind != MarkupPiece::Text) {
            out.emplace_back();
        }
        out.back().text += text;
    };
    for (MarkupPiece& piece : pieces) {
        if (piece.kind == MarkupPiece::Text) {
            appendText(piece.text);
        } else if (++objects <= kMaxShownObjects) {
            out.push_back(std::move(piece));
        } else if (piece.kind == MarkupPiece::Face) {
            auto code = faceCodes.find(piece.faceId);
            if (code == faceCodes.end()) {
                code = faceCodes.emplace(piece.faceId, CChatMarkup::FaceToken(piece.faceId)).first;
            }
            appendText(code->second);
        } else if (piece.kind == MarkupPiece::Picture) {
            appendText(CChatMarkup::PictureToken(piece.text));
        } else {
            appendText(VoiceSecondsText(piece));
        }
    }
    pieces.swap(out);
}

int RenderMarkup(ITextServices* ts, ITextHost* host, const std::wstring& markup, const CFaceTable& faces,
                 const MarkupRenderOptions& options) {
    int objects = 0;
    std::vector<MarkupPiece> pieces = CChatMarkup::Read(markup, faces, options.source);
    LimitShownObjects(pieces);
    for (const MarkupPiece& piece : pieces) {
        switch (piece.kind) {
            case MarkupPiece::Text:
                WriteRun(ts, piece.text, options.font, options.startIndentTwips);
                break;
            case MarkupPiece::Face:
                // The result adds 1 or 0: a refused image is skipped with no text in its place.
                // The face id goes in as the user value, which RichEditToMessageText later reads
                // to write the code again; pictures carry -1 instead.
                objects += RichEditInsertImage(ts, host, piece.text.c_str(), piece.faceId, piece.faceNumber,
                                               kPictureBack, TRUE, kFitMarginPx);
                break;
            case MarkupPiece::Picture:
                objects += RichEditInsertImage(ts, host, piece.text.c_str(), -1, -1, kPictureBack, TRUE,
                                               kFitMarginPx);
                break;
            case MarkupPiece::Voice:
                // The icon is what is shown, while piece.text travels along as the recording's
                // path. With no icon set, or when insertion fails, the seconds below are still
                // written, so the message stays visible.
                if (!options.voiceIcon.empty() &&
                    RichEditInsertMediaObject(ts, host, options.voiceIcon.c_str(), -1, -1, kPictureBack, TRUE,
                                              kFitMarginPx, piece.text.c_str(), TRUE)) {
                    ++objects;
                }
                WriteRun(ts, VoiceSecondsText(piece), options.plainFont, options.startIndentTwips);
                break;
        }
    }
    return objects;
}
