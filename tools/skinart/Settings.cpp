// Pictures of the own-picture window: the frames a picture choice shows over its picture when the
// pointer rests on it, when it is pressed and when it is the chosen one.
#include "SkinArt.h"

namespace skinart {
namespace {

Draw ChoiceFrame(const Rgb& colour, double width, double alpha) {
    return [colour, width, alpha](cairo_t* cr) {
        RoundedRect(cr, width / 2, width / 2, 50 - width, 50 - width, 3);
        SetColour(cr, colour, alpha);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
}

constexpr Rgb kChoiceBlue{0.12, 0.47, 0.86};

}  // namespace

KORVANE_SKINART({
    {"small_head_hot.png", 50, 50, ChoiceFrame(kChoiceBlue, 2, 0.55)},
    {"small_head_push.png", 50, 50, ChoiceFrame(kChoiceBlue, 2, 0.85)},
    {"small_head_select.png", 50, 50, ChoiceFrame(kChoiceBlue, 3, 1.0)},
});

}  // namespace skinart
