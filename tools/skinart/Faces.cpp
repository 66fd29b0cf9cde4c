// The emoticon set of the chat boxes: 120 round faces, each a different mix of eyes, mouth, colour and
// a small extra, written into the face folder beside the skin folder as "N.png", and every tenth face
// as an animated "N.gif" that blinks. Face N has id N in "Face/FaceConfig.xml".
#include "SkinArt.h"

namespace skinart {
namespace {

// Ids run from 1 to 120, and the face configuration has to list the same ids. With every tenth one
// animated, that makes 108 stills and 12 animations.
constexpr int kFaceCount = 120;
constexpr int kFaceSize = 24;
// These two counts must equal the branches in Eyes and Mouth, the default included, since Face
// takes remainders by them. A larger count would only repeat the default; a smaller one would
// leave kinds unused.
constexpr int kEyeKinds = 6;
constexpr int kMouthKinds = 7;
constexpr int kAnimatedEvery = 10;

// Face picks an index from 0 to 5, so at least six colours are needed.
const Rgb kFaceColours[] = {{1.0, 0.84, 0.25}, {1.0, 0.76, 0.30},  {0.98, 0.88, 0.45},
                            {1.0, 0.70, 0.55}, {0.80, 0.90, 0.45}, {0.70, 0.85, 1.0}};
constexpr Rgb kInk{0.33, 0.20, 0.08};

// Draws the pair at x 8.5 and 15.5, evenly about the middle at 12. closed overrides kind, so every
// face blinks with the same two short lines.
void Eyes(cairo_t* cr, int kind, bool closed) {
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double x : {8.5, 15.5}) {
        if (closed) {
            cairo_move_to(cr, x - 2, 9.5);
            cairo_line_to(cr, x + 2, 9.5);
            cairo_stroke(cr);
            continue;
        }
        switch (kind) {
            case 0:  // dots
                cairo_arc(cr, x, 9.5, 1.5, 0, 2 * M_PI);
                cairo_fill(cr);
                break;
            case 1:  // happy arcs
                // Angles between pi and 2 pi lie in the upper half, so the eye arches upwards.
                cairo_arc(cr, x, 10.5, 2.0, M_PI * 1.1, M_PI * 1.9);
                cairo_stroke(cr);
                break;
            case 2:  // tall ovals
                cairo_save(cr);
                cairo_translate(cr, x, 9.5);
                cairo_scale(cr, 1.0, 1.6);
                cairo_arc(cr, 0, 0, 1.3, 0, 2 * M_PI);
                // The path keeps its stretched shape after the restore, about 2.1 units from
                // centre to top against 1.3 to the side, and the scale doesn't carry over to the
                // next eye.
                cairo_restore(cr);
                cairo_fill(cr);
                break;
            case 3:  // crosses
                cairo_move_to(cr, x - 1.8, 7.7);
                cairo_line_to(cr, x + 1.8, 11.3);
                cairo_move_to(cr, x + 1.8, 7.7);
                cairo_line_to(cr, x - 1.8, 11.3);
                cairo_stroke(cr);
                break;
            case 4:  // hearts
                cairo_set_source_rgb(cr, 0.86, 0.15, 0.25);
                // Two mirrored curves run from the lower tip to the notch at y 8.3 and back.
                cairo_move_to(cr, x, 11.5);
                cairo_curve_to(cr, x - 3.5, 9, x - 2, 6.5, x, 8.3);
                cairo_curve_to(cr, x + 2, 6.5, x + 3.5, 9, x, 11.5);
                cairo_fill(cr);
                break;
            default:  // wide open with a shine
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_arc(cr, x, 9.5, 2.6, 0, 2 * M_PI);
                cairo_fill_preserve(cr);
                SetColour(cr, kInk);
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
                // The pupil sits slightly right of and below the centre, and is filled with the
                // ink set for the outline.
                cairo_arc(cr, x + 0.4, 9.8, 1.3, 0, 2 * M_PI);
                cairo_fill(cr);
                break;
        }
    }
}

void Mouth(cairo_t* cr, int kind) {
    // Colour and width are set again because Eyes can leave red from the hearts or a width of 0.8
    // from the wide eyes.
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (kind) {
        case 0:  // smile
            cairo_arc(cr, 12, 13, 5, M_PI * 0.2, M_PI * 0.8);
            cairo_stroke(cr);
            break;
        case 1:  // grin
            cairo_move_to(cr, 6.5, 14.5);
            cairo_curve_to(cr, 8, 20.5, 16, 20.5, 17.5, 14.5);
            cairo_close_path(cr);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, 8, 14.5, 8, 1.6);
            cairo_fill(cr);
            break;
        case 2:  // surprised
            cairo_arc(cr, 12, 16.5, 2.2, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case 3:  // flat
            cairo_move_to(cr, 8.5, 16.5);
            cairo_line_to(cr, 15.5, 16.5);
            cairo_stroke(cr);
            break;
        case 4:  // frown
            // The centre lies below the mouth, so only the top of the circle shows, curving down
            // at both ends.
            cairo_arc(cr, 12, 20.5, 4.5, M_PI * 1.25, M_PI * 1.75);
            cairo_stroke(cr);
            break;
        case 5:  // tongue
            cairo_arc(cr, 12, 13.5, 4.5, M_PI * 0.2, M_PI * 0.8);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.92, 0.35, 0.40);
            // The lower half disc hangs from y 17.7, near the bottom of the smile at 18.
            cairo_arc(cr, 13.2, 17.7, 1.9, 0, M_PI);
            cairo_fill(cr);
            break;
        default:  // wavy
            cairo_move_to(cr, 7.5, 16.5);
            cairo_curve_to(cr, 9, 14.5, 10.5, 18.5, 12, 16.5);
            cairo_curve_to(cr, 13.5, 14.5, 15, 18.5, 16.5, 16.5);
            cairo_stroke(cr);
            break;
    }
}

// Kind 0 adds nothing.
void Extra(cairo_t* cr, int kind) {
    if (kind == 1) {  // blush
        cairo_set_source_rgba(cr, 0.95, 0.35, 0.35, 0.45);
        cairo_arc(cr, 5.8, 13.5, 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, 18.2, 13.5, 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
    } else if (kind == 2) {  // a drop of sweat
        cairo_set_source_rgb(cr, 0.35, 0.65, 0.95);
        cairo_move_to(cr, 19.5, 3.5);
        cairo_curve_to(cr, 17.2, 7.5, 18.3, 9.3, 19.5, 9.3);
        cairo_curve_to(cr, 20.7, 9.3, 21.8, 7.5, 19.5, 3.5);
        cairo_fill(cr);
    }
}

// Derives every feature from n by division and remainder, so a face looks the same on each run.
// Face 47 gets eyes 47 % 6 = 5, mouth 7 % 7 = 0 and extra 9 % 3 = 0. Up to 41 the colour is one of
// the first three; from 42 on all six are used, and 47 gets 329 % 6 = 5. The disc is drawn first,
// or it would cover the features.
void Face(cairo_t* cr, int n, bool closedEyes) {
    const Rgb& colour = kFaceColours[(n / (kEyeKinds * kMouthKinds)) % 6 == 0 ? n % 3 : (n * 7) % 6];
    cairo_pattern_t* shade = cairo_pattern_create_radial(9, 8, 2, 12, 12, 12);
    // The lighter centre is capped at 1.0, which a full red channel would otherwise pass.
    cairo_pattern_add_color_stop_rgb(shade, 0, std::min(1.0, colour.r + 0.1), std::min(1.0, colour.g + 0.12),
                                     std::min(1.0, colour.b + 0.2));
    cairo_pattern_add_color_stop_rgb(shade, 1, colour.r * 0.88, colour.g * 0.78, colour.b * 0.7);
    cairo_arc(cr, 12, 12, 10.8, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    cairo_set_source_rgb(cr, colour.r * 0.6, colour.g * 0.45, colour.b * 0.3);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    Eyes(cr, n % kEyeKinds, closedEyes);
    Mouth(cr, (n / kEyeKinds) % kMouthKinds);
    Extra(cr, (n / 5) % 3);
}

std::string FaceFile(int n, const char* extension) {
    return "../face/" + std::to_string(n) + extension;
}

std::vector<Picture> StillFaces() {
    std::vector<Picture> pictures;
    for (int n = 1; n <= kFaceCount; ++n) {
        // Skips exactly the ids that BlinkingFaces makes, so each id gets one file.
        if (n % kAnimatedEvery != 0) {
            pictures.push_back(
                {FaceFile(n, ".png"), kFaceSize, kFaceSize, [n](cairo_t* cr) { Face(cr, n, false); }});
        }
    }
    return pictures;
}

std::vector<Animation> BlinkingFaces() {
    std::vector<Animation> animations;
    for (int n = kAnimatedEvery; n <= kFaceCount; n += kAnimatedEvery) {
        // The open-eyed frame comes first, then the closed one. n is captured by value, as the
        // frames are drawn after the loop has moved on.
        animations.push_back(
            {FaceFile(n, ".gif"),
             kFaceSize,
             kFaceSize,
             {[n](cairo_t* cr) { Face(cr, n, false); }, [n](cairo_t* cr) { Face(cr, n, true); }},
             {120, 15}});
    }
    return animations;
}

}  // namespace

KORVANE_SKINART(StillFaces());
KORVANE_SKINART_ANIMATIONS(BlinkingFaces());

}  // namespace skinart
