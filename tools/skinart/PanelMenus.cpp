// Pictures of the main window's menus and main panel: the sign-out mark, presence buttons, tabs, the
// search box and the bottom bar.
#include "SkinArt.h"

#include <cmath>

namespace skinart {
namespace {

// A power mark: an open ring with a bar through its gap.
void Logout(cairo_t* cr) {
    SetColour(cr, kCloseRed);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Angles grow clockwise on screen because y points down, so -M_PI / 2 is straight up. The arc
    // starts 0.7 radians past the top and ends 0.7 before it, leaving a gap of 1.4 radians (about
    // 80 degrees) centred over the bar.
    cairo_arc(cr, 8, 8.5, 5.5, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 1.8);
    cairo_line_to(cr, 8, 7.5);
    cairo_stroke(cr);
}

// The macro builds the registrar's name from the line it stands on, so this block and the later
// one can share a file and namespace without clashing.
KORVANE_SKINART({
    {"logout.png", 16, 16, Logout},
});

}  // namespace
}  // namespace skinart

namespace skinart {
namespace {

// These presence colours are local to this file. TrayIcons.cpp has constants of the same names
// with slightly different values, so a change here leaves the tray dots as they are.
constexpr Rgb kOnlineGreen{0.20, 0.72, 0.33};
constexpr Rgb kAwayAmber{0.96, 0.67, 0.13};
constexpr Rgb kOfflineGrey{0.62, 0.64, 0.67};
constexpr Rgb kTabText{0.30, 0.36, 0.44};

// The own picture's frame with the presence dot at its lower right.
void StateButton(cairo_t* cr, const Rgb& dot, bool busyBar) {
    RoundedRect(cr, 1, 1, 40, 40, 4);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A head and shoulders.
    SetColour(cr, kTitleBlue, 0.85);
    cairo_arc(cr, 21, 16, 7, 0, 2 * M_PI);
    cairo_fill(cr);
    // The angles M_PI to 2 * M_PI pass over the top, giving the upper half of a disc: the
    // shoulders rise to y = 38 - 13 = 25 and end flat at 38.
    cairo_arc(cr, 21, 38, 13, M_PI, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 36, 36, 6, 0, 2 * M_PI);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, dot);
    cairo_arc(cr, 36, 36, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
    // The bar is centred on the dot at (36, 36), 33.5 + 5 / 2 across and 35.2 + 1.6 / 2 down, and
    // is drawn last so that it lies on top of it.
    if (busyBar) {
        SetColour(cr, kPanelWhite);
        cairo_rectangle(cr, 33.5, 35.2, 5, 1.6);
        cairo_fill(cr);
    }
}

// The underline fills the lowest three rows, 29 to 31. TabSelected repeats this geometry at width
// 74, so the two must be changed together to keep matching.
void TabBack(cairo_t* cr, bool selected) {
    cairo_rectangle(cr, 0, 0, 40, 32);
    SetColour(cr, kPanelWhite);
    cairo_fill(cr);
    if (selected) {
        SetColour(cr, kTitleBlue);
        cairo_rectangle(cr, 0, 29, 40, 3);
        cairo_fill(cr);
    }
}

// Tab glyphs: a tree, a person, three people, a clock.
void TabGlyph(cairo_t* cr, int which, const Rgb& colour) {
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.6);
    switch (which) {
        case 0:
            cairo_rectangle(cr, 8, 3, 6, 5);
            cairo_rectangle(cr, 2, 14, 6, 5);
            cairo_rectangle(cr, 14, 14, 6, 5);
            cairo_fill(cr);
            // Connectors: a trunk from the middle of the parent's lower edge down to y = 11, and a
            // rail at that height which drops to the middle of each child's top, x = 5 and x = 17.
            cairo_move_to(cr, 11, 8);
            cairo_line_to(cr, 11, 11);
            cairo_move_to(cr, 5, 14);
            cairo_line_to(cr, 5, 11);
            cairo_line_to(cr, 17, 11);
            cairo_line_to(cr, 17, 14);
            cairo_stroke(cr);
            break;
        case 1:
            cairo_arc(cr, 11, 7, 4, 0, 2 * M_PI);
            cairo_fill(cr);
            // The shoulders peak at y = 20 - 8 = 12, one pixel under the head's lowest point at
            // 11, so the two shapes stay apart.
            cairo_arc(cr, 11, 20, 8, M_PI, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 2:
            cairo_arc(cr, 6, 8, 3, 0, 2 * M_PI);
            // With no new sub-path, cairo_arc joins the two heads by a line from (9, 8) to (19,
            // 8). It encloses no area, so the fill hides it, but a stroke would show it.
            cairo_arc(cr, 16, 8, 3, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 11, 6, 3.5, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 11, 20, 8, M_PI, 2 * M_PI);
            cairo_fill(cr);
            break;
        default:
            cairo_arc(cr, 11, 11, 8, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, 11, 6);
            cairo_line_to(cr, 11, 11);
            cairo_line_to(cr, 15, 13);
            cairo_stroke(cr);
            break;
    }
}

// A selected tab: white, underlined, its glyph in the title blue.
void TabSelected(cairo_t* cr, int which) {
    cairo_rectangle(cr, 0, 0, 74, 32);
    SetColour(cr, kPanelWhite);
    cairo_fill(cr);
    SetColour(cr, kTitleBlue);
    cairo_rectangle(cr, 0, 29, 74, 3);
    cairo_fill(cr);
    // TabGlyph draws in its own 22 x 22 space, so the origin is moved: (74 - 22) / 2 = 26 centres
    // it across, and 4 down ends it at 26, clear of the underline at 29. The restore also undoes
    // the glyph's colour and line width.
    cairo_save(cr);
    cairo_translate(cr, 26, 4);
    TabGlyph(cr, which, kTitleBlue);
    cairo_restore(cr);
}

void SearchBack(cairo_t* cr) {
    // The half-pixel inset puts the one-pixel edge exactly on the outermost pixels: a stroke
    // centred on 0.5 covers 0 to 1. The far sides fall at 59.5 and 25.5 in the 60 x 26 picture.
    RoundedRect(cr, 0.5, 0.5, 59, 25, 4);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Magnifier(cairo_t* cr) {
    SetColour(cr, kTabText);
    cairo_set_line_width(cr, 1.8);
    cairo_arc(cr, 7, 7, 5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The ring crosses the diagonal at about 7 + 5 * 0.707 = 10.5 and its stroke reaches 0.9
    // further, so a handle starting at 11 touches it. The round cap at the other end reaches 15.9,
    // just inside the 16-pixel picture.
    cairo_move_to(cr, 11, 11);
    cairo_line_to(cr, 15, 15);
    cairo_stroke(cr);
}

void SmallCross(cairo_t* cr) {
    SetColour(cr, kTabText);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, 12, 12);
    cairo_move_to(cr, 12, 4);
    cairo_line_to(cr, 4, 12);
    cairo_stroke(cr);
}

// Bottom-bar glyphs, 20 x 20: settings gear, add person, history, mail, bulletin bell, calendar, arrow.
// The address book: a bound book with a person on its cover.
void AddressBookGlyph(cairo_t* cr) {
    SetColour(cr, kTabText);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_rectangle(cr, 5, 2.5, 12, 15);
    cairo_stroke(cr);
    // Binding marks at y = 5.5, 10 and 14.5, crossing the spine at x = 5. These values and the
    // step are exact in binary, so the <= test does not lose the last one to rounding.
    for (double y = 5.5; y <= 14.5; y += 4.5) {
        cairo_move_to(cr, 3, y);
        cairo_line_to(cr, 6.5, y);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 11, 8, 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 11, 15, 4, M_PI, 2 * M_PI);
    cairo_fill(cr);
}

// The index is only a key shared with the table below. It skips the address book, which has its
// own function, and a value outside 0 to 6 draws the left-pointing arrow.
void BottomGlyph(cairo_t* cr, int which) {
    SetColour(cr, kTabText);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (which) {
        case 0:
            // Eight teeth, 45 degrees apart, run from radius 5 to radius 8: i = 0 gives (15, 10)
            // to (18, 10). The ring of radius 4.5 is 1.6 wide and so reaches 5.3, which covers
            // their inner ends.
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                cairo_move_to(cr, 10 + 5 * std::cos(a), 10 + 5 * std::sin(a));
                cairo_line_to(cr, 10 + 8 * std::cos(a), 10 + 8 * std::sin(a));
            }
            // This stroke empties the path before the ring is added; otherwise cairo_arc would
            // draw a line from the end of the last tooth to the ring.
            cairo_stroke(cr);
            cairo_arc(cr, 10, 10, 4.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            break;
        case 1:
            cairo_arc(cr, 8, 7, 3.5, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, 8, 18, 6.5, M_PI, 2 * M_PI);
            cairo_fill(cr);
            // The person stands left of centre to make room for the plus, whose arms reach 3 each
            // way from (16, 7). Its left cap ends at 12.2, clear of the head's edge at 11.5.
            cairo_move_to(cr, 16, 4);
            cairo_line_to(cr, 16, 10);
            cairo_move_to(cr, 13, 7);
            cairo_line_to(cr, 19, 7);
            cairo_stroke(cr);
            break;
        case 2:
            cairo_rectangle(cr, 4, 3, 12, 15);
            cairo_stroke(cr);
            // Three text lines, at y = 7, 10 and 13.
            for (int y = 7; y <= 14; y += 3) {
                cairo_move_to(cr, 7, y);
                cairo_line_to(cr, 13, y);
            }
            cairo_stroke(cr);
            break;
        case 3:
            cairo_rectangle(cr, 2.5, 5, 15, 11);
            cairo_move_to(cr, 2.5, 5);
            cairo_line_to(cr, 10, 11);
            cairo_line_to(cr, 17.5, 5);
            cairo_stroke(cr);
            break;
        case 4:
            cairo_move_to(cr, 4, 15);
            // The two curves mirror each other about x = 10 (control points 6 and 14, 5 and 15).
            // Both are level at the crown (10, 4), so they meet without a kink, and closing the
            // path draws the rim.
            cairo_curve_to(cr, 6, 12, 5, 4, 10, 4);
            cairo_curve_to(cr, 15, 4, 14, 12, 16, 15);
            cairo_close_path(cr);
            cairo_stroke(cr);
            cairo_arc(cr, 10, 17, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 5:
            cairo_rectangle(cr, 3, 4, 14, 13);
            cairo_stroke(cr);
            cairo_rectangle(cr, 3, 4, 14, 3.5);
            cairo_fill(cr);
            break;
        case 6:
            cairo_move_to(cr, 7, 4);
            cairo_line_to(cr, 13, 10);
            cairo_line_to(cr, 7, 16);
            cairo_stroke(cr);
            break;
        // The mirror image of case 6: each x becomes 20 - x, so the two arrows match when one
        // picture replaces the other.
        default:
            cairo_move_to(cr, 13, 4);
            cairo_line_to(cr, 7, 10);
            cairo_line_to(cr, 13, 16);
            cairo_stroke(cr);
            break;
    }
}

void LoadingDot(cairo_t* cr, bool done) {
    SetColour(cr, done ? kOnlineGreen : kAwayAmber);
    cairo_arc(cr, 4, 4, 3, 0, 2 * M_PI);
    cairo_fill(cr);
}

// The drawing functions never receive the picture's size. Their coordinates are fixed for the
// width and height given here, so changing a size means changing the drawing too.
KORVANE_SKINART({
    {"btn_state_online.png", 42, 42, [](cairo_t* cr) { StateButton(cr, kOnlineGreen, false); }},
    {"btn_state_leave.png", 42, 42, [](cairo_t* cr) { StateButton(cr, kAwayAmber, false); }},
    {"btn_state_busy.png", 42, 42, [](cairo_t* cr) { StateButton(cr, kCloseRed, true); }},
    {"btn_state_offline.png", 42, 42, [](cairo_t* cr) { StateButton(cr, kOfflineGrey, false); }},
    {"tab_selected.png", 40, 32, [](cairo_t* cr) { TabBack(cr, true); }},
    {"tab_org.png", 22, 22, [](cairo_t* cr) { TabGlyph(cr, 0, kTabText); }},
    {"tab_org_on.png", 74, 32, [](cairo_t* cr) { TabSelected(cr, 0); }},
    {"tab_contact.png", 22, 22, [](cairo_t* cr) { TabGlyph(cr, 1, kTabText); }},
    {"tab_contact_on.png", 74, 32, [](cairo_t* cr) { TabSelected(cr, 1); }},
    {"tab_group.png", 22, 22, [](cairo_t* cr) { TabGlyph(cr, 2, kTabText); }},
    {"tab_group_on.png", 74, 32, [](cairo_t* cr) { TabSelected(cr, 2); }},
    {"tab_recent.png", 22, 22, [](cairo_t* cr) { TabGlyph(cr, 3, kTabText); }},
    {"tab_recent_on.png", 74, 32, [](cairo_t* cr) { TabSelected(cr, 3); }},
    {"search_bk.png", 60, 26, SearchBack},
    {"search_btn.png", 16, 16, Magnifier},
    {"search_close.png", 16, 16, SmallCross},
    {"bottom_set.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 0); }},
    {"bottom_add.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 1); }},
    {"bottom_pellith.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 2); }},
    {"bottom_mail.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 3); }},
    {"bottom_book.png", 20, 20, AddressBookGlyph},
    {"bottom_notify.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 4); }},
    {"bottom_day.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 5); }},
    {"space_show.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 6); }},
    {"space_hide.png", 20, 20, [](cairo_t* cr) { BottomGlyph(cr, 7); }},
    {"loading_on.png", 8, 8, [](cairo_t* cr) { LoadingDot(cr, false); }},
    {"loading_done.png", 8, 8, [](cairo_t* cr) { LoadingDot(cr, true); }},
});

}  // namespace
}  // namespace skinart
