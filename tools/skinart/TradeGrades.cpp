// The membership-grade pictures of a quoting company ("v1.gif" to "v4.gif"): a small badge in the grade's
// colour reading "V" and the grade, with a gleam that crosses it now and then.
#include <algorithm>

#include "SkinArt.h"

namespace skinart {
namespace {

constexpr int kGradeWidth = 20;
constexpr int kGradeHeight = 16;
constexpr int kGleamFrames = 6;
constexpr int kGleamStepCs = 7;
constexpr int kRestCs = 160;

struct Grade {
    const char* file;
    const char* text;
    Rgb body;
};

// Bronze, silver, gold and ruby, as a trader reads grades.
constexpr Grade kGrades[] = {
    {"v1.gif", "V1", {0.76, 0.47, 0.24}},
    {"v2.gif", "V2", {0.49, 0.58, 0.70}},
    {"v3.gif", "V3", {0.91, 0.64, 0.08}},
    {"v4.gif", "V4", {0.83, 0.16, 0.27}},
};

// gleam: where the light band crosses, 0 to 1; below 0 for none.
void GradeBadge(cairo_t* cr, const Grade& grade, double gleam) {
    const double x = 0.5, y = 1.5, w = kGradeWidth - 1, h = kGradeHeight - 3;
    RoundedRect(cr, x, y, w, h, 3);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(fill, 0, std::min(grade.body.r + 0.18, 1.0),
                                     std::min(grade.body.g + 0.18, 1.0), std::min(grade.body.b + 0.18, 1.0));
    cairo_pattern_add_color_stop_rgb(fill, 1, grade.body.r * 0.85, grade.body.g * 0.85, grade.body.b * 0.85);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgb(cr, grade.body.r * 0.6, grade.body.g * 0.6, grade.body.b * 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (gleam >= 0) {
        cairo_save(cr);
        RoundedRect(cr, x, y, w, h, 3);
        cairo_clip(cr);
        const double at = -6 + gleam * (kGradeWidth + 12);
        cairo_move_to(cr, at, y + h);
        cairo_line_to(cr, at + 4, y + h);
        cairo_line_to(cr, at + 9, y);
        cairo_line_to(cr, at + 5, y);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 9);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, grade.text, &extents);
    const double tx = (kGradeWidth - extents.width) / 2 - extents.x_bearing;
    const double ty = (kGradeHeight - extents.height) / 2 - extents.y_bearing;
    // A darker copy one pixel down keeps the white letters readable on the light gold.
    cairo_move_to(cr, tx, ty + 1);
    cairo_set_source_rgba(cr, grade.body.r * 0.45, grade.body.g * 0.45, grade.body.b * 0.45, 0.8);
    cairo_show_text(cr, grade.text);
    cairo_move_to(cr, tx, ty);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, grade.text);
}

std::vector<Animation> GradeAnimations() {
    std::vector<Animation> animations;
    for (const Grade& grade : kGrades) {
        Animation a{grade.file, kGradeWidth, kGradeHeight, {}, {}};
        a.frames.push_back([&grade](cairo_t* cr) { GradeBadge(cr, grade, -1); });
        a.delaysCs.push_back(kRestCs);
        for (int f = 0; f < kGleamFrames; ++f) {
            const double gleam = static_cast<double>(f) / (kGleamFrames - 1);
            a.frames.push_back([&grade, gleam](cairo_t* cr) { GradeBadge(cr, grade, gleam); });
            a.delaysCs.push_back(kGleamStepCs);
        }
        animations.push_back(std::move(a));
    }
    return animations;
}

KORVANE_SKINART_ANIMATIONS(GradeAnimations());

}  // namespace
}  // namespace skinart
