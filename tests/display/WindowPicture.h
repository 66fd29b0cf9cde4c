// Pictures of the real program's windows in the display tests: how many colours a window's picture
// has (a painted dialog has text, frames and buttons), and a photograph of the screen into
// $KORVANE_SCREENSHOTS when it is set.
#pragma once

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/chat_e2e/ChatMember.h"

namespace windowpicture {

// Distinct colours of the window's picture: a painted dialog has text, frames and buttons.
inline size_t Colours(chate2e::Member& member, const std::string& window, const std::string& path) {
    if (!chate2e::IsOk(member.program->Ask("png\t" + window + "\t" + path)))
        return 0;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (picture == nullptr)
        return 0;
    std::set<uint32_t> colours;
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_get_pixels(picture);
    for (int y = 0; y < gdk_pixbuf_get_height(picture); y += 2)
        for (int x = 0; x < gdk_pixbuf_get_width(picture); x += 2) {
            const guchar* p = pixels + y * stride + x * channels;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    g_object_unref(picture);
    return colours.size();
}

// How many pixels of the PNG are within the tolerance of the colour (0xRRGGBB) in each channel; -1 when
// the file is unreadable.
inline int PixelsNear(const std::string& path, uint32_t colour, int tolerance) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return -1;
    }
    const int w = cairo_image_surface_get_width(png);
    const int h = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    int count = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            count += near((p >> 16) & 0xFF, (colour >> 16) & 0xFF) &&
                     near((p >> 8) & 0xFF, (colour >> 8) & 0xFF) && near(p & 0xFF, colour & 0xFF);
        }
    }
    cairo_surface_destroy(png);
    return count;
}

// Where a test keeps a window's picture: $KORVANE_SCREENSHOTS when set, else /tmp, one name a process.
inline std::string PicturePath(const std::string& name) {
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    return (folder != nullptr && *folder ? std::string(folder) : std::string("/tmp")) + "/" + name + "_" +
           std::to_string(getpid()) + ".png";
}

inline void Photograph(const std::string& name) {
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0')
        return;
    const std::string command =
        programtest::ProgramFolder() + "korvane-screenshot '" + folder + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << "no screenshot: " << command;
}

}  // namespace windowpicture
