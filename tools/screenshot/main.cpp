// korvane-screenshot OUT.png [X Y W H]
//
// Writes what the X server at $DISPLAY shows (the whole screen, or the given rectangle) as PNG, so a
// person can look at the running program under a virtual X server without a desktop.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: korvane-screenshot OUT.png [X Y W H]\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "korvane-screenshot: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    int left = 0, top = 0, width = attributes.width, height = attributes.height;
    if (argc == 6) {
        left = std::atoi(argv[2]);
        top = std::atoi(argv[3]);
        width = std::atoi(argv[4]);
        height = std::atoi(argv[5]);
    }
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > attributes.width ||
        top + height > attributes.height) {
        std::fprintf(stderr, "korvane-screenshot: the rectangle is not on the screen\n");
        XCloseDisplay(x);
        return 2;
    }
    XImage* image = XGetImage(x, root, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(x);
        return 1;
    }
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int column = 0; column < width; ++column)
            row[column] = uint32_t(XGetPixel(image, column, y));
    }
    cairo_surface_mark_dirty(png);
    const bool written = cairo_surface_write_to_png(png, argv[1]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(png);
    XDestroyImage(image);
    XCloseDisplay(x);
    return written ? 0 : 1;
}
