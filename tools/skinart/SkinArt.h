// Shared drawing helpers of the skin pictures and the registry every picture family adds itself to.
// Each family lives in its own source file and registers its pictures with a static KORVANE_SKINART
// block, so a new window's pictures are a new file, not an edit of a shared list.
#pragma once

#include <cairo.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace skinart {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kTitleBlue{0.16, 0.45, 0.78};
constexpr Rgb kPanelWhite{1.0, 1.0, 1.0};
constexpr Rgb kEdgeGrey{0.62, 0.68, 0.75};
constexpr Rgb kMenuHot{0.80, 0.89, 0.98};
constexpr Rgb kCloseRed{0.86, 0.26, 0.22};

using Draw = std::function<void(cairo_t*)>;

struct Picture {
    std::string name;  // file name in the skin folder
    int width;
    int height;
    Draw draw;
};

// Every picture registered so far, in registration order.
std::vector<Picture>& Pictures();

struct Registrar {
    explicit Registrar(std::vector<Picture> pictures);
};

// An animated picture, written as a looping GIF: one drawing per frame, each shown for its delay.
struct Animation {
    std::string name;  // file name in the skin folder ("../face/x.gif" for the folder beside it)
    int width;
    int height;
    std::vector<Draw> frames;
    std::vector<int> delaysCs;  // hundredths of a second, one per frame
};

std::vector<Animation>& Animations();

struct AnimationRegistrar {
    explicit AnimationRegistrar(std::vector<Animation> animations);
};

// Writes the animation to path as GIF; false when it cannot.
bool WriteGif(const std::string& path, const Animation& animation);

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

inline void SetColour(cairo_t* cr, const Rgb& c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// A window background: a rounded body of `body` with a title band of the title blue, `lighten` lighter at
// its top, fading to the plain blue at `bandHeight`, and one thin edge all round drawn last.
inline void TitledWindow(cairo_t* cr, int w, int h, const Rgb& body, const Rgb& titleBlue, double bandHeight,
                         double lighten) {
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    SetColour(cr, body);
    cairo_fill(cr);
    cairo_save(cr);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    cairo_clip(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, bandHeight);
    cairo_pattern_add_color_stop_rgb(band, 0, titleBlue.r + lighten, titleBlue.g + lighten, titleBlue.b + lighten);
    cairo_pattern_add_color_stop_rgb(band, 1, titleBlue.r, titleBlue.g, titleBlue.b);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 0, w, bandHeight);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    cairo_set_source_rgb(cr, 0.36, 0.47, 0.60);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace skinart

#define KORVANE_SKINART_CAT2(a, b) a##b
#define KORVANE_SKINART_CAT(a, b) KORVANE_SKINART_CAT2(a, b)
// KORVANE_SKINART({{"a.png", 10, 10, DrawA}, ...}); at namespace scope in a family's file.
#define KORVANE_SKINART(...) \
    static const ::skinart::Registrar KORVANE_SKINART_CAT(skinart_registrar_, __LINE__)(__VA_ARGS__)
#define KORVANE_SKINART_ANIMATIONS(...) \
    static const ::skinart::AnimationRegistrar KORVANE_SKINART_CAT(skinart_animations_, __LINE__)(__VA_ARGS__)
