// Lays the document out with pango: one layout per paragraph, attributes per run, embedded objects as
// shapes sized by their extents. Paragraphs are re-laid only where a change touched them, so appending
// to a long document costs the same as to a short one.
#pragma once

#include <pango/pangocairo.h>

#include <vector>

#include "CTextDocument.h"

namespace richedit {

class CTextLayout {
public:
    explicit CTextLayout(CTextDocument& document);
    ~CTextLayout();
    CTextLayout(const CTextLayout&) = delete;
    CTextLayout& operator=(const CTextLayout&) = delete;

    // The document changed at first: removed characters gave way to inserted ones.
    void OnChange(LONG first, LONG removed, LONG inserted);
    // Paragraphs holding [first, last] are laid again (formats or selection changed there).
    void Invalidate(LONG first, LONG last);
    void InvalidateAll();
    void SetWidth(int width);
    void SetSelection(LONG first, LONG last);
    // The extent of an object in pixels, asked of the object when its paragraph is laid.
    void RefreshObjectExtents(LONG first, LONG last);

    // Document coordinates: (0, 0) is the top left of the first paragraph.
    int TotalHeight();
    LONG CharFromPoint(int x, int y);
    // Top left and height of the caret place before cp.
    void CaretPos(LONG cp, int* x, int* y, int* height);
    // Where an embedded object at cp is laid; false when there is none.
    bool ObjectRect(LONG cp, RECT* rect);

    // Draws paragraphs meeting [top, bottom) (document y) with their top left at (originX, originY).
    void Draw(cairo_t* cr, int originX, int originY, int top, int bottom);
    // Calls fn(cp, rect) for each object laid in [top, bottom).
    template <typename Fn>
    void ForEachObject(int top, int bottom, Fn fn);

    // The range of the link run holding cp, or false.
    bool LinkRangeAt(LONG cp, CHARRANGE* range) const;

private:
    struct Paragraph {
        LONG start = 0;
        LONG length = 0;  // including the mark
        int y = 0;
        int height = 0;
        int indentPx = 0;
        PangoLayout* layout = nullptr;
        std::vector<int> bytes;  // byte offset of each character, and of the end
        bool hasObjects = false;
    };
    size_t ParagraphAt(LONG cp) const;
    size_t ParagraphAtY(int y);
    void Build(Paragraph& p);
    void Ensure(size_t index);
    void EnsurePositions(size_t upTo);
    void Free(Paragraph& p);
    LONG ByteToChar(const Paragraph& p, int byte) const;
    int ObjectExtentPx(LONG cp, int* height);

    CTextDocument& m_doc;
    PangoContext* m_context = nullptr;
    std::vector<Paragraph> m_paras;
    size_t m_positionsValid = 0;  // paragraphs [0, m_positionsValid) have y and height
    int m_width = 200;
    LONG m_selFirst = 0;
    LONG m_selLast = 0;
};

template <typename Fn>
void CTextLayout::ForEachObject(int top, int bottom, Fn fn) {
    if (m_doc.Objects().empty()) {
        return;
    }
    EnsurePositions(m_paras.size());
    for (size_t i = ParagraphAtY(top); i < m_paras.size() && m_paras[i].y < bottom; ++i) {
        if (!m_paras[i].hasObjects) {
            continue;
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
