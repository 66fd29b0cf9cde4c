// Keyboard, input method and mouse editing, the caret, link clicks and the clipboard.
#include <algorithm>

#include <com/ComPtr.h>
#include <cwctype>

#include "CClipboardData.h"
#include "win32/imm.h"
#include "CTextServices.h"

namespace richedit {

namespace {

// GetKeyState returns a signed SHORT whose high bit means the key is held, so a negative value is
// enough; the low bit only tells the toggle state and is ignored.
bool Down(int vk) {
    return GetKeyState(vk) < 0;
}

// Sets what Ctrl+Left, Ctrl+Right and a double click take as one word. Code units above 0x2E80
// count whatever iswalnum says, so a run of Chinese characters is crossed or selected as a whole.
bool IsWordChar(wchar_t c) {
    return std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c > 0x2E80;
}

}  // namespace

LRESULT CTextServices::OnChar(WCHAR c) {
    if (m_readOnly) {
        return 0;
    }
    // Control characters arrive with their shortcut keys, which WM_KEYDOWN has handled.
    if (c < 0x20 && c != L'\r' && c != L'\t') {
        return 0;
    }
    // Committed text that arrives as characters replaces the pre-edit text it was composed from.
    EndComposition();
    // The selection is read only after EndComposition, which can remove text and move the caret;
    // bounds taken earlier could point past the shortened text.
    LONG selMin = std::min(m_anchor, m_active);
    LONG selMax = std::max(m_anchor, m_active);
    ReplaceRange(selMin, selMax, std::wstring(1, c), true, true);
    m_caretX = -1;
    ScrollCaretIntoView();
    return 0;
}

// Returns the string that which names, or for GCS_CURSORPOS stores a number in value and returns
// an empty string. With no input context, value is left as it was, so the caller must set it
// beforehand. Each context obtained here is released before returning.
std::wstring CTextServices::CompositionString(DWORD which, LONG* value) {
    std::wstring text;
    HIMC himc = m_host != nullptr ? m_host->TxImmGetContext() : nullptr;
    if (himc == nullptr) {
        return text;
    }
    // With no buffer the call returns the size in bytes, not characters. For GCS_CURSORPOS the
    // return value is the cursor position itself, so no second call is needed.
    LONG bytes = ImmGetCompositionStringW(himc, which, nullptr, 0);
    if (which == GCS_CURSORPOS) {
        *value = bytes;
    } else if (bytes > 0) {
        // Six bytes make room for three characters. The second call may deliver fewer or fail with
        // a negative code, so the string is cut to what really arrived, or to nothing.
        text.resize(static_cast<size_t>(bytes) / sizeof(WCHAR));
        LONG got = ImmGetCompositionStringW(himc, which, text.data(), static_cast<DWORD>(bytes));
        text.resize(got > 0 ? static_cast<size_t>(got) / sizeof(WCHAR) : 0);
    }
    m_host->TxImmReleaseContext(himc);
    return text;
}

// Can be called for every composition message: a start of zero or more means a composition is
// already open, and its start must not move. A selection is deleted first as an ordinary undoable
// edit, so the pre-edit text begins at a bare caret.
void CTextServices::BeginComposition() {
    if (m_readOnly || m_preeditStart >= 0) {
        return;
    }
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    if (selMin != selMax) {
        ReplaceRange(selMin, selMax, L"", true, true);
    }
    m_preeditStart = std::min(m_anchor, m_active);
    m_preeditLength = 0;
}

// Swaps the current pre-edit range for text and places the caret cursor characters into it. With a
// start of 5, "abc" and a cursor of 2, the range becomes [5, 8) and the caret 7. A composition
// must be open, since the start is used unchecked.
void CTextServices::ReplacePreedit(const std::wstring& text, LONG cursor) {
    // Not undoable: only what the input method commits is an edit of the user's.
    const LONG start = m_preeditStart;
    if (text.empty() && m_preeditLength == 0) {
        return;
    }
    const LONG limit = m_limit;
    m_limit = kMaxLimit;  // the limit applies to what is committed
    ReplaceRange(start, start + m_preeditLength, text, false, false);
    m_limit = limit;
    // The length is capped at what the document holds after the start, so the marked range and the
    // caret clamped to it cannot run past the end of the text.
    m_preeditLength = static_cast<LONG>(std::min(m_doc.Length() - start, static_cast<LONG>(text.size())));
    m_layout.SetPreedit(start, start + m_preeditLength);
    const LONG caret = start + std::clamp<LONG>(cursor, 0, m_preeditLength);
    SetSelection(caret, caret);
    ScrollCaretIntoView();
}

// One message can carry both a finished string and the next pre-edit string. The finished one is
// handled first so that it lands ahead of the new pre-edit text.
void CTextServices::OnComposition(LPARAM changes) {
    if (m_readOnly) {
        return;
    }
    BeginComposition();
    if (changes & GCS_RESULTSTR) {
        std::wstring committed = CompositionString(GCS_RESULTSTR, nullptr);
        // The pre-edit text goes before the result comes in, because the result is inserted
        // separately as an undoable edit that obeys the limit.
        ReplacePreedit(L"", 0);
        ReplaceRange(m_preeditStart, m_preeditStart, committed, true, true);
        // The start is taken again from the selection after the commit; keeping the old one would
        // put the next pre-edit text in front of what was just committed.
        m_preeditStart = std::min(m_anchor, m_active);
        m_caretX = -1;
        ScrollCaretIntoView();
    }
    if (changes & GCS_COMPSTR) {
        // A cursor still at -1 after the query means none was reported, and the caret then goes
        // behind the whole pre-edit text.
        LONG cursor = -1;
        std::wstring preedit = CompositionString(GCS_COMPSTR, nullptr);
        if (changes & GCS_CURSORPOS) {
            CompositionString(GCS_CURSORPOS, &cursor);
        }
        ReplacePreedit(preedit, cursor < 0 ? static_cast<LONG>(preedit.size()) : cursor);
    }
}

void CTextServices::EndComposition() {
    if (m_preeditStart < 0) {
        return;
    }
    // This must run while the start and length still describe the composition, since
    // ReplacePreedit finds the text to remove through them. Only then are they reset to "not
    // composing".
    ReplacePreedit(L"", 0);
    m_layout.SetPreedit(0, 0);
    m_preeditStart = -1;
    m_preeditLength = 0;
}

void CTextServices::UpdateCaret() {
    if (!m_focused || m_host == nullptr) {
        return;
    }
    RECT f = FormatRect();
    // The caret position depends on where lines wrap, so the layout gets the current width before
    // it is asked.
    m_layout.SetWidth(f.right - f.left);
    int x = 0, y = 0, h = 0;
    m_layout.CaretPos(m_active, &x, &y, &h);
    // The height is fixed when a caret is created, so a new one is made only when it differs;
    // otherwise moving the existing caret suffices.
    if (h != m_caretHeight) {
        m_caretHeight = h;
        m_host->TxCreateCaret(nullptr, 1, h);
        m_host->TxShowCaret(TRUE);
    }
    // Turns layout coordinates into client ones: with the format area's top at 4, y at 120 and a
    // scroll of 100, the caret stands at 24.
    m_host->TxSetCaretPos(f.left + x, f.top + y - m_scrollY);
}

LRESULT CTextServices::OnKeyDown(WPARAM vk) {
    const bool shift = Down(VK_SHIFT);
    const bool ctrl = Down(VK_CONTROL);
    const LONG n = m_doc.Length();
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    const std::wstring& text = m_doc.Text();
    LONG to = m_active;
    bool move = true;
    bool keepX = false;
    switch (vk) {
        case VK_LEFT:
            // Without Shift, an arrow key on a selection collapses it to the edge on that side
            // instead of moving one character from the active end.
            if (!shift && selMin != selMax) {
                to = selMin;
            } else if (ctrl) {
                to = m_active;
                // Backwards, the gap is skipped before the word. In "one two" followed by two
                // blanks, the caret goes from 9 to 7 over the blanks and then to 4, the start of
                // "two".
                while (to > 0 && !IsWordChar(text[static_cast<size_t>(to - 1)])) {
                    --to;
                }
                while (to > 0 && IsWordChar(text[static_cast<size_t>(to - 1)])) {
                    --to;
                }
            } else {
                to = std::max<LONG>(m_active - 1, 0);
            }
            break;
        case VK_RIGHT:
            if (!shift && selMin != selMax) {
                to = selMax;
            } else if (ctrl) {
                to = m_active;
                // Forwards, the word is skipped before the gap, so from 0 in "one two" the caret
                // passes 3 and stops at 4, the start of the next word.
                while (to < n && IsWordChar(text[static_cast<size_t>(to)])) {
                    ++to;
                }
                while (to < n && !IsWordChar(text[static_cast<size_t>(to)])) {
                    ++to;
                }
            } else {
                to = std::min<LONG>(m_active + 1, n);
            }
            break;
        case VK_UP:
        case VK_DOWN: {
            POINT p;
            PositionOfChar(m_active, &p);
            RECT f = FormatRect();
            int x = 0, y = 0, h = 0;
            m_layout.CaretPos(m_active, &x, &y, &h);
            // The column is remembered at the first vertical move and reused by the following
            // ones, so crossing a short line does not pull the caret left for good.
            if (m_caretX < 0) {
                m_caretX = p.x;
            }
            // Aims one pixel outside the caret's own line: with a top of 40 and a height of 16, Up
            // probes 39 and Down 57.
            int targetY = vk == VK_UP ? p.y - 1 : p.y + h + 1;
            // y is measured in the layout, not the window, so scrolling does not affect the test
            // for the first line. From there Up goes to the start of the text, and Down from the
            // last line goes to its end.
            if (vk == VK_UP && y == 0) {
                to = 0;
            } else if (vk == VK_DOWN && y + h >= m_layout.TotalHeight()) {
                to = n;
            } else {
                to = m_layout.CharFromPoint(m_caretX - f.left, targetY - f.top + m_scrollY);
            }
            keepX = true;
            break;
        }
        case VK_HOME:
            if (ctrl) {
                to = 0;
            } else {
                to = m_active;
                // Home and End stop at the paragraph mark, not at the wrapped line's edge.
                while (to > 0 && text[static_cast<size_t>(to - 1)] != L'\r') {
                    --to;
                }
            }
            break;
        case VK_END:
            if (ctrl) {
                to = n;
            } else {
                to = m_active;
                while (to < n && text[static_cast<size_t>(to)] != L'\r') {
                    ++to;
                }
            }
            break;
        case VK_PRIOR:
        case VK_NEXT:
            // Paging only scrolls; the selection stays where it is.
            OnVScroll(vk == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
            return 0;
        case VK_BACK:
        case VK_DELETE: {
            move = false;
            if (m_readOnly) {
                return 0;
            }
            LONG a = selMin;
            LONG b = selMax;
            // An empty selection is widened by one character: at 5, Backspace removes [4, 5) and
            // Delete [5, 6). At the start or end of the text the range stays empty and nothing is
            // edited.
            if (a == b) {
                if (vk == VK_BACK) {
                    a = std::max<LONG>(a - 1, 0);
                } else {
                    b = std::min<LONG>(b + 1, n);
                }
            }
            if (a < b) {
                ReplaceRange(a, b, L"", true, true);
                ScrollCaretIntoView();
            }
            return 0;
        }
        default:
            move = false;
            break;
    }
    if (move) {
        if (!keepX) {
            m_caretX = -1;
        }
        // Shift keeps the anchor and moves only the active end; otherwise both ends meet at the
        // new position.
        SetSelection(shift ? m_anchor : to, to);
        ScrollCaretIntoView();
        return 0;
    }
    if (ctrl) {
        switch (vk) {
            case 'A':
                SetSelection(0, n);
                break;
            case 'C':
            case VK_INSERT:
                Copy(false);
                break;
            case 'X':
                Copy(true);
                break;
            case 'V':
                Paste(true);
                break;
            case 'Z':
                Dispatch(EM_UNDO, 0, 0, nullptr);
                break;
            case 'Y':
                Dispatch(EM_REDO, 0, 0, nullptr);
                break;
            default:
                break;
        }
    } else if (shift && vk == VK_INSERT) {
        // Reached only when Ctrl is up, so Ctrl+Shift+Insert copies rather than pastes.
        Paste(true);
    }
    return 0;
}

LRESULT CTextServices::OnMouse(UINT msg, WPARAM wparam, LPARAM lparam) {
    const int x = GET_X_LPARAM(lparam);
    const int y = GET_Y_LPARAM(lparam);
    LONG cp = CharFromClient(x, y);
    // A link reports the press and the release over it; the hit is the character under the point.
    if ((m_eventMask & ENM_LINK) && m_host != nullptr &&
        (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK)) {
        LONG under = cp;
        POINT caret;
        PositionOfChar(cp, &caret);
        // cp is a position between characters, and a point left of it lies on the character
        // before. If the hit gives 4 at x 40 and the click is at 37, the character tested for a
        // link is 3.
        if (x < caret.x && cp > 0) {
            under = cp - 1;
        }
        CHARRANGE link;
        if (m_layout.LinkRangeAt(under, &link)) {
            ENLINK en{};
            en.nmhdr.code = EN_LINK;
            en.msg = msg;
            en.wParam = wparam;
            en.lParam = lparam;
            en.chrg = link;
            if (m_host->TxNotify(EN_LINK, &en) == S_FALSE) {
                return 0;  // the host took the click
            }
        }
    }
    switch (msg) {
        case WM_LBUTTONDOWN:
            m_caretX = -1;
            m_dragging = true;
            if (m_host != nullptr) {
                // Capture keeps mouse moves coming when a drag leaves the box; the button's
                // release gives it back.
                m_host->TxSetCapture(TRUE);
                m_host->TxSetFocus();
            }
            m_focused = true;
            SetSelection((wparam & MK_SHIFT) ? m_anchor : cp, cp);
            break;
        case WM_MOUSEMOVE:
            // The button state is checked besides the flag, so a move with the button up does not
            // extend the selection.
            if (m_dragging && (wparam & MK_LBUTTON)) {
                SetSelection(m_anchor, cp);
                ScrollCaretIntoView();
            }
            break;
        case WM_LBUTTONUP:
            if (m_dragging && m_host != nullptr) {
                m_host->TxSetCapture(FALSE);
            }
            m_dragging = false;
            break;
        case WM_LBUTTONDBLCLK: {
            const std::wstring& text = m_doc.Text();
            LONG a = cp;
            LONG b = cp;
            // Grows from the hit in both directions; between two non-word characters neither loop
            // moves and the selection is just a caret.
            while (a > 0 && IsWordChar(text[static_cast<size_t>(a - 1)])) {
                --a;
            }
            while (b < m_doc.Length() && IsWordChar(text[static_cast<size_t>(b)])) {
                ++b;
            }
            SetSelection(a, b);
            break;
        }
        case WM_RBUTTONUP:
            if (m_callback != nullptr) {
                LONG selMin = std::min(m_anchor, m_active);
                CHARRANGE r{selMin, std::max(m_anchor, m_active)};
                HMENU menu = nullptr;
                m_callback->GetContextMenu(static_cast<WORD>(SelectionType(r.cpMin, r.cpMax)), nullptr, &r,
                                           &menu);
            }
            break;
        default:
            break;
    }
    return 0;
}

bool CTextServices::Copy(bool cut) {
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    if (selMin == selMax) {
        return false;
    }
    bool done = false;
    if (m_callback != nullptr) {
        CHARRANGE r{selMin, selMax};
        IDataObject* data = nullptr;
        // The callback may supply its own data object for the range. If it declines or publishing
        // fails, done stays false and the plain text copy below takes over.
        if (m_callback->GetClipboardData(&r, cut ? RECO_CUT : RECO_COPY, &data) == S_OK && data != nullptr) {
            std::vector<FORMATETC> formats;
            IEnumFORMATETC* e = nullptr;
            if (SUCCEEDED(data->EnumFormatEtc(DATADIR_GET, &e)) && e != nullptr) {
                FORMATETC fe;
                ULONG got = 0;
                while (e->Next(1, &fe, &got) == S_OK && got == 1) {
                    formats.push_back(fe);
                    if (fe.ptd != nullptr) {
                        CoTaskMemFree(fe.ptd);
                    }
                }
                e->Release();
            }
            done = CClipboardData::Publish(data, formats.data(), formats.size());
            data->Release();
        }
    }
    if (!done) {
        // The box's own copy: the text without its objects.
        std::wstring text;
        for (LONG i = selMin; i < selMax; ++i) {
            wchar_t c = m_doc.Text()[static_cast<size_t>(i)];
            // An object character is dropped only where an object really stands; the same
            // character without one is kept as text. Paragraph marks become CR LF, as
            // CF_UNICODETEXT expects.
            if (c != kObjectChar || m_doc.ObjectIndexAt(i) < 0) {
                text += c == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, c);
            }
        }
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            size_t bytes = (text.size() + 1) * sizeof(WCHAR);
            HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
            if (void* p = block != nullptr ? GlobalLock(block) : nullptr) {
                std::wmemcpy(static_cast<WCHAR*>(p), text.c_str(), text.size() + 1);
                GlobalUnlock(block);
                // Once SetClipboardData succeeds the system owns the block, so it is freed here
                // only on failure.
                done = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
                if (!done) {
                    GlobalFree(block);
                }
            }
            CloseClipboard();
        }
    }
    // Text is deleted only after the copy succeeded, so a failed cut loses nothing. In a read-only
    // box a cut acts as a copy.
    if (done && cut && !m_readOnly) {
        ReplaceRange(selMin, selMax, L"", true, true);
    }
    return done;
}

// With really false this only answers whether a paste is possible and leaves the document alone.
bool CTextServices::Paste(bool really) {
    if (m_readOnly) {
        return false;
    }
    if (m_callback != nullptr) {
        CClipboardData* data = MakeComObject<CClipboardData>().Detach();
        if (data == nullptr) {
            return false;
        }
        CLIPFORMAT cf = 0;
        HRESULT hr = m_callback->QueryAcceptData(data, &cf, RECO_PASTE, really ? TRUE : FALSE, nullptr);
        data->Release();
        // S_FALSE: the callback took the data itself; a failure other than "not implemented" refuses it.
        if (hr == S_FALSE) {
            // Data the callback took itself counts as pasted, and nothing more is inserted here.
            return really;
        }
        if (FAILED(hr) && hr != E_NOTIMPL) {
            return false;
        }
    }
    if (!really) {
        // A callback takes pictures and marked-up text itself (asking it with fReally FALSE only says
        // yes), so a clipboard holding only a picture can be pasted too.
        return IsClipboardFormatAvailable(CF_UNICODETEXT) ||
               (m_callback != nullptr &&
                (IsClipboardFormatAvailable(CF_DIB) ||
                 IsClipboardFormatAvailable(RegisterClipboardFormatW(L"HTML Format"))));
    }
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        return false;
    }
    std::wstring text;
    if (OpenClipboard(nullptr)) {
        // The global qualifier is needed because the class's own GetClipboardData, from
        // IRichEditOle, hides the system function.
        HANDLE block = ::GetClipboardData(CF_UNICODETEXT);
        if (const auto* p = block != nullptr ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr) {
            // The block can be larger than its text or lack a terminator, so the search for the
            // end is bounded by the block's size in characters.
            text.assign(p, wcsnlen(p, GlobalSize(block) / sizeof(WCHAR)));
            GlobalUnlock(block);
        }
        CloseClipboard();
    }
    LONG selMin = std::min(m_anchor, m_active);
    LONG selMax = std::max(m_anchor, m_active);
    bool done = ReplaceRange(selMin, selMax, text, true, true);
    ScrollCaretIntoView();
    return done;
}

}  // namespace richedit
