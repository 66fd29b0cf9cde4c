// Web addresses typed or set into a box that asked for them (EM_AUTOURLDETECT) become links.
#include <cwctype>

#include "CTextServices.h"

namespace richedit {

namespace {

// Longer runs are not taken for an address: the rescan around a change stays bounded.
constexpr LONG kMaxAddressChars = 2048;

bool StartsWithNoCase(const std::wstring& text, size_t at, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i] != L'\0'; ++i) {
        if (at + i >= text.size() || static_cast<wchar_t>(std::towlower(text[at + i])) != prefix[i])
            return false;
    }
    return true;
}

// Characters an address is made of; anything else (a blank, an object, a Chinese character,
// quotes and angle brackets) ends it.
bool InAddress(wchar_t c) {
    return c > L' ' && c < 0x7F && c != L'<' && c != L'>' && c != L'"';
}

bool IsWordChar(wchar_t c) {
    return c < 0x7F && std::iswalnum(c);
}

// Punctuation that closes a sentence rather than the address.
bool TrailingPunctuation(wchar_t c) {
    return std::wcschr(L".,;:!?)]}'", c) != nullptr;
}

}  // namespace

void CTextServices::DetectLinks(LONG first, LONG last) {
    const bool detect = m_autoUrl;  // off: every detected address becomes text again
    const std::wstring& text = m_doc.Text();
    const LONG length = m_doc.Length();
    // From the address that may stand before the change to the one that may run on after it, inside
    // the paragraphs touched.
    LONG from = std::max<LONG>(0, first - kMaxAddressChars);
    for (LONG i = first - 1; i >= from; --i) {
        if (text[static_cast<size_t>(i)] == L'\r') {
            from = i + 1;
            break;
        }
    }
    LONG to = std::min<LONG>(length, last + kMaxAddressChars);
    for (LONG i = last; i < to; ++i) {
        if (text[static_cast<size_t>(i)] == L'\r') {
            to = i;
            break;
        }
    }
    static const wchar_t* const kStarts[] = {L"http://", L"https://", L"www."};
    LONG changedFirst = -1, changedLast = -1;
    auto mark = [&](LONG cp, bool link) {
        const uint32_t index = m_doc.FormatAt(cp);
        const CharFormat& format = m_doc.Format(index);
        // Links the writer made stay as they are.
        if ((format.effects & CFE_LINK) && !format.autoLink)
            return;
        if (format.autoLink == link)
            return;
        CharFormat changed = format;
        changed.autoLink = link;
        changed.effects = link ? (changed.effects | CFE_LINK) : (changed.effects & ~DWORD(CFE_LINK));
        m_doc.SetFormatAt(cp, m_doc.Intern(changed));
        changedFirst = changedFirst < 0 ? cp : changedFirst;
        changedLast = cp + 1;
    };
    for (LONG cp = from; cp < to;) {
        const size_t at = static_cast<size_t>(cp);
        LONG end = cp;
        if (detect && (cp == 0 || !IsWordChar(text[at - 1]))) {
            for (const wchar_t* start : kStarts) {
                const LONG prefix = static_cast<LONG>(std::wcslen(start));
                if (!StartsWithNoCase(text, at, start))
                    continue;
                end = cp + prefix;
                while (end < length && end - cp < kMaxAddressChars &&
                       InAddress(text[static_cast<size_t>(end)]))
                    ++end;
                while (end > cp + prefix && TrailingPunctuation(text[static_cast<size_t>(end - 1)]))
                    --end;
                if (end == cp + prefix)
                    end = cp;  // a prefix alone is no address
                break;
            }
        }
        if (end > cp) {
            for (LONG i = cp; i < end; ++i)
                mark(i, true);
            cp = end;
        } else {
            mark(cp, false);
            ++cp;
        }
    }
    if (changedFirst >= 0)
        m_layout.Invalidate(changedFirst, changedLast);
}

}  // namespace richedit
