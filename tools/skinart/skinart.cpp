// Draws the pictures of the dialog and menu skins with cairo and writes them as PNG files into the skin
// folder given on the command line. Every picture is made here from shapes; none is copied.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb kTitleBlue{0.16, 0.45, 0.78};
constexpr Rgb kPanelWhite{1.0, 1.0, 1.0};
constexpr Rgb kEdgeGrey{0.62, 0.68, 0.75};
constexpr Rgb kButtonFace{0.94, 0.95, 0.97};
constexpr Rgb kButtonHot{0.86, 0.92, 0.99};
constexpr Rgb kButtonPushed{0.74, 0.84, 0.96};
constexpr Rgb kMenuHot{0.80, 0.89, 0.98};
constexpr Rgb kCloseRed{0.86, 0.26, 0.22};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SetColour(cairo_t* cr, const Rgb& c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

bool Write(const std::string& folder, const char* name, int w, int h,
           const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/" + name;
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "skinart: cannot write %s\n", path.c_str());
    }
    return ok;
}

// Dialog background: a white panel with a blue title band and a thin edge, stretched by its corners.
void DialogBackground(cairo_t* cr) {
    const int w = 400, h = 200;
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_save(cr);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    cairo_clip(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, 32);
    cairo_pattern_add_color_stop_rgb(band, 0, kTitleBlue.r + 0.1, kTitleBlue.g + 0.1, kTitleBlue.b + 0.1);
    cairo_pattern_add_color_stop_rgb(band, 1, kTitleBlue.r, kTitleBlue.g, kTitleBlue.b);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 0, w, 32);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_restore(cr);
}

// A push button in one of its states: a rounded face with an edge.
std::function<void(cairo_t*)> Button(const Rgb& face) {
    return [face](cairo_t* cr) {
        RoundedRect(cr, 0.5, 0.5, 71, 25, 3);
        SetColour(cr, face);
        cairo_fill_preserve(cr);
        SetColour(cr, kEdgeGrey);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// The title bar's close button: a cross, on a red square when hot or pushed.
std::function<void(cairo_t*)> CloseButton(double backdrop) {
    return [backdrop](cairo_t* cr) {
        if (backdrop > 0) {
            RoundedRect(cr, 0, 0, 28, 24, 2);
            SetColour(cr, kCloseRed, backdrop);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 9.5, 7.5);
        cairo_line_to(cr, 18.5, 16.5);
        cairo_move_to(cr, 18.5, 7.5);
        cairo_line_to(cr, 9.5, 16.5);
        cairo_stroke(cr);
    };
}

// The notice sign of the message box: a blue disc with a white bar and dot.
void NoticeSign(cairo_t* cr) {
    cairo_arc(cr, 20, 20, 18, 0, 2 * M_PI);
    SetColour(cr, kTitleBlue);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_arc(cr, 20, 11.5, 2.4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_rectangle(cr, 18, 16, 4, 15);
    cairo_fill(cr);
}

// Menu background: white with a grey edge, stretched by its corners.
void MenuBackground(cairo_t* cr) {
    cairo_rectangle(cr, 0.5, 0.5, 39, 39);
    SetColour(cr, kPanelWhite);
    cairo_fill_preserve(cr);
    SetColour(cr, kEdgeGrey);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void MenuItemHot(cairo_t* cr) {
    RoundedRect(cr, 0, 0, 40, 24, 2);
    SetColour(cr, kMenuHot);
    cairo_fill(cr);
}

// The tick a checked menu item shows before its label.
void MenuCheck(cairo_t* cr) {
    SetColour(cr, kTitleBlue);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 3, 8);
    cairo_line_to(cr, 6.5, 11.5);
    cairo_line_to(cr, 13, 4);
    cairo_stroke(cr);
}

void MenuSeparator(cairo_t* cr) {
    SetColour(cr, kEdgeGrey);
    cairo_rectangle(cr, 0, 1, 40, 1);
    cairo_fill(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinart <skin folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    ok &= Write(folder, "dlgbk0.png", 400, 200, DialogBackground);
    ok &= Write(folder, "msgbox_sign.png", 40, 40, NoticeSign);
    ok &= Write(folder, "btn_normal.png", 72, 26, Button(kButtonFace));
    ok &= Write(folder, "btn_hot.png", 72, 26, Button(kButtonHot));
    ok &= Write(folder, "btn_pushed.png", 72, 26, Button(kButtonPushed));
    ok &= Write(folder, "close_normal.png", 28, 24, CloseButton(0));
    ok &= Write(folder, "close_hot.png", 28, 24, CloseButton(0.85));
    ok &= Write(folder, "close_pushed.png", 28, 24, CloseButton(1.0));
    ok &= Write(folder, "menu_bk.png", 40, 40, MenuBackground);
    ok &= Write(folder, "menu_hot.png", 40, 24, MenuItemHot);
    ok &= Write(folder, "menu_check.png", 16, 16, MenuCheck);
    ok &= Write(folder, "menu_separator.png", 40, 3, MenuSeparator);
    return ok ? 0 : 1;
}
