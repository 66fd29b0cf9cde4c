// Pictures of the small pop-ups: the copied toast, the feature tips' bubble backgrounds (pointing up at
// a button below it, or down at one above) and the tips' illustrations.
#include "SkinArt.h"

#include <fontconfig/fontconfig.h>

namespace skinart {
namespace {

constexpr int kTipWidth = 280;
constexpr int kTipHeight = 160;
constexpr double kArrowPx = 10;
constexpr double kArrowHalfPx = 9;
constexpr double kShadowPx = 4;

// The bubble's outline: a rounded body with a small arrow at the middle of its top or bottom edge.
void BubblePath(cairo_t* cr, double x, double y, double w, double h, bool arrowUp) {
    const double r = 6;
    const double mid = x + w / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x + r, y);
    if (arrowUp) {
        cairo_line_to(cr, mid - kArrowHalfPx, y);
        cairo_line_to(cr, mid, y - kArrowPx);
        cairo_line_to(cr, mid + kArrowHalfPx, y);
    }
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    if (!arrowUp) {
        cairo_line_to(cr, mid + kArrowHalfPx, y + h);
        cairo_line_to(cr, mid, y + h + kArrowPx);
        cairo_line_to(cr, mid - kArrowHalfPx, y + h);
    }
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The body is pure white: the tip window's white turns transparent over it, so its text sits on it
// cleanly, and outside the bubble the picture is clear.
Draw TipBubble(bool arrowUp) {
    return [arrowUp](cairo_t* cr) {
        const double x = kShadowPx;
        const double w = kTipWidth - 2 * kShadowPx;
        const double y = arrowUp ? kArrowPx + 1 : 1;
        const double h = kTipHeight - kArrowPx - kShadowPx - 2;
        for (int i = static_cast<int>(kShadowPx); i >= 1; --i) {
            BubblePath(cr, x - i + 1, y - i + 2, w + 2 * (i - 1), h + 2 * (i - 1), arrowUp);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
            cairo_fill(cr);
        }
        BubblePath(cr, x + 0.5, y + 0.5, w - 1, h - 1, arrowUp);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        SetColour(cr, kTitleBlue);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// The tips' pictures carry text: the font caches that brings are handed back when the generator ends,
// so the sanitizer build sees no leak.
struct FontCachesRelease {
    ~FontCachesRelease() {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
const FontCachesRelease kFontCachesRelease;

void Text(cairo_t* cr, double x, double y, double size, bool bold, const char* utf8) {
    cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8);
}

// The three tips' illustrations, each an emblem of the button it explains with a heading and a line.
void BoxEmblem(cairo_t* cr) {  // stock: a stack of component boxes
    SetColour(cr, kTitleBlue);
    cairo_rectangle(cr, 6, 24, 20, 14);
    cairo_rectangle(cr, 28, 24, 20, 14);
    cairo_rectangle(cr, 17, 8, 20, 14);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 14, 24, 4, 5);
    cairo_rectangle(cr, 36, 24, 4, 5);
    cairo_rectangle(cr, 25, 8, 4, 5);
    cairo_fill(cr);
}

void ChartEmblem(cairo_t* cr) {  // management: a board with bars
    RoundedRect(cr, 6, 8, 42, 32, 3);
    SetColour(cr, kTitleBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 13, 26, 6, 9);
    cairo_rectangle(cr, 24, 18, 6, 17);
    cairo_rectangle(cr, 35, 22, 6, 13);
    cairo_fill(cr);
}

void SearchEmblem(cairo_t* cr) {  // sourcing records: a magnifier over a list
    SetColour(cr, kEdgeGrey);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 6, 10 + i * 10, 26, 4);
    }
    cairo_fill(cr);
    SetColour(cr, kTitleBlue);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, 32, 22, 9, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 39, 29);
    cairo_line_to(cr, 46, 37);
    cairo_stroke(cr);
}

Draw TipPicture(void (*emblem)(cairo_t*), const char* heading, const char* line1, const char* line2) {
    return [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        emblem(cr);
        cairo_set_source_rgb(cr, 0.13, 0.13, 0.13);
        Text(cr, 60, 20, 14, true, heading);
        cairo_set_source_rgb(cr, 0.33, 0.36, 0.40);
        Text(cr, 60, 42, 12, false, line1);
        Text(cr, 60, 60, 12, false, line2);
    };
}

// The tip's own close cross: grey on the white bubble, darker when hot.
Draw TipClose(double shade) {
    return [shade](cairo_t* cr) {
        cairo_set_source_rgb(cr, shade, shade, shade);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 5.5, 5.5);
        cairo_line_to(cr, 12.5, 12.5);
        cairo_move_to(cr, 12.5, 5.5);
        cairo_line_to(cr, 5.5, 12.5);
        cairo_stroke(cr);
    };
}

// The copied toast: a dark, slightly see-through rounded label.
void ToastBackground(cairo_t* cr) {
    RoundedRect(cr, 0, 0, 48, 24, 4);
    cairo_set_source_rgba(cr, 0.18, 0.20, 0.23, 0.92);
    cairo_fill(cr);
}

KORVANE_SKINART({
    {"FuncTipBk.png", kTipWidth, kTipHeight, TipBubble(true)},
    {"FuncTipBk2.png", kTipWidth, kTipHeight, TipBubble(false)},
    {"ftip1.png", 240, 72, TipPicture(BoxEmblem, "库存", "在这里管理库存，发布和查询", "您的元器件。")},
    {"ftip2.png", 240, 72, TipPicture(ChartEmblem, "管理", "审批、公告和组织架构，", "都在这里处理。")},
    {"ftip3.png", 240, 72,
     TipPicture(SearchEmblem, "寻宝记录", "查看您询过的价、找过的货，", "随时接着谈。")},
    {"tip_close_normal.png", 18, 18, TipClose(0.55)},
    {"tip_close_hot.png", 18, 18, TipClose(0.2)},
    {"copy_bk.png", 48, 24, ToastBackground},
});

}  // namespace
}  // namespace skinart
