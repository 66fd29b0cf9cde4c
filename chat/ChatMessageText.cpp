#include "chat/ChatMessageText.h"

#include <algorithm>
#include <ctime>
#include <cwctype>

#include "chat/CFaceTable.h"
#include "foundation/TimeText.h"

namespace {

constexpr wchar_t kQuoteOpen[] = L"[\"";
constexpr wchar_t kQuoteClose[] = L"\"]";

// Programs, scripts, installers and launchers that a desktop may start.
const wchar_t* const kProgramExtensions[] = {
    L"exe",      L"com",     L"bat", L"cmd", L"msi", L"scr", L"pif",  L"jar",     L"sh",
    L"bash",     L"zsh",     L"csh", L"ksh", L"py",  L"pl",  L"rb",   L"php",     L"ps1",
    L"vbs",      L"vbe",     L"wsf", L"js",  L"jse", L"lnk", L"reg",  L"hta",     L"cpl",
    L"appimage", L"desktop", L"deb", L"rpm", L"run", L"bin", L"snap", L"flatpak", L"flatpakref"};

bool ReadFaceNumber(const std::wstring& digits, int* value) {
    if (digits.empty() || digits.size() > 9) {
        return false;
    }
    int v = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') {
            return false;
        }
        v = v * 10 + (c - L'0');
    }
    *value = v;
    return true;
}

// The payload span of a quoted token whose prefix starts at i; false when a marker is missing.
bool QuotedSpan(const std::wstring& m, size_t i, size_t* first, size_t* end) {
    if (m.compare(i + 2, 2, kQuoteOpen) != 0) {
        return false;
    }
    size_t close = m.find(kQuoteClose, i + 4);
    if (close == std::wstring::npos) {
        return false;
    }
    *first = i + 4;
    *end = close;
    return true;
}

}  // namespace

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
    size_t at = search.empty() ? std::wstring::npos : content.find(search);
    if (at == std::wstring::npos) {
        split.before = content;
        return split;
    }
    split.found = true;
    split.before = content.substr(0, at);
    split.match = search;
    split.after = content.substr(at + search.size());
    return split;
}

std::wstring ChatMessageText::ReplaceMediaSources(const std::wstring& m, const CFaceTable& faces,
                                                  const std::map<std::wstring, std::wstring>& files) {
    // Walks the mark-up by the reader's rules so that only the sources of real tokens are rewritten.
    std::wstring out;
    out.reserve(m.size());
    auto sourceOf = [&](size_t first, size_t end) {
        std::wstring source = m.substr(first, end - first);
        auto found = files.find(source);
        return found != files.end() ? found->second : source;
    };
    size_t i = 0;
    const size_t n = m.size();
    while (i < n) {
        const wchar_t c = m[i];
        if (c == L'/' && i + 1 < n) {
            const wchar_t k = m[i + 1];
            size_t first = 0, end = 0;
            if (k == L'/') {
                out.append(m, i, 2);
                i += 2;
                continue;
            }
            if (k == L'c' && QuotedSpan(m, i, &first, &end) && end > first) {
                out.append(m, i, first - i);
                out += sourceOf(first, end);
                out += kQuoteClose;
                i = end + 2;
                continue;
            }
            if ((k == L'f' || k == L's') && QuotedSpan(m, i, &first, &end)) {
                int number = 0;
                bool face = ReadFaceNumber(m.substr(first, end - first), &number) &&
                            (k == L'f' ? faces.FindById(number) : faces.FindByNumber(number)) != nullptr;
                if (face) {
                    out.append(m, i, end + 2 - i);
                    i = end + 2;
                    continue;
                }
            }
            if (k == L'a' && i + 2 < n && m[i + 2] == L'[') {
                size_t close = m.find(L']', i + 3);
                if (close != std::wstring::npos && close > i + 3) {
                    size_t bar = m.find(L'|', i + 3);
                    if (bar != std::wstring::npos && bar < close && bar > i + 3) {
                        out.append(m, i, 3);
                        out += sourceOf(i + 3, bar);
                        out.append(m, bar, close + 1 - bar);
                    } else {
                        out.append(m, i, close + 1 - i);
                    }
                    i = close + 1;
                    continue;
                }
            }
            out += c;
            ++i;
            continue;
        }
        if (c == L'[' && i + 1 < n && m[i + 1] == L'!') {
            size_t close = m.find(L']', i + 2);
            int id = 0;
            if (close != std::wstring::npos && ReadFaceNumber(m.substr(i + 2, close - (i + 2)), &id) &&
                faces.FindById(id) != nullptr) {
                out.append(m, i, close + 1 - i);
                i = close + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

ChatMessageText::LinkText ChatMessageText::ClassifyLinkText(const std::wstring& text) {
    for (const wchar_t* prefix : {L"HTTP://", L"http://", L"HTTPS://", L"https://", L"www."}) {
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

bool ChatMessageText::IsProgramFileName(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) {
        return false;
    }
    std::wstring extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t ch) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch))); });
    return std::find_if(std::begin(kProgramExtensions), std::end(kProgramExtensions),
                        [&](const wchar_t* known) { return extension == known; }) !=
           std::end(kProgramExtensions);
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

std::wstring ChatMessageText::FileNameOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
