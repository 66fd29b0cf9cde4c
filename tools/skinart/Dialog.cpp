// Pictures of the dialog windows: the panel with its title band, push buttons, the close button and
// the message box's notice sign.
#include "SkinArt.h"

namespace skinart {
namespace {

// Dialog background: a white panel with a blue title band and a thin edge, stretched by its corners.
void DialogBackground(cairo_t* cr) {
    const int w = 400, h = 200;
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_save(cr);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    cairo_clip(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 32);
    cairo_pattern_add_color_stop_rgb(band, 0, kTitleBlue.r + 0.1, kTitleBlue.g + 0.1, kTitleBlue.b + 0.1);
    cairo_pattern_add_color_stop_rgb(band, 1, kTitleBlue.r, kTitleBlue.g, kTitleBlue.b);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 0, w, 32);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
}

// A push button in one of its states: a rounded face with an edge.
Draw Button(const Rgb& face) {
    return [face](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 71, 25, 3);
        SetColour(cr, face);
        cairo_fill_preserve(cr);
        SetColour(cr, kEdgeGrey);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// The title bar's close button: a cross, on a red square when hot or pushed.
Draw CloseButton(double backdrop) {
    return [backdrop](cairo_t* cr) {
        if (backdrop > 0) {
            RoundedRect(cr, 0, 0, 28, 24, 2);
            SetColour(cr, kCloseRed, backdrop);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 9.5, 7.5);
        cairo_line_to(cr, 18.5, 16.5);
        cairo_move_to(cr, 18.5, 7.5);
        cairo_line_to(cr, 9.5, 16.5);
        cairo_stroke(cr);
    };
}

// The notice sign of the message box: a blue disc with a white bar and dot.
void NoticeSign(cairo_t* cr) {
    cairo_arc(cr, 20, 20, 18, 0, 2 * M_PI);
    SetColour(cr, kTitleBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, 20, 11.5, 2.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 18, 16, 4, 15);
    cairo_fill(cr);
}

KORVANE_SKINART({
    {"dlgbk0.png", 400, 200, DialogBackground},
    {"msgbox_sign.png", 40, 40, NoticeSign},
    {"btn_normal.png", 72, 26, Button(kButtonFace)},
    {"btn_hot.png", 72, 26, Button(kButtonHot)},
    {"btn_pushed.png", 72, 26, Button(kButtonPushed)},
    {"close_normal.png", 28, 24, CloseButton(0)},
    {"close_hot.png", 28, 24, CloseButton(0.85)},
    {"close_pushed.png", 28, 24, CloseButton(1.0)},
});

}  // namespace
}  // namespace skinart
