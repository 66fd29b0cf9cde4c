// The pictures of the stock upload: the main panel's stock import and auto-refresh buttons.
#include "SkinArt.h"

namespace skinart {
namespace {

// A sheet with an arrow going up out of it.
void UploadGlyph(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.32, 0.40, 0.50);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 3, 11);
    cairo_line_to(cr, 3, 17);
    cairo_line_to(cr, 17, 17);
    cairo_line_to(cr, 17, 11);
    cairo_stroke(cr);
    cairo_move_to(cr, 10, 13);
    cairo_line_to(cr, 10, 3);
    cairo_move_to(cr, 6, 7);
    cairo_line_to(cr, 10, 3);
    cairo_line_to(cr, 14, 7);
    cairo_stroke(cr);
}

// A clock face with a turning arrow.
void AutoRefreshGlyph(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.32, 0.40, 0.50);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 10, 10, 7, -M_PI * 0.30, M_PI * 1.55);
    cairo_stroke(cr);
    cairo_move_to(cr, 14.6, 2.6);
    cairo_line_to(cr, 16.6, 6.8);
    cairo_line_to(cr, 12.2, 6.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 10, 6);
    cairo_line_to(cr, 10, 10);
    cairo_line_to(cr, 13, 12);
    cairo_stroke(cr);
}

}  // namespace

KORVANE_SKINART({
    {"bottom_uploadstore.png", 20, 20, UploadGlyph},
    {"bottom_autorefresh.png", 20, 20, AutoRefreshGlyph},
});

}  // namespace skinart
