/*
 * Implements a windowless rich edit control over a document and its layout. The host's messages go
 * through TxSendMessage to Dispatch, which turns them into edits, selection moves, scrolling or
 * queries, and TxDraw paints the result. Edits pass through ReplaceWithSlice into the document,
 * whose onChange callback keeps the layout in step before the selection is set and the host is
 * told. The selection is an anchor and an active end in either order. Geometry methods set the
 * layout's width first, then convert between client and document coordinates with FormatRect and
 * m_scrollY.
 */
#include "CTextServices.h"

#include <algorithm>

#include <com/ComPtr.h>
#include <cstring>

#include "CObjectSite.h"

namespace richedit {

namespace {

// An arrow click moves by this many pixels and a wheel notch by three times as many.
constexpr int kLineScrollPx = 20;

// A structure whose cbSize matches none of these sizes is refused: the format messages return 0
// and leave it untouched.
bool IsCharFormatSize(UINT size) {
    return size == kCharFormatSize || size == kCharFormat2Size || size == sizeof(CHARFORMATW) ||
           size == sizeof(CHARFORMAT2W);
}

bool IsParaFormatSize(UINT size) {
    return size == kParaFormatSize || size == kParaFormat2Size || size == sizeof(PARAFORMAT) ||
           size == sizeof(PARAFORMAT2);
}

// Typed and pasted line ends become the box's one paragraph mark.
std::wstring NormaliseBreaks(const wchar_t* text, size_t n) {
    // "a\r\nb\nc" becomes "a\rb\rc", while "\r\r\n" stays two breaks. The result is never longer
    // than the input, so the reserved space is enough.
    std::wstring out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = text[i];
        if (c == L'\r') {
            out += L'\r';
            if (i + 1 < n && text[i + 1] == L'\n') {
                ++i;
            }
        } else if (c == L'\n') {
            out += L'\r';
        } else if (c == kObjectChar) {
            // A placeholder character without an object behind it would break the pairing of text
            // and object list that InsertObject sets up.
            out += L' ';  // only InsertObject places object characters
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

CTextServices::CTextServices(ITextHost* host) : m_host(host), m_layout(m_doc) {
    // Has to be in place before the first edit: the layout starts out with one empty block, which
    // fits the empty document, and follows it only through this callback. The layout is updated
    // before links are looked for.
    m_doc.onChange = [this](LONG first, LONG removed, LONG inserted) {
        m_layout.OnChange(first, removed, inserted);
        if (m_autoUrl)
            DetectLinks(first, first + inserted);
    };
    CharFormat def = HostDefaultFormat();
    m_defaultFormat = m_doc.Intern(def);
    DWORD maxLength = 0;
    // A host that fails the call or reports 0 leaves the limit at its initial value.
    if (m_host != nullptr && SUCCEEDED(m_host->TxGetMaxLength(&maxLength)) && maxLength != 0) {
        // Compared as DWORD before the cast, because a value above the range of LONG could turn
        // negative.
        m_limit = maxLength > static_cast<DWORD>(kMaxLimit) ? kMaxLimit : static_cast<LONG>(maxLength);
    }
}

CTextServices::~CTextServices() {
    // Sites are reference counted and can outlive this object, so they are told before it goes
    // away.
    for (CObjectSite* site : m_sites) {
        site->Detach();
    }
    if (m_callback != nullptr) {
        m_callback->Release();
    }
}

CharFormat CTextServices::HostDefaultFormat() const {
    CharFormat f;
    const CHARFORMATW* cf = nullptr;
    if (m_host != nullptr && SUCCEEDED(m_host->TxGetCharFormat(&cf)) && cf != nullptr) {
        // Only fields named in the mask are read; the others keep the defaults of CharFormat.
        if (cf->dwMask & CFM_FACE) {
            // A face name may fill the whole array without a terminator, so its length is bounded
            // by the array's size.
            f.face.assign(cf->szFaceName, wcsnlen(cf->szFaceName, LF_FACESIZE));
        }
        if ((cf->dwMask & CFM_SIZE) && cf->yHeight > 0) {
            f.heightTwips = cf->yHeight;
        }
        if (cf->dwMask & CFM_COLOR) {
            f.colour = cf->crTextColor;
        }
        f.effects = cf->dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK);
    }
    return f;
}

// ---- editing core

uint32_t CTextServices::InsertionFormat(LONG cp) const {
    // A format chosen at the caret comes first, then the default for an empty text, then the
    // format of the character before cp. Typing at the end of a bold word therefore stays bold. At
    // position 0 the first character's format is used.
    if (m_pendingFormat >= 0) {
        return static_cast<uint32_t>(m_pendingFormat);
    }
    if (m_doc.Length() == 0) {
        return m_defaultFormat;
    }
    if (cp > 0) {
        return m_doc.FormatAt(cp - 1);
    }
    return m_doc.FormatAt(0);
}

// Returns false with the text unchanged when user input meets a read-only box or when new text
// finds no room at all. Programmatic calls pass userInput as false and so get past the read-only
// state and cause no EN_MAXTEXT.
bool CTextServices::ReplaceRange(LONG first, LONG last, const std::wstring& raw, bool undoable,
                                 bool userInput) {
    if (userInput && m_readOnly) {
        return false;
    }
    std::wstring text = NormaliseBreaks(raw.data(), raw.size());
    // The replaced characters make room for the new ones: with a limit of 100, a length of 98 and
    // 5 selected, 100 - 93 = 7 characters fit.
    LONG room = m_limit - (m_doc.Length() - (last - first));
    // An empty replacement never exceeds the room, so deleting works even when the text is already
    // over the limit.
    if (static_cast<LONG>(text.size()) > std::max<LONG>(room, 0)) {
        if (userInput || room <= 0) {
            if (userInput && m_host != nullptr) {
                m_host->TxNotify(EN_MAXTEXT, nullptr);
            }
            if (room <= 0) {
                return false;
            }
        }
        // Text that fits only in part is cut to the room left, for typed and programmatic input
        // alike.
        text.resize(static_cast<size_t>(std::max<LONG>(room, 0)));
    }
    // Taken before the replacement, while the character in front of the range and any pending
    // format are still those of the old state.
    uint32_t format = InsertionFormat(first);
    return ReplaceWithSlice(first, last, m_doc.MakeText(text, format, first), undoable);
}

bool CTextServices::ReplaceWithSlice(LONG first, LONG last, Slice slice, bool undoable) {
    // Must be read before the slice is moved into the document.
    LONG added = static_cast<LONG>(slice.text.size());
    Slice removed = m_doc.Replace(first, last, std::move(slice));
    // The removed slice can hold references to embedded objects, so it must go either to the undo
    // record or to ReleaseSlice; dropping it would leak them.
    if (undoable) {
        m_doc.RecordUndo(first, added, std::move(removed));
    } else {
        CTextDocument::ReleaseSlice(removed);
    }
    // A pending format serves one insertion; the next one picks it up from the character just
    // inserted.
    m_pendingFormat = -1;
    SetSelection(first + added, first + added);
    Changed();
    return true;
}

void CTextServices::Changed() {
    if (m_host != nullptr) {
        // The scroll range is asked for (TxGetVScroll) rather than pushed: laying the text out after
        // every change would make a run of inserts quadratic.
        if (m_eventMask & ENM_CHANGE) {
            // Sent after the text and the selection are settled, so a host that reads them back
            // from within the notification sees the new state.
            m_host->TxNotify(EN_CHANGE, nullptr);
        }
    }
    Repaint();
}

// Positions are clamped to the current text, so callers may pass values from before an edit. When
// nothing moves, there is no notification and no repaint.
void CTextServices::SetSelection(LONG anchor, LONG active, bool notify) {
    const LONG n = m_doc.Length();
    anchor = std::clamp<LONG>(anchor, 0, n);
    active = std::clamp<LONG>(active, 0, n);
    bool moved = anchor != m_anchor || active != m_active;
    if (moved) {
        // A format chosen at the caret belongs to that place and is given up once the caret leaves
        // it.
        m_pendingFormat = -1;
    }
    m_anchor = anchor;
    m_active = active;
    // The layout expects the smaller end first, while anchor and active may come in either order.
    m_layout.SetSelection(std::min(anchor, active), std::max(anchor, active));
    if (moved && notify && m_host != nullptr && (m_eventMask & ENM_SELCHANGE)) {
        SELCHANGE sc{};
        sc.chrg.cpMin = std::min(anchor, active);
        sc.chrg.cpMax = std::max(anchor, active);
        sc.seltyp = static_cast<WORD>(SelectionType(sc.chrg.cpMin, sc.chrg.cpMax));
        m_host->TxNotify(EN_SELCHANGE, &sc);
    }
    if (moved) {
        UpdateCaret();
        Repaint();
    }
}

// last is held at or above first, so a reversed range gives an empty string.
std::wstring CTextServices::TextRange(LONG first, LONG last) const {
    first = std::clamp<LONG>(first, 0, m_doc.Length());
    last = std::clamp<LONG>(last, first, m_doc.Length());
    return m_doc.Text().substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
}

LRESULT CTextServices::SelectionType(LONG first, LONG last) const {
    if (first >= last) {
        return SEL_EMPTY;
    }
    auto [b, e] = m_doc.ObjectsIn(first, last);
    // An object takes up one character of the range, so it is subtracted before the text is
    // counted. Two letters and one object give SEL_TEXT, SEL_MULTICHAR and SEL_OBJECT together.
    LONG objects = static_cast<LONG>(e - b);
    LONG chars = last - first - objects;
    LRESULT type = 0;
    if (chars > 0) {
        type |= SEL_TEXT;
    }
    if (chars > 1) {
        type |= SEL_MULTICHAR;
    }
    if (objects > 0) {
        type |= SEL_OBJECT;
    }
    if (objects > 1) {
        type |= SEL_MULTIOBJECT;
    }
    return type;
}

// ---- geometry

RECT CTextServices::FormatRect() const {
    // A client area of 200 by 100 with an inset of 4 on each side gives 4, 4, 196, 96. Insets
    // larger than the client area collapse the rectangle to zero size instead of turning it inside
    // out. Without a host it is empty.
    RECT client{0, 0, 0, 0};
    RECT inset{0, 0, 0, 0};
    if (m_host != nullptr) {
        m_host->TxGetClientRect(&client);
        m_host->TxGetViewInset(&inset);
    }
    RECT r{client.left + inset.left, client.top + inset.top, client.right - inset.right,
           client.bottom - inset.bottom};
    if (r.right < r.left) {
        r.right = r.left;
    }
    if (r.bottom < r.top) {
        r.bottom = r.top;
    }
    return r;
}

LONG CTextServices::CharFromClient(int x, int y) {
    RECT f = FormatRect();
    // The width comes first, because the lines would otherwise be those of another wrapping.
    m_layout.SetWidth(f.right - f.left);
    // With the rectangle's top at 4 and a scroll position of 100, client y 24 is document y 120.
    return m_layout.CharFromPoint(x - f.left, y - f.top + m_scrollY);
}

// The reverse of CharFromClient; y comes out above the rectangle when the position is scrolled out
// at the top.
void CTextServices::PositionOfChar(LONG cp, POINT* pt) {
    RECT f = FormatRect();
    m_layout.SetWidth(f.right - f.left);
    int x = 0, y = 0, h = 0;
    m_layout.CaretPos(cp, &x, &y, &h);
    pt->x = f.left + x;
    pt->y = f.top + y - m_scrollY;
}

bool CTextServices::SiteRect(const CObjectSite* site, RECT* rect) {
    for (const Embedded& e : m_doc.Objects()) {
        if (e.site == site) {
            RECT f = FormatRect();
            m_layout.SetWidth(f.right - f.left);
            RECT r;
            if (!m_layout.ObjectRect(e.cp, &r)) {
                return false;
            }
            // The layout knows nothing of scrolling or insets, so its rectangle is shifted into
            // client coordinates here.
            OffsetRect(&r, f.left, f.top - m_scrollY);
            *rect = r;
            return true;
        }
    }
    return false;
}

// m_sites holds plain pointers without a reference, so a site has to be taken out before it dies,
// or the destructor would call into freed memory.
void CTextServices::ForgetSite(CObjectSite* site) {
    m_sites.erase(std::remove(m_sites.begin(), m_sites.end(), site), m_sites.end());
}

void CTextServices::Repaint() {
    // While m_inSetText is set the host is not asked to paint.
    if (m_host != nullptr && !m_inSetText) {
        m_host->TxInvalidateRect(nullptr, FALSE);
        m_host->TxViewChange(TRUE);
    }
}

// The text's height less one page: 500 pixels of text in a view of 200 scroll up to 300. Text
// shorter than the view gives 0. The height may include estimates, so the value can change as more
// blocks are laid out.
int CTextServices::MaxScroll() {
    RECT f = FormatRect();
    m_layout.SetWidth(f.right - f.left);
    return std::max(m_layout.TotalHeight() - (f.bottom - f.top), 0);
}

// Asks for no repaint itself: TxDraw calls it in the middle of painting, and WM_SIZE repaints
// afterwards.
void CTextServices::ClampScroll() {
    // A box scrolled to its end stays at its end when its size or its text's height changes; any other
    // position is kept where it still lies inside the text. A box filled while hidden (no width, so
    // its text was very tall) would otherwise show an empty stretch past the end when shown.
    int maxScroll = MaxScroll();
    int y = m_pinnedToEnd ? maxScroll : std::min(m_scrollY, maxScroll);
    if (y != m_scrollY) {
        m_scrollY = y;
        if (m_host != nullptr) {
            m_host->TxSetScrollPos(SB_VERT, y, TRUE);
        }
    }
}

void CTextServices::ScrollTo(int y) {
    int maxScroll = MaxScroll();
    y = std::clamp(y, 0, maxScroll);
    // The end counts as pinned only when there is something to scroll. A text that still fits is
    // at both its top and its end, and should not jump down once it grows.
    m_pinnedToEnd = maxScroll > 0 && y == maxScroll;
    if (y != m_scrollY) {
        m_scrollY = y;
        if (m_host != nullptr) {
            m_host->TxSetScrollPos(SB_VERT, y, TRUE);
        }
        UpdateCaret();
        Repaint();
    }
}

// Scrolls by the least amount that shows the caret. In a page of 200 at scroll position 0, a caret
// at 230 with height 18 leads to position 48.
void CTextServices::ScrollCaretIntoView() {
    RECT f = FormatRect();
    m_layout.SetWidth(f.right - f.left);
    int x = 0, y = 0, h = 0;
    m_layout.CaretPos(m_active, &x, &y, &h);
    int page = f.bottom - f.top;
    if (y < m_scrollY) {
        ScrollTo(y);
    } else if (y + h > m_scrollY + page) {
        ScrollTo(y + h - page);
    }
}

// ---- ITextServices

STDMETHODIMP CTextServices::TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) {
    bool handled = true;
    LRESULT r = Dispatch(msg, wparam, lparam, &handled);
    if (plresult != nullptr) {
        *plresult = r;
    }
    // S_FALSE tells the host that the message was not handled here.
    return handled ? S_OK : S_FALSE;
}

LRESULT CTextServices::Dispatch(UINT msg, WPARAM wparam, LPARAM lparam, bool* handled) {
    // Length and selection are taken once, before the message acts, so a case that edits must not
    // use them afterwards as the current state.
    const LONG n = m_doc.Length();
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    switch (msg) {
        case WM_GETTEXTLENGTH:
            return n;
        case WM_GETTEXT: {
            auto* out = reinterpret_cast<WCHAR*>(lparam);
            if (out == nullptr || wparam == 0) {
                return 0;
            }
            // wparam counts the terminator: a buffer of 10 takes at most 9 characters. A size of 0
            // has returned above, where the subtraction would otherwise wrap around.
            size_t count = std::min<size_t>(static_cast<size_t>(n), static_cast<size_t>(wparam) - 1);
            std::wmemcpy(out, m_doc.Text().data(), count);
            out[count] = 0;
            return static_cast<LRESULT>(count);
        }
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const WCHAR*>(lparam);
            std::wstring t = text != nullptr ? NormaliseBreaks(text, wcslen(text)) : std::wstring();
            m_pendingFormat = -1;
            // New text ends any composition: its pre-edit text went with the old text.
            m_preeditStart = -1;
            m_preeditLength = 0;
            m_layout.SetPreedit(0, 0);
            // Built with the default format rather than InsertionFormat, so new text does not
            // inherit from the old. m_limit plays no part on this path.
            Slice s = m_doc.MakeText(t, m_defaultFormat, 0);
            // Old undo records hold positions in the text that is about to vanish, and the
            // replacement itself is not recorded.
            m_doc.ClearUndo();
            ReplaceWithSlice(0, n, std::move(s), false);
            // ReplaceWithSlice leaves the caret behind the new text; a freshly set text starts at
            // its beginning.
            SetSelection(0, 0);
            m_scrollY = 0;
            m_pinnedToEnd = false;
            return TRUE;
        }
        case EM_REPLACESEL: {
            const auto* text = reinterpret_cast<const WCHAR*>(lparam);
            // wparam decides whether the change can be undone. It does not count as user input, so
            // it works in a read-only box.
            return ReplaceRange(selMin, selMax, text != nullptr ? std::wstring(text) : std::wstring(),
                                wparam != 0, false)
                       ? TRUE
                       : FALSE;
        }
        case EM_GETSEL: {
            if (wparam != 0) {
                *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(selMin);
            }
            if (lparam != 0) {
                *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(selMax);
            }
            // The packed result has 16 bits for each end, so larger positions show as 65535; the
            // pointers above receive the full values.
            return MAKELRESULT(std::min<LONG>(selMin, 0xFFFF), std::min<LONG>(selMax, 0xFFFF));
        }
        case EM_EXGETSEL: {
            auto* cr = reinterpret_cast<CHARRANGE*>(lparam);
            if (cr != nullptr) {
                cr->cpMin = selMin;
                cr->cpMax = selMax;
            }
            return 0;
        }
        case EM_SETSEL:
        case EM_EXSETSEL: {
            LONG a = 0;
            LONG b = 0;
            if (msg == EM_SETSEL) {
                // The cast through a signed type keeps a start of -1 negative, which the tests
                // below depend on.
                a = static_cast<LONG>(static_cast<INT_PTR>(wparam));
                b = static_cast<LONG>(lparam);
            } else {
                const auto* cr = reinterpret_cast<const CHARRANGE*>(lparam);
                if (cr == nullptr) {
                    return selMax;
                }
                a = cr->cpMin;
                b = cr->cpMax;
            }
            // (0, -1) selects everything; a negative start puts the caret at the end, as does any
            // position past the end.
            if (a == 0 && b == -1) {
                b = n;
            } else if (a < 0) {
                a = b = n;
            } else if (b < 0 || b > n) {
                b = n;
            }
            // b lies between 0 and n by now, and only a may still be too large. With 10
            // characters, (12, 3) becomes 10 and 3 and selects 3 to 10.
            a = std::min(a, n);
            // The active end is put at the larger position, whatever order the caller used.
            SetSelection(std::min(a, b), std::max(a, b));
            return std::max(a, b);
        }
        case EM_GETTEXTRANGE: {
            auto* tr = reinterpret_cast<TEXTRANGEW*>(lparam);
            if (tr == nullptr || tr->lpstrText == nullptr) {
                return 0;
            }
            LONG a = std::clamp<LONG>(tr->chrg.cpMin, 0, n);
            // A negative end means the end of the text.
            LONG b = tr->chrg.cpMax < 0 ? n : std::clamp<LONG>(tr->chrg.cpMax, 0, n);
            if (b <= a) {
                tr->lpstrText[0] = 0;
                return 0;
            }
            // The message carries no buffer size: the caller must supply room for b - a characters
            // and the terminator.
            std::wmemcpy(tr->lpstrText, m_doc.Text().data() + a, static_cast<size_t>(b - a));
            tr->lpstrText[b - a] = 0;
            return b - a;
        }
        case EM_GETCHARFORMAT:
            return GetCharFormat(wparam, reinterpret_cast<CHARFORMATW*>(lparam));
        case EM_SETCHARFORMAT:
            return SetCharFormat(wparam, reinterpret_cast<const CHARFORMATW*>(lparam));
        case EM_GETPARAFORMAT:
            return GetParaFormat(reinterpret_cast<PARAFORMAT*>(lparam));
        case EM_SETPARAFORMAT:
            return SetParaFormat(reinterpret_cast<const PARAFORMAT*>(lparam));
        case EM_GETOLEINTERFACE: {
            auto* out = reinterpret_cast<IRichEditOle**>(lparam);
            if (out == nullptr) {
                return FALSE;
            }
            *out = static_cast<IRichEditOle*>(this);
            // The interface pointer handed out carries its own reference, which the caller
            // releases.
            AddRef();
            return TRUE;
        }
        case EM_SETOLECALLBACK: {
            auto* cb = reinterpret_cast<IRichEditOleCallback*>(lparam);
            if (cb != nullptr) {
                // The new callback is referenced before the old one is released, so setting the
                // same one again does not destroy it in between.
                cb->AddRef();
            }
            if (m_callback != nullptr) {
                m_callback->Release();
            }
            m_callback = cb;
            return TRUE;
        }
        case EM_SELECTIONTYPE:
            return SelectionType(selMin, selMax);
        case EM_CHARFROMPOS: {
            const auto* pt = reinterpret_cast<const POINTL*>(lparam);
            if (pt == nullptr) {
                return 0;
            }
            return CharFromClient(pt->x, pt->y);
        }
        case EM_POSFROMCHAR: {
            auto* pt = reinterpret_cast<POINTL*>(wparam);
            if (pt == nullptr) {
                return 0;
            }
            POINT p;
            PositionOfChar(static_cast<LONG>(lparam), &p);
            pt->x = p.x;
            pt->y = p.y;
            return 0;
        }
        case EM_GETRECT: {
            auto* r = reinterpret_cast<RECT*>(lparam);
            if (r != nullptr) {
                *r = FormatRect();
            }
            return 0;
        }
        case EM_GETZOOM: {
            if (wparam != 0) {
                *reinterpret_cast<int*>(wparam) = m_zoomNumerator;
            }
            if (lparam != 0) {
                *reinterpret_cast<int*>(lparam) = m_zoomDenominator;
            }
            return TRUE;
        }
        case EM_SETZOOM:
            // Both values must be zero or both non-zero, and neither may be negative.
            if ((wparam == 0) != (lparam == 0) || static_cast<LONG>(wparam) < 0 ||
                static_cast<LONG>(lparam) < 0) {
                return FALSE;
            }
            m_zoomNumerator = static_cast<LONG>(wparam);
            m_zoomDenominator = static_cast<LONG>(lparam);
            return TRUE;
        case EM_LIMITTEXT:
        case EM_EXLIMITTEXT: {
            // The two messages carry the limit in different parameters. Zero selects 32767 and a
            // negative value the largest limit; text already longer stays as it is until the next
            // insertion is checked.
            LONG limit = static_cast<LONG>(msg == EM_LIMITTEXT ? static_cast<LPARAM>(wparam) : lparam);
            m_limit = limit == 0 ? 32767 : (limit < 0 ? kMaxLimit : limit);
            return 0;
        }
        case EM_SETREADONLY:
            m_readOnly = wparam != 0;
            return TRUE;
        case EM_SETEVENTMASK: {
            DWORD old = m_eventMask;
            m_eventMask = static_cast<DWORD>(lparam);
            return old;
        }
        case EM_GETEVENTMASK:
            return m_eventMask;
        case EM_AUTOURLDETECT:
            // Repeating the present state does nothing. A change passes the whole text through
            // DetectLinks, with the new setting already in force.
            if ((wparam != 0) != m_autoUrl) {
                m_autoUrl = wparam != 0;
                DetectLinks(0, m_doc.Length());
                Repaint();
            }
            return 0;
        case EM_SCROLLCARET:
            ScrollCaretIntoView();
            return 0;
        case EM_GETLINECOUNT: {
            // Counts paragraphs, not wrapped lines, so no layout is needed: "a\rb" gives 2 and an
            // empty text 1.
            LONG lines = 1;
            for (wchar_t c : m_doc.Text()) {
                lines += c == L'\r';
            }
            return lines;
        }
        case EM_CANUNDO:
            return m_doc.CanUndo();
        case EM_CANREDO:
            return m_doc.CanRedo();
        case EM_UNDO:
        case WM_UNDO:
        case EM_REDO: {
            EndComposition();  // the records know the text without the pre-edit text
            CHARRANGE changed{0, 0};
            bool done = msg == EM_REDO ? m_doc.Redo(&changed) : m_doc.Undo(&changed);
            if (done) {
                m_pendingFormat = -1;
                // The caret goes to the end of the text that was put back or redone.
                SetSelection(changed.cpMax, changed.cpMax);
                Changed();
            }
            return done;
        }
        case EM_EMPTYUNDOBUFFER:
            m_doc.ClearUndo();
            return 0;
        case WM_COPY:
            Copy(false);
            return 0;
        case WM_CUT:
            Copy(true);
            return 0;
        case WM_PASTE:
        case EM_PASTESPECIAL:
            Paste(true);
            return 0;
        case EM_CANPASTE:
            return Paste(false);
        case WM_CLEAR:
            // Treated as user input, so a read-only box ignores it.
            ReplaceRange(selMin, selMax, L"", true, true);
            return 0;
        case WM_VSCROLL:
            return OnVScroll(wparam);
        case WM_MOUSEWHEEL: {
            // The high word is signed, and turning the wheel forward gives a positive value that
            // scrolls up. Two notches, 240, move the view by 240 / 120 * 3 * 20 = 120 pixels.
            int delta = static_cast<SHORT>(HIWORD(wparam));
            ScrollTo(m_scrollY - delta / 120 * 3 * kLineScrollPx);
            return 0;
        }
        case WM_SETFOCUS:
            m_focused = true;
            m_caretHeight = 0;
            UpdateCaret();
            Repaint();
            return 0;
        case WM_KILLFOCUS:
            EndComposition();
            m_focused = false;
            m_dragging = false;
            m_caretHeight = 0;
            Repaint();
            return 0;
        case WM_IME_STARTCOMPOSITION:
            BeginComposition();
            return 0;
        case WM_IME_COMPOSITION:
            OnComposition(lparam);
            return 0;
        case WM_IME_ENDCOMPOSITION:
            EndComposition();
            return 0;
        case WM_KEYDOWN:
            return OnKeyDown(wparam);
        case WM_CHAR:
        case WM_IME_CHAR:
            return OnChar(static_cast<WCHAR>(wparam));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_RBUTTONUP:
            return OnMouse(msg, wparam, lparam);
        case WM_SIZE:
            // Also brings the new width into the layout, since MaxScroll sets it before it
            // measures.
            ClampScroll();
            Repaint();
            return 0;
        default:
            *handled = false;
            return 0;
    }
}

LRESULT CTextServices::OnVScroll(WPARAM wparam) {
    RECT f = FormatRect();
    // At least one pixel, so that paging still moves something in a collapsed view.
    int page = std::max<int>(f.bottom - f.top, 1);
    switch (LOWORD(wparam)) {
        case SB_LINEUP:
            ScrollTo(m_scrollY - kLineScrollPx);
            break;
        case SB_LINEDOWN:
            ScrollTo(m_scrollY + kLineScrollPx);
            break;
        case SB_PAGEUP:
            ScrollTo(m_scrollY - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scrollY + page);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb position arrives in the high word and so is limited to 16 bits.
            ScrollTo(static_cast<int>(HIWORD(wparam)));
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            // One page beyond the last valid position; ScrollTo cuts it back and marks the box as
            // pinned to its end.
            ScrollTo(m_layout.TotalHeight());
            break;
        default:
            break;
    }
    return 0;
}

// ---- formats

LRESULT CTextServices::GetCharFormat(WPARAM which, CHARFORMATW* cf) {
    if (cf == nullptr || !IsCharFormatSize(cf->cbSize)) {
        return 0;
    }
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    uint32_t index = m_defaultFormat;
    // Starts with every attribute and loses those that differ within the selection. The mask
    // returned therefore names what is uniform: for a half bold selection in one face, CFM_BOLD is
    // missing and CFM_FACE stays.
    DWORD mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_FACE | CFM_SIZE |
                 CFM_COLOR | CFM_PROTECTED | CFM_OFFSET | CFM_CHARSET;
    if (which & SCF_SELECTION) {
        if (selMin == selMax) {
            index = InsertionFormat(selMin);
        } else {
            index = m_doc.FormatAt(selMin);
            const CharFormat& first = m_doc.Format(index);
            // Formats are interned: a run of one index is one format, compared once.
            uint32_t last = index;
            for (LONG i = selMin + 1; i < selMax; ++i) {
                const uint32_t at = m_doc.FormatAt(i);
                if (at == last) {
                    continue;
                }
                last = at;
                const CharFormat& f = m_doc.Format(at);
                DWORD differ = f.effects ^ first.effects;
                // The CFM and CFE bits of these effects have the same values, so the differing
                // effects can be taken straight out of the mask.
                mask &= ~(differ & (CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK));
                if (f.face != first.face) {
                    mask &= ~CFM_FACE;
                }
                if (f.heightTwips != first.heightTwips) {
                    mask &= ~CFM_SIZE;
                }
                if (f.colour != first.colour || ((f.effects ^ first.effects) & CFE_AUTOCOLOR)) {
                    mask &= ~CFM_COLOR;
                }
            }
        }
    }
    const CharFormat& f = m_doc.Format(index);
    UINT size = cf->cbSize;
    // Clears the structure after cbSize, its first member, which keeps the value the caller set.
    std::memset(reinterpret_cast<char*>(cf) + sizeof(UINT), 0, sizeof(CHARFORMATW) - sizeof(UINT));
    cf->dwMask = mask;
    cf->dwEffects = f.effects;
    cf->yHeight = f.heightTwips;
    cf->crTextColor = f.colour;
    cf->bCharSet = 1;  // DEFAULT_CHARSET
    // One place is kept for the terminator, so a longer face name is cut.
    size_t len = std::min<size_t>(f.face.size(), LF_FACESIZE - 1);
    std::wmemcpy(cf->szFaceName, f.face.data(), len);
    cf->szFaceName[len] = 0;
    // Only the larger structure has a weight field; writing it into the smaller one would run past
    // the caller's memory.
    if (size == kCharFormat2Size || size == sizeof(CHARFORMAT2W)) {
        auto* cf2 = static_cast<CHARFORMAT2W*>(cf);
        cf2->wWeight = (f.effects & CFE_BOLD) ? 700 : 400;
    }
    return mask;
}

LRESULT CTextServices::SetCharFormat(WPARAM which, const CHARFORMATW* cf) {
    if (cf == nullptr || !IsCharFormatSize(cf->cbSize)) {
        return FALSE;
    }
    const DWORD effectBits = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_PROTECTED;
    // Applies the fields named in the mask to a copy and leaves the rest, so text of mixed formats
    // keeps its other differences.
    auto merge = [&](CharFormat f) {
        // For a bold italic format, a mask of CFM_BOLD with no effects set clears bold and keeps
        // italic.
        f.effects = (f.effects & ~(cf->dwMask & effectBits)) | (cf->dwEffects & cf->dwMask & effectBits);
        if (cf->dwMask & CFM_FACE) {
            f.face.assign(cf->szFaceName, wcsnlen(cf->szFaceName, LF_FACESIZE));
        }
        if ((cf->dwMask & CFM_SIZE) && cf->yHeight > 0) {
            f.heightTwips = cf->yHeight;
        }
        if (cf->dwMask & CFM_COLOR) {
            f.colour = cf->crTextColor;
            // The automatic colour travels with CFM_COLOR. If the old flag stayed, the layout
            // would go on drawing black and ignore the new colour.
            f.effects = (f.effects & ~CFE_AUTOCOLOR) | (cf->dwEffects & CFE_AUTOCOLOR);
        }
        return f;
    };
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    const LONG n = m_doc.Length();
    LONG first = 0;
    LONG last = 0;
    if (which & SCF_ALL) {
        first = 0;
        last = n;
        // The default changes too, so text typed after the box has been emptied has the new
        // format.
        m_defaultFormat = m_doc.Intern(merge(m_doc.Format(m_defaultFormat)));
    } else if (which & SCF_SELECTION) {
        if (selMin == selMax) {
            // With no selection the format waits for the next insertion. InsertionFormat returns a
            // format already waiting, so setting bold and then italic at the caret adds up to
            // both.
            m_pendingFormat = static_cast<int>(m_doc.Intern(merge(m_doc.Format(InsertionFormat(selMin)))));
            return TRUE;
        }
        first = selMin;
        last = selMax;
    } else {
        // Without a scope flag only the default changes and existing text keeps its formats.
        m_defaultFormat = m_doc.Intern(merge(m_doc.Format(m_defaultFormat)));
        if (n == 0) {
            // In an empty box a waiting format would hide the new default, because InsertionFormat
            // looks at it first.
            m_pendingFormat = -1;
        }
        Repaint();
        return TRUE;
    }
    // Runs share formats, so each distinct old format is merged once.
    uint32_t lastOld = UINT32_MAX;
    uint32_t lastNew = 0;
    for (LONG i = first; i < last; ++i) {
        uint32_t old = m_doc.FormatAt(i);
        if (old != lastOld) {
            lastOld = old;
            lastNew = m_doc.Intern(merge(m_doc.Format(old)));
        }
        m_doc.SetFormatAt(i, lastNew);
    }
    if (last > first) {
        // Heights are dropped along with the layouts, since a face or size may change them.
        m_layout.Invalidate(first, last);
    }
    Repaint();
    return TRUE;
}

LRESULT CTextServices::GetParaFormat(PARAFORMAT* pf) {
    if (pf == nullptr || !IsParaFormatSize(pf->cbSize)) {
        return 0;
    }
    // Reports the paragraph in which the selection starts, even if later ones differ.
    const ParaFormat& p = m_doc.Para(m_doc.ParaAt(std::min(m_anchor, m_active)));
    pf->dwMask = PFM_STARTINDENT | PFM_ALIGNMENT;
    pf->dxStartIndent = p.startIndentTwips;
    pf->dxRightIndent = 0;
    pf->dxOffset = 0;
    pf->wAlignment = p.alignment;
    return pf->dwMask;
}

LRESULT CTextServices::SetParaFormat(const PARAFORMAT* pf) {
    if (pf == nullptr || !IsParaFormatSize(pf->cbSize)) {
        return FALSE;
    }
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    const std::wstring& text = m_doc.Text();
    // Every paragraph the selection touches: from the one holding selMin up to the one holding the last
    // selected character.
    LONG cp = selMin;
    // The last selected character counts, not the position after it. Selecting 0 to 3 in "ab\rcd"
    // ends on the mark at 2, so the second paragraph is left alone.
    LONG end = std::max(selMax - 1, selMin);
    while (true) {
        ParaFormat p = m_doc.Para(m_doc.ParaAt(cp));
        // PFM_STARTINDENT sets the indent, PFM_OFFSETINDENT adds to it: 720 with an offset of -200
        // gives 520. If both are set, the absolute value wins.
        if (pf->dwMask & PFM_STARTINDENT) {
            p.startIndentTwips = pf->dxStartIndent;
        } else if (pf->dwMask & PFM_OFFSETINDENT) {
            p.startIndentTwips += pf->dxStartIndent;
        }
        // An alignment outside the known values is ignored and the rest of the request still
        // applies.
        if ((pf->dwMask & PFM_ALIGNMENT) && pf->wAlignment >= PFA_LEFT && pf->wAlignment <= PFA_CENTER) {
            p.alignment = pf->wAlignment;
        }
        m_doc.SetParaOfParagraphAt(cp, m_doc.Intern(p));
        size_t mark = text.find(L'\r', static_cast<size_t>(cp));
        // Reaches up to the mark, so that all pieces of a long paragraph are laid out again, not
        // just the one holding cp.
        m_layout.Invalidate(cp, mark == std::wstring::npos ? m_doc.Length() : static_cast<LONG>(mark));
        if (mark == std::wstring::npos || static_cast<LONG>(mark) >= end) {
            break;
        }
        cp = static_cast<LONG>(mark) + 1;
    }
    Repaint();
    return TRUE;
}

// ---- drawing

STDMETHODIMP CTextServices::TxDraw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC hdcDraw, HDC, LPCRECTL lprcBounds,
                                   LPCRECTL, LPRECT, TextContinueProc, DWORD, LONG) {
    if (hdcDraw == nullptr) {
        return E_INVALIDARG;
    }
    RECT f = FormatRect();
    // The caller's bounds count only when there is no host to ask for the client area.
    if (lprcBounds != nullptr && m_host == nullptr) {
        f = *lprcBounds;
    }
    m_layout.SetWidth(f.right - f.left);
    // What comes into view is measured, which moves what follows; a box kept at its end follows
    // the end so found. Each round measures more of the view, so a few rounds settle it.
    constexpr int kMeasureRounds = 4;
    ClampScroll();
    for (int round = 0; round < kMeasureRounds && m_layout.Measure(m_scrollY, m_scrollY + (f.bottom - f.top));
         ++round) {
        ClampScroll();
    }
    // Taken after the measuring rounds, which may have moved the scroll position.
    const int top = m_scrollY;
    const int bottom = m_scrollY + (f.bottom - f.top);
    // The text first, then each object draws itself into its shape's place.
    win32::gdi::WithCairo(hdcDraw, [&](cairo_t* cr) {
        cairo_save(cr);
        // Blocks are drawn whole, and the clip keeps lines at the upper and lower edge inside the
        // text area.
        cairo_rectangle(cr, f.left, f.top, f.right - f.left, f.bottom - f.top);
        cairo_clip(cr);
        m_layout.Draw(cr, f.left, f.top - m_scrollY, top, bottom);
        // The caret is painted as part of the text, and only when the box has the focus, accepts
        // input and has nothing selected.
        if (m_focused && m_anchor == m_active && !m_readOnly) {
            int x = 0, y = 0, h = 0;
            m_layout.CaretPos(m_active, &x, &y, &h);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_rectangle(cr, f.left + x, f.top + y - m_scrollY, 1, h);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    });
    // Positions are gathered before any object is drawn, because drawing one runs code outside
    // this class. Each is then looked up again by its character position rather than by an index
    // kept from before.
    std::vector<std::pair<LONG, RECT>> objects;
    m_layout.ForEachObject(top, bottom, [&](LONG cp, RECT r) { objects.push_back({cp, r}); });
    const LONG selMin = std::min(m_anchor, m_active);
    const LONG selMax = std::max(m_anchor, m_active);
    for (auto& [cp, r] : objects) {
        int index = m_doc.ObjectIndexAt(cp);
        if (index < 0) {
            continue;
        }
        IOleObject* object = m_doc.Objects()[static_cast<size_t>(index)].object;
        IViewObject* view = nullptr;
        if (object == nullptr ||
            FAILED(object->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view))) ||
            view == nullptr) {
            continue;
        }
        // From document coordinates to those of the device context, the same shift that the text
        // received above.
        RECTL bounds{r.left + f.left, r.top + f.top - m_scrollY, r.right + f.left,
                     r.bottom + f.top - m_scrollY};
        view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, hdcDraw, &bounds, nullptr, nullptr, 0);
        view->Release();
        // An object paints over the selection's background, so a selected one gets a translucent
        // tint on top.
        if (cp >= selMin && cp < selMax) {
            win32::gdi::WithCairo(hdcDraw, [&](cairo_t* cr) {
                cairo_set_source_rgba(cr, 0.2, 0.6, 1.0, 0.35);
                cairo_rectangle(cr, bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top);
                cairo_fill(cr);
            });
        }
    }
    return S_OK;
}

// Text wraps at the box's width, so there is nothing to scroll sideways and everything is reported
// as zero.
STDMETHODIMP CTextServices::TxGetHScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                                         BOOL* pfEnabled) {
    if (plMin != nullptr) {
        *plMin = 0;
    }
    if (plMax != nullptr) {
        *plMax = 0;
    }
    if (plPos != nullptr) {
        *plPos = 0;
    }
    if (plPage != nullptr) {
        *plPage = 0;
    }
    if (pfEnabled != nullptr) {
        *pfEnabled = FALSE;
    }
    return S_OK;
}

STDMETHODIMP CTextServices::TxGetVScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                                         BOOL* pfEnabled) {
    // Brings the scroll position in line with the current text and size before it is reported. The
    // maximum given is the full height, so the largest position reached is that less one page.
    ClampScroll();
    RECT f = FormatRect();
    LONG total = m_layout.TotalHeight();
    LONG page = f.bottom - f.top;
    if (plMin != nullptr) {
        *plMin = 0;
    }
    if (plMax != nullptr) {
        *plMax = total;
    }
    if (plPos != nullptr) {
        *plPos = m_scrollY;
    }
    if (plPage != nullptr) {
        *plPage = page;
    }
    if (pfEnabled != nullptr) {
        *pfEnabled = total > page;
    }
    return S_OK;
}

STDMETHODIMP CTextServices::OnTxSetCursor(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECT, INT x,
                                          INT y) {
    if (m_host == nullptr) {
        return S_OK;
    }
    LONG cp = CharFromClient(x, y);
    CHARRANGE link;
    // A point on the right half of a link's last character yields the position behind the link, so
    // the character before is tried too. For a link over [5, 9), position 9 is outside but 8 is
    // inside.
    bool overLink = m_layout.LinkRangeAt(cp, &link) || (cp > 0 && m_layout.LinkRangeAt(cp - 1, &link));
    m_host->TxSetCursor(LoadCursorW(nullptr, overLink ? IDC_HAND : IDC_IBEAM), !overLink);
    return S_OK;
}

STDMETHODIMP CTextServices::TxQueryHitPoint(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC, LPCRECT, INT x,
                                            INT y, DWORD* pHitResult) {
    if (pHitResult == nullptr) {
        return E_POINTER;
    }
    RECT f = FormatRect();
    POINT pt{x, y};
    *pHitResult = PtInRect(&f, pt) ? 1 /* TXTHITRESULT_HIT */ : 0;
    return S_OK;
}

STDMETHODIMP CTextServices::OnTxInPlaceActivate(LPCRECT) {
    return S_OK;
}
STDMETHODIMP CTextServices::OnTxInPlaceDeactivate() {
    return S_OK;
}
STDMETHODIMP CTextServices::OnTxUIActivate() {
    return S_OK;
}
STDMETHODIMP CTextServices::OnTxUIDeactivate() {
    return S_OK;
}

STDMETHODIMP CTextServices::TxGetText(BSTR* pbstrText) {
    if (pbstrText == nullptr) {
        return E_POINTER;
    }
    *pbstrText = SysAllocStringLen(m_doc.Text().data(), static_cast<UINT>(m_doc.Length()));
    // An empty text counts as success even with a null BSTR, which stands for an empty string.
    return *pbstrText != nullptr || m_doc.Length() == 0 ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTextServices::TxSetText(LPCWSTR pszText) {
    // Passing no handled flag works because only the default case of Dispatch writes through it,
    // and WM_SETTEXT has its own.
    Dispatch(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText), nullptr);
    return S_OK;
}

STDMETHODIMP CTextServices::TxGetCurTargetX(LONG* px) {
    if (px == nullptr) {
        return E_POINTER;
    }
    POINT p;
    PositionOfChar(m_active, &p);
    *px = p.x;
    return S_OK;
}

STDMETHODIMP CTextServices::TxGetBaseLinePos(LONG*) {
    return E_NOTIMPL;
}

STDMETHODIMP CTextServices::TxGetNaturalSize(DWORD, HDC, HDC, DVTARGETDEVICE*, DWORD, const SIZEL*,
                                             LONG* pwidth, LONG* pheight) {
    if (pwidth == nullptr || pheight == nullptr) {
        return E_INVALIDARG;
    }
    RECT client{0, 0, 0, 0};
    RECT inset{0, 0, 0, 0};
    if (m_host != nullptr) {
        m_host->TxGetClientRect(&client);
        m_host->TxGetViewInset(&inset);
    }
    // The height the text needs at the width offered.
    int width = std::max<int>(*pwidth - inset.left - inset.right, 1);
    // The layout stays at this width afterwards; the geometry and drawing methods set their own
    // before they use it.
    m_layout.SetWidth(width);
    *pheight = m_layout.TotalHeight() + inset.top + inset.bottom;
    return S_OK;
}

STDMETHODIMP CTextServices::TxGetDropTarget(IDropTarget** ppDropTarget) {
    if (ppDropTarget != nullptr) {
        *ppDropTarget = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP CTextServices::OnTxPropertyBitsChange(DWORD, DWORD) {
    // The changed bits are not looked at, so every block is laid out again whichever property it
    // was.
    m_layout.InvalidateAll();
    Repaint();
    return S_OK;
}

STDMETHODIMP CTextServices::TxGetCachedSize(DWORD* pdwWidth, DWORD* pdwHeight) {
    RECT f = FormatRect();
    if (pdwWidth != nullptr) {
        *pdwWidth = static_cast<DWORD>(f.right - f.left);
    }
    if (pdwHeight != nullptr) {
        *pdwHeight = static_cast<DWORD>(f.bottom - f.top);
    }
    return S_OK;
}

// ---- IRichEditOle

STDMETHODIMP CTextServices::GetClientSite(LPOLECLIENTSITE* lplpolesite) {
    if (lplpolesite == nullptr) {
        return E_INVALIDARG;
    }
    // Detach passes the one reference on to the caller; the entry in m_sites is only a plain
    // pointer, which ForgetSite removes.
    CObjectSite* site = MakeComObject<CObjectSite>(this).Detach();
    if (site == nullptr) {
        return E_OUTOFMEMORY;
    }
    m_sites.push_back(site);
    *lplpolesite = site;
    return S_OK;
}

STDMETHODIMP_(LONG) CTextServices::GetObjectCount() {
    return static_cast<LONG>(m_doc.Objects().size());
}

STDMETHODIMP_(LONG) CTextServices::GetLinkCount() {
    return 0;
}

// The object is named by its character position, by the selection or by its index in the list. If
// nothing matches, the call fails before any output field is written.
STDMETHODIMP CTextServices::GetObject(LONG iob, REOBJECT* lpreobject, DWORD dwFlags) {
    if (lpreobject == nullptr || lpreobject->cbStruct != kReObjectSize) {
        return E_INVALIDARG;
    }
    int index = -1;
    if (iob == static_cast<LONG>(REO_IOB_USE_CP)) {
        index = m_doc.ObjectIndexAt(lpreobject->cp);
    } else if (iob == static_cast<LONG>(REO_IOB_SELECTION)) {
        LONG selMin = std::min(m_anchor, m_active);
        auto [b, e] = m_doc.ObjectsIn(selMin, std::max(m_anchor, m_active));
        // Of several selected objects the first in text order is taken.
        index = b < e ? static_cast<int>(b) : -1;
    } else if (iob >= 0 && iob < GetObjectCount()) {
        index = iob;
    }
    if (index < 0) {
        return E_INVALIDARG;
    }
    const Embedded& e = m_doc.Objects()[static_cast<size_t>(index)];
    lpreobject->cp = e.cp;
    lpreobject->clsid = e.clsid;
    lpreobject->sizel = e.size;
    lpreobject->dvaspect = e.aspect;
    lpreobject->dwFlags = e.flags;
    lpreobject->dwUser = e.user;
    LONG selMin = std::min(m_anchor, m_active);
    LONG selMax = std::max(m_anchor, m_active);
    if (e.cp >= selMin && e.cp < selMax) {
        // Worked out from the current selection on each call and set only in the caller's copy.
        lpreobject->dwFlags |= REO_SELECTED;
    }
    lpreobject->poleobj = nullptr;
    lpreobject->pstg = nullptr;
    lpreobject->polesite = nullptr;
    // Interfaces are handed out only on request, each with a reference the caller must release;
    // otherwise the fields stay null.
    if ((dwFlags & REO_GETOBJ_POLEOBJ) && e.object != nullptr) {
        e.object->AddRef();
        lpreobject->poleobj = e.object;
    }
    if ((dwFlags & REO_GETOBJ_POLESITE) && e.site != nullptr) {
        e.site->AddRef();
        lpreobject->polesite = e.site;
    }
    return S_OK;
}

STDMETHODIMP CTextServices::InsertObject(REOBJECT* lpreobject) {
    if (lpreobject == nullptr || lpreobject->cbStruct != kReObjectSize || lpreobject->poleobj == nullptr) {
        return E_INVALIDARG;
    }
    const LONG n = m_doc.Length();
    LONG selMin = std::min(m_anchor, m_active);
    LONG selMax = std::max(m_anchor, m_active);
    LONG first = selMin;
    LONG last = selMax;
    if (lpreobject->cp != static_cast<LONG>(REO_CP_SELECTION)) {
        if (lpreobject->cp < 0 || lpreobject->cp > n) {
            return E_INVALIDARG;
        }
        // An explicit position inserts without replacing anything, even when text is selected.
        first = last = lpreobject->cp;
    }
    // The object takes one character: with a limit of 100, a full text and 3 selected, 100 - 3 + 1
    // = 98 fits.
    if (n - (last - first) + 1 > m_limit) {
        return E_OUTOFMEMORY;
    }
    if (m_callback != nullptr) {
        CLSID clsid = lpreobject->clsid;
        // Asked before any reference is taken, so a refusal leaves nothing to release.
        if (m_callback->QueryInsertObject(&clsid, lpreobject->pstg, first) != S_OK) {
            return E_FAIL;
        }
    }
    Embedded e;
    e.object = lpreobject->poleobj;
    // These references belong to the document's entry from here on and are independent of the
    // caller's own.
    e.object->AddRef();
    e.site = lpreobject->polesite;
    if (e.site != nullptr) {
        e.site->AddRef();
    }
    e.clsid = lpreobject->clsid;
    // A caller that leaves the aspect at zero gets the content view.
    e.aspect = lpreobject->dvaspect != 0 ? lpreobject->dvaspect : static_cast<DWORD>(DVASPECT_CONTENT);
    e.flags = lpreobject->dwFlags;
    e.user = lpreobject->dwUser;
    e.size = lpreobject->sizel;
    // One placeholder character and one list entry go in together. This bypasses ReplaceRange,
    // which would turn the placeholder into a blank.
    Slice s = m_doc.MakeText(std::wstring(1, kObjectChar), InsertionFormat(first), first);
    s.objects.push_back(e);
    ReplaceWithSlice(first, last, std::move(s), true);
    return S_OK;
}

STDMETHODIMP CTextServices::ConvertObject(LONG, REFCLSID, LPCSTR) {
    return E_NOTIMPL;
}
STDMETHODIMP CTextServices::ActivateAs(REFCLSID, REFCLSID) {
    return E_NOTIMPL;
}
STDMETHODIMP CTextServices::SetHostNames(LPCSTR, LPCSTR) {
    return S_OK;
}
STDMETHODIMP CTextServices::SetLinkAvailable(LONG, BOOL) {
    return E_NOTIMPL;
}
STDMETHODIMP CTextServices::SetDvaspect(LONG iob, DWORD dvaspect) {
    if (iob < 0 || iob >= GetObjectCount()) {
        return E_INVALIDARG;
    }
    m_doc.Objects()[static_cast<size_t>(iob)].aspect = dvaspect;
    return S_OK;
}
STDMETHODIMP CTextServices::HandsOffStorage(LONG) {
    return S_OK;
}
STDMETHODIMP CTextServices::SaveCompleted(LONG, LPSTORAGE) {
    return S_OK;
}
STDMETHODIMP CTextServices::InPlaceDeactivate() {
    return S_OK;
}
STDMETHODIMP CTextServices::ContextSensitiveHelp(BOOL) {
    return S_OK;
}

STDMETHODIMP CTextServices::GetClipboardData(CHARRANGE* lpchrg, DWORD reco, LPDATAOBJECT* lplpdataobj) {
    if (lplpdataobj == nullptr) {
        return E_INVALIDARG;
    }
    *lplpdataobj = nullptr;
    if (m_callback == nullptr) {
        return E_NOTIMPL;
    }
    // Without an explicit range the current selection is offered. The data object itself comes
    // from the host's callback.
    CHARRANGE r =
        lpchrg != nullptr ? *lpchrg : CHARRANGE{std::min(m_anchor, m_active), std::max(m_anchor, m_active)};
    return m_callback->GetClipboardData(&r, reco, lplpdataobj);
}

STDMETHODIMP CTextServices::ImportDataObject(LPDATAOBJECT lpdataobj, CLIPFORMAT cf, HGLOBAL) {
    if (lpdataobj == nullptr) {
        return E_INVALIDARG;
    }
    // Without a format given, Unicode text in global memory is asked for.
    FORMATETC fe{cf != 0 ? cf : static_cast<CLIPFORMAT>(CF_UNICODETEXT), nullptr, DVASPECT_CONTENT, -1,
                 TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(lpdataobj->GetData(&fe, &medium))) {
        return E_FAIL;
    }
    const auto* text = static_cast<const WCHAR*>(GlobalLock(medium.hGlobal));
    SIZE_T bytes = GlobalSize(medium.hGlobal);
    // The text is copied before the memory is unlocked and released. Its length is bounded by the
    // block's size, since a terminator may be missing.
    std::wstring t =
        text != nullptr ? std::wstring(text, wcsnlen(text, bytes / sizeof(WCHAR))) : std::wstring();
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    // Can be undone, but does not count as user input, so the read-only state does not stop it.
    ReplaceRange(std::min(m_anchor, m_active), std::max(m_anchor, m_active), t, true, false);
    return S_OK;
}

}  // namespace richedit

// The output is cleared first, so the caller finds null after a refused aggregation or a failed
// allocation. On success the caller owns the single reference. The cast to ITextServices picks
// which of the object's COM bases supplies the IUnknown.
RICHEDIT_API HRESULT CreateTextServices(IUnknown* punkOuter, ITextHost* pITextHost, IUnknown** ppUnk) {
    if (ppUnk == nullptr) {
        return E_INVALIDARG;
    }
    *ppUnk = nullptr;
    if (punkOuter != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    *ppUnk = static_cast<ITextServices*>(MakeComObject<richedit::CTextServices>(pITextHost).Detach());
    return *ppUnk != nullptr ? S_OK : E_OUTOFMEMORY;
}
