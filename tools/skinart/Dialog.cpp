// Pictures of the dialog windows: the panel with its title band, push buttons, the close button and
// the message box's notice sign.
#include "SkinArt.h"

namespace skinart {
namespace {

// Dialog background: a white panel with a blue title band and a thin edge, stretched by its corners.
void DialogBackground(cairo_t* cr) {
    TitledWindow(cr, 400, 200, kPanelWhite, kTitleBlue, 32, 0.1);
}

// A push button in one of its states: a rounded face shading down, with an edge and a thin light
// line under the top edge.
struct ButtonLook {
    Rgb top, bottom, edge;
};

Draw Button(const ButtonLook& look) {
    return [look](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 71, 25, 3);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, 26);
        cairo_pattern_add_color_stop_rgb(face, 0, look.top.r, look.top.g, look.top.b);
        cairo_pattern_add_color_stop_rgb(face, 1, look.bottom.r, look.bottom.g, look.bottom.b);
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        SetColour(cr, look.edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_rectangle(cr, 3, 1.5, 66, 1);
        cairo_fill(cr);
    };
}

constexpr ButtonLook kPlainNormal{{1.0, 1.0, 1.0}, {0.93, 0.94, 0.96}, {0.68, 0.71, 0.76}};
constexpr ButtonLook kPlainHot{{0.95, 0.98, 1.0}, {0.86, 0.92, 0.99}, {0.36, 0.58, 0.85}};
constexpr ButtonLook kPlainPushed{{0.80, 0.87, 0.96}, {0.86, 0.91, 0.98}, {0.27, 0.48, 0.76}};
constexpr ButtonLook kPlainDisabled{{0.96, 0.96, 0.96}, {0.94, 0.94, 0.94}, {0.82, 0.82, 0.82}};
// The button that confirms: filled with the title blue.
constexpr ButtonLook kPrimaryNormal{{0.22, 0.55, 0.90}, {0.15, 0.45, 0.80}, {0.11, 0.37, 0.68}};
constexpr ButtonLook kPrimaryHot{{0.32, 0.63, 0.96}, {0.22, 0.53, 0.88}, {0.13, 0.41, 0.74}};
constexpr ButtonLook kPrimaryPushed{{0.12, 0.40, 0.72}, {0.16, 0.45, 0.79}, {0.09, 0.31, 0.58}};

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
// The done part of a progress bar: cut to the share done, so it is drawn as wide as the widest bar.
void ProgressFore(cairo_t* cr) {
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 14);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.36, 0.62, 0.92);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.16, 0.45, 0.80);
    cairo_rectangle(cr, 0, 0, 600, 14);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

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
    {"progress_fore.png", 600, 14, ProgressFore},
    {"msgbox_sign.png", 40, 40, NoticeSign},
    {"btn_normal.png", 72, 26, Button(kPlainNormal)},
    {"btn_hot.png", 72, 26, Button(kPlainHot)},
    {"btn_pushed.png", 72, 26, Button(kPlainPushed)},
    {"btn_disabled.png", 72, 26, Button(kPlainDisabled)},
    {"btn_primary_normal.png", 72, 26, Button(kPrimaryNormal)},
    {"btn_primary_hot.png", 72, 26, Button(kPrimaryHot)},
    {"btn_primary_pushed.png", 72, 26, Button(kPrimaryPushed)},
    {"close_normal.png", 28, 24, CloseButton(0)},
    {"close_hot.png", 28, 24, CloseButton(0.85)},
    {"close_pushed.png", 28, 24, CloseButton(1.0)},
});

}  // namespace
}  // namespace skinart
