// Pictures of the popup menus: background, hot item, check mark and separator.
#include "SkinArt.h"

namespace skinart {
namespace {

// Menu background: white with a grey edge, stretched by its corners.
void MenuBackground(cairo_t* cr) {
    cairo_rectangle(cr, 0.5, 0.5, 39, 39);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void MenuItemHot(cairo_t* cr) {
    RoundedRect(cr, 0, 0, 40, 24, 2);
    SetColour(cr, kMenuHot);
    cairo_fill(cr);
}

// The tick a checked menu item shows before its label.
void MenuCheck(cairo_t* cr) {
    SetColour(cr, kTitleBlue);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 3, 8);
    cairo_line_to(cr, 6.5, 11.5);
    cairo_line_to(cr, 13, 4);
    cairo_stroke(cr);
}

void MenuSeparator(cairo_t* cr) {
    SetColour(cr, kEdgeGrey);
    cairo_rectangle(cr, 0, 1, 40, 1);
    cairo_fill(cr);
}

KORVANE_SKINART({
    {"menu_bk.png", 40, 40, MenuBackground},
    {"menu_hot.png", 40, 24, MenuItemHot},
    {"menu_check.png", 16, 16, MenuCheck},
    {"menu_separator.png", 40, 3, MenuSeparator},
});

}  // namespace
}  // namespace skinart
