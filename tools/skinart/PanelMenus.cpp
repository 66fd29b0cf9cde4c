// Pictures of the main window's menus: the sign-out mark the tray menu's sign-out item shows.
#include "SkinArt.h"

#include <cmath>

namespace skinart {
namespace {

// A power mark: an open ring with a bar through its gap.
void Logout(cairo_t* cr) {
    SetColour(cr, kCloseRed);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 8, 8.5, 5.5, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 1.8);
    cairo_line_to(cr, 8, 7.5);
    cairo_stroke(cr);
}

KORVANE_SKINART({
    {"logout.png", 16, 16, Logout},
});

}  // namespace
}  // namespace skinart
