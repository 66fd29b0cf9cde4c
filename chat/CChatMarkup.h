// The chat content mark-up: one plain string carrying text, faces, pictures and voice messages. The
// reader turns it into pieces in order; the renderers put the pieces into a rich-edit box. Also the
// transport rules: UTF-8 on the wire, the inflate limit of a compressed body and the sending limits.
#pragma once

#include <string>
#include <vector>

#include "chat/CFaceTable.h"

struct MarkupPiece {
    enum Kind { Text, Picture, Face, Voice };
    Kind kind = Text;
    std::wstring text;     // Text: the characters; Picture and Voice: the source; Face: the picture path
    int faceId = -1;       // Face
    int faceNumber = -1;   // Face
    std::wstring seconds;  // Voice: shown after the voice icon as it came
    // Picture and Voice: where the source stands in the mark-up (it is `text.size()` long).
    size_t sourceAt = std::wstring::npos;
    // Received picture or voice tokens shown as the failed picture instead (one face for a run of them
    // with nothing between): where the run stands and how long it is, so that it is stored as that face.
    size_t refusedAt = std::wstring::npos;
    size_t refusedChars = 0;
};

class CChatMarkup {
public:
    // Where the mark-up came from. A received message may name only addresses as picture and voice
    // sources, and at most kMaxReceivedMedia of them: a local path there, or a source past the limit, is
    // shown as the failed-picture face, never opened or downloaded.
    enum class Source { Local, Received };

    static constexpr int kFailedPictureFaceId = 1000;
    static constexpr size_t kMaxSendChars = 4500;
    static constexpr size_t kMaxSendCharsToVisitor = 1000;
    static constexpr int kMaxPictures = 5;
    // Peers send at most five pictures; this leaves room for other clients without letting one message
    // start thousands of downloads.
    static constexpr int kMaxReceivedMedia = 32;
    static constexpr size_t kInflateLimitBytes = 2097152;

    // Reads left to right with the rules of the grammar; adjacent text is merged into one piece.
    static std::vector<MarkupPiece> Read(const std::wstring& markup, const CFaceTable& faces,
                                         Source source = Source::Local);

    // Whether a received message may name the picture or voice source: only addresses are downloaded.
    static bool IsReceivedPictureSource(const std::wstring& source);

    // Every "/" doubled: what typed text becomes in the mark-up. A typed "[!n]" is left as it is, since
    // the grammar has no escape for it and peers read it as a face too.
    static std::wstring EscapeText(const std::wstring& text);
    static std::wstring PictureToken(const std::wstring& source);
    static std::wstring FaceToken(int id);
    // "/f" with a face picture's file title, as a face file from the face folder is sent.
    static std::wstring FaceFileToken(const std::wstring& title);

    // The non-empty picture tokens' sources, as the reader would take them.
    static std::vector<std::wstring> PictureSources(const std::wstring& markup, const CFaceTable& faces);
    // Whether a chat window may send the mark-up: not longer than the limit and at most five pictures.
    static bool CanSend(const std::wstring& markup, const CFaceTable& faces, bool toVisitor);
    // The length limits count UTF-16 code units, as a peer counts them.
    static size_t Utf16Units(const std::wstring& text);

    static std::string ToUtf8(const std::wstring& markup);
    // A received body: inflated first when compressed (into at most kInflateLimitBytes; a body that
    // does not fit or does not inflate is refused), then read as UTF-8 up to its first NUL. Invalid
    // UTF-8 sequences become U+FFFD. False when the body is empty or refused.
    static bool FromBody(const std::string& body, bool compressed, std::wstring& markup);
};
