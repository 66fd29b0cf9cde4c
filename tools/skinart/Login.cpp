// Pictures of the main window's login page: the window backgrounds (login and main panel), the default
// company logo, the dialogs' background, the input boxes, the sign-in button, check boxes, the account
// list's arrow and remove buttons, the minimise button and the busy sign shown while signing in.
#include "SkinArt.h"

namespace skinart {
namespace {

constexpr Rgb kBannerTop{0.13, 0.42, 0.80};
constexpr Rgb kBannerBottom{0.22, 0.60, 0.92};
constexpr Rgb kFieldEdge{0.78, 0.82, 0.87};
constexpr Rgb kFieldHotEdge{0.29, 0.56, 0.89};

// A window background: a blue banner of `bannerHeight` with soft circles, white below, a thin edge.
Draw WindowBackground(int w, int h, int bannerHeight) {
    return [w, h, bannerHeight](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, w, h);
        SetColour(cr, kPanelWhite);
        cairo_fill(cr);
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, bannerHeight);
        cairo_pattern_add_color_stop_rgb(band, 0, kBannerTop.r, kBannerTop.g, kBannerTop.b);
        cairo_pattern_add_color_stop_rgb(band, 1, kBannerBottom.r, kBannerBottom.g, kBannerBottom.b);
        cairo_set_source(cr, band);
        cairo_rectangle(cr, 0, 0, w, bannerHeight);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, w, bannerHeight);
        cairo_clip(cr);
        const struct {
            double x, y, r, alpha;
        } circles[] = {{w * 0.85, bannerHeight * 0.15, bannerHeight * 0.45, 0.08},
                       {w * 0.10, bannerHeight * 0.95, bannerHeight * 0.35, 0.07},
                       {w * 0.55, bannerHeight * 1.10, bannerHeight * 0.30, 0.06}};
        for (const auto& c : circles) {
            cairo_arc(cr, c.x, c.y, c.r, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, c.alpha);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_set_source_rgb(cr, 0.33, 0.47, 0.64);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// The default company logo: a white disc with a blue ring and a stylised chip.
void DefaultLogo(cairo_t* cr) {
    const double c = 40;
    cairo_arc(cr, c, c, 38, 0, 2 * M_PI);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    SetColour(cr, kBannerTop);
    cairo_stroke(cr);
    RoundedRect(cr, c - 14, c - 14, 28, 28, 4);
    SetColour(cr, kBannerTop);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2.5);
    for (int i = 0; i < 3; ++i) {
        const double offset = -8 + i * 8;
        cairo_move_to(cr, c + offset, c - 14);
        cairo_line_to(cr, c + offset, c - 21);
        cairo_move_to(cr, c + offset, c + 14);
        cairo_line_to(cr, c + offset, c + 21);
        cairo_move_to(cr, c - 14, c + offset);
        cairo_line_to(cr, c - 21, c + offset);
        cairo_move_to(cr, c + 14, c + offset);
        cairo_line_to(cr, c + 21, c + offset);
    }
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 5, 0, 2 * M_PI);
    SetColour(cr, kPanelWhite);
    cairo_fill(cr);
}

// An input box: white, rounded, with an edge that turns blue when hot or focused.
Draw Field(const Rgb& edge) {
    return [edge](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 59, 31, 3);
        SetColour(cr, kPanelWhite);
        cairo_fill_preserve(cr);
        SetColour(cr, edge);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

Draw SignInButton(const Rgb& top, const Rgb& bottom) {
    return [top, bottom](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 59, 35, 4);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, 36);
        cairo_pattern_add_color_stop_rgb(face, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(face, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        cairo_set_source_rgb(cr, bottom.r * 0.8, bottom.g * 0.8, bottom.b * 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

Draw CheckBox(bool checked, bool hot) {
    return [checked, hot](cairo_t* cr) {
        RoundedRect(cr, 1.5, 1.5, 13, 13, 2);
        if (checked) {
            SetColour(cr, kBannerTop);
            cairo_fill(cr);
            cairo_move_to(cr, 4.5, 8.5);
            cairo_line_to(cr, 7, 11);
            cairo_line_to(cr, 11.5, 5);
            SetColour(cr, kPanelWhite);
            cairo_set_line_width(cr, 1.8);
            cairo_stroke(cr);
        } else {
            SetColour(cr, kPanelWhite);
            cairo_fill_preserve(cr);
            SetColour(cr, hot ? kFieldHotEdge : kEdgeGrey);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    };
}

// The account list's drop-down arrow.
Draw Arrow(bool hot) {
    return [hot](cairo_t* cr) {
        if (hot) {
            RoundedRect(cr, 1, 3, 22, 22, 3);
            SetColour(cr, kMenuHot);
            cairo_fill(cr);
        }
        cairo_move_to(cr, 7, 12);
        cairo_line_to(cr, 12, 17);
        cairo_line_to(cr, 17, 12);
        SetColour(cr, hot ? kBannerTop : Rgb{0.45, 0.50, 0.56});
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    };
}

// The remove button of a saved account: a small cross, red on a light disc when hot.
Draw RemoveCross(bool hot) {
    return [hot](cairo_t* cr) {
        if (hot) {
            cairo_arc(cr, 8, 8, 7.5, 0, 2 * M_PI);
            SetColour(cr, kCloseRed);
            cairo_fill(cr);
        }
        cairo_move_to(cr, 5, 5);
        cairo_line_to(cr, 11, 11);
        cairo_move_to(cr, 11, 5);
        cairo_line_to(cr, 5, 11);
        if (hot) {
            SetColour(cr, kPanelWhite);
        } else {
            cairo_set_source_rgb(cr, 0.55, 0.58, 0.62);
        }
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    };
}

// The title bar's minimise button, drawn on the blue banner.
Draw Minimise(double alpha) {
    return [alpha](cairo_t* cr) {
        if (alpha > 0) {
            cairo_rectangle(cr, 0, 0, 28, 24);
            cairo_set_source_rgba(cr, 1, 1, 1, alpha);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 9, 12, 10, 1.6);
        SetColour(cr, kPanelWhite);
        cairo_fill(cr);
    };
}

// The title bar's settings button: a white gear with eight teeth and a hole, beside the minimise
// button and unlike it.
Draw SettingsGear(double alpha) {
    return [alpha](cairo_t* cr) {
        if (alpha > 0) {
            cairo_rectangle(cr, 0, 0, 28, 24);
            cairo_set_source_rgba(cr, 1, 1, 1, alpha);
            cairo_fill(cr);
        }
        const double cx = 14, cy = 12;
        cairo_push_group(cr);
        SetColour(cr, kPanelWhite);
        cairo_arc(cr, cx, cy, 4.9, 0, 2 * M_PI);
        cairo_fill(cr);
        for (int i = 0; i < 8; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, i * M_PI / 4);
            cairo_rectangle(cr, -1.35, -7.2, 2.7, 3.2);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, cx, cy, 2.1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    };
}

// The sign shown while signing in: a ring of dots fading round.
void Busy(cairo_t* cr) {
    const double c = 24;
    for (int i = 0; i < 12; ++i) {
        const double angle = i * M_PI / 6;
        cairo_arc(cr, c + 16 * std::cos(angle), c + 16 * std::sin(angle), 3, 0, 2 * M_PI);
        SetColour(cr, kBannerTop, 0.15 + 0.85 * i / 11.0);
        cairo_fill(cr);
    }
}

// The account list's hot row.
void ItemHot(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 40, 30);
    SetColour(cr, kMenuHot);
    cairo_fill(cr);
}

}  // namespace

KORVANE_SKINART({
    {"login_bk.png", 300, 660, WindowBackground(300, 660, 228)},
    {"mainbg.png", 300, 660, WindowBackground(300, 660, 120)},
    {"bg0.png", 400, 300, WindowBackground(400, 300, 32)},
    {"ze.png", 80, 80, DefaultLogo},
    {"login_edit_normal.png", 60, 32, Field(kFieldEdge)},
    {"login_edit_hot.png", 60, 32, Field(kFieldHotEdge)},
    {"login_btn_normal.png", 60, 36, SignInButton({0.25, 0.58, 0.94}, {0.14, 0.45, 0.84})},
    {"login_btn_hot.png", 60, 36, SignInButton({0.35, 0.66, 0.98}, {0.20, 0.53, 0.91})},
    {"login_btn_pushed.png", 60, 36, SignInButton({0.12, 0.40, 0.77}, {0.18, 0.48, 0.85})},
    {"check_normal.png", 16, 16, CheckBox(false, false)},
    {"check_hot.png", 16, 16, CheckBox(false, true)},
    {"check_selected.png", 16, 16, CheckBox(true, false)},
    {"combo_arrow_normal.png", 24, 28, Arrow(false)},
    {"combo_arrow_hot.png", 24, 28, Arrow(true)},
    {"item_remove_normal.png", 16, 16, RemoveCross(false)},
    {"item_remove_hot.png", 16, 16, RemoveCross(true)},
    {"min_normal.png", 28, 24, Minimise(0)},
    {"min_hot.png", 28, 24, Minimise(0.2)},
    {"min_pushed.png", 28, 24, Minimise(0.35)},
    {"set_normal.png", 28, 24, SettingsGear(0)},
    {"set_hot.png", 28, 24, SettingsGear(0.2)},
    {"set_pushed.png", 28, 24, SettingsGear(0.35)},
    {"login_busy.png", 48, 48, Busy},
    {"combo_item_hot.png", 40, 30, ItemHot},
});

}  // namespace skinart
