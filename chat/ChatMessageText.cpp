/*
 * Builds and takes apart the texts of a chat window without keeping state; the time texts also
 * depend on the local time zone. The header builders take a time that is already formatted and end
 * their line with "\r\n". The media rewrite cuts the message at offsets reported by
 * CChatMarkup::Read, so the reader and the copying must work on the same string.
 */
#include "chat/ChatMessageText.h"

#include <algorithm>
#include <ctime>
#include <cwctype>

#include "chat/CChatMarkup.h"
#include "chat/CFaceTable.h"
#include "foundation/TimeText.h"

// Compares calendar fields, not the distance in seconds: 23:59 and 00:01 two minutes later are
// different days. A time that cannot be converted matches nothing, so ReceivedTimeText then picks
// the format with the date.
bool ChatMessageText::SameLocalDate(int64_t a, int64_t b) {
    time_t ta = static_cast<time_t>(a);
    time_t tb = static_cast<time_t>(b);
    tm la{}, lb{};
    if (localtime_r(&ta, &la) == nullptr || localtime_r(&tb, &lb) == nullptr) {
        return false;
    }
    return la.tm_year == lb.tm_year && la.tm_mon == lb.tm_mon && la.tm_mday == lb.tm_mday;
}

std::wstring ChatMessageText::ReceivedTimeText(int64_t messageTime, int64_t now) {
    return FormatLocalTime(messageTime, SameLocalDate(messageTime, now) ? kOwnTimeFormat : kFullTimeFormat);
}

std::wstring ChatMessageText::OwnTimeText(int64_t now) {
    return FormatLocalTime(now, kOwnTimeFormat);
}

std::wstring ChatMessageText::HistoryTimeText(int64_t time) {
    return FormatLocalTime(time, kFullTimeFormat);
}

std::wstring ChatMessageText::MessageHeader(const std::wstring* name, int senderId,
                                            const std::wstring& time) {
    return (name != nullptr ? *name : std::to_wstring(senderId)) + L" " + time + L"\r\n";
}

std::wstring ChatMessageText::HistoryHeader(const std::wstring& name, const std::wstring& time) {
    return name + L"  " + time + L"\r\n";
}

ChatMessageText::SearchSplit ChatMessageText::SplitAtFirstMatch(const std::wstring& content,
                                                                const std::wstring& search) {
    SearchSplit split;
    // An empty search counts as no match; find would otherwise report it at position 0.
    size_t at = search.empty() ? std::wstring::npos : content.find(search);
    if (at == std::wstring::npos) {
        split.before = content;
        return split;
    }
    split.found = true;
    // Searching "ca" in "abcabc" gives "ab", "ca" and "bc"; joined again, the three parts are the
    // content.
    split.before = content.substr(0, at);
    split.match = search;
    split.after = content.substr(at + search.size());
    return split;
}

std::wstring ChatMessageText::ReplaceMediaSources(const std::wstring& m, const CFaceTable& faces,
                                                  const std::map<std::wstring, std::wstring>& files) {
    // Only the sources of the tokens the reader finds are rewritten. A token shown as the failed picture
    // (a path on the sender's machine, or one past the message's share) is stored as that face, so that
    // the history never opens or fetches it here.
    std::wstring out;
    out.reserve(m.size());
    // Offset in m up to which the text is already dealt with; the pieces must come in ascending
    // position for this to hold. With a source "xx" in "AAxxBB" mapped to "yyy", the loop appends
    // "AA" and "yyy" and moves the offset to 4, leaving "BB" for the final append.
    size_t copied = 0;
    for (const MarkupPiece& piece : CChatMarkup::Read(m, faces, CChatMarkup::Source::Received)) {
        if (piece.refusedAt != std::wstring::npos) {
            out.append(m, copied, piece.refusedAt - copied);
            out += CChatMarkup::FaceToken(CChatMarkup::kFailedPictureFaceId);
            copied = piece.refusedAt + piece.refusedChars;
            continue;
        }
        if ((piece.kind != MarkupPiece::Picture && piece.kind != MarkupPiece::Voice) ||
            piece.sourceAt == std::wstring::npos) {
            continue;
        }
        const auto found = files.find(piece.text);
        // A source missing from the map leaves the offset alone, so it is copied later with the
        // text around it.
        if (found != files.end()) {
            out.append(m, copied, piece.sourceAt - copied);
            out += found->second;
            copied = piece.sourceAt + piece.text.size();
        }
    }
    out.append(m, copied, std::wstring::npos);
    return out;
}

ChatMessageText::LinkText ChatMessageText::ClassifyLinkText(const std::wstring& text) {
    for (const wchar_t* prefix : {L"HTTP://", L"http://", L"HTTPS://", L"https://", L"www."}) {
        // compare cuts the length to what the text holds, so a text shorter than the prefix is
        // simply unequal.
        if (text.compare(0, wcslen(prefix), prefix) == 0) {
            return LinkText::Address;
        }
    }
    if (text == L"打开文件") {
        return LinkText::OpenFile;
    }
    if (text == L"打开文件夹") {
        return LinkText::OpenFolder;
    }
    return LinkText::Other;
}

std::wstring ChatMessageText::ShellParameter(const std::wstring& path) {
    if (path.find(L'"') != std::wstring::npos) {
        return std::wstring();
    }
    if (path.find_first_of(L" \t") == std::wstring::npos) {
        return path;
    }
    return L"\"" + path + L"\"";
}
