/*
 * Reads chat mark-up into ordered pieces, builds the tokens that go into it and converts message
 * bodies between bytes and text. A received body passes through FromBody and its string then
 * through Read, which walks it once from left to right; whatever does not form a complete token
 * stays as text. Received pictures and voices are filtered during that walk, and refused ones
 * become the failed-picture face. On the sending side EscapeText and the token builders produce
 * the same grammar, and CanSend runs the reader again to count pictures before ToUtf8 encodes the
 * string.
 */
#include "chat/CChatMarkup.h"
#include "win32/utf8.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <cwctype>
#include <memory>

namespace {

// Both markers are two characters long, and the reader's offsets of 4 to the payload and 2 past
// its end depend on that.
constexpr wchar_t kQuoteOpen[] = L"[\"";
constexpr wchar_t kQuoteClose[] = L"\"]";
constexpr wchar_t kHttp[] = L"http://";

// The digits of s[from, to), read without copying them: a literal token may reach far into the text.
bool ReadDigits(const std::wstring& s, size_t from, size_t to, int* value) {
    // An empty range is no number, so "[!]" stays text.
    if (from >= to) {
        return false;
    }
    long long v = 0;
    for (size_t at = from; at < to; ++at) {
        const wchar_t c = s[at];
        if (c < L'0' || c > L'9') {
            return false;
        }
        v = v * 10 + (c - L'0');
        // Checked after every digit, so the value before each multiplication is at most INT_MAX
        // and the long long cannot overflow however many digits follow.
        if (v > INT_MAX) {
            return false;  // a number no face can have
        }
    }
    *value = static_cast<int>(v);
    return true;
}

// Only the text is lowered, so the prefix must be given in lower case, as kHttp is.
bool StartsWithNoCase(const std::wstring& s, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i] != 0; ++i) {
        if (i >= s.size() || towlower(static_cast<wint_t>(s[i])) != static_cast<wint_t>(prefix[i])) {
            return false;
        }
    }
    return true;
}

// The next place of a marker from a position that only grows. The reader asks again from every token
// that turns out literal; remembering the last answer keeps a message full of such tokens linear.
class ForwardFind {
public:
    ForwardFind(const std::wstring& text, const wchar_t* marker) : m_text(text), m_marker(marker) {}
    size_t From(size_t from) {
        // The last answer holds for any start between the previous one and the marker found. With
        // a marker at 50 found from 10, a question from 30 returns 50 at once, while one from 51
        // searches again. After npos no later start can succeed, so none searches again.
        if (!m_asked || from < m_lastFrom || (m_lastFound != std::wstring::npos && from > m_lastFound)) {
            m_lastFound = m_text.find(m_marker, from);
            m_lastFrom = from;
            m_asked = true;
        }
        return m_lastFound;
    }

private:
    // Held by reference: the text must outlive the finder and stay unchanged while it is used.
    const std::wstring& m_text;
    const wchar_t* m_marker;
    bool m_asked = false;
    size_t m_lastFrom = 0;
    size_t m_lastFound = std::wstring::npos;
};

// Where the payload of a quoted token ends, when its quote-open stands right after the two-character
// prefix at i (the payload starts at i + 4, and the token ends 2 past it); false when either marker is
// missing.
bool QuotedPayloadEnd(const std::wstring& m, size_t i, size_t* payloadEnd, ForwardFind& quoteClose) {
    // The caller has checked that i + 1 is inside the text, so i + 2 is at most its length and
    // compare cannot throw; a text that ends there just does not match.
    if (m.compare(i + 2, 2, kQuoteOpen) != 0) {
        return false;
    }
    size_t close = quoteClose.From(i + 4);
    if (close == std::wstring::npos) {
        return false;
    }
    *payloadEnd = close;
    return true;
}

void AddText(std::vector<MarkupPiece>& out, const std::wstring& text) {
    if (text.empty()) {
        return;
    }
    // Joining onto a preceding text piece keeps the promise that two text pieces never stand side
    // by side.
    if (!out.empty() && out.back().kind == MarkupPiece::Text) {
        out.back().text += text;
        return;
    }
    MarkupPiece p;
    p.text = text;
    out.push_back(std::move(p));
}

void AddFace(std::vector<MarkupPiece>& out, const CFaceItem& face) {
    MarkupPiece p;
    p.kind = MarkupPiece::Face;
    p.text = face.path;
    p.faceId = face.id;
    p.faceNumber = face.number;
    out.push_back(std::move(p));
}

}  // namespace

std::vector<MarkupPiece> CChatMarkup::Read(const std::wstring& m, const CFaceTable& faces, Source source) {
    std::vector<MarkupPiece> out;
    std::wstring pending;
    // Plain characters gather in pending and must be flushed before any other piece is added, or
    // the pieces would come out of order.
    auto flush = [&] {
        AddText(out, pending);
        pending.clear();
    };
    ForwardFind quoteClose(m, kQuoteClose);
    ForwardFind bracketClose(m, L"]");
    int receivedMedia = 0;
    // Whether a picture or voice source may be shown: every local one may; a received one only when it
    // is an address within the message's share of downloads.
    auto TakeReceivedSource = [&](const std::wstring& media) {
        if (source != Source::Received) {
            return true;
        }
        // Only accepted sources are counted, so the 32nd address still passes and the 33rd is
        // refused. Refusals use up none of the share.
        if (!IsReceivedPictureSource(media) || receivedMedia >= kMaxReceivedMedia) {
            return false;
        }
        ++receivedMedia;
        return true;
    };
    // May be null when the table has no such face; refused tokens then leave no piece at all.
    const CFaceItem* failed = faces.FindById(kFailedPictureFaceId);
    // Refused tokens that follow each other show as one failed picture: a message of thousands of them
    // is one face, not thousands.
    auto AddRefused = [&](size_t tokenAt, size_t tokenEnd) {
        // The run grows only when this token starts exactly where it ended. A run at 10 of 20
        // characters followed by a token from 30 to 45 becomes 35 characters long. Text in between
        // adds a piece of its own, whose refusedAt is npos, and so starts a new run.
        if (!out.empty() && out.back().refusedAt != std::wstring::npos &&
            out.back().refusedAt + out.back().refusedChars == tokenAt) {
            out.back().refusedChars = tokenEnd - out.back().refusedAt;
            return;
        }
        if (failed != nullptr) {
            AddFace(out, *failed);
            out.back().refusedAt = tokenAt;
            out.back().refusedChars = tokenEnd - tokenAt;
        }
    };
    size_t i = 0;
    const size_t n = m.size();
    while (i < n) {
        wchar_t c = m[i];
        if (c == L'/' && i + 1 < n) {
            wchar_t k = m[i + 1];
            std::wstring payload;
            size_t payloadEnd = 0;
            // Undoes EscapeText and has to be tested before the tokens: "//c" is a slash followed
            // by the letter c, not the start of a picture.
            if (k == L'/') {
                pending += L'/';
                i += 2;
                continue;
            }
            // An empty payload is no picture, and its characters stay as text. For /c["ab"] at 0
            // the payload runs from 4 to 6 and reading goes on at 8.
            if (k == L'c' && QuotedPayloadEnd(m, i, &payloadEnd, quoteClose) && payloadEnd > i + 4) {
                payload = m.substr(i + 4, payloadEnd - (i + 4));
                const size_t after = payloadEnd + 2;
                flush();
                if (!TakeReceivedSource(payload)) {
                    AddRefused(i, after);
                } else {
                    MarkupPiece p;
                    p.kind = MarkupPiece::Picture;
                    p.text = payload;
                    p.sourceAt = i + 4;
                    out.push_back(std::move(p));
                }
                i = after;
                continue;
            }
            // The same quoted form names a face by id after "f" and by number after "s". A payload
            // that is not all digits, or that the table does not know, falls through and stays
            // text.
            if ((k == L'f' || k == L's') && QuotedPayloadEnd(m, i, &payloadEnd, quoteClose)) {
                const size_t after = payloadEnd + 2;
                int number = 0;
                const CFaceItem* face = nullptr;
                if (ReadDigits(m, i + 4, payloadEnd, &number)) {
                    face = k == L'f' ? faces.FindById(number) : faces.FindByNumber(number);
                }
                if (face != nullptr) {
                    flush();
                    AddFace(out, *face);
                    i = after;
                    continue;
                }
            }
            if (k == L'a' && i + 2 < n && m[i + 2] == L'[') {
                size_t close = bracketClose.From(i + 3);
                if (close != std::wstring::npos && close > i + 3) {
                    payload = m.substr(i + 3, close - (i + 3));
                    flush();
                    // In "/a[v.amr|7]" the bar splits the source "v.amr" from the seconds "7", and
                    // the source starts at 3. Without a bar, or with nothing before it, the token
                    // is skipped and shows nothing.
                    size_t bar = payload.find(L'|');
                    if (bar != std::wstring::npos && bar > 0) {
                        std::wstring voiceSource = payload.substr(0, bar);
                        if (!TakeReceivedSource(voiceSource)) {
                            AddRefused(i, close + 1);
                        } else {
                            MarkupPiece p;
                            p.kind = MarkupPiece::Voice;
                            p.text = std::move(voiceSource);
                            p.sourceAt = i + 3;
                            p.seconds = payload.substr(bar + 1);
                            out.push_back(std::move(p));
                        }
                    }
                    i = close + 1;
                    continue;
                }
            }
            // Only the slash itself becomes text and reading resumes at the next character, so a
            // valid token further on is still found.
            pending += c;
            ++i;
            continue;
        }
        // For "[!12]" at 0 the digits lie between 2 and 4 and reading goes on at 5. An unknown id
        // leaves the characters as text.
        if (c == L'[' && i + 1 < n && m[i + 1] == L'!') {
            size_t close = bracketClose.From(i + 2);
            int id = 0;
            const CFaceItem* face = nullptr;
            if (close != std::wstring::npos && ReadDigits(m, i + 2, close, &id)) {
                face = faces.FindById(id);
            }
            if (face != nullptr) {
                flush();
                AddFace(out, *face);
                i = close + 1;
                continue;
            }
        }
        pending += c;
        ++i;
    }
    flush();
    return out;
}

bool CChatMarkup::IsReceivedPictureSource(const std::wstring& source) {
    return StartsWithNoCase(source, kHttp);
}

std::wstring CChatMarkup::EscapeText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        out += c;
        if (c == L'/') {
            out += L'/';
        }
    }
    return out;
}

// The source goes in unescaped, because the reader takes it raw up to the first quote-close; it
// must not contain that marker itself.
std::wstring CChatMarkup::PictureToken(const std::wstring& source) {
    return L"/c" + std::wstring(kQuoteOpen) + source + kQuoteClose;
}

std::wstring CChatMarkup::FaceFileToken(const std::wstring& title) {
    return L"/f" + std::wstring(kQuoteOpen) + title + kQuoteClose;
}

std::wstring CChatMarkup::FaceToken(int id) {
    return L"[!" + std::to_wstring(id) + L"]";
}

std::vector<std::wstring> CChatMarkup::PictureSources(const std::wstring& markup, const CFaceTable& faces) {
    std::vector<std::wstring> sources;
    // Read uses its default local source here, so no picture is refused and local paths count as
    // well.
    for (const MarkupPiece& p : Read(markup, faces)) {
        if (p.kind == MarkupPiece::Picture) {
            sources.push_back(p.text);
        }
    }
    return sources;
}

size_t CChatMarkup::Utf16Units(const std::wstring& text) {
    size_t units = 0;
    for (wchar_t c : text) {
        // Where wchar_t is 32 bits wide, a character above 0xFFFF counts as the two units it takes
        // in UTF-16. Where it is 16 bits wide, the two halves are already separate and count one
        // each.
        units += static_cast<unsigned long>(c) > 0xFFFF ? 2 : 1;
    }
    return units;
}

bool CChatMarkup::CanSend(const std::wstring& markup, const CFaceTable& faces, bool toVisitor) {
    // The limit applies to the mark-up, so doubled slashes and token characters count too: 4500
    // units pass, 4501 do not.
    if (Utf16Units(markup) > (toVisitor ? kMaxSendCharsToVisitor : kMaxSendChars)) {
        return false;
    }
    return PictureSources(markup, faces).size() <= static_cast<size_t>(kMaxPictures);
}

std::string CChatMarkup::ToUtf8(const std::wstring& markup) {
    return win32::WideToUtf8Text(markup);
}

namespace {

// The body's text up to its first NUL, in the one codec's reading of ill-formed bytes.
std::wstring DecodeUtf8(const unsigned char* s, size_t n) {
    const char* text = reinterpret_cast<const char*>(s);
    // strnlen stops at n, so a body without a NUL is not read past its end.
    return win32::Utf8ToWideText(text, strnlen(text, n));
}

}  // namespace

bool CChatMarkup::FromBody(const std::string& body, bool compressed, std::wstring& markup) {
    // Cleared first, so the caller gets an empty string, not an old one, whenever this returns
    // false.
    markup.clear();
    if (body.empty()) {
        return false;
    }
    if (!compressed) {
        markup = DecodeUtf8(reinterpret_cast<const unsigned char*>(body.data()), body.size());
        return true;
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kInflateLimitBytes]());
    // Goes in as the room in the buffer and comes back as the number of bytes inflated, which is
    // the length decoded below.
    uLongf size = kInflateLimitBytes;
    int rc = uncompress(buffer.get(), &size, reinterpret_cast<const Bytef*>(body.data()),
                        static_cast<uLong>(body.size()));
    if (rc != Z_OK) {
        return false;  // Z_BUF_ERROR: it would inflate past the limit
    }
    markup = DecodeUtf8(buffer.get(), size);
    return true;
}
