// The pictures of the web-page windows: the refresh button of their title band, the stock window's
// icon and the main panel's approvals, stock and supplier-centre buttons.
#include "SkinArt.h"

namespace skinart {
namespace {

Draw Refresh(double lighten) {
    // The value is captured by copy because the drawing runs after Refresh has returned. Zero
    // leaves out the plate behind the arrow; 0.2 and 0.35 are the opacity of its white wash.
    return [lighten](cairo_t* cr) {
        if (lighten > 0) {
            RoundedRect(cr, 2, 2, 24, 20, 3);
            cairo_set_source_rgba(cr, 1, 1, 1, lighten);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.6);
        // The arc runs clockwise from -63 to 261 degrees, leaving a 36-degree gap near the top.
        // The arrowhead below covers its starting end, about (16.5, 7.1).
        cairo_arc(cr, 14, 12, 5.5, -M_PI * 0.35, M_PI * 1.45);
        cairo_stroke(cr);
        cairo_move_to(cr, 17.5, 4.5);
        cairo_line_to(cr, 19.8, 8.6);
        cairo_line_to(cr, 15.2, 8.8);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}

void ApproveGlyph(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.32, 0.40, 0.50);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_rectangle(cr, 4, 3, 12, 15);
    cairo_stroke(cr);
    cairo_move_to(cr, 7, 11);
    cairo_line_to(cr, 9.5, 13.5);
    cairo_line_to(cr, 14, 7.5);
    cairo_stroke(cr);
}

// Program resource 101, the stock window's icon: a stack of parts boxes.
void StockIcon(cairo_t* cr) {
    RoundedRect(cr, 1, 1, 30, 30, 6);
    SetColour(cr, kTitleBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.6);
    for (int row = 0; row < 3; ++row) {
        // The boxes start at y = 7, 13.5 and 20 and end at 25, centred on 16. Neighbouring
        // outlines just meet, at 12.8 and 12.7.
        cairo_rectangle(cr, 7, 7 + row * 6.5, 18, 5);
        cairo_stroke(cr);
    }
}

void StockGlyph(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.32, 0.40, 0.50);
    cairo_set_line_width(cr, 1.6);
    cairo_rectangle(cr, 3, 11, 6, 6);
    cairo_rectangle(cr, 11, 11, 6, 6);
    cairo_rectangle(cr, 7, 4, 6, 6);
    cairo_stroke(cr);
}

void SupplierCentreGlyph(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.32, 0.40, 0.50);
    cairo_set_line_width(cr, 1.6);
    cairo_arc(cr, 10, 10, 7, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 3, 10);
    cairo_line_to(cr, 17, 10);
    cairo_stroke(cr);
    cairo_save(cr);
    // Scaling squeezes the circle into a meridian 3.15 wide each side and 7 high; dividing the
    // centre by 0.45 keeps it at x = 10. The path survives the restore, and stroking after it
    // keeps the pen round: inside the scale the upright sides would be only 0.72 thick.
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, 10 / 0.45, 10, 7, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
}

}  // namespace

// Names are relative to the skin folder, so "../res/" puts the icon in the folder beside it.
KORVANE_SKINART({
    {"bottom_stock.png", 20, 20, StockGlyph},
    {"bottom_supcenter.png", 20, 20, SupplierCentreGlyph},
    {"../res/icon101.png", 32, 32, StockIcon},
    {"refresh_normal.png", 28, 24, Refresh(0)},
    {"refresh_hot.png", 28, 24, Refresh(0.2)},
    {"refresh_pushed.png", 28, 24, Refresh(0.35)},
    {"bottom_approve.png", 20, 20, ApproveGlyph},
});

}  // namespace skinart
