// The pictures of the trade: the main panel's inquiry-record button (plain and with its unread dot),
// the buy-IC button, and the marks of received inquiries (unread, terminal, web-site sources).
#include "SkinArt.h"

namespace skinart {
namespace {

void Magnifier(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.32, 0.40, 0.50);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, 8.5, 8.5, 5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 12.3, 12.3);
    cairo_line_to(cr, 17, 17);
    cairo_stroke(cr);
}

Draw RecordGlyph(bool unread) {
    return [unread](cairo_t* cr) {
        Magnifier(cr);
        if (unread) {
            cairo_arc(cr, 16, 4, 3.5, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.94, 0.17, 0.13);
            cairo_fill(cr);
        }
    };
}

void UnreadDot(cairo_t* cr) {
    cairo_arc(cr, 5, 5, 4, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.94, 0.17, 0.13);
    cairo_fill(cr);
}

Draw Badge(double r, double g, double b) {
    return [r, g, b](cairo_t* cr) {
        RoundedRect(cr, 1, 1, 14, 14, 3);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
    };
}

// The pictures of the reminder's text page: an approval sheet, a buyer's speech bubble.
void ApprovalPicture(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 36, 36, 6);
    SetColour(cr, kTitleBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 11, 8, 18, 24);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, 21);
    cairo_line_to(cr, 18, 25);
    cairo_line_to(cr, 26, 15);
    cairo_stroke(cr);
}

void ReplyPicture(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 36, 36, 6);
    cairo_set_source_rgb(cr, 0.30, 0.41, 0.02);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    RoundedRect(cr, 8, 9, 24, 16, 4);
    cairo_fill(cr);
    cairo_move_to(cr, 13, 25);
    cairo_line_to(cr, 13, 31);
    cairo_line_to(cr, 19, 25);
    cairo_fill(cr);
}

}  // namespace

KORVANE_SKINART({
    {"approve.png", 40, 40, ApprovalPicture},
    {"buy_reply.png", 40, 40, ReplyPicture},
    {"xunbaorec.png", 20, 20, RecordGlyph(false)},
    {"xunbaorec_red.png", 20, 20, RecordGlyph(true)},
    {"trade_unread.png", 10, 10, UnreadDot},
    {"terminal.png", 16, 16, Badge(0.20, 0.55, 0.85)},
    {"official.png", 16, 16, Badge(0.85, 0.45, 0.10)},
    {"mall.png", 16, 16, Badge(0.35, 0.65, 0.25)},
    {"store.png", 16, 16, Badge(0.60, 0.35, 0.75)},
});

}  // namespace skinart
