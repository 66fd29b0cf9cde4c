// GDI shapes with the selected pen and brush, stretched and alpha-blended blits, gradient fills.
#include "gdi_internal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace win32 {
namespace gdi {
namespace detail {
namespace {

// A DC starts with a null pen handle, which stands for the stock black pen. The result is still
// null when the handle no longer finds a Pen in the table, so callers have to test it.
std::shared_ptr<Pen> PenOf(const DC& dc) {
    return LookupAs<Pen>(dc.selectedPen ? dc.selectedPen : StockPen(BLACK_PEN), Kind::Pen);
}

// The pen that outlines shapes: null when the pen draws nothing.
std::shared_ptr<Pen> OutlinePen(const DC& dc) {
    // A failed pen lookup is folded into the PS_NULL case, so shapes treat both as having no
    // outline.
    auto pen = PenOf(dc);
    return pen && pen->style != PS_NULL ? pen : nullptr;
}

// A null brush handle stands for the stock white brush. False means there is nothing to fill with,
// and callers then skip the interior but still draw the outline.
bool FillColorOf(const DC& dc, COLORREF* color) {
    return BrushColor(dc.selectedBrush ? dc.selectedBrush : StockBrush(WHITE_BRUSH), color);
}

// Cairo takes channels from 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2. The source is opaque,
// so painted pixels get full alpha, whereas ToPixel leaves the alpha byte zero.
void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Fills the shape's interior with the brush and outlines it with the pen, unsmoothed, as GDI does. The
// path is made for the pen's centre line, inset half a pen width from the bounding box; the interior is
// the same path.
BOOL DrawClosedShape(HDC hdc, int left, int top, int right, int bottom,
                     const std::function<void(cairo_t*, double inset, double w, double h)>& path) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc)
        return FALSE;
    // Corners may arrive in either order. Sorting them first keeps the shrinking, the emptiness
    // test and the sizes below from seeing a negative extent.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    auto pen = OutlinePen(*dc);
    COLORREF fill = 0;
    bool filled = FillColorOf(*dc, &fill);
    // Without a pen the shape is one pixel smaller in each direction.
    if (!pen) {
        right--;
        bottom--;
    }
    // An empty box counts as success with nothing drawn. The test comes after the shrinking, so a
    // box one pixel wide without a pen ends here too.
    if (right <= left || bottom <= top)
        return TRUE;
    double width = pen ? pen->width : 0;
    WithCairo(hdc, [&](cairo_t* cr) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        // Moves the origin to the box's corner, so the path callbacks work from (0, 0) and need
        // only the inset and the size.
        cairo_translate(cr, left, top);
        // A stroke spreads half its width to each side of the path. With a pen 4 wide the path
        // runs 2 inside the box, and the stroke's outer edge then meets the box exactly.
        double inset = pen ? width / 2.0 : 0.0;
        if (filled) {
            path(cr, inset, right - left, bottom - top);
            SetColor(cr, fill);
            cairo_fill(cr);
        }
        if (pen) {
            // cairo_fill consumes the current path, so the callback builds it again for the
            // stroke. It must therefore give the same path on both calls.
            path(cr, inset, right - left, bottom - top);
            SetColor(cr, pen->color);
            cairo_set_line_width(cr, width);
            // Dash lengths are in user units, which are pixels here because the path callbacks
            // undo their own scaling before returning.
            if (pen->style == PS_DASH) {
                const double dash[] = {6, 3};
                cairo_set_dash(cr, dash, 2, 0);
            } else if (pen->style == PS_DOT) {
                const double dot[] = {1, 1};
                cairo_set_dash(cr, dot, 2, 0);
            }
            cairo_stroke(cr);
        }
    });
    return TRUE;
}

// Adds an ellipse by scaling a unit circle. A radius that the pen's inset has used up adds no
// path: a box 4 wide with a pen 6 wide gives 2 - 3 = -1. Returning early also keeps a zero scale,
// which would put the context into an error state, away from cairo.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring drops the scale but keeps the path already added. If the scale stayed in force,
    // the later stroke would have its line width and dashes stretched by the radii.
    cairo_restore(cr);
}

}  // namespace
}  // namespace detail
}  // namespace gdi
}  // namespace win32

using namespace win32::gdi;
using namespace win32::gdi::detail;

// Fills the interior first and then lays the outline over the edge. Right and bottom are
// exclusive, so the last column drawn is right - 1. A hollow brush skips only the interior.
WIN32_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    auto target = TargetOf(hdc);
    if (!dc || !target)
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // Straight edges are exact pixel spans, so they are filled directly rather than through a path.
    PixelView v = target->View();
    auto clip = ClipOf(hdc);
    auto pen = OutlinePen(*dc);
    COLORREF fill = 0;
    // Without a pen the filled area loses its last row and column, matching DrawClosedShape: a box
    // from 0 to 10 fills pixels 0 to 8.
    if (!pen) {
        if (FillColorOf(*dc, &fill))
            FillPixels(v, RECT{left, top, right - 1, bottom - 1}, ToPixel(fill), clip.get());
        return TRUE;
    }
    // The outline lies wholly inside the box, so the interior is inset by the full pen width: a
    // box from 0 to 10 with a pen 2 wide fills 2 to 8.
    int w = pen->width;
    if (FillColorOf(*dc, &fill))
        FillPixels(v, RECT{left + w, top + w, right - w, bottom - w}, ToPixel(fill), clip.get());
    if (pen->style != PS_SOLID) {
        // Dashed and dotted outlines follow the pen's pattern, as its lines do.
        POINT saved = dc->current;
        // The outline is traced with the DC's own line calls, which work from its current
        // position; that position is put back afterwards because Rectangle must not move it.
        MoveToEx(hdc, left, top, nullptr);
        LineTo(hdc, right - 1, top);
        LineTo(hdc, right - 1, bottom - 1);
        LineTo(hdc, left, bottom - 1);
        LineTo(hdc, left, top);
        dc->current = saved;
        return TRUE;
    }
    uint32_t p = ToPixel(pen->color);
    // The solid outline is four bands, one for each side, which overlap at the corners in the same
    // colour. The min and max keep a thick pen inside the box: with left 0, right 5 and width 8,
    // the left band stops at 5 instead of 8.
    FillPixels(v, RECT{left, top, right, std::min(bottom, top + w)}, p, clip.get());
    FillPixels(v, RECT{left, std::max(top, bottom - w), right, bottom}, p, clip.get());
    FillPixels(v, RECT{left, top, std::min(right, left + w), bottom}, p, clip.get());
    FillPixels(v, RECT{std::max(left, right - w), top, right, bottom}, p, clip.get());
    return TRUE;
}

WIN32_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawClosedShape(hdc, left, top, right, bottom, [](cairo_t* cr, double inset, double w, double h) {
        EllipsePath(cr, w / 2.0, h / 2.0, w / 2.0 - inset, h / 2.0 - inset);
    });
}

// width and height are the full axes of the corner ellipse, so each is halved to a radius and its
// sign ignored. The path has to be built on the inset box, because that is where the pen's centre
// runs.
WIN32_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    return DrawClosedShape(hdc, left, top, right, bottom,
                           [&](cairo_t* cr, double inset, double boxW, double boxH) {
                               double w = boxW - 2 * inset, h = boxH - 2 * inset;
                               if (w <= 0 || h <= 0)
                                   return;
                               // A radius cannot pass half the inset side, or opposite corners
                               // would overlap. With a box 100 wide and a pen 2 wide, w is 98: a
                               // width of 20 gives a radius of 10, and a width of 300 is held at
                               // 49.
                               double rx = std::min(std::abs(width) / 2.0, w / 2.0),
                                      ry = std::min(std::abs(height) / 2.0, h / 2.0);
                               double x = inset, y = inset;
                               // Square corners need no arcs, and a zero radius must not reach
                               // cairo_scale.
                               if (rx <= 0 || ry <= 0) {
                                   cairo_rectangle(cr, x, y, w, h);
                                   return;
                               }
                               // Starts without a current point, so the first arc is not joined by
                               // a line to anything earlier.
                               cairo_new_sub_path(cr);
                               // Adds a quarter ellipse around (cx, cy), clockwise on screen
                               // because y grows downwards. cairo_arc first draws a line from the
                               // current point to the arc's start, and those lines form the
                               // straight sides.
                               auto corner = [&](double cx, double cy, double from) {
                                   cairo_save(cr);
                                   cairo_translate(cr, cx, cy);
                                   cairo_scale(cr, rx, ry);
                                   cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
                                   cairo_restore(cr);
                               };
                               // The corners must follow one another clockwise from the top right,
                               // since each joining line becomes a side. Closing the path supplies
                               // the last one, the top edge.
                               corner(x + w - rx, y + ry, -M_PI / 2);
                               corner(x + w - rx, y + h - ry, 0);
                               corner(x + rx, y + h - ry, M_PI / 2);
                               corner(x + rx, y + ry, M_PI);
                               cairo_close_path(cr);
                           });
}

WIN32_API BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc || !apt || cpt < 2)
        return FALSE;
    // Polyline neither uses nor moves the current position.
    POINT saved = dc->current;
    // The points are walked with MoveToEx and LineTo, so the polyline takes its pen and clip
    // handling from LineTo.
    MoveToEx(hdc, apt[0].x, apt[0].y, nullptr);
    for (int i = 1; i < cpt; i++)
        LineTo(hdc, apt[i].x, apt[i].y);
    dc->current = saved;
    return TRUE;
}

// Fills the interior through cairo and then draws the outline over it with the DC's lines, so the
// pen covers the edge of the fill. The current position is saved and put back, as in Polyline.
WIN32_API BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
    auto dc = LookupAs<DC>(hdc, Kind::DC);
    if (!dc || !apt || cpt < 2)
        return FALSE;
    COLORREF fill = 0;
    if (FillColorOf(*dc, &fill)) {
        WithCairo(hdc, [&](cairo_t* cr) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            // With the even-odd rule, areas enclosed twice by a self-crossing outline stay
            // unfilled, such as the centre of a five-pointed star.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            // Integer coordinates name pixels, while cairo's whole numbers lie on the edges
            // between them; adding 0.5 places each vertex at its pixel's centre.
            cairo_move_to(cr, apt[0].x + 0.5, apt[0].y + 0.5);
            for (int i = 1; i < cpt; i++)
                cairo_line_to(cr, apt[i].x + 0.5, apt[i].y + 0.5);
            cairo_close_path(cr);
            SetColor(cr, fill);
            cairo_fill(cr);
        });
    }
    POINT saved = dc->current;
    MoveToEx(hdc, apt[0].x, apt[0].y, nullptr);
    // Running to cpt inclusive and wrapping the index closes the figure: three points draw to 1, 2
    // and then 0.
    for (int i = 1; i <= cpt; i++)
        LineTo(hdc, apt[i % cpt].x, apt[i % cpt].y);
    dc->current = saved;
    return TRUE;
}

// Returns the previous mode, or 0 for a mode out of range or a handle that is not a DC. Refusing
// out-of-range modes keeps 0 from being stored here and mistaken for a failure later.
WIN32_API int SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return SwapDCState(hdc, &DC::stretchMode, mode, 0);
}

WIN32_API int GetStretchBltMode(HDC hdc) {
    return DCState(hdc, &DC::stretchMode, 0);
}

namespace {

// A source rectangle read out before anything is written (source and destination may be one surface),
// and sampled for each destination pixel.
struct Sampler {
    // Row-major copy of the source rectangle, w pixels to a row, in source order: mirroring is
    // applied when sampling, not when reading.
    std::vector<uint32_t> pixels;
    // Marks which entries came from a real source pixel. Entries off the surface stay false, and
    // the samplers report them so that the destination is left alone instead of turning black.
    std::vector<bool> present;
    int x = 0, y = 0, w = 0, h = 0;
    // May be set before Read for a mirrored destination. Read toggles them for a negative source
    // extent, so mirroring on both sides cancels out.
    bool flipX = false, flipY = false;

    // Copies the rectangle, turning a negative extent into a positive one that starts further left
    // or up: sx 10 with sw -4 becomes 6 to 10, mirrored. Returns false for an empty rectangle or
    // one above the size limit, and nothing may be sampled then.
    bool Read(const PixelView& s, int sx, int sy, int sw, int sh) {
        if (sw < 0) {
            sx += sw;
            sw = -sw;
            flipX = !flipX;
        }
        if (sh < 0) {
            sy += sh;
            sh = -sh;
            flipY = !flipY;
        }
        // The product is taken in 64 bits because two large ints would overflow. The limit of 2^26
        // pixels bounds the buffer at 256 MB.
        if (sw == 0 || sh == 0 || int64_t(sw) * sh > (int64_t(1) << 26))
            return false;
        x = sx;
        y = sy;
        w = sw;
        h = sh;
        pixels.assign(size_t(sw) * size_t(sh), 0);
        present.assign(pixels.size(), false);
        for (int j = 0; j < sh; j++) {
            for (int i = 0; i < sw; i++) {
                if (uint32_t* p = s.At(sx + i, sy + j)) {
                    pixels[size_t(j) * size_t(sw) + size_t(i)] = *p;
                    present[size_t(j) * size_t(sw) + size_t(i)] = true;
                }
            }
        }
        return true;
    }
    // The source pixel for destination pixel (i, j) of a dw x dh rectangle, nearest-sampled.
    bool Nearest(int i, int j, int dw, int dh, uint32_t* out) const {
        // Maps the centre of the destination pixel into the source. Shrinking 4 to 2 picks columns
        // 1 and 3; growing 2 to 4 gives 0, 0, 1, 1. The result stays below w for any i below dw,
        // so the index needs no clamp.
        int si = int((int64_t(i) * 2 + 1) * w / (int64_t(dw) * 2));
        int sj = int((int64_t(j) * 2 + 1) * h / (int64_t(dh) * 2));
        if (flipX)
            si = w - 1 - si;
        if (flipY)
            sj = h - 1 - sj;
        size_t k = size_t(sj) * size_t(w) + size_t(si);
        if (!present[k])
            return false;
        *out = pixels[k];
        return true;
    }
    // The average of the source pixels that destination pixel (i, j) covers (at least the nearest one).
    bool Average(int i, int j, int dw, int dh, uint32_t* out) const {
        // The covered source range is half-open and at least one pixel wide. Shrinking 4 to 2,
        // pixel 1 covers columns 2 and 3; growing 2 to 4, it would cover 0 to 0, which the max
        // widens to column 0.
        int x0 = int(int64_t(i) * w / dw), x1 = std::max(x0 + 1, int((int64_t(i) + 1) * w / dw));
        int y0 = int(int64_t(j) * h / dh), y1 = std::max(y0 + 1, int((int64_t(j) + 1) * h / dh));
        uint64_t sum[4] = {};
        uint64_t n = 0;
        for (int sj = y0; sj < std::min(y1, h); sj++) {
            for (int si = x0; si < std::min(x1, w); si++) {
                int ri = flipX ? w - 1 - si : si, rj = flipY ? h - 1 - sj : sj;
                size_t k = size_t(rj) * size_t(w) + size_t(ri);
                // Absent pixels are left out of both the sum and the count, so a rectangle hanging
                // over the surface's edge is not darkened there.
                if (!present[k])
                    continue;
                for (int c = 0; c < 4; c++)
                    sum[c] += (pixels[k] >> (8 * c)) & 0xFF;
                n++;
            }
        }
        if (!n)
            return false;
        uint32_t v = 0;
        // Each byte is averaged by itself, and adding n / 2 rounds to nearest: values 1 and 2 give
        // (3 + 1) / 2 = 2.
        for (int c = 0; c < 4; c++)
            v |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
        *out = v;
        return true;
    }
};

// Combines whole 32-bit pixels, so the alpha byte goes through the same operation as the colours.
// Codes other than the three listed copy the source.
uint32_t ApplyRop(uint32_t dst, uint32_t src, DWORD rop) {
    switch (rop) {
        case SRCPAINT:
            return dst | src;
        case SRCAND:
            return dst & src;
        case SRCINVERT:
            return dst ^ src;
        default:
            return src;
    }
}

}  // namespace

WIN32_API BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                          int ySrc, int wSrc, int hSrc, DWORD rop) {
    auto dc = LookupAs<DC>(hdcDest, Kind::DC);
    auto dst = TargetOf(hdcDest);
    auto src = TargetOf(hdcSrc);
    if (!dc || !dst || !src)
        return FALSE;
    Sampler sampler;
    // A negative extent becomes a positive one with mirrored sampling: xDest 10 with wDest -4
    // covers 6 to 10. This must come before Read, which toggles the same flags.
    if (wDest < 0) {
        xDest += wDest;
        wDest = -wDest;
        sampler.flipX = true;
    }
    if (hDest < 0) {
        yDest += hDest;
        hDest = -hDest;
        sampler.flipY = true;
    }
    if (wDest == 0 || hDest == 0)
        return TRUE;
    // Read also fails on an empty source, which counts as success with nothing to draw; only a
    // source over the size limit is an error.
    if (!sampler.Read(src->View(), xSrc, ySrc, wSrc, hSrc))
        return wSrc == 0 || hSrc == 0 ? TRUE : FALSE;
    PixelView d = dst->View();
    auto clip = ClipOf(hdcDest);
    // HALFTONE averages the covered source pixels; the other modes take the nearest one.
    bool smooth = dc->stretchMode == HALFTONE;
    // Only the part of the destination on the surface is walked, however large the rectangle.
    int i0 = std::max(0, -xDest), i1 = std::min(wDest, d.width - xDest);
    int j0 = std::max(0, -yDest), j1 = std::min(hDest, d.height - yDest);
    for (int j = j0; j < j1; j++) {
        for (int i = i0; i < i1; i++) {
            uint32_t* q = d.At(xDest + i, yDest + j);
            if (!q || (clip && !clip->Contains(xDest + i, yDest + j)))
                continue;
            uint32_t s = 0;
            if (smooth ? sampler.Average(i, j, wDest, hDest, &s) : sampler.Nearest(i, j, wDest, hDest, &s))
                *q = ApplyRop(*q, s, rop);
        }
    }
    return TRUE;
}

// Blends a source rectangle over the destination, scaling with the nearest pixel whatever the DC's
// stretch mode. Unlike StretchBlt it refuses negative extents, so there is no mirroring.
WIN32_API BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                          int ySrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
    auto dst = TargetOf(hdcDest);
    auto src = TargetOf(hdcSrc);
    if (!dst || !src || ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0)
        return FALSE;
    PixelView s = src->View();
    // The source rectangle must lie on the source surface, as the platform checks.
    if (xSrc < 0 || ySrc < 0 || xSrc > s.width - wSrc || ySrc > s.height - hSrc)
        return FALSE;
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
        return TRUE;
    Sampler sampler;
    if (!sampler.Read(s, xSrc, ySrc, wSrc, hSrc))
        return FALSE;
    PixelView d = dst->View();
    auto clip = ClipOf(hdcDest);
    uint32_t constant = ftn.SourceConstantAlpha;
    bool perPixel = ftn.AlphaFormat & AC_SRC_ALPHA;
    // i and j count from the rectangle's own corner, so clipping does not change the scale. With
    // xDest -30, wDest 100 and a surface 50 wide, i runs from 30 to 79.
    int i0 = std::max(0, -xDest), i1 = std::min(wDest, d.width - xDest);
    int j0 = std::max(0, -yDest), j1 = std::min(hDest, d.height - yDest);
    for (int j = j0; j < j1; j++) {
        for (int i = i0; i < i1; i++) {
            uint32_t* q = d.At(xDest + i, yDest + j);
            uint32_t p = 0;
            if (!q || (clip && !clip->Contains(xDest + i, yDest + j)) ||
                !sampler.Nearest(i, j, wDest, hDest, &p))
                continue;
            // Without per-pixel alpha the source's top byte carries no meaning, and GDI colours
            // leave it zero, so it is forced opaque and only the constant alpha counts.
            if (!perPixel)
                p |= 0xFF000000u;
            // Source over with a premultiplied source scaled by the constant alpha.
            uint32_t sa = (((p >> 24) & 0xFF) * constant + 127) / 255;
            uint32_t out = 0;
            // Alpha is blended by the same formula as the colours. White at constant 128 over
            // white gives sc 128 plus 127, which is 255; over black it gives 128. The min stops a
            // colour larger than its alpha from spilling into the next byte.
            for (int c = 0; c < 32; c += 8) {
                uint32_t sc = (((p >> c) & 0xFF) * constant + 127) / 255;
                uint32_t dcv = (*q >> c) & 0xFF;
                out |= std::min<uint32_t>(255, sc + (dcv * (255 - sa) + 127) / 255) << c;
            }
            *q = out;
        }
    }
    return TRUE;
}

// Paints each mesh element in turn, so later ones cover earlier ones. Vertex indexes are checked
// as each element is reached, and a bad one returns FALSE with the earlier elements already
// painted.
WIN32_API BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                            ULONG ulMode) {
    auto target = TargetOf(hdc);
    if (!target || !pVertex || !pMesh || ulMode > GRADIENT_FILL_TRIANGLE)
        return FALSE;
    PixelView v = target->View();
    auto clip = ClipOf(hdc);
    auto put = [&](int x, int y, const double c[4]) {
        uint32_t* q = v.At(x, y);
        if (!q || (clip && !clip->Contains(x, y)))
            return;
        // Clamping comes before packing because a channel of 0xFFFF is 255.996, which would round
        // to 256 and carry into the next byte.
        uint32_t p = 0;
        for (int k = 0; k < 4; k++)
            p |= uint32_t(std::lround(std::min(255.0, std::max(0.0, c[k])))) << (8 * k);
        *q = p;
    };
    // Scales 16-bit channels to the 0 to 255 range, so 0x8000 becomes 128. The order is blue,
    // green, red, alpha, from the pixel's lowest byte up, as put packs them.
    auto channels = [](const TRIVERTEX& t, double out[4]) {
        out[0] = t.Blue / 256.0;
        out[1] = t.Green / 256.0;
        out[2] = t.Red / 256.0;
        out[3] = t.Alpha / 256.0;
    };
    for (ULONG m = 0; m < nMesh; m++) {
        if (ulMode != GRADIENT_FILL_TRIANGLE) {
            const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(pMesh)[m];
            if (r.UpperLeft >= nVertex || r.LowerRight >= nVertex)
                return FALSE;
            // Copies, so that sorting the corners leaves the caller's vertices unchanged.
            TRIVERTEX a = pVertex[r.UpperLeft], b = pVertex[r.LowerRight];
            if (a.x > b.x)
                std::swap(a.x, b.x);
            if (a.y > b.y)
                std::swap(a.y, b.y);
            double ca[4], cb[4];
            channels(pVertex[r.UpperLeft], ca);
            channels(pVertex[r.LowerRight], cb);
            bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
            int x0 = std::max<LONG>(a.x, 0), x1 = std::min<LONG>(b.x, v.width);
            int y0 = std::max<LONG>(a.y, 0), y1 = std::min<LONG>(b.y, v.height);
            double span = horizontal ? double(b.x - a.x) : double(b.y - a.y);
            for (int y = y0; y < y1; y++) {
                for (int x = x0; x < x1; x++) {
                    // Measured from the unclipped edge, so a rectangle partly off the surface
                    // keeps its colours in place. With a span of 4, t is 0, 0.25, 0.5 and 0.75;
                    // the far edge is exclusive, so 1 is not reached.
                    double t = span > 0 ? (horizontal ? x - a.x : y - a.y) / span : 0;
                    double c[4];
                    for (int k = 0; k < 4; k++)
                        c[k] = ca[k] + (cb[k] - ca[k]) * t;
                    put(x, y, c);
                }
            }
        } else {
            const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(pMesh)[m];
            if (t.Vertex1 >= nVertex || t.Vertex2 >= nVertex || t.Vertex3 >= nVertex)
                return FALSE;
            const TRIVERTEX &p1 = pVertex[t.Vertex1], &p2 = pVertex[t.Vertex2], &p3 = pVertex[t.Vertex3];
            double c1[4], c2[4], c3[4];
            channels(p1, c1);
            channels(p2, c2);
            channels(p3, c3);
            // Twice the triangle's signed area. The sign depends on the vertex order and cancels
            // in the weights below, so both windings work. Zero means the points lie on one line
            // and would divide by zero.
            double area = double(p2.x - p1.x) * (p3.y - p1.y) - double(p3.x - p1.x) * (p2.y - p1.y);
            if (area == 0)
                continue;
            int x0 = std::max<LONG>(0, std::min({p1.x, p2.x, p3.x}));
            // The + 1 takes in the pixels on the far vertices, since the edges of a triangle are
            // painted, unlike the right and bottom of a rectangle.
            int x1 = std::min<LONG>(v.width, std::max({p1.x, p2.x, p3.x}) + 1);
            int y0 = std::max<LONG>(0, std::min({p1.y, p2.y, p3.y}));
            int y1 = std::min<LONG>(v.height, std::max({p1.y, p2.y, p3.y}) + 1);
            for (int y = y0; y < y1; y++) {
                for (int x = x0; x < x1; x++) {
                    // Each weight is the share of the area opposite its vertex, and all three are
                    // non-negative only inside or on an edge. For (0,0), (4,0), (0,4) the area is
                    // 16, and the point (1,1) gets 0.5, 0.25 and 0.25.
                    double w1 = (double(p2.x - x) * (p3.y - y) - double(p3.x - x) * (p2.y - y)) / area;
                    double w2 = (double(p3.x - x) * (p1.y - y) - double(p1.x - x) * (p3.y - y)) / area;
                    double w3 = 1 - w1 - w2;
                    if (w1 < 0 || w2 < 0 || w3 < 0)
                        continue;
                    double c[4];
                    for (int k = 0; k < 4; k++)
                        c[k] = c1[k] * w1 + c2[k] * w2 + c3[k] * w3;
                    put(x, y, c);
                }
            }
        }
    }
    return TRUE;
}
