// Lays the document out with pango in blocks: a block is a paragraph, or a piece of at most
// kMaxBlockChars characters of a longer one, each with its own layout (attributes per run, embedded
// objects as shapes sized by their extents). Shaping one huge paragraph costs far more than linear
// time, so a peer's line of two million characters without a space is laid out as many small pieces
// instead; a piece laid out hands its last line to the next piece, so the lines run on across pieces
// as in one layout. Blocks are laid out only when something needs their lines (drawing what is visible, the
// caret, a hit test); until then their height is estimated from their font's metrics. Laid-out blocks
// beyond a bound are dropped again (keeping their measured height), so memory stays bounded too.
// Blocks are re-laid only where a change touched them, so appending to a long document costs the same
// as to a short one.
#pragma once

#include <pango/pangocairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "CTextDocument.h"

namespace richedit {

class CTextLayout {
public:
    // A longer paragraph is cut into pieces of about this many characters (a piece may grow by the
    // line it is handed); the first cut is put after a blank or a CJK character near the limit.
    static constexpr LONG kMaxBlockChars = 1024;
    // Laid-out blocks holding more characters than this are dropped, least recently used first.
    static constexpr LONG kMaxLaidOutChars = 256 * 1024;

    explicit CTextLayout(CTextDocument& document);
    ~CTextLayout();
    CTextLayout(const CTextLayout&) = delete;
    CTextLayout& operator=(const CTextLayout&) = delete;

    // The document changed at first: removed characters gave way to inserted ones.
    void OnChange(LONG first, LONG removed, LONG inserted);
    // Blocks holding [first, last] are laid again (formats changed there).
    void Invalidate(LONG first, LONG last);
    void InvalidateAll();
    void SetWidth(int width);
    void SetSelection(LONG first, LONG last);
    // The input method's pre-edit text, drawn underlined; first == last for none.
    void SetPreedit(LONG first, LONG last);
    // The extent of an object in pixels, asked of the object when its block is laid.
    void RefreshObjectExtents(LONG first, LONG last);

    // Document coordinates: (0, 0) is the top left of the first block. Heights of blocks not laid out
    // yet are estimates.
    int TotalHeight();
    LONG CharFromPoint(int x, int y);
    // Top left and height of the caret place before cp.
    void CaretPos(LONG cp, int* x, int* y, int* height);
    // Where an embedded object at cp is laid; false when there is none.
    bool ObjectRect(LONG cp, RECT* rect);

    // Lays out the blocks meeting [top, bottom); true when a measure moved the blocks below it.
    bool Measure(int top, int bottom);
    // Draws blocks meeting [top, bottom) (document y) with their top left at (originX, originY).
    void Draw(cairo_t* cr, int originX, int originY, int top, int bottom);
    // Calls fn(cp, rect) for each object laid in [top, bottom).
    template <typename Fn>
    void ForEachObject(int top, int bottom, Fn fn);

    // The range of the link run holding cp, or false.
    bool LinkRangeAt(LONG cp, CHARRANGE* range) const;

private:
    struct Paragraph {
        LONG start = 0;
        LONG length = 0;  // including the paragraph mark when the block ends its paragraph
        int y = 0;
        int height = 0;
        bool heightKnown = false;  // height holds a measure or an estimate at the current width
        int indentPx = 0;
        PangoLayout* layout = nullptr;
        std::vector<int> bytes;  // byte offset of each character, and of the end
        uint64_t lastUse = 0;
    };
    struct FontMetrics {
        int lineHeight = 0;
        int charWidth = 0;  // an average Latin character
        int wideWidth = 0;  // a CJK character: one em
    };
    size_t ParagraphAt(LONG cp) const;
    size_t ParagraphAtY(int y);
    // Cuts [from, to) into blocks; from is a block start.
    void Split(LONG from, LONG to, bool toDocumentEnd, std::vector<Paragraph>& out) const;
    void Build(Paragraph& p);
    void Ensure(size_t index);
    // The laid-out block holding cp, placed.
    size_t EnsureAt(LONG cp);
    // A piece of a long paragraph hands its last line to the next piece.
    void CarryLastLine(size_t index);
    void EnsurePositions(size_t upTo);
    int EstimateHeight(const Paragraph& p);
    const FontMetrics& MetricsOf(uint32_t format);
    // Drops the layout; the height stays (true) or must be found again (false).
    void Free(Paragraph& p, bool keepHeight);
    void DropLeastRecentlyUsed();
    // A marked range (the selection, the pre-edit text) moves: the blocks it leaves and enters are
    // drawn again, their heights stay.
    void MoveMarkedRange(CHARRANGE& range, LONG first, LONG last);
    LONG ByteToChar(const Paragraph& p, int byte) const;
    LONG ShownLength(const Paragraph& p) const;

    CTextDocument& m_doc;
    PangoContext* m_context = nullptr;
    std::vector<Paragraph> m_paras;
    size_t m_positionsValid = 0;  // blocks [0, m_positionsValid) have y
    int m_width = 200;
    CHARRANGE m_selection{0, 0};
    CHARRANGE m_preedit{0, 0};
    LONG m_laidOutChars = 0;
    uint64_t m_useClock = 0;
    std::unordered_map<uint32_t, FontMetrics> m_metrics;
};

template <typename Fn>
void CTextLayout::ForEachObject(int top, int bottom, Fn fn) {
    if (m_doc.Objects().empty()) {
        return;
    }
    for (size_t i = ParagraphAtY(top); i < m_paras.size(); ++i) {
        EnsurePositions(i + 1);
        if (m_paras[i].y >= bottom) {
            break;
        }
        const Paragraph& p = m_paras[i];
        auto [b, e] = m_doc.ObjectsIn(p.start, p.start + p.length);
        for (size_t k = b; k < e; ++k) {
            RECT r;
            LONG cp = m_doc.Objects()[k].cp;
            if (ObjectRect(cp, &r)) {
                fn(cp, r);
            }
        }
    }
}

}  // namespace richedit
