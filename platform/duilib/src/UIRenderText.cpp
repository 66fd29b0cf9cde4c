// Text of the render engine: plain text with the DT_* styles and show-html runs, laid out by pango in
// the fonts of the window's manager.
#include "UIInternal.h"
#include "UIRenderInternal.h"

#include "duilib/UIHtmlText.h"

#include <algorithm>
#include <map>

namespace DuiLib {
namespace {

struct Font {
    const TFontInfo* info = nullptr;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

Font FontOf(CPaintManagerUI* pManager, int iFont) {
    Font f;
    static const TFontInfo fallback;
    f.info = pManager ? pManager->GetFontInfo(iFont) : nullptr;
    if (!f.info)
        f.info = &fallback;
    f.bold = f.info->bBold;
    f.italic = f.info->bItalic;
    f.underline = f.info->bUnderline;
    return f;
}

// One pango context per thread; descriptions by face, size and style.
PangoContext* Context() {
    static thread_local PangoContext* context = nullptr;
    if (!context)
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    return context;
}

const PangoFontDescription* Description(const Font& f) {
    static thread_local std::map<std::wstring, PangoFontDescription*> cache;
    std::wstring key = f.info->sFontName.str() + L"|" + std::to_wstring(f.info->iSize) + (f.bold ? L"b" : L"") +
                       (f.italic ? L"i" : L"");
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    PangoFontDescription* desc = pango_font_description_new();
    // A face the system lacks falls back through fontconfig; the CJK face keeps Chinese text drawn.
    std::string family = detail::WideToUtf8(f.info->sFontName.str());
    family += family.empty() ? "Noto Sans CJK SC,sans-serif" : ",Noto Sans CJK SC,sans-serif";
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, std::clamp(f.info->iSize, 1, 500) * PANGO_SCALE);
    pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    if (cache.size() > 256) {
        for (auto& entry : cache)
            pango_font_description_free(entry.second);
        cache.clear();
    }
    cache[key] = desc;
    return desc;
}

PangoLayout* NewLayout(cairo_t* cr, const Font& f, const std::string& utf8) {
    PangoContext* context = Context();
    if (cr)
        pango_cairo_update_context(cr, context);
    else
        pango_context_set_matrix(context, nullptr);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, Description(f));
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    if (f.underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

void SetTextSource(cairo_t* cr, DWORD color) {
    // Text ignores the colour's alpha, as GDI text does.
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
}

std::string SingleLine(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n')
            c = L' ';
    }
    return detail::WideToUtf8(text);
}

int W(const RECT& rc) {
    return rc.right - rc.left;
}
int H(const RECT& rc) {
    return rc.bottom - rc.top;
}

}  // namespace

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD color, int iFont,
                             UINT uStyle) {
    if (!pstrText || !*pstrText)
        return;
    const bool calc = (uStyle & DT_CALCRECT) != 0;
    if (!calc && (W(rc) <= 0 || H(rc) <= 0))
        return;
    const bool single = (uStyle & DT_SINGLELINE) != 0;
    const bool wrap = !single && (uStyle & DT_WORDBREAK) != 0;
    const Font font = FontOf(pManager, iFont);
    const std::string utf8 = single ? SingleLine(pstrText) : detail::WideToUtf8(pstrText);

    cairo_t* cr = calc ? nullptr : detail::BeginDraw(hDC);
    if (!calc && !cr)
        return;
    PangoLayout* layout = NewLayout(cr, font, utf8);
    if (single)
        pango_layout_set_single_paragraph_mode(layout, TRUE);
    const int width = std::max(0, W(rc));
    if (wrap) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, (uStyle & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                           : (uStyle & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
    }
    if ((uStyle & DT_END_ELLIPSIS) && !calc) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        if (wrap)
            pango_layout_set_height(layout, std::max(0, H(rc)) * PANGO_SCALE);
    }
    int lw = 0, lh = 0;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    if (calc) {
        rc.right = rc.left + (wrap ? std::min(width, lw) : lw);
        rc.bottom = rc.top + lh;
        g_object_unref(layout);
        return;
    }
    double x = rc.left, y = rc.top;
    if (!wrap) {
        if (uStyle & DT_CENTER)
            x += (width - lw) / 2;
        else if (uStyle & DT_RIGHT)
            x = rc.right - lw;
    }
    if (uStyle & DT_VCENTER)
        y += (H(rc) - lh) / 2;
    else if (uStyle & DT_BOTTOM)
        y = rc.bottom - lh;
    if (!(uStyle & DT_NOCLIP)) {
        cairo_rectangle(cr, rc.left, rc.top, W(rc), H(rc));
        cairo_clip(cr);
    }
    SetTextSource(cr, color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    detail::EndDraw(cr);
}

SIZE CRenderEngine::GetTextSize(HDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT) {
    SIZE size{0, 0};
    const Font font = FontOf(pManager, iFont);
    PangoLayout* layout = NewLayout(nullptr, font, SingleLine(pstrText ? pstrText : L""));
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    size.cx = w;
    size.cy = h;
    return size;
}

std::vector<int> CRenderEngine::GetCharOffsets(CPaintManagerUI* pManager, const std::wstring& text, int iFont) {
    std::vector<int> offsets(text.size() + 1, 0);
    if (text.empty())
        return offsets;
    const std::string utf8 = SingleLine(text);
    PangoLayout* layout = NewLayout(nullptr, FontOf(pManager, iFont), utf8);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    const char* start = utf8.c_str();
    const char* p = start;
    for (size_t i = 0; i <= text.size(); i++) {
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, int(p - start), &pos);
        offsets[i] = PANGO_PIXELS(pos.x);
        if (i < text.size() && *p)
            p = g_utf8_next_char(p);
    }
    // The end of the text is the width of the whole line.
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    offsets[text.size()] = w;
    g_object_unref(layout);
    return offsets;
}

// ---- show-html ---------------------------------------------------------------------------------------

namespace {

struct Placed {
    enum Kind { Text, Image } kind = Text;
    PangoLayout* layout = nullptr;
    const TImageInfo* image = nullptr;
    int frames = 1;
    int x = 0, width = 0, height = 0;
    DWORD color = 0;
    bool selected = false;
    int link = -1;
};

struct Line {
    std::vector<Placed> items;
    int height = 0;
    int width = 0;
};

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD color,
                                 int iFont, UINT uStyle, std::vector<THtmlLink>* pLinks, int hotLink,
                                 DWORD hotLinkColor) {
    if (!pstrText || !*pstrText)
        return;
    const bool calc = (uStyle & DT_CALCRECT) != 0;
    if (!calc && (W(rc) <= 0 || H(rc) <= 0))
        return;
    const bool wrap = !(uStyle & DT_SINGLELINE) && (uStyle & DT_WORDBREAK);
    const int width = std::max(0, W(rc));
    const DWORD linkColor = pManager ? pManager->GetDefaultLinkFontColor() : 0xFF0000FF;
    const THtmlText html = ParseHtmlText(pstrText);

    cairo_t* cr = calc ? nullptr : detail::BeginDraw(hDC);
    if (!calc && !cr)
        return;
    const int baseHeight = GetTextSize(hDC, pManager, L"Ag", iFont, 0).cy;
    std::vector<Line> lines(1);
    int x = 0;
    int extraY = 0;  // vertical steps of <y n>
    auto newLine = [&]() {
        lines.back().width = x;
        lines.emplace_back();
        x = 0;
    };
    for (const THtmlRun& run : html.runs) {
        if (run.kind == THtmlRun::LineBreak) {
            if (!(uStyle & DT_SINGLELINE))
                newLine();
            continue;
        }
        if (run.kind == THtmlRun::Space) {
            if (run.vertical)
                extraY += std::max(0, run.amount);
            else
                x += std::clamp(run.amount, 0, 10000);
            continue;
        }
        if (run.kind == THtmlRun::Image) {
            const TImageInfo* image = pManager ? pManager->GetImageEx(run.text.c_str()) : nullptr;
            if (!image)
                continue;
            Placed p;
            p.kind = Placed::Image;
            p.image = image;
            p.frames = std::max(1, run.amount);
            p.width = image->nX / p.frames;
            p.height = image->nY;
            if (wrap && x > 0 && x + p.width > width)
                newLine();
            p.x = x;
            x += p.width;
            lines.back().items.push_back(p);
            continue;
        }
        Font font = FontOf(pManager, run.font >= 0 ? run.font : iFont);
        font.bold = font.bold || run.bold;
        font.italic = font.italic || run.italic;
        font.underline = font.underline || run.underline || run.link >= 0;
        DWORD runColor = run.hasColor ? run.color : color;
        if (run.link >= 0)
            runColor = (run.link == hotLink && hotLinkColor) ? hotLinkColor : linkColor;
        std::string rest = detail::WideToUtf8(run.text);
        for (int guard = 0; !rest.empty() && guard < 100000; guard++) {
            PangoLayout* layout = NewLayout(cr, font, rest);
            pango_layout_set_single_paragraph_mode(layout, TRUE);
            int lw = 0, lh = 0;
            pango_layout_get_pixel_size(layout, &lw, &lh);
            std::string tail;
            if (wrap && x + lw > width) {
                // Break where pango would break the line in the room left; when nothing fits and
                // the line already holds something, start a new line first.
                pango_layout_set_width(layout, std::max(1, width - x) * PANGO_SCALE);
                pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
                PangoLayoutLine* first = pango_layout_get_line_readonly(layout, 0);
                int length = first ? first->length : int(rest.size());
                if (length <= 0 || length >= int(rest.size())) {
                    length = int(rest.size());
                } else {
                    PangoRectangle logical;
                    pango_layout_line_get_pixel_extents(first, nullptr, &logical);
                    if (x > 0 && logical.width > width - x) {
                        g_object_unref(layout);
                        newLine();
                        continue;
                    }
                }
                tail = rest.substr(size_t(length));
                rest.resize(size_t(length));
                g_object_unref(layout);
                layout = NewLayout(cr, font, rest);
                pango_layout_set_single_paragraph_mode(layout, TRUE);
                pango_layout_get_pixel_size(layout, &lw, &lh);
            }
            Placed p;
            p.layout = layout;
            p.x = x;
            p.width = lw;
            p.height = lh;
            p.color = runColor;
            p.selected = run.selected;
            p.link = run.link;
            x += lw;
            lines.back().items.push_back(p);
            rest = tail;
            if (!rest.empty())
                newLine();
        }
    }
    lines.back().width = x;
    int total = extraY;
    int widest = 0;
    for (Line& line : lines) {
        line.height = line.items.empty() ? baseHeight : 0;
        for (const Placed& p : line.items)
            line.height = std::max(line.height, p.height);
        total += line.height;
        widest = std::max(widest, line.width);
    }
    if (calc) {
        rc.right = rc.left + (wrap ? std::min(width, widest) : widest);
        rc.bottom = rc.top + total;
    } else {
        cairo_rectangle(cr, rc.left, rc.top, W(rc), H(rc));
        cairo_clip(cr);
        int y = rc.top + extraY;
        if (uStyle & DT_VCENTER)
            y += (H(rc) - total) / 2;
        else if (uStyle & DT_BOTTOM)
            y = rc.bottom - total;
        for (const Line& line : lines) {
            int left = rc.left;
            if (uStyle & DT_CENTER)
                left += (width - line.width) / 2;
            else if (uStyle & DT_RIGHT)
                left = rc.right - line.width;
            for (const Placed& p : line.items) {
                const int top = y + (line.height - p.height) / 2;
                if (p.kind == Placed::Image) {
                    TImageAttribute attr;
                    attr.source = RECT{0, 0, p.width, p.height};
                    attr.hasSource = true;
                    detail::EndDraw(cr);
                    DrawImage(hDC, *p.image, RECT{left + p.x, top, left + p.x + p.width, top + p.height}, attr);
                    cr = detail::BeginDraw(hDC);
                    cairo_rectangle(cr, rc.left, rc.top, W(rc), H(rc));
                    cairo_clip(cr);
                    continue;
                }
                if (p.selected) {
                    const DWORD sel = pManager ? pManager->GetDefaultSelectedBkColor() : 0xFFBAE4FF;
                    cairo_set_source_rgb(cr, ((sel >> 16) & 0xFF) / 255.0, ((sel >> 8) & 0xFF) / 255.0,
                                         (sel & 0xFF) / 255.0);
                    cairo_rectangle(cr, left + p.x, top, p.width, p.height);
                    cairo_fill(cr);
                }
                SetTextSource(cr, p.color);
                cairo_move_to(cr, left + p.x, top);
                pango_cairo_show_layout(cr, p.layout);
                if (pLinks && p.link >= 0)
                    pLinks->push_back(THtmlLink{RECT{left + p.x, top, left + p.x + p.width, top + p.height}, p.link});
            }
            y += line.height;
        }
        detail::EndDraw(cr);
    }
    for (Line& line : lines) {
        for (Placed& p : line.items) {
            if (p.layout)
                g_object_unref(p.layout);
        }
    }
}

}  // namespace DuiLib
