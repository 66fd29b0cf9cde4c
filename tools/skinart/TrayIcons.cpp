// The notification-area icons (program resources 102 to 108), written to the program folder's "res":
// the program's mark (a speech bubble over a box, for talk and trade) with a presence dot, and the
// two blink icons for waiting messages.
#include "SkinArt.h"

namespace skinart {
namespace {

constexpr int kSize = 32;
constexpr Rgb kOnlineGreen{0.20, 0.70, 0.30};
constexpr Rgb kBusyRed{0.86, 0.26, 0.22};
constexpr Rgb kAwayAmber{0.96, 0.66, 0.12};
constexpr Rgb kOfflineGrey{0.55, 0.58, 0.62};
constexpr Rgb kMessageOrange{0.95, 0.50, 0.10};

void Bubble(cairo_t* cr, double x, double y, double w, double h, const Rgb& fill) {
    RoundedRect(cr, x, y, w, h, h / 3);
    cairo_move_to(cr, x + w * 0.25, y + h - 0.5);
    cairo_line_to(cr, x + w * 0.18, y + h + 5);
    cairo_line_to(cr, x + w * 0.45, y + h - 0.5);
    cairo_close_path(cr);
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// The program's mark; grey when the user is off line.
void Mark(cairo_t* cr, bool grey) {
    const Rgb box = grey ? kOfflineGrey : kTitleBlue;
    RoundedRect(cr, 2, 2, 28, 28, 6);
    SetColour(cr, box);
    cairo_fill(cr);
    Bubble(cr, 6, 6, 20, 13, kPanelWhite);
    SetColour(cr, box);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, 11 + i * 5, 12.5, 1.6, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void Dot(cairo_t* cr, const Rgb& colour) {
    cairo_arc(cr, 24, 24, 6.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, 24, 24, 5, 0, 2 * M_PI);
    SetColour(cr, colour);
    cairo_fill(cr);
}

void Online(cairo_t* cr) {
    Mark(cr, false);
    Dot(cr, kOnlineGreen);
}

void Busy(cairo_t* cr) {
    Mark(cr, false);
    Dot(cr, kBusyRed);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 21, 23, 6, 2);
    cairo_fill(cr);
}

void Away(cairo_t* cr) {
    Mark(cr, false);
    Dot(cr, kAwayAmber);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, 24, 20.5);
    cairo_line_to(cr, 24, 24);
    cairo_line_to(cr, 26.5, 25.5);
    cairo_stroke(cr);
}

void Offline(cairo_t* cr) {
    Mark(cr, true);
}

// Discussion-group and community messages: two bubbles.
void GroupMessage(cairo_t* cr) {
    Bubble(cr, 9, 3, 20, 13, kTitleBlue);
    Bubble(cr, 3, 11, 20, 13, kMessageOrange);
}

// One-to-one messages, visitors and file signals: one bubble with a mark of something new.
void PersonalMessage(cairo_t* cr) {
    Bubble(cr, 3, 6, 26, 17, kMessageOrange);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 15, 9, 2.4, 7);
    cairo_rectangle(cr, 15, 17.5, 2.4, 2.4);
    cairo_fill(cr);
}

void Plain(cairo_t* cr) {
    Mark(cr, false);
}

KORVANE_SKINART({
    {"../res/icon102.png", kSize, kSize, Online},
    {"../res/icon103.png", kSize, kSize, Busy},
    {"../res/icon104.png", kSize, kSize, Away},
    {"../res/icon105.png", kSize, kSize, Offline},
    {"../res/icon106.png", kSize, kSize, GroupMessage},
    {"../res/icon107.png", kSize, kSize, PersonalMessage},
    {"../res/icon108.png", kSize, kSize, Plain},
});

}  // namespace
}  // namespace skinart
