// Show-html mark-up into runs.
#include "duilib/UIHtmlText.h"

#include <cwctype>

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
    std::vector<Open> open;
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
    auto close = [&](wchar_t tag) {
        // Close the innermost open tag of that letter and everything opened inside it.
        for (size_t i = open.size(); i-- > 0;) {
            if (open[i].tag == tag) {
                style = open[i].before;
                open.resize(i);
                return;
            }
        }
    };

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
                open.push_back(Open{tag, style});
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
                    style.font = arg.empty() ? -1 : int(wcstol(arg.c_str(), nullptr, 10));
                if (tag == L'a') {
                    style.link = int(result.links.size());
                    result.links.push_back(arg);
                }
                break;
            }
            case L'i': {
                if (arg.empty()) {
                    flush();
                    open.push_back(Open{tag, style});
                    style.italic = true;
                    break;
                }
                // An inline picture; an optional trailing number is the count of frames in the file.
                THtmlRun run;
                run.kind = THtmlRun::Image;
                size_t space = arg.find(L' ');
                run.text = space == std::wstring::npos ? arg : arg.substr(0, space);
                if (space != std::wstring::npos)
                    run.amount = int(wcstol(arg.c_str() + space, nullptr, 10));
                push(run);
                // Pictures close with </i> too; that must not undo an enclosing italic.
                open.push_back(Open{tag, style});
                break;
            }
            case L'x':
            case L'y': {
                THtmlRun run;
                run.kind = THtmlRun::Space;
                run.vertical = tag == L'y';
                run.amount = int(wcstol(arg.c_str(), nullptr, 10));
                push(run);
                open.push_back(Open{tag, style});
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
    // A link without its own target points at its text.
    for (size_t i = 0; i < result.links.size(); i++) {
        if (!result.links[i].empty())
            continue;
        for (auto& run : result.runs) {
            if (run.link == int(i) && run.kind == THtmlRun::Text)
                result.links[i] += run.text;
        }
    }
    return result;
}

}  // namespace DuiLib
