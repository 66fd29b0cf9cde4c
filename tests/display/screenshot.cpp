/*
 * Saves a rectangle of the X screen as a PNG in the folder KORVANE_SCREENSHOTS names; without that
 * variable, or for an empty rectangle, it does nothing.
 */
#include "display_fixture.h"

#include <cairo.h>

void DisplayTest::SaveScreenshot(const RECT& r, const std::string& name) {
    const char* folder = std::getenv("KORVANE_SCREENSHOTS");
    if (!folder || !*folder || r.right <= r.left || r.bottom <= r.top)
        return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The rectangle must lie wholly on the screen, or the server answers BadMatch.
    XImage* image =
        XGetImage(x, DefaultRootWindow(x), r.left, r.top, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!image)
        return;
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < h; ++y) {
        // RGB24 ignores each pixel's top byte, so XGetPixel's value needs no masking.
        for (int xx = 0; xx < w; ++xx)
            reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[xx] =
                uint32_t(XGetPixel(image, xx, y));
    }
    // Cairo must be told of pixels written behind its back.
    cairo_surface_mark_dirty(png);
    cairo_surface_write_to_png(png, (std::string(folder) + "/" + name + ".png").c_str());
    cairo_surface_destroy(png);
    XDestroyImage(image);
}
