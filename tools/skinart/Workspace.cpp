// Pictures of the workspace: the tiles of its office and trade buttons, the icons of programs and web
// addresses, and the frames a shortcut shows under the pointer (the own ones with their remove mark).
#include <algorithm>

#include "SkinArt.h"

namespace skinart {
namespace {

// Page and News, Note and Book, and Boxes and Parcel share one drawing in DrawGlyph, so changing
// one of a pair changes the other too.
enum class Glyph {
    Window,
    Globe,
    Page,
    Check,
    Clock,
    Note,
    Book,
    Scale,
    Cart,
    Boxes,
    Gear,
    Refresh,
    Upload,
    House,
    Ticket,
    Parcel,
    News
};

// Draws the glyph in white with coordinates fixed to the 61 by 57 tile picture. The centre cx =
// 30.5 is also the middle of the tile, which runs from 5.5 to 55.5. The switch has no default, so
// a new enumerator without a case would leave its tile blank.
void DrawGlyph(cairo_t* cr, Glyph glyph) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2.2);
    const double cx = 30.5, cy = 27;
    switch (glyph) {
        case Glyph::Window:
            cairo_rectangle(cr, 17, 15, 27, 22);
            cairo_stroke(cr);
            // The stroke above has used up the path, so the title strip needs a rectangle of its
            // own.
            cairo_rectangle(cr, 17, 15, 27, 5);
            cairo_fill(cr);
            break;
        case Glyph::Globe:
            cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_save(cr);
            // Points are scaled as they join the path, so this circle becomes a meridian 13 * 0.45
            // = 5.85 wide to each side. Dividing cx by 0.45 cancels the scale and keeps it centred
            // at 30.5. The path outlives the restore, and stroking after it keeps the pen evenly
            // 2.2 wide.
            cairo_scale(cr, 0.45, 1);
            cairo_arc(cr, cx / 0.45, cy, 13, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_stroke(cr);
            cairo_move_to(cr, cx - 13, cy);
            cairo_line_to(cr, cx + 13, cy);
            cairo_stroke(cr);
            break;
        case Glyph::Page:
        case Glyph::News:
            cairo_rectangle(cr, 19, 13, 23, 28);
            cairo_stroke(cr);
            // The text lines fall at y = 19.5, 25, 30.5 and 36, inside the page that ends at 41.
            for (int i = 0; i < 4; ++i) {
                cairo_move_to(cr, 23, 19.5 + i * 5.5);
                cairo_line_to(cr, 38, 19.5 + i * 5.5);
            }
            cairo_stroke(cr);
            break;
        case Glyph::Check:
            cairo_move_to(cr, 18, 27);
            cairo_line_to(cr, 27, 36);
            cairo_line_to(cr, 43, 18);
            cairo_stroke(cr);
            break;
        case Glyph::Clock:
            cairo_arc(cr, cx, cy, 13, 0, 2 * M_PI);
            // The move starts a new sub-path; without it a line would join the end of the circle
            // to the hand.
            cairo_move_to(cr, cx, cy - 8);
            cairo_line_to(cr, cx, cy);
            cairo_line_to(cr, cx + 7, cy + 4);
            cairo_stroke(cr);
            break;
        case Glyph::Note:
        case Glyph::Book:
            cairo_rectangle(cr, 19, 13, 24, 28);
            cairo_stroke(cr);
            cairo_move_to(cr, 24, 13);
            cairo_line_to(cr, 24, 41);
            cairo_stroke(cr);
            break;
        case Glyph::Scale:
            cairo_move_to(cr, cx, 13);
            cairo_line_to(cr, cx, 40);
            cairo_move_to(cr, 17, 19);
            cairo_line_to(cr, 44, 19);
            cairo_move_to(cr, 22, 40);
            cairo_line_to(cr, 39, 40);
            cairo_stroke(cr);
            break;
        case Glyph::Cart:
            cairo_move_to(cr, 15, 16);
            cairo_line_to(cr, 20, 16);
            cairo_line_to(cr, 24, 33);
            cairo_line_to(cr, 42, 33);
            cairo_line_to(cr, 45, 21);
            cairo_line_to(cr, 21, 21);
            cairo_stroke(cr);
            // The second arc is joined to the first by a line along y = 38, and the fill closes
            // the path along the same line. That encloses no area, so only the two wheels show.
            cairo_arc(cr, 26, 38, 2.5, 0, 2 * M_PI);
            cairo_arc(cr, 40, 38, 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case Glyph::Boxes:
        case Glyph::Parcel:
            cairo_rectangle(cr, 17, 22, 13, 13);
            cairo_rectangle(cr, 31, 22, 13, 13);
            // The third box spans 24 to 37, centred on 30.5, and its lower edge at y = 22 rests on
            // the tops of the other two.
            cairo_rectangle(cr, 24, 9, 13, 13);
            cairo_stroke(cr);
            break;
        case Glyph::Gear:
            cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
            cairo_stroke(cr);
            // Eight teeth, 45 degrees apart, run from radius 9 to 14. The ring's pen reaches 8 +
            // 1.1 = 9.1, so they touch it. As y grows downwards, i = 2 gives the tooth from (30.5,
            // 36) to (30.5, 41).
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                cairo_move_to(cr, cx + 9 * std::cos(a), cy + 9 * std::sin(a));
                cairo_line_to(cr, cx + 14 * std::cos(a), cy + 14 * std::sin(a));
            }
            cairo_stroke(cr);
            break;
        case Glyph::Refresh:
            // The arc leaves a gap of 0.9 radians at the right; the filled triangle below covers
            // its end at angle -0.6 as the arrowhead.
            cairo_arc(cr, cx, cy, 12, 0.3, 2 * M_PI - 0.6);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + 12, cy - 9);
            cairo_line_to(cr, cx + 13, cy - 1);
            cairo_line_to(cr, cx + 5, cy - 3);
            cairo_fill(cr);
            break;
        case Glyph::Upload:
            cairo_move_to(cr, 17, 30);
            cairo_line_to(cr, 17, 40);
            cairo_line_to(cr, 44, 40);
            cairo_line_to(cr, 44, 30);
            cairo_stroke(cr);
            cairo_move_to(cr, cx, 34);
            cairo_line_to(cr, cx, 13);
            cairo_move_to(cr, cx - 8, 21);
            cairo_line_to(cr, cx, 13);
            cairo_line_to(cr, cx + 8, 21);
            cairo_stroke(cr);
            break;
        case Glyph::House:
            cairo_move_to(cr, 15, 28);
            cairo_line_to(cr, cx, 14);
            cairo_line_to(cr, 46, 28);
            cairo_stroke(cr);
            cairo_rectangle(cr, 20, 28, 21, 13);
            cairo_stroke(cr);
            break;
        case Glyph::Ticket:
            cairo_rectangle(cr, 14, 18, 33, 18);
            cairo_stroke(cr);
            // Squares 2 high at y = 20, 24, 28 and 32 leave gaps of 2 between them, which reads as
            // a perforation.
            for (int i = 0; i < 4; ++i) {
                cairo_rectangle(cr, 36, 20 + i * 4, 2, 2);
            }
            cairo_fill(cr);
            break;
    }
}

// A rounded tile of one colour, lighter at the top, with the white glyph.
Draw Tile(Rgb colour, Glyph glyph) {
    // The captures are values because the drawing is run later from the picture list, when the
    // parameters of Tile no longer exist.
    return [colour, glyph](cairo_t* cr) {
        RoundedRect(cr, 5.5, 1.5, 50, 50, 10);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, 52);
        // Each channel gains 0.18 but stops at 1: the red of kOrange would reach 1.11 and is held
        // at 1, while its blue goes from 0.16 to 0.34.
        cairo_pattern_add_color_stop_rgb(face, 0, std::min(1.0, colour.r + 0.18),
                                         std::min(1.0, colour.g + 0.18), std::min(1.0, colour.b + 0.18));
        cairo_pattern_add_color_stop_rgb(face, 1, colour.r, colour.g, colour.b);
        cairo_set_source(cr, face);
        cairo_fill(cr);
        // This gives up only the reference held here; the context keeps its own until DrawGlyph
        // sets another source.
        cairo_pattern_destroy(face);
        DrawGlyph(cr, glyph);
    };
}

// The frame under the pointer: a light rounded panel; the member's own shortcuts show the remove mark.
Draw Frame(double alpha, bool removable) {
    return [alpha, removable](cairo_t* cr) {
        // The half-pixel offset centres the one-pixel edge on whole pixels, so it fills the
        // outermost rows and columns of the 62 by 72 picture.
        RoundedRect(cr, 0.5, 0.5, 61, 71, 5);
        cairo_set_source_rgba(cr, 0.16, 0.45, 0.78, alpha);
        cairo_fill_preserve(cr);
        // The edge is three times as opaque as the face: 0.10 gives 0.30 and 0.22 gives 0.66. An
        // alpha above one third would go past full opacity.
        cairo_set_source_rgba(cr, 0.16, 0.45, 0.78, alpha * 3);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (removable) {
            // The disc is centred at (51.5, 10.5) and the cross from 48 to 55 and 7 to 14 shares
            // that centre, so the two must be moved together.
            cairo_arc(cr, 62 - 10.5, 10.5, 7.5, 0, 2 * M_PI);
            SetColour(cr, kCloseRed);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1.8);
            cairo_move_to(cr, 48, 7);
            cairo_line_to(cr, 55, 14);
            cairo_move_to(cr, 55, 7);
            cairo_line_to(cr, 48, 14);
            cairo_stroke(cr);
        }
    };
}

// Base colours of the tiles, seen unchanged at the lower end of the gradient.
constexpr Rgb kBlue{0.16, 0.47, 0.85};
constexpr Rgb kGreen{0.18, 0.62, 0.38};
constexpr Rgb kOrange{0.93, 0.52, 0.16};
constexpr Rgb kPurple{0.52, 0.36, 0.80};
constexpr Rgb kTeal{0.10, 0.60, 0.66};
constexpr Rgb kRed{0.86, 0.30, 0.28};

// Exists for the effect of its constructor, which adds these entries to Pictures() before main
// walks that list. The sizes must match the fixed coordinates in Tile and Frame, since a smaller
// picture would cut the drawing off. The frames come in pairs that differ only in their alpha.
const Registrar kWorkspace({
    {"app_bk.png", 61, 57, Tile(kBlue, Glyph::Window)},
    {"web_bk.png", 61, 57, Tile(kTeal, Glyph::Globe)},
    {"work_notify.png", 61, 57, Tile(kOrange, Glyph::Page)},
    {"work_approve.png", 61, 57, Tile(kGreen, Glyph::Check)},
    {"work_schedule.png", 61, 57, Tile(kBlue, Glyph::Clock)},
    {"work_note.png", 61, 57, Tile(kPurple, Glyph::Note)},
    {"work_contact.png", 61, 57, Tile(kTeal, Glyph::Book)},
    {"work_xunjia.png", 61, 57, Tile(kOrange, Glyph::Scale)},
    {"work_buyic.png", 61, 57, Tile(kRed, Glyph::Cart)},
    {"work_stock.png", 61, 57, Tile(kGreen, Glyph::Boxes)},
    {"work_manage.png", 61, 57, Tile(kPurple, Glyph::Gear)},
    {"work_refresh.png", 61, 57, Tile(kBlue, Glyph::Refresh)},
    {"work_upload.png", 61, 57, Tile(kOrange, Glyph::Upload)},
    {"work_site.png", 61, 57, Tile(kTeal, Glyph::House)},
    {"work_ticket.png", 61, 57, Tile(kOrange, Glyph::Ticket)},
    {"work_parcel.png", 61, 57, Tile(kGreen, Glyph::Parcel)},
    {"work_news.png", 61, 57, Tile(kRed, Glyph::News)},
    {"work_control_bk.png", 62, 72, Frame(0.10, false)},
    {"work_control_down.png", 62, 72, Frame(0.22, false)},
    {"work_cont_remove_bk.png", 62, 72, Frame(0.10, true)},
    {"work_cont_remove_down.png", 62, 72, Frame(0.22, true)},
});

}  // namespace
}  // namespace skinart
