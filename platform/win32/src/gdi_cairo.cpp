// cairo drawing on the pixels behind device contexts and bitmaps, for text, shapes and the image layer.
#include "gdi_internal.h"

#include <cairo.h>

namespace win32 {
namespace gdi {
namespace {

using namespace detail;

// Adds the region's spans as rectangles, joining runs of rows with the same spans into one rectangle so
// that a rectangular clip stays one rectangle.
void AddRegionPath(cairo_t* cr, const Region& region) {
    if (region.IsRect()) {
        const RECT box = region.Box();
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        return;
    }
    const Region::Rows& rows = region.ShapeRows();
    auto it = rows.begin();
    while (it != rows.end()) {
        auto next = std::next(it);
        int top = it->first, bottom = it->first + 1;
        while (next != rows.end() && next->first == bottom && next->second == it->second) {
            bottom++;
            ++next;
        }
        for (const auto& span : it->second)
            cairo_rectangle(cr, span.first, top, span.second - span.first, bottom - top);
        it = next;
    }
}

bool DrawOn(Bitmap& bmp, const Region* clip, const std::function<void(cairo_t*)>& fn) {
    if (bmp.bits.empty() || bmp.width <= 0 || bmp.height <= 0)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(bmp.bits.data(), CAIRO_FORMAT_ARGB32,
                                                                   bmp.width, bmp.height, bmp.stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    if (bmp.bottomUp) {
        // The first row in memory is the bottom line: drawing through a flip puts each line where the
        // bottom-up reading expects it.
        cairo_matrix_t flip;
        cairo_matrix_init(&flip, 1, 0, 0, -1, 0, bmp.height);
        cairo_set_matrix(cr, &flip);
    }
    if (clip) {
        AddRegionPath(cr, *clip);
        cairo_clip(cr);
    }
    fn(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace

bool WithCairo(HDC hdc, const std::function<void(cairo_t*)>& fn) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    auto target = TargetOf(hdc);
    if (!dc || !target || !fn)
        return false;
    auto clip = dc->clip ? LookupAs<Region>(dc->clip, Kind::Region) : nullptr;
    return DrawOn(*target, clip.get(), fn);
}

bool WithCairoOnBitmap(HBITMAP hbm, const std::function<void(cairo_t*)>& fn) {
    auto bmp = LookupAs<Bitmap>(hbm, Kind::Bitmap);
    if (!bmp || !fn)
        return false;
    return DrawOn(*bmp, nullptr, fn);
}

}  // namespace gdi
}  // namespace win32
