// Pictures of the image object in chat boxes: the "receiving" placeholder of a remote picture, the
// voice-message icon at rest and playing, and the picture shown when a download failed. The last three
// live in the face folder beside the skin folder.
#include "SkinArt.h"

namespace skinart {
namespace {

constexpr int kSpinnerSize = 32;
constexpr int kSpinnerDots = 8;
constexpr int kVoiceSize = 24;
constexpr int kFailedSize = 48;

// Eight dots round a circle; the head of the turning tail is darkest.
void SpinnerFrame(cairo_t* cr, int head) {
    const double centre = kSpinnerSize / 2.0;
    for (int i = 0; i < kSpinnerDots; ++i) {
        const int behind = (head - i + kSpinnerDots) % kSpinnerDots;
        const double angle = 2 * M_PI * i / kSpinnerDots - M_PI / 2;
        // GIF has no partial transparency: the tail fades towards a pale blue instead.
        const double fade = behind / double(kSpinnerDots - 1) * 0.75;
        const Rgb colour{kTitleBlue.r + (1 - kTitleBlue.r) * fade, kTitleBlue.g + (1 - kTitleBlue.g) * fade,
                         kTitleBlue.b + (1 - kTitleBlue.b) * fade};
        cairo_arc(cr, centre + 11 * std::cos(angle), centre + 11 * std::sin(angle), 3.2 - behind * 0.15, 0,
                  2 * M_PI);
        SetColour(cr, colour);
        cairo_fill(cr);
    }
}

std::vector<Draw> SpinnerFrames() {
    std::vector<Draw> frames;
    for (int head = 0; head < kSpinnerDots; ++head)
        frames.push_back([head](cairo_t* cr) { SpinnerFrame(cr, head); });
    return frames;
}

// A small loudspeaker with `waves` sound arcs in front of it.
void Speaker(cairo_t* cr, int waves) {
    constexpr Rgb kVoiceGreen{0.18, 0.55, 0.34};
    SetColour(cr, kVoiceGreen);
    cairo_move_to(cr, 3, 9);
    cairo_line_to(cr, 7, 9);
    cairo_line_to(cr, 12, 4.5);
    cairo_line_to(cr, 12, 19.5);
    cairo_line_to(cr, 7, 15);
    cairo_line_to(cr, 3, 15);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < waves; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 12, 12, 3.5 + i * 3.5, -M_PI / 4, M_PI / 4);
        cairo_stroke(cr);
    }
}

void VoiceNode(cairo_t* cr) {
    Speaker(cr, 3);
}

std::vector<Draw> VoicePlayFrames() {
    std::vector<Draw> frames;
    for (int waves = 1; waves <= 3; ++waves)
        frames.push_back([waves](cairo_t* cr) { Speaker(cr, waves); });
    return frames;
}

// A grey picture frame with a mountain, crossed out in red.
void FailedPicture(cairo_t* cr) {
    RoundedRect(cr, 4.5, 8.5, 39, 31, 3);
    SetColour(cr, {0.95, 0.95, 0.95});
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, 36);
    cairo_line_to(cr, 18, 22);
    cairo_line_to(cr, 25, 30);
    cairo_line_to(cr, 30, 25);
    cairo_line_to(cr, 40, 36);
    cairo_close_path(cr);
    SetColour(cr, kEdgeGrey);
    cairo_fill(cr);
    cairo_arc(cr, 33, 16, 3, 0, 2 * M_PI);
    cairo_fill(cr);
    SetColour(cr, kCloseRed);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 15, 15);
    cairo_line_to(cr, 33, 33);
    cairo_move_to(cr, 33, 15);
    cairo_line_to(cr, 15, 33);
    cairo_stroke(cr);
}

KORVANE_SKINART({
    {"../face/voice_node.png", kVoiceSize, kVoiceSize, VoiceNode},
    {"../face/1000.png", kFailedSize, kFailedSize, FailedPicture},
});

KORVANE_SKINART_ANIMATIONS({
    {"recvingimg.gif", kSpinnerSize, kSpinnerSize, SpinnerFrames(), std::vector<int>(kSpinnerDots, 10)},
    {"../face/voice_play.gif", kVoiceSize, kVoiceSize, VoicePlayFrames(), {30, 30, 40}},
});

}  // namespace
}  // namespace skinart
