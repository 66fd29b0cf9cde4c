// The texts of a chat window that follow fixed rules: header and time texts, the split of a history
// row at its first search match, the rewrite of received picture and voice sources to their local
// files, the kinds of link texts, and the file-name rule for opening a received file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CFaceTable;

class ChatMessageText {
public:
    static constexpr const wchar_t* kOwnTimeFormat = L"%H:%M:%S";
    static constexpr const wchar_t* kFullTimeFormat = L"%Y-%m-%d %H:%M:%S";

    // Whether two times fall on the same local calendar day.
    static bool SameLocalDate(int64_t a, int64_t b);
    // Today's times without the date, any other with it.
    static std::wstring ReceivedTimeText(int64_t messageTime, int64_t now);
    static std::wstring OwnTimeText(int64_t now);
    static std::wstring HistoryTimeText(int64_t time);

    // "name time\r\n"; without a name the sender's decimal id stands for it.
    static std::wstring MessageHeader(const std::wstring* name, int senderId, const std::wstring& time);
    // "name  time\r\n" (two blanks) for a stored row.
    static std::wstring HistoryHeader(const std::wstring& name, const std::wstring& time);

    // The content around the first occurrence of the search text, letters compared as typed.
    struct SearchSplit {
        bool found = false;
        std::wstring before;
        std::wstring match;
        std::wstring after;
    };
    static SearchSplit SplitAtFirstMatch(const std::wstring& content, const std::wstring& search);

    // A received message's mark-up as it is stored: the source of every picture and voice token that the
    // map names replaced by its local file, and a picture or voice token that the received reading shows
    // as the failed picture (no address, or past the message's share) as that face; the same text
    // anywhere else in the message stays as it was.
    static std::wstring ReplaceMediaSources(const std::wstring& markup, const CFaceTable& faces,
                                            const std::map<std::wstring, std::wstring>& files);

    enum class LinkText { Other, Address, OpenFile, OpenFolder };
    // Addresses are recognised only in the letter cases "http://", "HTTP://", "https://", "HTTPS://"
    // and "www.".
    static LinkText ClassifyLinkText(const std::wstring& text);

    // A path as one parameter of the shell: quoted when it holds a blank; empty when it holds a
    // quotation mark, which no parameter can carry.
    static std::wstring ShellParameter(const std::wstring& path);
};
