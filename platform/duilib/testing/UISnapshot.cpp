// Painting windows on demand and writing their surfaces as PNG.
#include <duilib/UISnapshot.h>
#include "win32/utf8.h"
#include <duilib/UITesting.h>

#include <cairo.h>

#include <string>

namespace DuiLib {
namespace testing {
namespace {

// The name WritePng hands to cairo is a narrow string, so the wide path is turned into UTF-8
// first.
std::string Utf8(const std::wstring& text) {
    return win32::WideToUtf8Text(text);
}

}  // namespace

bool PaintNow(HWND hWnd) {
    CPaintManagerUI* manager = ManagerOf(hWnd);
    if (!manager)
        return false;
    ::InvalidateRect(hWnd, nullptr, FALSE);
    // Paint runs here directly, with the whole client area marked dirty just before, so a caller
    // need not wait for a paint message to come through the queue.
    manager->Paint();
    win32::gdi::PixelView view;
    return win32::gdi::GetWindowSurface(hWnd, &view);
}

// 0 also comes back when the window has no surface, and a fully transparent pixel reads the same,
// so 0 alone does not tell these cases apart.
uint32_t PixelAt(HWND hWnd, int x, int y) {
    win32::gdi::PixelView view;
    if (!win32::gdi::GetWindowSurface(hWnd, &view))
        return 0;
    const uint32_t* p = view.At(x, y);
    return p ? *p : 0;
}

bool WritePng(const std::vector<uint32_t>& pixels, int width, int height, const std::wstring& path) {
    // Cairo gets a bare pointer and cannot check its length, so a short buffer is refused here.
    // The product is taken in size_t so that large sizes do not overflow int.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height))
        return false;
    // The surface borrows the pixels without copying, so the vector must outlive it; writing the
    // PNG only reads them, which is why the const_cast does no harm.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data())), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    const bool ok = cairo_surface_write_to_png(surface, Utf8(path).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

std::vector<uint32_t> WindowPicture(HWND hWnd, int* width, int* height) {
    std::vector<uint32_t> pixels;
    *width = *height = 0;
    if (!PaintNow(hWnd))
        return pixels;
    win32::gdi::PixelView view;
    if (!win32::gdi::GetWindowSurface(hWnd, &view) || view.width <= 0 || view.height <= 0)
        return pixels;
    *width = view.width;
    *height = view.height;
    pixels.resize(size_t(view.width) * size_t(view.height));
    // GetWindowRgn copies into a region that must already exist, hence the empty one. RGN_ERROR
    // means the window has no region, and then every pixel counts as inside.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const bool shaped = ::GetWindowRgn(hWnd, region) != RGN_ERROR;
    for (int y = 0; y < view.height; y++) {
        for (int x = 0; x < view.width; x++) {
            const bool inside = !shaped || ::PtInRegion(region, x, y);
            pixels[size_t(y) * size_t(view.width) + size_t(x)] = inside ? *view.At(x, y) : 0;
        }
    }
    ::DeleteObject(region);
    return pixels;
}

bool SaveWindowPng(HWND hWnd, const std::wstring& path) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = WindowPicture(hWnd, &w, &h);
    return !pixels.empty() && WritePng(pixels, w, h, path);
}

}  // namespace testing
}  // namespace DuiLib
