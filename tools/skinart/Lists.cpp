// Pictures of the people and conversation lists: the expander arrows, the presence of a person by
// sex and terminal, the company, department, group, community and visitor signs, the web-search
// signs and the buttons of a selected person row. All are 20 x 20 except the 11 x 11 arrows.
#include "SkinArt.h"

namespace skinart {
namespace {

// Colour components run from 0 to 1, as cairo takes them. Several constants serve more than one
// picture, so a change spreads: kLeaveAmber paints the leave badge, the bell and the chip's dot,
// kOfflineGrey also paints the phone presence and the offline globe, and kTeal colours both the
// department and the discussion bubble.
constexpr Rgb kManBlue{0.20, 0.52, 0.86};
constexpr Rgb kWomanRose{0.89, 0.36, 0.53};
constexpr Rgb kOfflineGrey{0.66, 0.68, 0.71};
constexpr Rgb kLeaveAmber{0.96, 0.69, 0.14};
constexpr Rgb kBusyRed{0.87, 0.24, 0.22};
constexpr Rgb kPhoneGreen{0.22, 0.68, 0.35};
constexpr Rgb kQuietPurple{0.55, 0.35, 0.75};
constexpr Rgb kFolderYellow{0.95, 0.76, 0.30};
constexpr Rgb kTeal{0.15, 0.62, 0.62};
constexpr Rgb kOrange{0.93, 0.53, 0.18};

// Both triangles have the same shape turned by a quarter: a base of 8 and a height of 5 in the 11
// x 11 square, with the tip on the centre line at 5.5.
void Arrow(cairo_t* cr, bool down) {
    cairo_set_source_rgb(cr, 0.42, 0.46, 0.52);
    if (down) {
        cairo_move_to(cr, 1.5, 3.5);
        cairo_line_to(cr, 9.5, 3.5);
        cairo_line_to(cr, 5.5, 8.5);
    } else {
        cairo_move_to(cr, 3.5, 1.5);
        cairo_line_to(cr, 8.5, 5.5);
        cairo_line_to(cr, 3.5, 9.5);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A head and shoulders in the colour, inside a 20 x 20 square, scaled and moved.
void Person(cairo_t* cr, const Rgb& c, double x, double y, double scale) {
    // The save and restore pair keeps the move, the scale and the colour from leaking into what
    // the caller draws next.
    cairo_save(cr);
    // Translating before scaling keeps x and y in the caller's units. With x = -1 and scale 0.85
    // the shoulders' left edge lands at -1 + 2.5 * 0.85 = 1.125.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    SetColour(cr, c);
    cairo_arc(cr, 10, 6.5, 4.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 2.5, 19);
    cairo_curve_to(cr, 2.5, 12.5, 6, 11.5, 10, 11.5);
    cairo_curve_to(cr, 14, 11.5, 17.5, 12.5, 17.5, 19);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A small round mark at the bottom right, with a white ring so it reads over the person.
void Badge(cairo_t* cr, const Rgb& c) {
    // The ring is a larger white disc of radius 4.6 under the coloured one of 3.5, which leaves
    // 1.1 showing. Call this after Person, or the figure covers it. The badge colour stays set, so
    // callers choose white again before drawing a sign on it.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, 15, 15, 4.6, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, c);
    cairo_arc(cr, 15, 15, 3.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

enum class Presence { Online, Leave, Busy, Offline, Phone, Quiet };

// The lambda captures both arguments by value, so the returned picture does not depend on this
// call's parameters. Offline and Phone ignore the body colour, which makes their man and woman
// pictures identical. There is no default branch: a new Presence value without a case draws
// nothing.
Draw PresencePicture(bool woman, Presence presence) {
    return [woman, presence](cairo_t* cr) {
        const Rgb body = woman ? kWomanRose : kManBlue;
        switch (presence) {
            case Presence::Online:
                Person(cr, body, 0, 0, 1);
                break;
            case Presence::Offline:
                Person(cr, kOfflineGrey, 0, 0, 1);
                break;
            case Presence::Leave:
                Person(cr, body, 0, 0, 1);
                Badge(cr, kLeaveAmber);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_set_line_width(cr, 1);
                // The clock hands form one open path through the badge's centre at 15, 15, so they
                // join there.
                cairo_move_to(cr, 15, 12.8);
                cairo_line_to(cr, 15, 15);
                cairo_line_to(cr, 16.8, 15.8);
                cairo_stroke(cr);
                break;
            case Presence::Busy:
                Person(cr, body, 0, 0, 1);
                Badge(cr, kBusyRed);
                cairo_set_source_rgb(cr, 1, 1, 1);
                // The bar spans 13 to 17 and 14.3 to 15.7, which centres it on the badge.
                cairo_rectangle(cr, 13, 14.3, 4, 1.4);
                cairo_fill(cr);
                break;
            case Presence::Phone:
                Person(cr, kOfflineGrey, 0, 0, 1);
                // The phone is built from the outside in, each layer one unit smaller: a white
                // outline that parts it from the grey figure, the green case, then the white
                // screen.
                cairo_set_source_rgb(cr, 1, 1, 1);
                RoundedRect(cr, 11.5, 9.5, 7, 10, 1.5);
                cairo_fill(cr);
                SetColour(cr, kPhoneGreen);
                RoundedRect(cr, 12.5, 10.5, 5, 8, 1);
                cairo_fill(cr);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_rectangle(cr, 13.5, 11.5, 3, 5);
                cairo_fill(cr);
                break;
            case Presence::Quiet:
                Person(cr, body, 0, 0, 1);
                Badge(cr, kQuietPurple);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_set_line_width(cr, 1.2);
                cairo_arc(cr, 15, 15, 2, 0, 2 * M_PI);
                cairo_stroke(cr);
                break;
        }
    };
}

void Building(cairo_t* cr) {
    SetColour(cr, kTitleBlue);
    cairo_rectangle(cr, 3, 4, 9, 15);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.40, 0.63, 0.90);
    cairo_rectangle(cr, 12, 9, 5, 10);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // All windows gather in one path and are filled together after the loops.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 2; ++col) {
            cairo_rectangle(cr, 5 + col * 4, 6 + row * 3, 1.8, 1.6);
        }
        // The right wing starts at y = 9, so row 0 is skipped: its window would begin at 8, above
        // the roof. Rows 1 to 3 give 11, 14 and 17.
        if (row > 0) {
            cairo_rectangle(cr, 13.6, 8 + row * 3, 1.8, 1.6);
        }
    }
    cairo_fill(cr);
}

// Shared by the tree icon, its hidden form and the large card picture, so a change of shape shows
// in all three. The connecting lines take the same colour as the boxes and end at the lower boxes'
// centres, x = 5 and x = 15.
void DepartmentGlyph(cairo_t* cr, const Rgb& colour) {
    SetColour(cr, colour);
    RoundedRect(cr, 6.5, 2, 7, 5, 1);
    RoundedRect(cr, 1.5, 13, 7, 5, 1);
    RoundedRect(cr, 11.5, 13, 7, 5, 1);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, 10, 7);
    cairo_line_to(cr, 10, 10);
    cairo_move_to(cr, 5, 13);
    cairo_line_to(cr, 5, 10);
    cairo_line_to(cr, 15, 10);
    cairo_line_to(cr, 15, 13);
    cairo_stroke(cr);
}

void Department(cairo_t* cr) {
    DepartmentGlyph(cr, kTeal);
}

// A department hidden from the chosen member: the glyph greyed, struck through.
void HiddenDepartment(cairo_t* cr) {
    // The slash must follow the glyph, or the boxes would cover it.
    DepartmentGlyph(cr, {0.62, 0.64, 0.67});
    SetColour(cr, {0.84, 0.26, 0.22});
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 3, 17);
    cairo_line_to(cr, 17, 3);
    cairo_stroke(cr);
}

// The department card's picture: the tree's glyph, large and white on a teal tile.
void DepartmentHead(cairo_t* cr) {
    RoundedRect(cr, 0.5, 0.5, 79, 79, 8);
    cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, 0, 80);
    cairo_pattern_add_color_stop_rgb(tile, 0, 0.45, 0.80, 0.78);
    cairo_pattern_add_color_stop_rgb(tile, 1, 0.16, 0.58, 0.56);
    cairo_set_source(cr, tile);
    cairo_fill(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so this releases
    // only the one owned here.
    cairo_pattern_destroy(tile);
    cairo_save(cr);
    cairo_translate(cr, 13, 12);
    // The scale also thickens the glyph's lines, from 1.2 to 3.24. Its width of 1.5 to 18.5
    // becomes 17.05 to 62.95 after the move by 13, centred on the 80-wide tile.
    cairo_scale(cr, 2.7, 2.7);
    DepartmentGlyph(cr, {1, 1, 1});
    cairo_restore(cr);
}

Draw Pair(const Rgb& front, const Rgb& back) {
    // The colours are copied into the lambda because callers pass temporaries, which end before a
    // later draw. The back figure is painted first so the front one overlaps it.
    return [front, back](cairo_t* cr) {
        Person(cr, back, 5, 0, 0.75);
        Person(cr, front, -1, 3, 0.85);
    };
}

void Bubble(cairo_t* cr, const Rgb& c) {
    SetColour(cr, c);
    RoundedRect(cr, 1.5, 2.5, 17, 12, 3);
    cairo_fill(cr);
    // The tail starts at y = 14, half a unit inside the body's lower edge at 14.5, so no gap shows
    // between the two fills.
    cairo_move_to(cr, 5, 14);
    cairo_line_to(cr, 4.5, 18.5);
    cairo_line_to(cr, 9.5, 14);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Community(cairo_t* cr) {
    Bubble(cr, kOrange);
    // At half scale the figures span 3.75 to 11.25 and 8.75 to 16.25. They overlap in the middle
    // and merge, both being white.
    Person(cr, {1, 1, 1}, 2.5, 3.5, 0.5);
    Person(cr, {1, 1, 1}, 7.5, 3.5, 0.5);
}

void DiscGroup(cairo_t* cr) {
    Bubble(cr, kTeal);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, 6 + i * 4, 8.5, 1.3, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

Draw Globe(bool online) {
    return [online](cairo_t* cr) {
        const Rgb c = online ? Rgb{0.16, 0.60, 0.84} : kOfflineGrey;
        SetColour(cr, c);
        cairo_set_line_width(cr, 1.4);
        cairo_arc(cr, 10, 10, 7.5, 0, 2 * M_PI);
        cairo_stroke(cr);
        // The meridian is a circle squeezed to a half-width of 7.5 * 0.45 = 3.375. The path
        // survives the restore, and stroking after it keeps the pen even; under the scale, the
        // line's sides would thin to 0.63.
        cairo_save(cr);
        cairo_translate(cr, 10, 10);
        cairo_scale(cr, 0.45, 1);
        cairo_arc(cr, 0, 0, 7.5, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, 2.5, 10);
        cairo_line_to(cr, 17.5, 10);
        cairo_stroke(cr);
    };
}

void Chip(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.25, 0.28, 0.33);
    RoundedRect(cr, 5, 5, 10, 10, 1.5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.65, 0.68, 0.72);
    // Each pass adds one pin per side, at p = 6.5, 9.5 and 12.5. The pins are 3 long and just meet
    // the body, which spans 5 to 15.
    for (int i = 0; i < 3; ++i) {
        const double p = 6.5 + i * 3;
        cairo_rectangle(cr, p, 2, 1.5, 3);
        cairo_rectangle(cr, p, 15, 1.5, 3);
        cairo_rectangle(cr, 2, p, 3, 1.5);
        cairo_rectangle(cr, 15, p, 3, 1.5);
    }
    cairo_fill(cr);
    SetColour(cr, kLeaveAmber);
    cairo_arc(cr, 8, 8, 1.2, 0, 2 * M_PI);
    cairo_fill(cr);
}

void Magnifier(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.18, 0.40, 0.85);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 8.5, 8.5, 5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The handle starts about 5.7 from the lens centre, within the ring's outer edge at 6, so the
    // two strokes join.
    cairo_move_to(cr, 12.5, 12.5);
    cairo_line_to(cr, 17, 17);
    cairo_stroke(cr);
}

void Folder(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.86, 0.64, 0.20);
    RoundedRect(cr, 2, 4, 7, 4, 1);
    cairo_fill(cr);
    SetColour(cr, kFolderYellow);
    // The front covers the tab's lower part, from y = 6 to 8, leaving a darker strip above.
    RoundedRect(cr, 2, 6, 16, 11, 1.5);
    cairo_fill(cr);
}

void Bell(cairo_t* cr) {
    SetColour(cr, kLeaveAmber);
    cairo_move_to(cr, 4, 15);
    cairo_curve_to(cr, 5.5, 13, 5, 4, 10, 4);
    cairo_curve_to(cr, 15, 4, 14.5, 13, 16, 15);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The clapper's top, at 14.7, tucks into the bell's base at 15.
    cairo_arc(cr, 10, 16.5, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
}

void OtherUser(cairo_t* cr) {
    Person(cr, {0.55, 0.60, 0.66}, 0, 0, 1);
    // The white block is one unit larger on each side than the grey building, which separates it
    // from the figure behind.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 11, 10, 8, 9);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.45, 0.50, 0.56);
    cairo_rectangle(cr, 12, 11, 6, 7);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 13.2, 12.5, 1.4, 1.4);
    cairo_rectangle(cr, 15.6, 12.5, 1.4, 1.4);
    cairo_rectangle(cr, 13.2, 15, 1.4, 1.4);
    cairo_rectangle(cr, 15.6, 15, 1.4, 1.4);
    cairo_fill(cr);
}

// The row buttons: a round light face with a sign in the title blue.
void ButtonFace(cairo_t* cr) {
    // Call this first in a row button: it paints the face and leaves the title blue set, which the
    // buttons rely on, as they set no colour of their own.
    cairo_set_source_rgb(cr, 0.91, 0.94, 0.98);
    cairo_arc(cr, 10, 10, 9.5, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, kTitleBlue);
}

void MessageButton(cairo_t* cr) {
    ButtonFace(cr);
    RoundedRect(cr, 4.5, 5.5, 11, 7.5, 2);
    cairo_fill(cr);
    // The tail is left open because cairo_fill closes it by itself.
    cairo_move_to(cr, 7, 12.5);
    cairo_line_to(cr, 6.5, 15.5);
    cairo_line_to(cr, 10, 12.5);
    cairo_fill(cr);
}

void MailButton(cairo_t* cr) {
    ButtonFace(cr);
    cairo_set_line_width(cr, 1.3);
    cairo_rectangle(cr, 4.5, 6.5, 11, 7.5);
    cairo_stroke(cr);
    // The flap is an open line between the envelope's top corners, dipping to the middle.
    cairo_move_to(cr, 4.5, 6.5);
    cairo_line_to(cr, 10, 11);
    cairo_line_to(cr, 15.5, 6.5);
    cairo_stroke(cr);
}

void FileButton(cairo_t* cr) {
    ButtonFace(cr);
    cairo_set_line_width(cr, 1.3);
    // The outline cuts the top right corner from 11.5, 4.5 to 14.5, 7.5, and closing the path
    // draws the left side.
    cairo_move_to(cr, 6, 4.5);
    cairo_line_to(cr, 11.5, 4.5);
    cairo_line_to(cr, 14.5, 7.5);
    cairo_line_to(cr, 14.5, 15.5);
    cairo_line_to(cr, 6, 15.5);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 10);
    cairo_line_to(cr, 12.5, 10);
    cairo_move_to(cr, 8, 12.5);
    cairo_line_to(cr, 12.5, 12.5);
    cairo_stroke(cr);
}

void RecordButton(cairo_t* cr) {
    ButtonFace(cr);
    cairo_set_line_width(cr, 1.3);
    cairo_arc(cr, 10, 10, 5.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 10, 6.5);
    cairo_line_to(cr, 10, 10);
    cairo_line_to(cr, 12.5, 11.5);
    cairo_stroke(cr);
}

// Each row gives a name, a width, a height and the drawing. The drawings use fixed coordinates, so
// a new size here does not rescale them. Calls such as PresencePicture, Pair and Globe run while
// the table is built and return the function that draws; plain functions are listed by name.
KORVANE_SKINART({
    {"list_expand.png", 11, 11, [](cairo_t* cr) { Arrow(cr, true); }},
    {"list_collapse.png", 11, 11, [](cairo_t* cr) { Arrow(cr, false); }},
    {"man_online.png", 20, 20, PresencePicture(false, Presence::Online)},
    {"man_leave.png", 20, 20, PresencePicture(false, Presence::Leave)},
    {"man_busy.png", 20, 20, PresencePicture(false, Presence::Busy)},
    {"man_offline.png", 20, 20, PresencePicture(false, Presence::Offline)},
    {"man_phone.png", 20, 20, PresencePicture(false, Presence::Phone)},
    {"men_no_interrupt.png", 20, 20, PresencePicture(false, Presence::Quiet)},
    {"women_online.png", 20, 20, PresencePicture(true, Presence::Online)},
    {"women_leave.png", 20, 20, PresencePicture(true, Presence::Leave)},
    {"women_busy.png", 20, 20, PresencePicture(true, Presence::Busy)},
    {"women_offline.png", 20, 20, PresencePicture(true, Presence::Offline)},
    {"women_phone.png", 20, 20, PresencePicture(true, Presence::Phone)},
    {"women_no_interrupt.png", 20, 20, PresencePicture(true, Presence::Quiet)},
    {"person_other.png", 20, 20, OtherUser},
    {"Corp.png", 20, 20, Building},
    {"Department.png", 20, 20, Department},
    {"DepartHide.png", 20, 20, HiddenDepartment},
    {"dep_head.png", 80, 80, DepartmentHead},
    {"group_inner.png", 20, 20, Pair(kManBlue, {0.45, 0.68, 0.93})},
    {"group_outer.png", 20, 20, Pair(kOrange, {0.97, 0.72, 0.45})},
    {"Community.png", 20, 20, Community},
    {"QGroup.png", 20, 20, DiscGroup},
    {"web_online.png", 20, 20, Globe(true)},
    {"web_offline.png", 20, 20, Globe(false)},
    {"norvex.png", 20, 20, Chip},
    {"Baidu.png", 20, 20, Magnifier},
    {"Folder.png", 20, 20, Folder},
    {"Notify.png", 20, 20, Bell},
    {"orgbtn_msg.png", 20, 20, MessageButton},
    {"orgbtn_mail.png", 20, 20, MailButton},
    {"orgbtn_file.png", 20, 20, FileButton},
    {"orgbtn_record.png", 20, 20, RecordButton},
});

}  // namespace
}  // namespace skinart
