// Pictures of the one-to-one chat window: its background, the tool bar and font bar glyphs, the window
// buttons the main window does not have, the send arrow, the peer card's head pictures and line icons,
// the history panel's paging glyphs and the right column's collapse tabs.
#include "SkinArt.h"

namespace skinart {
namespace {

// Dark grey carries the main lines of the tool glyphs, while the blue below picks out their moving
// or active part, such as the hands in RecordGlyph and the arrow in FileGlyph.
constexpr Rgb kGlyph{0.29, 0.36, 0.44};
constexpr Rgb kGlyphBlue{0.18, 0.47, 0.80};
constexpr Rgb kBodyTint{0.95, 0.97, 0.99};

// Draws the path built so far and uses it up, so callers lay down all lines of one colour and
// width first and then call this once. The colour, width and round caps stay set on cr afterwards.
// A round cap reaches half the width past the end of a line, so a 2.2 line ends 1.1 beyond its
// last point.
void Stroke(cairo_t* cr, const Rgb& c, double width) {
    SetColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A small down arrow of a split button at (x, y) (its top-left).
void DropArrow(cairo_t* cr, double x, double y) {
    // The arrow takes 6 by 3.5 units from its corner. CaptureGlyph puts it at x 23, so it ends at
    // 29 in a picture 32 wide; FileGlyph puts it at 31, so it ends at 37 of 40.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 6, y);
    cairo_line_to(cr, x + 3, y + 3.5);
    cairo_close_path(cr);
    SetColour(cr, kGlyph);
    cairo_fill(cr);
}

// The window: a title band of the title blue over a light body, stretched by corner='400,300,6,6'.
void ChatBackground(cairo_t* cr) {
    // The 420 by 320 here repeats the size in the table's chatbg.png row, so the two have to
    // change together, along with the corner values that split the picture.
    TitledWindow(cr, 420, 320, kBodyTint, kTitleBlue, 84, 0.12);
}

// Hover and pressed faces of the flat tool buttons, stretched under the glyph.
Draw ToolFace(double alpha) {
    // alpha is captured by value because the returned function runs after ToolFace has ended.
    return [alpha](cairo_t* cr) {
        // Starting at 0.5 with a side of 23 puts the 1 wide edge line on pixel centres, so it
        // covers whole pixels from 0 to 24 and is neither blurred nor cut off at the border.
        RoundedRect(cr, 0.5, 0.5, 23, 23, 3);
        cairo_set_source_rgba(cr, 0.45, 0.62, 0.85, alpha);
        cairo_fill_preserve(cr);
        // The edge is 0.25 more opaque than the face, so it stays visible on a faint one: 0.18
        // gives an edge of 0.43, and 0.35 gives 0.60.
        cairo_set_source_rgba(cr, 0.36, 0.55, 0.82, alpha + 0.25);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// Laid over a glyph whose button is disabled, so it reads as greyed out.
void DisabledVeil(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 24, 24);
    // At 0.72 the veil leaves 28 percent of what is under it showing, enough to still recognise
    // the glyph.
    cairo_set_source_rgba(cr, 0.93, 0.95, 0.98, 0.72);
    cairo_fill(cr);
}

// The same over the title band: the glyph fades into the band's blue.
void BandVeil(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 24, 24);
    SetColour(cr, kTitleBlue, 0.62);
    cairo_fill(cr);
}

void FontGlyph(cairo_t* cr) {
    // The legs and the bar of the A are separate subpaths drawn by one Stroke. At y 11 the legs
    // are at about x 5.7 and 12.3, so a bar from 6 to 12 meets them.
    cairo_move_to(cr, 4, 15);
    cairo_line_to(cr, 9, 3);
    cairo_line_to(cr, 14, 15);
    cairo_move_to(cr, 6, 11);
    cairo_line_to(cr, 12, 11);
    Stroke(cr, kGlyph, 1.8);
    cairo_rectangle(cr, 3, 17, 14, 2);
    SetColour(cr, kCloseRed);
    cairo_fill(cr);
}

void FaceGlyph(cairo_t* cr) {
    cairo_arc(cr, 10, 10, 8, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1.0, 0.82, 0.25);
    // The circle is kept after the fill so that Stroke can outline the same path.
    cairo_fill_preserve(cr);
    Stroke(cr, {0.78, 0.55, 0.1}, 1);
    // The second arc is joined to the first by a straight line, as no new subpath is begun. Both
    // arcs start and end at y 8, so the line encloses no area and a fill hides it; a stroke would
    // show it as a bar between the eyes.
    cairo_arc(cr, 7, 8, 1.2, 0, 2 * M_PI);
    cairo_arc(cr, 13, 8, 1.2, 0, 2 * M_PI);
    SetColour(cr, kGlyph);
    cairo_fill(cr);
    // With y growing downwards, angles between 0 and pi lie in the lower half of a circle, so this
    // arc is a smile.
    cairo_arc(cr, 10, 10.5, 4.5, 0.2 * M_PI, 0.8 * M_PI);
    Stroke(cr, kGlyph, 1.3);
}

void PictureGlyph(cairo_t* cr) {
    RoundedRect(cr, 2.5, 4.5, 15, 12, 1.5);
    Stroke(cr, kGlyph, 1.4);
    // One polygon forms both hills, with peaks at (8, 10) and (13, 11) and a dip at (11, 13). The
    // sun drawn afterwards ends at y 9.6, just clear of the right peak.
    cairo_move_to(cr, 4, 15);
    cairo_line_to(cr, 8, 10);
    cairo_line_to(cr, 11, 13);
    cairo_line_to(cr, 13, 11);
    cairo_line_to(cr, 16, 15);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.30, 0.66, 0.42);
    cairo_fill(cr);
    cairo_arc(cr, 13.5, 8, 1.6, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.95, 0.62, 0.18);
    cairo_fill(cr);
}

// Capture: crop marks, with the split button's arrow to the right of x 20.
void CaptureGlyph(cairo_t* cr) {
    // Two L shapes cross at (6, 6) and (14, 14), which gives the crop frame. Their strokes end
    // before x 20, leaving room for the arrow.
    cairo_move_to(cr, 6, 2);
    cairo_line_to(cr, 6, 14);
    cairo_line_to(cr, 18, 14);
    cairo_move_to(cr, 2, 6);
    cairo_line_to(cr, 14, 6);
    cairo_line_to(cr, 14, 18);
    Stroke(cr, kGlyph, 1.6);
    DropArrow(cr, 23, 9);
}

void ShakeGlyph(cairo_t* cr) {
    RoundedRect(cr, 5.5, 4.5, 9, 11, 1.5);
    Stroke(cr, kGlyph, 1.4);
    // The blue bars stand 3 units off each side of the box, at 2.5 and 17.5 against its sides at
    // 5.5 and 14.5.
    cairo_move_to(cr, 2.5, 7);
    cairo_line_to(cr, 2.5, 13);
    cairo_move_to(cr, 17.5, 7);
    cairo_line_to(cr, 17.5, 13);
    Stroke(cr, kGlyphBlue, 1.4);
}

void RecordGlyph(cairo_t* cr) {
    cairo_arc(cr, 10, 10, 7.5, 0, 2 * M_PI);
    Stroke(cr, kGlyph, 1.4);
    // Both hands are one line bent at the centre (10, 10), so the round join closes the corner
    // between them.
    cairo_move_to(cr, 10, 5.5);
    cairo_line_to(cr, 10, 10);
    cairo_line_to(cr, 13.5, 12);
    Stroke(cr, kGlyphBlue, 1.5);
}

// Send file: a document with a folded corner, with the split button's arrow right of x 30.
void FileGlyph(cairo_t* cr) {
    cairo_move_to(cr, 5, 2.5);
    cairo_line_to(cr, 12, 2.5);
    cairo_line_to(cr, 16, 6.5);
    cairo_line_to(cr, 16, 17.5);
    cairo_line_to(cr, 5, 17.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The white fill makes the sheet opaque, so the tool bar or its hover face doesn't show
    // through; the kept path is then outlined.
    cairo_fill_preserve(cr);
    Stroke(cr, kGlyph, 1.3);
    // The shaft and the two-sided head meet at (10.5, 8), so the arrow points up.
    cairo_move_to(cr, 10.5, 15);
    cairo_line_to(cr, 10.5, 8);
    cairo_move_to(cr, 8, 10.5);
    cairo_line_to(cr, 10.5, 8);
    cairo_line_to(cr, 13, 10.5);
    Stroke(cr, kGlyphBlue, 1.4);
    DropArrow(cr, 31, 9);
}

// Font bar toggles: a letter drawn by strokes.
Draw LetterGlyph(char letter) {
    return [letter](cairo_t* cr) {
        switch (letter) {
            case 'B':
                // The first subpath goes down the stem and back through the lower bowl to the
                // middle bar; the second adds the upper bowl, which ends on that bar at (10.5,
                // 10). The 2.2 stroke, against 1.6 for the other letters, is what makes it look
                // bold.
                cairo_move_to(cr, 6, 3.5);
                cairo_line_to(cr, 6, 16.5);
                cairo_line_to(cr, 11, 16.5);
                cairo_curve_to(cr, 16, 16.5, 16, 10, 11, 10);
                cairo_line_to(cr, 6, 10);
                cairo_move_to(cr, 6, 3.5);
                cairo_line_to(cr, 10.5, 3.5);
                cairo_curve_to(cr, 14.5, 3.5, 14.5, 10, 10.5, 10);
                Stroke(cr, kGlyph, 2.2);
                break;
            case 'I':
                // The short bars are centred on the ends of the slanted stem: 9 to 15 around x 12
                // at the top, 5 to 11 around x 8 at the bottom.
                cairo_move_to(cr, 9, 3.5);
                cairo_line_to(cr, 15, 3.5);
                cairo_move_to(cr, 5, 16.5);
                cairo_line_to(cr, 11, 16.5);
                cairo_move_to(cr, 12, 3.5);
                cairo_line_to(cr, 8, 16.5);
                Stroke(cr, kGlyph, 1.6);
                break;
            default:  // 'U'
                cairo_move_to(cr, 6, 3);
                cairo_line_to(cr, 6, 10);
                cairo_curve_to(cr, 6, 15, 14, 15, 14, 10);
                cairo_line_to(cr, 14, 3);
                Stroke(cr, kGlyph, 1.6);
                cairo_rectangle(cr, 4, 17, 12, 1.6);
                SetColour(cr, kGlyph);
                cairo_fill(cr);
                break;
        }
    };
}

void ColourGlyph(cairo_t* cr) {
    const Rgb wedges[] = {{0.86, 0.26, 0.22}, {0.95, 0.70, 0.15}, {0.30, 0.66, 0.42}, {0.18, 0.47, 0.80}};
    // Each wedge starts at the centre, so the arc first adds a line out to the rim and closing the
    // path adds the line back. Angles run clockwise on screen from the right: wedge 0 is the lower
    // right quarter, 1 the lower left, 2 the upper left and 3 the upper right. The bound of 4 has
    // to match the number of colours.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 10, 10);
        cairo_arc(cr, 10, 10, 7.5, i * M_PI / 2, (i + 1) * M_PI / 2);
        cairo_close_path(cr);
        SetColour(cr, wedges[i]);
        cairo_fill(cr);
    }
}

// Returns the maximise glyph, or the two squares of restore, over a white backdrop of the given
// strength. An alpha of 0 leaves the backdrop out, so the normal state shows the window's band
// behind the glyph.
Draw WindowButton(bool restore, double alpha) {
    return [restore, alpha](cairo_t* cr) {
        if (alpha > 0) {
            cairo_rectangle(cr, 0, 0, 28, 24);
            cairo_set_source_rgba(cr, 1, 1, 1, alpha);
            cairo_fill(cr);
        }
        if (restore) {
            // The rear square is drawn first. The front one is then filled with the band's blue,
            // which hides the rear lines where they overlap, between x 11.5 and 16.5 and y 9.5 and
            // 13.5.
            cairo_rectangle(cr, 11.5, 6.5, 8, 7);
            Stroke(cr, kPanelWhite, 1.3);
            cairo_rectangle(cr, 8.5, 9.5, 8, 7);
            SetColour(cr, kTitleBlue);
            cairo_fill_preserve(cr);
            Stroke(cr, kPanelWhite, 1.3);
        } else {
            cairo_rectangle(cr, 9.5, 7.5, 9, 9);
            Stroke(cr, kPanelWhite, 1.4);
        }
    };
}

// The arrow beside the send button that opens the send-key menu, in the primary button's blue.
Draw SendArrow(double lift) {
    return [lift](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 17, 25, 3);
        // The shade runs over the full height of 26, lighter at the top. lift is added to both
        // ends alike, so the hot state is brighter by 0.08 while the slope stays the same.
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, 26);
        cairo_pattern_add_color_stop_rgb(face, 0, kTitleBlue.r + 0.15 + lift, kTitleBlue.g + 0.15 + lift,
                                         kTitleBlue.b + 0.1 + lift);
        cairo_pattern_add_color_stop_rgb(face, 1, kTitleBlue.r + lift, kTitleBlue.g + lift,
                                         kTitleBlue.b + lift);
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        // cr keeps its own reference to the pattern once it is set as the source, so the one held
        // here can be dropped; without this call the pattern would leak.
        cairo_pattern_destroy(face);
        cairo_set_source_rgb(cr, 0.12, 0.35, 0.62);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 5.5, 11);
        cairo_line_to(cr, 12.5, 11);
        cairo_line_to(cr, 9, 15);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    };
}

// Head pictures: a rounded tile with a bust, blue for a man and rose for a woman.
Draw Head(bool woman) {
    return [woman](cairo_t* cr) {
        const Rgb top = woman ? Rgb{0.98, 0.78, 0.84} : Rgb{0.74, 0.85, 0.97};
        const Rgb bottom = woman ? Rgb{0.90, 0.55, 0.66} : Rgb{0.42, 0.62, 0.88};
        // The same tile is laid down three times, because the fill, the clip and the edge stroke
        // each use up the path.
        RoundedRect(cr, 0.5, 0.5, 79, 79, 8);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, 80);
        cairo_pattern_add_color_stop_rgb(face, 0, top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(face, 1, bottom.r, bottom.g, bottom.b);
        cairo_set_source(cr, face);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
        // The clip is held between save and restore. It cuts the shoulders off at the tile's
        // rounded lower edge, and it has to be gone before the edge is stroked, or the outer half
        // of that line would be lost.
        cairo_save(cr);
        RoundedRect(cr, 0.5, 0.5, 79, 79, 8);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
        cairo_arc(cr, 40, 32, 14, 0, 2 * M_PI);
        cairo_fill(cr);
        // The shoulders are the upper half of a circle of radius 28 around (40, 82), rising to y
        // 54. The head above ends at y 46, which leaves a gap for the neck.
        cairo_arc(cr, 40, 82, 28, M_PI, 2 * M_PI);
        cairo_fill(cr);
        if (woman) {
            // Hair falling to the shoulders.
            cairo_arc(cr, 40, 30, 16, M_PI * 0.95, M_PI * 2.05);
            cairo_line_to(cr, 57, 46);
            cairo_line_to(cr, 51, 46);
            // The path comes back along y 30, so hair covers the head above that line and hangs in
            // a strand on each side down to 46, leaving the face between x 28 and 52 clear.
            cairo_line_to(cr, 52, 30);
            cairo_line_to(cr, 28, 30);
            cairo_line_to(cr, 29, 46);
            cairo_line_to(cr, 23, 46);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0.55, 0.25, 0.32, 0.85);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        RoundedRect(cr, 0.5, 0.5, 79, 79, 8);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

void TelIcon(cairo_t* cr) {
    // A desk telephone: handset over a body.
    cairo_move_to(cr, 2, 6);
    // The curve rises to y 3 midway, not to its control points at 2, so the 2.2 wide line stays
    // inside the picture.
    cairo_curve_to(cr, 2, 2, 14, 2, 14, 6);
    Stroke(cr, kGlyphBlue, 2.2);
    RoundedRect(cr, 3.5, 7.5, 9, 7, 1.5);
    SetColour(cr, kGlyphBlue);
    cairo_fill(cr);
    cairo_arc(cr, 8, 11, 1.6, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void PhoneIcon(cairo_t* cr) {
    RoundedRect(cr, 4.5, 1.5, 7, 13, 1.5);
    Stroke(cr, kGlyphBlue, 1.3);
    // The screen is the same blue at 0.35, so it reads as lighter than the outline without a
    // colour of its own.
    cairo_rectangle(cr, 6, 3.5, 4, 8);
    cairo_set_source_rgba(cr, kGlyphBlue.r, kGlyphBlue.g, kGlyphBlue.b, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, 8, 13, 0.8, 0, 2 * M_PI);
    SetColour(cr, kGlyphBlue);
    cairo_fill(cr);
}

void MailIcon(cairo_t* cr) {
    cairo_rectangle(cr, 1.5, 3.5, 13, 9);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    Stroke(cr, kGlyphBlue, 1.2);
    // The flap runs from both upper corners down to (8, 9). It is a separate Stroke because the
    // one before has used up the path.
    cairo_move_to(cr, 2, 4);
    cairo_line_to(cr, 8, 9);
    cairo_line_to(cr, 14, 4);
    Stroke(cr, kGlyphBlue, 1.2);
}

// Action bar of the title band: white glyphs.
void CreateGroupGlyph(cairo_t* cr) {
    cairo_arc(cr, 7, 7, 3, 0, 2 * M_PI);
    cairo_arc(cr, 7, 18, 6, M_PI, 2 * M_PI);
    SetColour(cr, kPanelWhite);
    cairo_fill(cr);
    // The plus is centred on (15, 9), with arms of 4 each way, to the right of the person.
    cairo_move_to(cr, 15, 5);
    cairo_line_to(cr, 15, 13);
    cairo_move_to(cr, 11, 9);
    cairo_line_to(cr, 19, 9);
    Stroke(cr, kPanelWhite, 1.8);
}

void SendMailGlyph(cairo_t* cr) {
    cairo_rectangle(cr, 2.5, 5.5, 15, 10);
    Stroke(cr, kPanelWhite, 1.4);
    cairo_move_to(cr, 3, 6);
    cairo_line_to(cr, 10, 11);
    cairo_line_to(cr, 17, 6);
    Stroke(cr, kPanelWhite, 1.4);
}

// Uses the frame and hills of PictureGlyph at the same coordinates, but in white alone and without
// the sun, as it stands on the blue band.
void SendPictureGlyph(cairo_t* cr) {
    RoundedRect(cr, 2.5, 4.5, 15, 12, 1.5);
    Stroke(cr, kPanelWhite, 1.4);
    cairo_move_to(cr, 4, 15);
    cairo_line_to(cr, 8, 10);
    cairo_line_to(cr, 11, 13);
    cairo_line_to(cr, 13, 11);
    cairo_line_to(cr, 16, 15);
    cairo_close_path(cr);
    SetColour(cr, kPanelWhite);
    cairo_fill(cr);
}

// Block a visitor: a person with a bar; block an address: a globe with a bar.
Draw ShieldGlyph(bool address) {
    return [address](cairo_t* cr) {
        if (address) {
            // The globe is a circle, an equator and two curves that bulge left and right from pole
            // to pole. Each part after the circle begins with a move, so no stray lines join them.
            cairo_arc(cr, 10, 10, 7, 0, 2 * M_PI);
            cairo_move_to(cr, 3, 10);
            cairo_line_to(cr, 17, 10);
            cairo_move_to(cr, 10, 3);
            cairo_curve_to(cr, 6, 7, 6, 13, 10, 17);
            cairo_move_to(cr, 10, 3);
            cairo_curve_to(cr, 14, 7, 14, 13, 10, 17);
            Stroke(cr, kPanelWhite, 1.2);
        } else {
            cairo_arc(cr, 9, 7, 3.2, 0, 2 * M_PI);
            cairo_arc(cr, 9, 19, 6.5, M_PI, 2 * M_PI);
            SetColour(cr, kPanelWhite);
            cairo_fill(cr);
        }
        // The red badge comes last so that it covers the lower right of either glyph.
        cairo_arc(cr, 15, 14, 4, 0, 2 * M_PI);
        SetColour(cr, kCloseRed);
        cairo_fill(cr);
        cairo_move_to(cr, 12.8, 16.2);
        cairo_line_to(cr, 17.2, 11.8);
        Stroke(cr, kPanelWhite, 1.2);
    };
}

// History paging: first, previous, next, last.
Draw PageGlyph(int which) {
    // which runs from 0 to 3 for first, previous, next and last. Values below 2 point left, and
    // the two outer ones also get a bar at the tip: 0 has its tip at x 4 and its bar from 3, while
    // 3 has both at 12.
    return [which](cairo_t* cr) {
        const bool back = which < 2;
        const double tip = back ? 4 : 12;
        const double base = back ? 11 : 5;
        cairo_move_to(cr, base, 3);
        cairo_line_to(cr, tip, 8);
        cairo_line_to(cr, base, 13);
        cairo_close_path(cr);
        SetColour(cr, kGlyphBlue);
        cairo_fill(cr);
        if (which == 0 || which == 3) {
            const double bar = which == 0 ? 3 : 12;
            cairo_rectangle(cr, bar, 3, 1.6, 10);
            // Fills with the blue still set for the triangle.
            cairo_fill(cr);
        }
    };
}

void DeleteGlyph(cairo_t* cr) {
    // Lid, handle and a bin that narrows from 7 units at the top to 5 at the bottom, all in one
    // stroke.
    cairo_move_to(cr, 3, 4.5);
    cairo_line_to(cr, 13, 4.5);
    cairo_move_to(cr, 6.5, 4.5);
    cairo_line_to(cr, 6.5, 2.5);
    cairo_line_to(cr, 9.5, 2.5);
    cairo_line_to(cr, 9.5, 4.5);
    cairo_move_to(cr, 4.5, 4.5);
    cairo_line_to(cr, 5.5, 14);
    cairo_line_to(cr, 10.5, 14);
    cairo_line_to(cr, 11.5, 4.5);
    Stroke(cr, kGlyph, 1.2);
}

void ManagerGlyph(cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
        // Rows start at y 3, 7 and 11. The line is 1.2 high against 2 for the bullet, so it begins
        // 0.4 lower to share its middle: both are centred on y 4 in the first row.
        cairo_rectangle(cr, 2, 3 + i * 4, 2, 2);
        cairo_rectangle(cr, 6, 3.4 + i * 4, 8, 1.2);
    }
    SetColour(cr, kGlyph);
    cairo_fill(cr);
}

void SearchGlyph(cairo_t* cr) {
    cairo_arc(cr, 7, 7, 4.5, 0, 2 * M_PI);
    // The move keeps the handle from being joined to the end of the circle at (11.5, 7).
    cairo_move_to(cr, 10.5, 10.5);
    cairo_line_to(cr, 14, 14);
    Stroke(cr, kGlyph, 1.5);
}

// The tab on the right column's edge that folds the peer card away or back.
Draw FoldTab(bool fold) {
    return [fold](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 9, 39, 3);
        cairo_set_source_rgb(cr, 0.86, 0.91, 0.97);
        cairo_fill_preserve(cr);
        SetColour(cr, kEdgeGrey);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // fold true puts the tip at x 7 and so points right, for rig_hide.png; false points left,
        // for rig_show.png.
        const double tip = fold ? 7 : 3;
        const double base = fold ? 3 : 7;
        cairo_move_to(cr, base, 16);
        cairo_line_to(cr, tip, 20);
        cairo_line_to(cr, base, 24);
        Stroke(cr, kGlyph, 1.3);
    };
}

// The done part of a transfer row's progress bar, cut to length when painted.
void ProgressFore(cairo_t* cr) {
    // The shade only changes from top to bottom, so every column is alike and the bar looks the
    // same wherever it is cut.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 8);
    cairo_pattern_add_color_stop_rgb(shade, 0, 0.36, 0.62, 0.95);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.18, 0.44, 0.84);
    cairo_rectangle(cr, 0, 0, 400, 8);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

}  // namespace

// A row gives the file name, the width and height, and the function that draws it. The drawing
// functions aren't told the size and use fixed coordinates, so a row's size and its function must
// change together. Entries such as ToolFace(0.18) are called while the table is built and return
// the function that draws later.
KORVANE_SKINART({
    {"progress_fore.png", 400, 8, ProgressFore},
    {"chatbg.png", 420, 320, ChatBackground},
    {"chat_tool_hot.png", 24, 24, ToolFace(0.18)},
    {"chat_tool_pushed.png", 24, 24, ToolFace(0.35)},
    {"chat_tool_disabled.png", 24, 24, DisabledVeil},
    {"chat_band_disabled.png", 24, 24, BandVeil},
    {"chat_font.png", 20, 20, FontGlyph},
    {"chat_face.png", 20, 20, FaceGlyph},
    {"chat_image.png", 20, 20, PictureGlyph},
    {"chat_capture.png", 32, 20, CaptureGlyph},
    {"chat_shake.png", 20, 20, ShakeGlyph},
    {"chat_record.png", 20, 20, RecordGlyph},
    {"chat_file.png", 40, 20, FileGlyph},
    {"font_bold.png", 20, 20, LetterGlyph('B')},
    {"font_italic.png", 20, 20, LetterGlyph('I')},
    {"font_underline.png", 20, 20, LetterGlyph('U')},
    {"font_color.png", 20, 20, ColourGlyph},
    {"max_normal.png", 28, 24, WindowButton(false, 0)},
    {"max_hot.png", 28, 24, WindowButton(false, 0.2)},
    {"max_pushed.png", 28, 24, WindowButton(false, 0.35)},
    {"restore_normal.png", 28, 24, WindowButton(true, 0)},
    {"restore_hot.png", 28, 24, WindowButton(true, 0.2)},
    {"restore_pushed.png", 28, 24, WindowButton(true, 0.35)},
    {"send_arrow_normal.png", 18, 26, SendArrow(0)},
    {"send_arrow_hot.png", 18, 26, SendArrow(0.08)},
    {"head_man.png", 80, 80, Head(false)},
    {"head_women.png", 80, 80, Head(true)},
    // The address book's compact rows show the same pictures at a quarter of the size.
    {"cont_head_man.png", 20, 20,
     [](cairo_t* cr) {
         // The 80 unit drawing shrinks to 20. The scale must be set before Head draws, and it
         // thins the edge line to a quarter of a pixel as well.
         cairo_scale(cr, 0.25, 0.25);
         Head(false)(cr);
     }},
    {"cont_head_women.png", 20, 20,
     [](cairo_t* cr) {
         cairo_scale(cr, 0.25, 0.25);
         Head(true)(cr);
     }},
    {"Tel.png", 16, 16, TelIcon},
    {"phone.png", 16, 16, PhoneIcon},
    {"chat_email.png", 16, 16, MailIcon},
    {"chat_creategroup.png", 20, 20, CreateGroupGlyph},
    {"chat_sendmail.png", 20, 20, SendMailGlyph},
    {"chat_sendpic.png", 20, 20, SendPictureGlyph},
    {"chat_shieldtemp.png", 20, 20, ShieldGlyph(false)},
    {"chat_shieldip.png", 20, 20, ShieldGlyph(true)},
    {"page_first.png", 16, 16, PageGlyph(0)},
    {"page_up.png", 16, 16, PageGlyph(1)},
    {"page_down.png", 16, 16, PageGlyph(2)},
    {"page_tail.png", 16, 16, PageGlyph(3)},
    {"record_delete.png", 16, 16, DeleteGlyph},
    {"record_manager.png", 16, 16, ManagerGlyph},
    {"record_search.png", 16, 16, SearchGlyph},
    {"rig_hide.png", 10, 40, FoldTab(true)},
    {"rig_show.png", 10, 40, FoldTab(false)},
});

}  // namespace skinart
