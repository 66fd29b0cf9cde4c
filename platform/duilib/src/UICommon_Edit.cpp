// Input of the one-line edit box: typing, caret and selection keys, mouse selection, the clipboard.
#include "UIInternal.h"

#include <algorithm>
#include <cwctype>

namespace DuiLib {

using namespace detail;

namespace {

// Typed characters and pasted text both pass this test. Backspace, Enter, Tab and Ctrl+letter also
// arrive as characters below 0x20, so without it they would be inserted as text besides acting as
// keys.
bool IsControlChar(WPARAM ch) {
    return ch < 0x20 || ch == 0x7F;
}

// GetKeyState sets the high bit while the key is down, which makes its SHORT negative; the low bit
// is only the toggle state.
bool KeyHeld(int vk) {
    return ::GetKeyState(vk) < 0;
}

// Replaces the selection [start, end) of text with insert, cut to a total of limit characters (-1: none),
// and leaves the caret after the inserted text. True when the text changed.
bool ReplaceSelection(CDuiString& text, long& start, long& end, const std::wstring& insert, long limit) {
    std::wstring s = text.str();
    // The two ends may come in either order, since the caret can lie before the anchor, and both
    // are cut to the text's length so that erase and insert stay in range.
    size_t from = size_t(std::min<long>(std::min(start, end), long(s.size())));
    size_t to = size_t(std::min<long>(std::max(start, end), long(s.size())));
    s.erase(from, to - from);
    std::wstring added = insert;
    // Room is counted after the selection is gone. With limit 5, replacing "bc" in "abcd" by
    // "wxyz" leaves "ad" and room for 3, giving "awxyd" with the caret at 4. A text already at the
    // limit takes nothing, though its selection is still removed.
    if (limit >= 0 && s.size() + added.size() > size_t(limit)) {
        added.resize(s.size() >= size_t(limit) ? 0 : size_t(limit) - s.size());
    }
    s.insert(from, added);
    // Replacing a selection with the same characters counts as no change, so InsertText sends no
    // notification for it.
    bool changed = s != text.str();
    text = s.c_str();
    start = end = long(from + added.size());
    return changed;
}

// Backspace and Delete widen an empty selection by one character before the caret or after it.
bool WidenForDeletion(UINT vk, long& start, long& end, long length) {
    if (start == end) {
        if (vk == VK_BACK && start > 0)
            start--;
        if (vk == VK_DELETE && end < length)
            end++;
    }
    return start != end;
}

// Blanks, word characters (letters, digits, and any script beyond ASCII but its punctuation) and
// other marks: a word is a run of one class.
int CharClass(wchar_t c) {
    if (std::iswspace(wint_t(c)) || c == 0x3000)
        return 0;
    const bool cjkPunctuation = (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F);
    if (std::iswalnum(wint_t(c)) || c == L'_' || (c >= 0x80 && !cjkPunctuation))
        return 1;
    return 2;
}

// Skips blanks to the left, then the run before them: in "ab  cd", 6 goes to 4, and 4 goes to 0.
long WordLeft(const std::wstring& text, long from) {
    long i = from;
    while (i > 0 && CharClass(text[size_t(i - 1)]) == 0)
        i--;
    const int kind = i > 0 ? CharClass(text[size_t(i - 1)]) : 0;
    while (i > 0 && CharClass(text[size_t(i - 1)]) == kind)
        i--;
    return i;
}

// Leaves the run at the caret, then the blanks after it, so it stops where the next word begins:
// in "ab  cd", 0 goes to 4. Starting on a blank, only the blanks are skipped.
long WordRight(const std::wstring& text, long from) {
    const long len = long(text.size());
    long i = from;
    const int kind = i < len ? CharClass(text[size_t(i)]) : 0;
    while (i < len && kind != 0 && CharClass(text[size_t(i)]) == kind)
        i++;
    while (i < len && CharClass(text[size_t(i)]) == 0)
        i++;
    return i;
}

bool PutClipboardText(HWND owner, const std::wstring& text) {
    // SetClipboardData needs a movable block, and CF_UNICODETEXT a terminating NUL, hence the
    // extra character. The block is filled before the clipboard is opened, so a failed allocation
    // leaves the old contents in place.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* to = block ? static_cast<wchar_t*>(::GlobalLock(block)) : nullptr;
    if (!to) {
        if (block)
            ::GlobalFree(block);
        return false;
    }
    std::copy(text.c_str(), text.c_str() + text.size() + 1, to);
    ::GlobalUnlock(block);
    if (!::OpenClipboard(owner)) {
        ::GlobalFree(block);
        return false;
    }
    ::EmptyClipboard();
    // The clipboard owns the block once it took it.
    const bool done = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    if (!done)
        ::GlobalFree(block);
    ::CloseClipboard();
    return done;
}

// The clipboard's text, read no further than its block reaches (another program's text need not end
// in a NUL); false when it has none.
bool TakeClipboardText(HWND owner, std::wstring* text) {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(owner))
        return false;
    bool got = false;
    // This handle stays the clipboard's: it is locked and copied from before CloseClipboard, but
    // not freed here.
    HANDLE block = ::GetClipboardData(CF_UNICODETEXT);
    if (const auto* from = block ? static_cast<const wchar_t*>(::GlobalLock(block)) : nullptr) {
        // GlobalSize counts bytes, so it is divided down to whole characters as the bound for
        // wcsnlen.
        text->assign(from, wcsnlen(from, ::GlobalSize(block) / sizeof(wchar_t)));
        ::GlobalUnlock(block);
        got = true;
    }
    ::CloseClipboard();
    return got;
}

// What a one-line box keeps of pasted text: the first line, without control characters.
std::wstring FirstLine(const std::wstring& text) {
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\r' || c == L'\n')
            break;
        if (!IsControlChar(WPARAM(c)))
            line += c;
    }
    return line;
}

}  // namespace

// Typing, pasting, cutting and deleting all end here; an empty text just removes the selection.
// The notification goes out last, when text and caret already have their new values. An m_uMaxChar
// of 0 means no limit.
void CEditUI::InsertText(const std::wstring& text) {
    long limit = m_uMaxChar > 0 ? long(m_uMaxChar) : -1;
    bool changed = ReplaceSelection(m_sText, m_nSelStart, m_nSelEnd, text, limit);
    Invalidate();
    if (changed && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

CDuiString CEditUI::GetSelText() const {
    long from = 0, to = 0;
    GetSel(from, to);
    const std::wstring& text = m_sText.str();
    from = std::clamp(from, 0L, long(text.size()));
    // Using from as the lower bound keeps the length passed to substr from going negative.
    to = std::clamp(to, from, long(text.size()));
    return CDuiString(text.substr(size_t(from), size_t(to - from)));
}

bool CEditUI::CopySelection(bool cut) {
    // A password never leaves its box.
    if (m_bPasswordMode || m_nSelStart == m_nSelEnd || (cut && m_bReadOnly))
        return false;
    // The text is removed only after the clipboard has taken it, so a failed cut loses nothing.
    if (!PutClipboardText(WindowOf(this), GetSelText().str()))
        return false;
    if (cut)
        InsertText(L"");
    return true;
}

bool CEditUI::Copy() {
    return CopySelection(false);
}

bool CEditUI::Cut() {
    return CopySelection(true);
}

bool CEditUI::Paste() {
    std::wstring text;
    if (m_bReadOnly || !IsEnabled() || !TakeClipboardText(WindowOf(this), &text))
        return false;
    // Cutting to the first line comes before the digit test, so "12\r\n" can be pasted into a
    // number box as "12".
    text = FirstLine(text);
    // One other character refuses the whole paste instead of being filtered out. An empty text
    // passes, and InsertText then only removes the selection.
    if (m_bNumberOnly &&
        !std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    InsertText(text);
    return true;
}

// m_nSelStart is the anchor and m_nSelEnd the caret, so the end may be smaller than the start.
// Callers may pass one step too far, such as -1 or length + 1, because the clamp brings it back.
void CEditUI::MoveCaret(long to, bool extend) {
    m_nSelEnd = std::clamp(to, 0L, long(m_sText.GetLength()));
    if (!extend)
        m_nSelStart = m_nSelEnd;
    Invalidate();
}

void CEditUI::SelectWordAt(long index) {
    // The words of a password box are its mask, which is one word.
    const std::wstring text = GetDisplayText().str();
    const long len = long(text.size());
    if (len == 0)
        return;
    // In "ab cd", index 2 is the blank after "ab", so at becomes 1 and 0 to 2 is selected; index 5
    // is the end and selects 3 to 5. In a run of blanks, a later blank selects the run itself.
    long at = std::clamp(index, 0L, len - 1);
    // Past the last character of a word, the word before is meant.
    if (index == len || (at > 0 && CharClass(text[size_t(at)]) == 0 && CharClass(text[size_t(at - 1)]) != 0))
        at = std::max(0L, index - 1);
    const int kind = CharClass(text[size_t(at)]);
    long from = at, to = at + 1;
    while (from > 0 && CharClass(text[size_t(from - 1)]) == kind)
        from--;
    while (to < len && CharClass(text[size_t(to)]) == kind)
        to++;
    m_nSelStart = from;
    m_nSelEnd = to;
    Invalidate();
}

// Returns true for a key the box takes as its own, even when nothing changed, as with Backspace in
// a read-only box.
bool CEditUI::OnEditKey(UINT vk) {
    const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
    // Positions in the displayed text are used as positions in m_sText, so a mask must have one
    // character for each real one. Ctrl with an arrow therefore crosses a password as a single
    // word.
    const std::wstring text = GetDisplayText().str();
    const long len = long(text.size());
    const long first = std::min(m_nSelStart, m_nSelEnd), last = std::max(m_nSelStart, m_nSelEnd);
    switch (vk) {
        case VK_LEFT:
            // Without modifiers, an existing selection collapses to its near edge instead of
            // moving a step: with 1 to 3 selected, Left goes to 1 and Right to 3, whichever end
            // holds the caret.
            if (ctrl)
                MoveCaret(WordLeft(text, m_nSelEnd), shift);
            else if (shift)
                MoveCaret(m_nSelEnd - 1, true);
            else
                MoveCaret(first == last ? first - 1 : first, false);
            return true;
        case VK_RIGHT:
            if (ctrl)
                MoveCaret(WordRight(text, m_nSelEnd), shift);
            else if (shift)
                MoveCaret(m_nSelEnd + 1, true);
            else
                MoveCaret(first == last ? last + 1 : last, false);
            return true;
        case VK_HOME:
            MoveCaret(0, shift);
            return true;
        case VK_END:
            MoveCaret(len, shift);
            return true;
        case VK_INSERT:
            if (ctrl)
                Copy();
            else if (shift)
                Paste();
            return true;
        case VK_DELETE:
            // Shift+Delete is a cut and never falls through to deletion, so with nothing selected
            // it leaves the text alone.
            if (shift && !ctrl) {
                Cut();
                return true;
            }
            [[fallthrough]];
        case VK_BACK: {
            // Widening works on copies, so the selection stays as it was when the box is read-only
            // or there is nothing to delete.
            long from = first, to = last;
            if (!m_bReadOnly && WidenForDeletion(vk, from, to, len)) {
                m_nSelStart = from;
                m_nSelEnd = to;
                InsertText(L"");
            }
            return true;
        }
        default:
            break;
    }
    // Ctrl+Alt is how AltGr is reported on many keyboard layouts, where it types characters, so it
    // must not trigger these shortcuts.
    if (!ctrl || KeyHeld(VK_MENU))
        return false;
    switch (vk) {
        case 'A':
            SetSelAll();
            return true;
        case 'C':
            Copy();
            return true;
        case 'X':
            Cut();
            return true;
        case 'V':
            Paste();
            return true;
        default:
            return false;
    }
}

void CEditUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsEventMouse(event.Type)) {
        if (m_pParent) {
            m_pParent->DoEvent(event);
        } else {
            CLabelUI::DoEvent(event);
        }
        return;
    }
    switch (event.Type) {
        case UIEVENT_SETCURSOR:
            return;
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            m_bFocused = event.Type == UIEVENT_SETFOCUS;
            // A focus change ends a drag; the mouse extends the selection again only after another
            // press.
            m_bMouseSelecting = false;
            Invalidate();
            return;
        case UIEVENT_BUTTONDOWN:
            // A click puts the caret at the character boundary nearest the point; with Shift it
            // extends the selection there. Dragging then moves the caret with the mouse.
            if (IsEnabled()) {
                MoveCaret(CharFromPoint(event.ptMouse), KeyHeld(VK_SHIFT));
                m_bMouseSelecting = true;
            }
            return;
        case UIEVENT_MOUSEMOVE:
            // The button state is checked too, so a release that never reached the box does not
            // leave the caret following the mouse.
            if (m_bMouseSelecting && (event.wKeyState & MK_LBUTTON) && IsEnabled())
                MoveCaret(CharFromPoint(event.ptMouse), true);
            return;
        case UIEVENT_BUTTONUP:
            m_bMouseSelecting = false;
            return;
        case UIEVENT_DBLCLICK:
            if (IsEnabled())
                SelectWordAt(CharFromPoint(event.ptMouse));
            // Ending the drag keeps a small movement after the double-click from changing the word
            // selection.
            m_bMouseSelecting = false;
            return;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            return;
        case UIEVENT_KEYDOWN: {
            UINT vk = UINT(event.wParam);
            if (!m_pManager)
                return;
            CWindowHold hold(WindowOf(this));  // a key handler may close the window
            // The handler runs before the key acts, so it sees the text and selection as they
            // were. If it closed the window, neither the manager nor the box is touched again.
            m_pManager->SendNotify(this, DUI_MSGTYPE_KEYDOWN, vk);
            if (hold.WindowGone())
                return;
            if (vk == VK_UP || vk == VK_DOWN)
                m_pManager->SendNotify(this, DUI_MSGTYPE_KEYUPDOWN, vk);
            if (vk == VK_RETURN) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
                return;
            }
            OnEditKey(vk);
            return;
        }
        case UIEVENT_KEYUP:
            if (m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_KEYUP, event.wParam);
            return;
        case UIEVENT_CHAR: {
            if (m_bReadOnly || IsControlChar(event.wParam))
                return;
            wchar_t ch = wchar_t(event.wParam);
            if (m_bNumberOnly && (ch < L'0' || ch > L'9'))
                return;
            // Typing replaces the selection; in a full box with nothing selected the character is
            // dropped and no change is notified.
            InsertText(std::wstring(1, ch));
            return;
        }
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

}  // namespace DuiLib
