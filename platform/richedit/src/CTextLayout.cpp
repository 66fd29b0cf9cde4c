/*
 * Turns the document's text into pango layouts, one per block, and answers where characters,
 * carets and objects lie. The blocks in m_paras are sorted and cover the text without gaps. An
 * edit replaces the touched blocks, and a query builds the layouts it needs through Ensure, which
 * may also move the boundary to the next block. The y values are a running sum of heights, valid
 * only below m_positionsValid, so whatever changes a height lowers that mark and EnsurePositions
 * sums again from there.
 */
#include "CTextLayout.h"
#include "win32/gdi_text.h"
#include "win32/utf8.h"

#include <algorithm>

namespace richedit {

namespace {

// A himetric is 0.01 mm, so the 25.4 mm of an inch make 2540 of them.
constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;
constexpr int kTwipsPerInch = 1440;
constexpr int kBelowBaselinePx = 3;

// Adding half the divisor rounds a positive size to the nearest pixel: 100 himetric give (9600 +
// 1270) / 2540 = 4, where plain division would give 3. The product is taken in long long because a
// large extent times 96 can pass the range of a 32-bit integer.
int HimetricToPx(LONG v) {
    return static_cast<int>((static_cast<long long>(v) * kPixelsPerInch + kHimetricPerInch / 2) /
                            kHimetricPerInch);
}

// The blank put in for a NUL keeps every character present in the UTF-8 text, so the byte offsets
// Build records still match the document's positions.
void AppendUtf8(std::string& out, wchar_t c) {
    // pango stops at a NUL
    win32::AppendUtf8(out, c == 0 ? uint32_t(' ') : static_cast<uint32_t>(c));
}

// The caller owns the returned description and must free it. Heights below 20 twips count as 20,
// which is one point, so pango is not handed a zero or negative size; 240 twips become 240 * 1024
// / 20 = 12288 units, or 12 points.
PangoFontDescription* FontOf(const CharFormat& f) {
    PangoFontDescription* d = pango_font_description_new();
    // The face as named with the installed CJK face behind it, as GDI text has it: Latin and Chinese
    // characters of one run then come from one face wherever the named one is missing.
    pango_font_description_set_family(d, win32::gdi::FontFamilyList(f.face).c_str());
    // Twips are 1/20 point; pango sizes are points in pango units, at the 96 dpi the context uses.
    pango_font_description_set_size(d, std::max<LONG>(f.heightTwips, 20) * PANGO_SCALE / 20);
    pango_font_description_set_weight(d, (f.effects & CFE_BOLD) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, (f.effects & CFE_ITALIC) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// One threshold serves two uses: where a long paragraph may be cut, and which width EstimateHeight
// gives a character.
bool IsWide(wchar_t c) {
    return c >= 0x2E80;
}

// Where a long paragraph may be cut without splitting a word: after a blank or a CJK character, and
// never before a combining mark.
bool CanCutBefore(const std::wstring& text, size_t at) {
    // Both neighbours of the cut are read, so at must be at least 1 and less than the text's
    // length. Split keeps to this by asking only while characters follow in its range.
    wchar_t before = text[at - 1];
    wchar_t after = text[at];
    if (g_unichar_ismark(static_cast<gunichar>(after))) {
        return false;
    }
    return before == L' ' || before == L'\t' || IsWide(before);
}

// Multiplying by 257 spreads 8 bits over 16 so that both ends of the scale match: 0xFF becomes
// 0xFFFF and 0x80 becomes 0x8080. A COLORREF holds red in its lowest byte, hence the shifts 0, 8
// and 16 for red, green and blue.
guint16 Channel(COLORREF c, int shift) {
    return static_cast<guint16>(((c >> shift) & 0xFF) * 257);
}

}  // namespace

// The list starts with one empty block and is never empty afterwards. ParagraphAt and TotalHeight
// rely on that when they take the last element.
CTextLayout::CTextLayout(CTextDocument& document) : m_doc(document) {
    m_context = win32::gdi::NewTextContext();
    m_paras.push_back(Paragraph{});
}

CTextLayout::~CTextLayout() {
    for (Paragraph& p : m_paras) {
        Free(p, false);
    }
    g_object_unref(m_context);
}

// Does not touch m_positionsValid: a caller that passes keepHeight as false must lower it itself,
// since the blocks below may then move. Freeing a block without a layout only affects its height
// flag, so repeated calls do no harm.
void CTextLayout::Free(Paragraph& p, bool keepHeight) {
    if (p.layout != nullptr) {
        g_object_unref(p.layout);
        p.layout = nullptr;
        // bytes holds one entry more than the characters shown, so this takes away exactly what
        // Build added. It has to be read before bytes is emptied.
        m_laidOutChars -= static_cast<LONG>(p.bytes.size()) - 1;
        // Assigning a new vector gives the storage back, which clear() would not do.
        p.bytes = std::vector<int>();
    }
    if (!keepHeight) {
        p.heightKnown = false;
    }
}

size_t CTextLayout::ParagraphAt(LONG cp) const {
    // Finds the first block starting after cp and steps back one. With the text "ab\r" the blocks
    // start at 0 and 3, so cp 2 gives the first and cp 3 the empty last one. A cp past the end
    // gives the last block.
    auto it = std::upper_bound(m_paras.begin(), m_paras.end(), cp,
                               [](LONG value, const Paragraph& p) { return value < p.start; });
    size_t i = it == m_paras.begin() ? 0 : static_cast<size_t>(it - m_paras.begin()) - 1;
    return std::min(i, m_paras.size() - 1);
}

// The paragraph mark is not laid out, so "abc\r" has length 4 and shows 3. The document's current
// text is read, so the block's range must already match it.
LONG CTextLayout::ShownLength(const Paragraph& p) const {
    LONG shown = p.length;
    if (shown > 0 && m_doc.Text()[static_cast<size_t>(p.start + shown - 1)] == L'\r') {
        --shown;
    }
    return shown;
}

// Works on the text alone and changes no block of the layout. A paragraph of 3000 Latin letters
// without a blank is cut into 1024, 1024 and 952 characters; with a blank at index 1000 the first
// piece ends at 1001 instead.
void CTextLayout::Split(LONG from, LONG to, bool toDocumentEnd, std::vector<Paragraph>& out) const {
    const std::wstring& text = m_doc.Text();
    // Far enough back to find a blank in ordinary text, near enough that a piece stays long.
    constexpr LONG kCutLookBack = kMaxBlockChars / 4;
    LONG s = from;
    auto cut = [&](LONG end) {
        Paragraph p;
        p.start = s;
        p.length = end - s;
        out.push_back(p);
        s = end;
    };
    for (LONG i = from; i < to; ++i) {
        if (text[static_cast<size_t>(i)] == L'\r') {
            cut(i + 1);
        } else if (i + 1 - s >= kMaxBlockChars && i + 1 < to) {
            // Walks back at most kCutLookBack characters for a good place. Reaching that bound
            // means none was found, and the piece is then cut hard at the limit.
            LONG at = i + 1;
            while (at > i + 1 - kCutLookBack && !CanCutBefore(text, static_cast<size_t>(at))) {
                --at;
            }
            // The scan goes on from i even when the cut lies before it. The characters in between
            // were already looked at and hold no paragraph mark, and they are too few to fill a
            // piece.
            cut(at > i + 1 - kCutLookBack ? at : i + 1);
        }
    }
    // At the document's end a block is added even when nothing is left, so an empty text, or one
    // ending in a mark, still has a last line for the caret.
    if (s < to || toDocumentEnd) {
        cut(to);
    }
}

// Must run after the text has changed and before any other query: m_doc already holds the new text
// while m_paras still has the old coordinates, and delta converts between them. Typing one
// character into the second line of "abc\rdef\r" cuts only [4, 9) anew and moves the empty last
// block from 8 to 9.
void CTextLayout::OnChange(LONG first, LONG removed, LONG inserted) {
    // The blocks holding the first and the last changed position, in old coordinates.
    size_t p0 = ParagraphAt(first);
    // The position just after the removed text counts too. Deleting the mark of "abc\rdef" removes
    // [3, 4), and position 4 brings in the second block, so both lines are joined and cut as one.
    size_t p1 = ParagraphAt(first + removed);
    const LONG delta = inserted - removed;
    // A piece of a long paragraph is joined with the next piece and cut again, so edits do not leave
    // ever smaller pieces behind.
    const std::wstring& text = m_doc.Text();
    auto softEnd = [&](size_t i) {
        LONG end = m_paras[i].start + m_paras[i].length + delta;
        return i + 1 < m_paras.size() && m_paras[i].length > 0 && text[static_cast<size_t>(end - 1)] != L'\r';
    };
    if (softEnd(p1)) {
        ++p1;
    }
    LONG regionStart = m_paras[p0].start;
    LONG regionEnd = m_paras[p1].start + m_paras[p1].length + delta;
    const bool last = p1 + 1 == m_paras.size();
    // The last block runs to the end of the document, whatever the sum of the old lengths says.
    if (last) {
        regionEnd = m_doc.Length();
    }
    // A Paragraph has no destructor of its own, so the layouts must be released before erase drops
    // the entries; otherwise they would leak and m_laidOutChars would stay too high.
    for (size_t i = p0; i <= p1; ++i) {
        Free(m_paras[i], false);
    }
    std::vector<Paragraph> fresh;
    Split(regionStart, regionEnd, last, fresh);
    for (size_t i = p1 + 1; i < m_paras.size(); ++i) {
        m_paras[i].start += delta;
    }
    m_paras.erase(m_paras.begin() + static_cast<long>(p0), m_paras.begin() + static_cast<long>(p1) + 1);
    m_paras.insert(m_paras.begin() + static_cast<long>(p0), fresh.begin(), fresh.end());
    // Blocks before p0 kept their text and height, so their y values still hold.
    m_positionsValid = std::min(m_positionsValid, p0);
}

// Both ends are inclusive: when last is the first position of the next block, that block is laid
// out again as well. The order of the two arguments does not matter.
void CTextLayout::Invalidate(LONG first, LONG last) {
    if (first > last) {
        std::swap(first, last);
    }
    size_t a = ParagraphAt(first);
    size_t b = ParagraphAt(last);
    for (size_t i = a; i <= b; ++i) {
        Free(m_paras[i], false);
    }
    m_positionsValid = std::min(m_positionsValid, a);
}

void CTextLayout::InvalidateAll() {
    for (Paragraph& p : m_paras) {
        Free(p, false);
    }
    m_positionsValid = 0;
}

// A call with the present width costs nothing, so CTextServices can set it ahead of each geometry
// query. A new width wraps every line differently and drops all heights.
void CTextLayout::SetWidth(int width) {
    width = std::max(width, 1);
    if (width != m_width) {
        m_width = width;
        InvalidateAll();
    }
}

// Expects first <= last. The heights are kept and m_positionsValid stays as it is, so moving a
// selection never shifts a block.
void CTextLayout::MoveMarkedRange(CHARRANGE& range, LONG first, LONG last) {
    if (first == range.cpMin && last == range.cpMax) {
        return;
    }
    // Colours and underlines do not change any height: only the blocks are drawn again.
    for (CHARRANGE r : {range, CHARRANGE{first, last}}) {
        // An empty range marks no character, so its block needs no new layout. The old range may
        // reach past a text that has since shrunk; ParagraphAt then gives the last block.
        if (r.cpMin == r.cpMax) {
            continue;
        }
        for (size_t i = ParagraphAt(r.cpMin), e = ParagraphAt(r.cpMax); i <= e; ++i) {
            Free(m_paras[i], true);
        }
    }
    range = CHARRANGE{first, last};
}

void CTextLayout::SetSelection(LONG first, LONG last) {
    MoveMarkedRange(m_selection, first, last);
}

void CTextLayout::SetPreedit(LONG first, LONG last) {
    MoveMarkedRange(m_preedit, first, last);
}

// Sizes stay in himetric, as IViewObject2 reports them, and are converted where they are used. An
// object that cannot give an extent keeps the size it had. A changed size drops the block's layout
// and height.
void CTextLayout::RefreshObjectExtents(LONG first, LONG last) {
    auto [b, e] = m_doc.ObjectsIn(first, last);
    for (size_t k = b; k < e; ++k) {
        Embedded& o = m_doc.Objects()[k];
        SIZEL old = o.size;
        IViewObject2* view = nullptr;
        if (o.object != nullptr &&
            SUCCEEDED(o.object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view))) &&
            view != nullptr) {
            SIZEL size{0, 0};
            if (SUCCEEDED(view->GetExtent(o.aspect, -1, nullptr, &size))) {
                o.size = size;
            }
            view->Release();
        }
        if (old.cx != o.size.cx || old.cy != o.size.cy) {
            Invalidate(o.cp, o.cp);
        }
    }
}

// The block must have no layout when this is called, or the old one would leak and its characters
// would be counted twice. The caller also has to deal with m_positionsValid.
void CTextLayout::Build(Paragraph& p) {
    const std::wstring& text = m_doc.Text();
    const LONG shown = ShownLength(p);
    std::string utf8;
    utf8.reserve(static_cast<size_t>(shown));
    // Pango speaks in UTF-8 bytes and the document in characters, and this table links the two.
    // For "aéb" it holds 0, 1, 3 and 4, the last entry being the end.
    p.bytes.assign(static_cast<size_t>(shown) + 1, 0);
    for (LONG i = 0; i < shown; ++i) {
        p.bytes[static_cast<size_t>(i)] = static_cast<int>(utf8.size());
        AppendUtf8(utf8, text[static_cast<size_t>(p.start + i)]);
    }
    p.bytes[static_cast<size_t>(shown)] = static_cast<int>(utf8.size());

    const ParaFormat& para = m_doc.Para(m_doc.ParaAt(p.start));
    p.indentPx =
        static_cast<int>(static_cast<long long>(para.startIndentTwips) * kPixelsPerInch / kTwipsPerInch);
    // Leaves at least one pixel for the text when the indent is wider than the box. The layout
    // itself starts at zero; whoever draws or hit-tests adds or subtracts indentPx.
    p.indentPx = std::clamp(p.indentPx, 0, std::max(m_width - 1, 0));

    p.layout = pango_layout_new(m_context);
    pango_layout_set_text(p.layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_width(p.layout, std::max(m_width - p.indentPx, 1) * PANGO_SCALE);
    // Breaks between words where possible and inside a word that is wider than the line.
    pango_layout_set_wrap(p.layout, PANGO_WRAP_WORD_CHAR);
    if (para.alignment == PFA_CENTER) {
        pango_layout_set_alignment(p.layout, PANGO_ALIGN_CENTER);
    } else if (para.alignment == PFA_RIGHT) {
        pango_layout_set_alignment(p.layout, PANGO_ALIGN_RIGHT);
    }
    // An empty paragraph takes the height of its mark's font (or of the text before the end).
    LONG fontCp = p.length > 0 ? p.start + p.length - 1 : std::max<LONG>(p.start - 1, 0);
    // FormatAt needs an existing character, so the position is held inside the text and an empty
    // document uses format 0.
    uint32_t markFormat = m_doc.Length() > 0 ? m_doc.FormatAt(std::min(fontCp, m_doc.Length() - 1)) : 0;
    PangoFontDescription* base = FontOf(m_doc.Format(markFormat));
    pango_layout_set_font_description(p.layout, base);
    pango_font_description_free(base);

    PangoAttrList* attrs = pango_attr_list_new();
    LONG i = 0;
    while (i < shown) {
        uint32_t fi = m_doc.FormatAt(p.start + i);
        LONG j = i + 1;
        // Formats are interned, so comparing the indices is enough to find where a run ends.
        while (j < shown && m_doc.FormatAt(p.start + j) == fi) {
            ++j;
        }
        const CharFormat& f = m_doc.Format(fi);
        guint b0 = static_cast<guint>(p.bytes[static_cast<size_t>(i)]);
        guint b1 = static_cast<guint>(p.bytes[static_cast<size_t>(j)]);
        auto add = [&](PangoAttribute* a) {
            a->start_index = b0;
            a->end_index = b1;
            // The list takes ownership of the attribute, so only the list is released at the end.
            pango_attr_list_insert(attrs, a);
        };
        PangoFontDescription* d = FontOf(f);
        add(pango_attr_font_desc_new(d));
        pango_font_description_free(d);
        COLORREF c = (f.effects & CFE_AUTOCOLOR) ? 0 : f.colour;
        add(pango_attr_foreground_new(Channel(c, 0), Channel(c, 8), Channel(c, 16)));
        if (f.effects & (CFE_UNDERLINE | CFE_LINK)) {
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (f.effects & CFE_STRIKEOUT) {
            add(pango_attr_strikethrough_new(TRUE));
        }
        i = j;
    }
    auto [ob, oe] = m_doc.ObjectsIn(p.start, p.start + shown);
    for (size_t k = ob; k < oe; ++k) {
        const Embedded& o = m_doc.Objects()[k];
        int w = HimetricToPx(o.size.cx);
        int h = HimetricToPx(o.size.cy);
        int below = (o.flags & REO_BELOWBASELINE) ? kBelowBaselinePx : 0;
        // Shape rectangles are measured from the baseline with y growing downwards, so an object
        // standing on it has a negative top. With a height of 40 and 3 pixels below the baseline
        // the top is -37.
        PangoRectangle r{0, (below - h) * PANGO_SCALE, w * PANGO_SCALE, h * PANGO_SCALE};
        PangoAttribute* a = pango_attr_shape_new(&r, &r);
        LONG rel = o.cp - p.start;
        a->start_index = static_cast<guint>(p.bytes[static_cast<size_t>(rel)]);
        a->end_index = static_cast<guint>(p.bytes[static_cast<size_t>(rel) + 1]);
        pango_attr_list_insert(attrs, a);
    }
    // Both marked ranges are cut to this block's shown characters, relative to its start. A range
    // lying wholly outside gives a start not below its end and is skipped: pre-edit [5, 8) against
    // a block at 10 gives 0 and -2.
    LONG e0 = std::max(m_preedit.cpMin, p.start) - p.start;
    LONG e1 = std::min(m_preedit.cpMax, p.start + shown) - p.start;
    if (e0 < e1) {
        PangoAttribute* under = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        under->start_index = static_cast<guint>(p.bytes[static_cast<size_t>(e0)]);
        under->end_index = static_cast<guint>(p.bytes[static_cast<size_t>(e1)]);
        pango_attr_list_insert(attrs, under);
    }
    LONG s0 = std::max(m_selection.cpMin, p.start) - p.start;
    LONG s1 = std::min(m_selection.cpMax, p.start + shown) - p.start;
    if (m_selection.cpMin != m_selection.cpMax && s0 < s1) {
        // Selected text gets its own background and foreground. Colours do not alter the measure,
        // which is what lets MoveMarkedRange keep the height.
        PangoAttribute* back = pango_attr_background_new(0x3300, 0x9900, 0xFF00);
        back->start_index = static_cast<guint>(p.bytes[static_cast<size_t>(s0)]);
        back->end_index = static_cast<guint>(p.bytes[static_cast<size_t>(s1)]);
        pango_attr_list_insert(attrs, back);
        PangoAttribute* fore = pango_attr_foreground_new(0xFFFF, 0xFFFF, 0xFFFF);
        fore->start_index = back->start_index;
        fore->end_index = back->end_index;
        pango_attr_list_insert(attrs, fore);
    }
    pango_layout_set_attributes(p.layout, attrs);
    pango_attr_list_unref(attrs);
    int w = 0;
    int h = 0;
    pango_layout_get_pixel_size(p.layout, &w, &h);
    p.height = h;
    p.heightKnown = true;
    m_laidOutChars += shown;
}

// Afterwards the block has a layout, but it may be shorter than before, with its tail now in the
// next block, so a caller looking for a position or a y must look again. The use stamp is renewed
// even when the layout already exists.
void CTextLayout::Ensure(size_t index) {
    Paragraph& p = m_paras[index];
    p.lastUse = ++m_useClock;
    if (p.layout != nullptr) {
        return;
    }
    RefreshObjectExtents(p.start, p.start + p.length);
    // Read after the refresh, because an object with a new size has just cleared the flag.
    const bool hadHeight = p.heightKnown;
    const int before = p.height;
    Build(p);
    CarryLastLine(index);
    // The blocks below move when the measure differs from the estimate they were placed by.
    if (!hadHeight || before != p.height) {
        // A block's own y does not depend on its height, so validity is cut only from the next one
        // on.
        m_positionsValid = std::min(m_positionsValid, index + 1);
    }
    if (m_laidOutChars > kMaxLaidOutChars) {
        DropLeastRecentlyUsed();
    }
}

// Suppose a piece of 1024 characters wraps at 100 per line: its eleventh line starts at 1000, so
// the last 24 characters go to the next piece, which now starts 24 earlier.
void CTextLayout::CarryLastLine(size_t index) {
    Paragraph& p = m_paras[index];
    const std::wstring& text = m_doc.Text();
    const bool soft = index + 1 < m_paras.size() && p.length > 0 &&
                      text[static_cast<size_t>(p.start + p.length - 1)] != L'\r';
    // A piece with a single line keeps it; handing it on would leave the piece empty.
    const int lines = pango_layout_get_line_count(p.layout);
    if (!soft || lines < 2) {
        return;
    }
    // The piece's last line may stop short where the cut is: it goes to the next piece, which then
    // starts where the line starts, and the lines run on as in one layout.
    const LONG cut = ByteToChar(p, pango_layout_get_line_readonly(p.layout, lines - 1)->start_index);
    if (cut <= 0 || cut >= p.length) {
        return;
    }
    const LONG moved = p.length - cut;
    // Both blocks lose their layouts before the boundary moves, since the text of each changes.
    // The next one is built only when it is needed.
    Free(p, false);
    p.length = cut;
    Paragraph& next = m_paras[index + 1];
    Free(next, false);
    next.start -= moved;
    next.length += moved;
    Build(p);
    m_positionsValid = std::min(m_positionsValid, index + 1);
}

size_t CTextLayout::EnsureAt(LONG cp) {
    // Laying a piece out may hand its last line to the next piece: then cp is there.
    size_t i = ParagraphAt(cp);
    // A block that receives a line may in turn pass its own last line on, so the search repeats,
    // but only a fixed number of times.
    for (int round = 0; round < 3; ++round) {
        Ensure(i);
        size_t now = ParagraphAt(cp);
        if (now == i) {
            break;
        }
        i = now;
    }
    // Covers the case where the rounds ran out on a block not yet laid out; otherwise it only
    // renews the use stamp.
    Ensure(i);
    EnsurePositions(i + 1);
    return i;
}

void CTextLayout::DropLeastRecentlyUsed() {
    std::vector<size_t> laid;
    for (size_t i = 0; i < m_paras.size(); ++i) {
        if (m_paras[i].layout != nullptr) {
            laid.push_back(i);
        }
    }
    std::sort(laid.begin(), laid.end(),
              [&](size_t a, size_t b) { return m_paras[a].lastUse < m_paras[b].lastUse; });
    // Down to half the bound, so this runs once per many layouts; the block laid last always stays.
    for (size_t k = 0; k + 1 < laid.size() && m_laidOutChars > kMaxLaidOutChars / 2; ++k) {
        // Keeping the height means the y values stay valid and nothing on screen moves.
        Free(m_paras[laid[k]], true);
    }
}

// Cached by format index for the life of the layout, so an index must keep its meaning. References
// into an unordered_map survive later insertions, which lets callers hold the result.
const CTextLayout::FontMetrics& CTextLayout::MetricsOf(uint32_t format) {
    auto it = m_metrics.find(format);
    if (it != m_metrics.end()) {
        return it->second;
    }
    FontMetrics m;
    PangoFontDescription* d = FontOf(m_doc.Format(format));
    PangoFontMetrics* fm = pango_context_get_metrics(m_context, d, nullptr);
    m.lineHeight =
        std::max(PANGO_PIXELS(pango_font_metrics_get_ascent(fm) + pango_font_metrics_get_descent(fm)), 1);
    m.charWidth = std::max(PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(fm)), 1);
    // One em in pixels: 12 points at 96 dpi give 12 * 96 / 72 = 16.
    m.wideWidth = std::max(PANGO_PIXELS(pango_font_description_get_size(d) * kPixelsPerInch / 72), 1);
    pango_font_metrics_unref(fm);
    pango_font_description_free(d);
    return m_metrics.emplace(format, m).first->second;
}

// Adds up rough character widths in the font of the block's first character and divides by the
// line width, without pango shaping. With 450 characters of 7 pixels and 399 pixels of room, 3150
// pixels round up to 8 lines. An empty block counts as one line.
int CTextLayout::EstimateHeight(const Paragraph& p) {
    const LONG shown = ShownLength(p);
    const LONG fontCp = std::min(p.start, std::max<LONG>(m_doc.Length() - 1, 0));
    const FontMetrics& m = MetricsOf(m_doc.Length() > 0 ? m_doc.FormatAt(fontCp) : 0);
    const std::wstring& text = m_doc.Text();
    long long width = 0;
    int tallest = m.lineHeight;
    for (LONG i = 0; i < shown; ++i) {
        wchar_t c = text[static_cast<size_t>(p.start + i)];
        if (c == kObjectChar) {
            int k = m_doc.ObjectIndexAt(p.start + i);
            if (k >= 0) {
                const Embedded& o = m_doc.Objects()[static_cast<size_t>(k)];
                width += HimetricToPx(o.size.cx);
                // A tall object raises the estimate once by its excess over the line height, not
                // once per line.
                tallest = std::max(tallest, HimetricToPx(o.size.cy));
                continue;
            }
        }
        width += IsWide(c) ? m.wideWidth : m.charWidth;
    }
    const long long room = std::max(m_width - 1, 1);
    const long long lines = std::max<long long>((width + room - 1) / room, 1);
    // The cap matters when the box is only a pixel wide, where every pixel of text counts as a
    // line of its own.
    return static_cast<int>(
        std::min<long long>(lines * m.lineHeight + (tallest - m.lineHeight), INT32_MAX / 4));
}

void CTextLayout::EnsurePositions(size_t upTo) {
    upTo = std::min(upTo, m_paras.size());
    for (size_t i = m_positionsValid; i < upTo; ++i) {
        Paragraph& p = m_paras[i];
        if (!p.heightKnown) {
            p.height = EstimateHeight(p);
            p.heightKnown = true;
        }
        // Each block starts where the one before ends: heights 18, 36 and 18 give y values 0, 18
        // and 54.
        p.y = i == 0 ? 0 : m_paras[i - 1].y + m_paras[i - 1].height;
    }
    m_positionsValid = std::max(m_positionsValid, upTo);
}

int CTextLayout::TotalHeight() {
    EnsurePositions(m_paras.size());
    const Paragraph& last = m_paras.back();
    return last.y + last.height;
}

// The search needs y values that are sorted to the end, so all blocks are placed first. A y above
// the text gives the first block, one below it the last.
size_t CTextLayout::ParagraphAtY(int y) {
    EnsurePositions(m_paras.size());
    auto it = std::upper_bound(m_paras.begin(), m_paras.end(), y,
                               [](int value, const Paragraph& p) { return value < p.y; });
    return it == m_paras.begin() ? 0 : static_cast<size_t>(it - m_paras.begin()) - 1;
}

LONG CTextLayout::ByteToChar(const Paragraph& p, int byte) const {
    auto it = std::lower_bound(p.bytes.begin(), p.bytes.end(), byte);
    return static_cast<LONG>(it - p.bytes.begin());
}

LONG CTextLayout::CharFromPoint(int x, int y) {
    if (y < 0) {
        return 0;
    }
    size_t i = ParagraphAtY(y);
    // A piece laid out may give its last line away and grow shorter: y may then be in the next one.
    for (int round = 0; round < 3 && m_paras[i].layout == nullptr; ++round) {
        Ensure(i);
        i = ParagraphAtY(y);
    }
    // The loop may end on a block without a layout, and the pango call below needs one.
    Ensure(i);
    EnsurePositions(i + 1);
    Paragraph& p = m_paras[i];
    if (y >= p.y + p.height && i + 1 == m_paras.size()) {
        return m_doc.Length();
    }
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(p.layout, (x - p.indentPx) * PANGO_SCALE, (y - p.y) * PANGO_SCALE, &index,
                             &trailing);
    // trailing is above zero when the point lies on the far half of a character, which puts the
    // result behind it. The limit to the shown length keeps it in front of the paragraph mark.
    LONG cp = ByteToChar(p, index) + trailing;
    LONG shown = static_cast<LONG>(p.bytes.size()) - 1;
    return p.start + std::min(cp, shown);
}

void CTextLayout::CaretPos(LONG cp, int* x, int* y, int* height) {
    cp = std::clamp<LONG>(cp, 0, m_doc.Length());
    Paragraph& p = m_paras[EnsureAt(cp)];
    LONG rel = std::min<LONG>(cp - p.start, static_cast<LONG>(p.bytes.size()) - 1);
    PangoRectangle strong;
    pango_layout_get_cursor_pos(p.layout, p.bytes[static_cast<size_t>(rel)], &strong, nullptr);
    *x = p.indentPx + PANGO_PIXELS(strong.x);
    *y = p.y + PANGO_PIXELS(strong.y);
    *height = std::max(PANGO_PIXELS(strong.height), 1);
}

bool CTextLayout::ObjectRect(LONG cp, RECT* rect) {
    if (cp < 0 || cp >= m_doc.Length() || m_doc.ObjectIndexAt(cp) < 0) {
        return false;
    }
    Paragraph& p = m_paras[EnsureAt(cp)];
    PangoRectangle pos;
    pango_layout_index_to_pos(p.layout, p.bytes[static_cast<size_t>(cp - p.start)], &pos);
    // The shape's logical rectangle is the object's; its box sits on the line's baseline.
    PangoLayoutIter* it = pango_layout_get_iter(p.layout);
    int baseline = 0;
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        // Finds the line the object is on, because its box is placed from that line's baseline.
        if (pos.y >= line.y && pos.y < line.y + line.height) {
            baseline = pango_layout_iter_get_baseline(it);
            break;
        }
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Read after EnsureAt, which may have refreshed the size. The placing repeats the one in
    // Build: with a baseline at 50, a height of 40 and 3 pixels below, the box runs from 13 to 53.
    const Embedded& o = m_doc.Objects()[static_cast<size_t>(m_doc.ObjectIndexAt(cp))];
    int w = HimetricToPx(o.size.cx);
    int h = HimetricToPx(o.size.cy);
    int below = (o.flags & REO_BELOWBASELINE) ? kBelowBaselinePx : 0;
    rect->left = p.indentPx + PANGO_PIXELS(pos.x);
    rect->top = p.y + PANGO_PIXELS(baseline) + below - h;
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    return true;
}

bool CTextLayout::Measure(int top, int bottom) {
    // Blocks are laid out as they come into view; each one measured moves only the blocks below it.
    bool moved = false;
    for (size_t i = ParagraphAtY(top); i < m_paras.size(); ++i) {
        // Has to be repeated for each block, because laying out the previous one may have moved
        // this one.
        EnsurePositions(i + 1);
        if (m_paras[i].y >= bottom) {
            break;
        }
        const int before = m_paras[i].height;
        Ensure(i);
        moved = moved || m_paras[i].height != before;
    }
    return moved;
}

// Blocks are painted whole even where they stick out of [top, bottom), so the caller has to clip.
void CTextLayout::Draw(cairo_t* cr, int originX, int originY, int top, int bottom) {
    for (size_t i = ParagraphAtY(top); i < m_paras.size(); ++i) {
        EnsurePositions(i + 1);
        if (m_paras[i].y >= bottom) {
            break;
        }
        Ensure(i);
        Paragraph& p = m_paras[i];
        cairo_move_to(cr, originX + p.indentPx, originY + p.y);
        pango_cairo_show_layout(cr, p.layout);
    }
}

// Only the link flag is compared, so two links with nothing between them come out as one range.
// The range is written only when the result is true.
bool CTextLayout::LinkRangeAt(LONG cp, CHARRANGE* range) const {
    if (cp < 0 || cp >= m_doc.Length() || !(m_doc.Format(m_doc.FormatAt(cp)).effects & CFE_LINK)) {
        return false;
    }
    LONG a = cp;
    LONG b = cp + 1;
    while (a > 0 && (m_doc.Format(m_doc.FormatAt(a - 1)).effects & CFE_LINK)) {
        --a;
    }
    while (b < m_doc.Length() && (m_doc.Format(m_doc.FormatAt(b)).effects & CFE_LINK)) {
        ++b;
    }
    range->cpMin = a;
    range->cpMax = b;
    return true;
}

}  // namespace richedit
