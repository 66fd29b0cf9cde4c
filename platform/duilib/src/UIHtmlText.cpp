// Show-html mark-up into runs.
#include "duilib/UIHtmlText.h"

#include "UIInternal.h"

#include <cwctype>
#include <map>

namespace DuiLib {

namespace {

struct Style {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool selected = false;
    bool hasColor = false;
    DWORD color = 0;
    int font = -1;
    int link = -1;
};

// One open tag, so that its closing tag restores what it changed.
struct Open {
    wchar_t tag;
    Style before;
    size_t serial;  // tells this entry from a later one at the same depth
};

// The open tags, with the innermost one of each letter found without walking the stack: a text of
// many tags that are never closed stays linear to parse.
class OpenTags {
public:
    void Push(wchar_t tag, const Style& before) {
        m_byTag[tag].push_back(Entry{m_open.size(), m_serial});
        m_open.push_back(Open{tag, before, m_serial++});
    }
    // Closes the innermost open tag of that letter and everything opened inside it; false when none.
    bool Close(wchar_t tag, Style& style) {
        auto it = m_byTag.find(tag);
        if (it == m_byTag.end())
            return false;
        std::vector<Entry>& entries = it->second;
        // Entries of tags already closed from outside are dropped as they come up: each goes once.
        while (!entries.empty() && !Live(entries.back()))
            entries.pop_back();
        if (entries.empty())
            return false;
        size_t depth = entries.back().depth;
        entries.pop_back();
        style = m_open[depth].before;
        m_open.resize(depth);
        return true;
    }

private:
    struct Entry {
        size_t depth;
        size_t serial;
    };
    bool Live(const Entry& e) const { return e.depth < m_open.size() && m_open[e.depth].serial == e.serial; }

    std::vector<Open> m_open;
    std::map<wchar_t, std::vector<Entry>> m_byTag;
    size_t m_serial = 0;
};

void SkipSpaces(const wchar_t*& p) {
    while (*p == L' ' || *p == L'\t')
        p++;
}

std::wstring Trim(const std::wstring& s) {
    size_t b = s.find_first_not_of(L" \t\r\n");
    if (b == std::wstring::npos)
        return std::wstring();
    size_t e = s.find_last_not_of(L" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

DWORD ParseColor(LPCTSTR pstrValue) {
    if (!pstrValue)
        return 0;
    const wchar_t* p = pstrValue;
    while (*p == L' ')
        p++;
    if (*p == L'#')
        p++;
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X'))
        p += 2;
    const wchar_t* start = p;
    DWORD value = 0;
    while (std::iswxdigit(wint_t(*p))) {
        value = value * 16 +
                DWORD(std::iswdigit(wint_t(*p)) ? *p - L'0' : (std::towlower(wint_t(*p)) - L'a' + 10));
        p++;
    }
    // Six digits name an opaque colour.
    if (p - start <= 6)
        value |= 0xFF000000;
    return value;
}

std::wstring THtmlText::PlainText() const {
    std::wstring out;
    for (auto& run : runs) {
        if (run.kind == THtmlRun::Text)
            out += run.text;
    }
    return out;
}

THtmlText ParseHtmlText(LPCTSTR pstrText) {
    THtmlText result;
    if (!pstrText)
        return result;
    Style style;
    OpenTags open;
    std::wstring pending;

    auto flush = [&]() {
        if (pending.empty())
            return;
        THtmlRun run;
        run.kind = THtmlRun::Text;
        run.text = pending;
        run.bold = style.bold;
        run.italic = style.italic;
        run.underline = style.underline;
        run.selected = style.selected;
        run.hasColor = style.hasColor;
        run.color = style.color;
        run.font = style.font;
        run.link = style.link;
        result.runs.push_back(run);
        pending.clear();
    };
    auto push = [&](THtmlRun run) {
        flush();
        run.bold = style.bold;
        run.italic = style.italic;
        run.underline = style.underline;
        run.hasColor = style.hasColor;
        run.color = style.color;
        run.font = style.font;
        run.link = style.link;
        result.runs.push_back(run);
    };
    auto close = [&](wchar_t tag) { open.Close(tag, style); };
    std::vector<bool> namedLink;  // per link: whether it gave its own target

    const wchar_t* p = pstrText;
    while (*p) {
        wchar_t opener = *p;
        if ((opener == L'<' || opener == L'{') && p[1] == opener) {
            pending += opener;
            p += 2;
            continue;
        }
        if (opener != L'<' && opener != L'{') {
            pending += *p++;
            continue;
        }
        wchar_t closer = opener == L'<' ? L'>' : L'}';
        const wchar_t* end = p + 1;
        while (*end && *end != closer)
            end++;
        if (!*end) {
            // A tag that never ends is plain text.
            pending += p;
            break;
        }
        std::wstring body(p + 1, end);
        p = end + 1;
        const wchar_t* q = body.c_str();
        SkipSpaces(q);
        bool closing = *q == L'/';
        if (closing)
            q++;
        wchar_t tag = wchar_t(std::towlower(wint_t(*q)));
        if (tag)
            q++;
        std::wstring arg = Trim(q);
        if (closing) {
            flush();
            close(tag);
            continue;
        }
        switch (tag) {
            case L'b':
            case L'u':
            case L's':
            case L'c':
            case L'f':
            case L'a': {
                flush();
                open.Push(tag, style);
                if (tag == L'b')
                    style.bold = true;
                if (tag == L'u')
                    style.underline = true;
                if (tag == L's')
                    style.selected = true;
                if (tag == L'c') {
                    style.hasColor = true;
                    style.color = ParseColor(arg.c_str());
                }
                if (tag == L'f')
                    style.font =
                        arg.empty() ? -1 : detail::ClampSkinNumber(wcstoll(arg.c_str(), nullptr, 10));
                if (tag == L'a') {
                    style.link = int(result.links.size());
                    result.links.push_back(arg);
                    namedLink.push_back(!arg.empty());
                }
                break;
            }
            case L'i': {
                if (arg.empty()) {
                    flush();
                    open.Push(tag, style);
                    style.italic = true;
                    break;
                }
                // An inline picture; an optional trailing number is the count of frames in the file.
                THtmlRun run;
                run.kind = THtmlRun::Image;
                size_t space = arg.find(L' ');
                run.text = space == std::wstring::npos ? arg : arg.substr(0, space);
                if (space != std::wstring::npos)
                    run.amount = detail::ClampSkinNumber(wcstoll(arg.c_str() + space, nullptr, 10));
                push(run);
                // Pictures close with </i> too; that must not undo an enclosing italic.
                open.Push(tag, style);
                break;
            }
            case L'x':
            case L'y': {
                THtmlRun run;
                run.kind = THtmlRun::Space;
                run.vertical = tag == L'y';
                run.amount = detail::ClampSkinNumber(wcstoll(arg.c_str(), nullptr, 10));
                push(run);
                open.Push(tag, style);
                break;
            }
            case L'n':
            case L'p': {
                THtmlRun run;
                run.kind = THtmlRun::LineBreak;
                push(run);
                break;
            }
            default:
                break;  // unknown tags are dropped
        }
    }
    flush();
    // A link without its own target points at its text (one pass over the runs).
    for (auto& run : result.runs) {
        if (run.link >= 0 && run.kind == THtmlRun::Text && !namedLink[size_t(run.link)])
            result.links[size_t(run.link)] += run.text;
    }
    return result;
}

}  // namespace DuiLib
