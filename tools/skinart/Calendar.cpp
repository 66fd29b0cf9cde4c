// Pictures of the calendar and schedule windows: the day cells' selected and hot backs, the arrows, the
// mark of a day with schedules and the expanders of the schedule lists' date heads.
#include "SkinArt.h"

namespace skinart {
namespace {

constexpr Rgb kSelectedBlue{0.18, 0.52, 0.90};
constexpr Rgb kHotBlue{0.86, 0.92, 0.99};
constexpr Rgb kMarkOrange{1.0, 0.58, 0.0};
constexpr Rgb kArrowGrey{0.38, 0.45, 0.53};

Draw CellBack(const Rgb& colour) {
    return [colour](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 19, 19, 4);
        SetColour(cr, colour);
        cairo_fill(cr);
    };
}

// A chevron pointing left or right, centred in 24 x 24.
Draw Chevron(bool left, const Rgb& colour, double alpha, bool hotBack) {
    return [=](cairo_t* cr) {
        if (hotBack) {
            RoundedRect(cr, 0.5, 0.5, 23, 23, 4);
            SetColour(cr, kHotBlue);
            cairo_fill(cr);
        }
        const double tip = left ? 9 : 15;
        const double back = left ? 14 : 10;
        cairo_move_to(cr, back, 7);
        cairo_line_to(cr, tip, 12);
        cairo_line_to(cr, back, 17);
        SetColour(cr, colour, alpha);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    };
}

// An orange corner in the lower right of the cell; the picture's middle, which the cell stretches, is clear.
void ScheduleMark(cairo_t* cr) {
    cairo_move_to(cr, 30, 20);
    cairo_line_to(cr, 30, 30);
    cairo_line_to(cr, 20, 30);
    cairo_close_path(cr);
    SetColour(cr, kMarkOrange);
    cairo_fill(cr);
}

// A small triangle: pointing down while the head is open, right while it is closed.
Draw Expander(bool open) {
    return [open](cairo_t* cr) {
        if (open) {
            cairo_move_to(cr, 3, 5);
            cairo_line_to(cr, 11, 5);
            cairo_line_to(cr, 7, 10);
        } else {
            cairo_move_to(cr, 5, 3);
            cairo_line_to(cr, 10, 7);
            cairo_line_to(cr, 5, 11);
        }
        cairo_close_path(cr);
        SetColour(cr, kArrowGrey);
        cairo_fill(cr);
    };
}

KORVANE_SKINART({
    {"cal_day_selected.png", 20, 20, CellBack(kSelectedBlue)},
    {"cal_day_hot.png", 20, 20, CellBack(kHotBlue)},
    {"cal_left.png", 24, 24, Chevron(true, kArrowGrey, 1.0, false)},
    {"cal_left_hot.png", 24, 24, Chevron(true, kSelectedBlue, 1.0, true)},
    {"cal_left_disabled.png", 24, 24, Chevron(true, kArrowGrey, 0.3, false)},
    {"cal_right.png", 24, 24, Chevron(false, kArrowGrey, 1.0, false)},
    {"cal_right_hot.png", 24, 24, Chevron(false, kSelectedBlue, 1.0, true)},
    {"cal_right_disabled.png", 24, 24, Chevron(false, kArrowGrey, 0.3, false)},
    {"ScheduleExist.png", 30, 30, ScheduleMark},
    {"list_expand.png", 14, 14, Expander(true)},
    {"list_collapse.png", 14, 14, Expander(false)},
});

}  // namespace
}  // namespace skinart
