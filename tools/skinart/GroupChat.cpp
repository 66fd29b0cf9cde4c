// Pictures of the community and discussion-group windows: the action bar's invite, leave and settings
// glyphs, the silence option, and the role marks of the member rows.
#include "SkinArt.h"

namespace skinart {
namespace {

constexpr Rgb kBandGlyph{1.0, 1.0, 1.0};
constexpr Rgb kGold{0.93, 0.66, 0.12};
constexpr Rgb kAdminBlue{0.20, 0.52, 0.86};

void Line(cairo_t* cr, const Rgb& c, double width) {
    SetColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A person (head and shoulders) with a plus at the lower right.
void InviteGlyph(cairo_t* cr) {
    cairo_arc(cr, 8, 6.5, 3.2, 0, 2 * M_PI);
    Line(cr, kBandGlyph, 1.5);
    cairo_arc(cr, 8, 17, 6, M_PI, 2 * M_PI);
    Line(cr, kBandGlyph, 1.5);
    cairo_move_to(cr, 16, 9);
    cairo_line_to(cr, 16, 15);
    cairo_move_to(cr, 13, 12);
    cairo_line_to(cr, 19, 12);
    Line(cr, kBandGlyph, 1.6);
}

// A door with an arrow leaving it.
void LeaveGlyph(cairo_t* cr) {
    cairo_rectangle(cr, 3.5, 3.5, 8, 13);
    Line(cr, kBandGlyph, 1.4);
    cairo_move_to(cr, 9, 10);
    cairo_line_to(cr, 18, 10);
    cairo_move_to(cr, 15, 7);
    cairo_line_to(cr, 18, 10);
    cairo_line_to(cr, 15, 13);
    Line(cr, kBandGlyph, 1.6);
}

// A gear.
void SettingsGlyph(cairo_t* cr) {
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, 10 + 5.5 * std::cos(a), 10 + 5.5 * std::sin(a));
        cairo_line_to(cr, 10 + 8 * std::cos(a), 10 + 8 * std::sin(a));
    }
    Line(cr, kBandGlyph, 2);
    cairo_arc(cr, 10, 10, 5, 0, 2 * M_PI);
    Line(cr, kBandGlyph, 1.5);
    cairo_arc(cr, 10, 10, 2, 0, 2 * M_PI);
    Line(cr, kBandGlyph, 1.2);
}

// A speech bubble crossed out.
void SilenceGlyph(cairo_t* cr) {
    RoundedRect(cr, 2.5, 3.5, 15, 10, 3);
    Line(cr, Rgb{0.29, 0.36, 0.44}, 1.4);
    cairo_move_to(cr, 6, 13.5);
    cairo_line_to(cr, 5, 17.5);
    cairo_line_to(cr, 10, 13.5);
    Line(cr, Rgb{0.29, 0.36, 0.44}, 1.2);
    cairo_move_to(cr, 3, 17);
    cairo_line_to(cr, 17, 3);
    Line(cr, kCloseRed, 1.8);
}

// A crown for the creator, a shield-like badge for an administrator.
void CreatorMark(cairo_t* cr) {
    cairo_move_to(cr, 2, 12.5);
    cairo_line_to(cr, 2, 5);
    cairo_line_to(cr, 5.5, 8.5);
    cairo_line_to(cr, 8, 3.5);
    cairo_line_to(cr, 10.5, 8.5);
    cairo_line_to(cr, 14, 5);
    cairo_line_to(cr, 14, 12.5);
    cairo_close_path(cr);
    SetColour(cr, kGold);
    cairo_fill(cr);
}

void AdminMark(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 12, 12, 3);
    SetColour(cr, kAdminBlue);
    cairo_fill(cr);
    cairo_move_to(cr, 5, 8);
    cairo_line_to(cr, 7.2, 10.5);
    cairo_line_to(cr, 11, 5.5);
    Line(cr, kBandGlyph, 1.6);
}

}  // namespace

KORVANE_SKINART({
    {"chat_invite.png", 20, 20, InviteGlyph},
    {"chat_leave.png", 20, 20, LeaveGlyph},
    {"chat_commset.png", 20, 20, SettingsGlyph},
    {"chat_silence.png", 20, 20, SilenceGlyph},
    {"creater_icon.png", 16, 16, CreatorMark},
    {"admin_icon.png", 16, 16, AdminMark},
});

}  // namespace skinart
