// Pictures of the real program's windows in the display tests: how many colours a window's picture
// has (a painted dialog has text, frames and buttons), and a photograph of the screen into
// $KORVANE_SCREENSHOTS when it is set.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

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
