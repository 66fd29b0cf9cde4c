// The flat graphics calls: graphics on a DC or an image, modes, images drawn, rectangles and lines,
// brushes, pens and image attributes.
#include "graphics_internal.h"

#include <cairo.h>

#include <cmath>

using namespace gdiplus::detail;
using Gdiplus::REAL;
using Gdiplus::Status;

namespace gdiplus {
namespace detail {

// A DC takes precedence over an image as the target. Compositing and antialiasing are set before
// fn runs, so fn can still override them, as GdipGraphicsClear does with the operator. For an
// image, a temporary cairo surface is laid over the pixel array itself, so the drawing lands there
// without a copy back.
bool WithTarget(GpGraphics& graphics, const std::function<void(cairo_t*)>& fn) {
    auto run = [&](cairo_t* cr) {
        // With source copy the drawn pixels replace the target's, alpha included. Otherwise the
        // operator stays as the context came.
        if (graphics.compositing == Gdiplus::CompositingModeSourceCopy)
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // The remaining modes, the default among them, draw hard edges. The setting is made
        // explicitly because a new cairo context antialiases by default.
        bool smooth = graphics.smoothing == Gdiplus::SmoothingModeAntiAlias ||
                      graphics.smoothing == Gdiplus::SmoothingModeHighQuality;
        cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        fn(cr);
    };
    if (graphics.hdc)
        return win32::gdi::WithCairo(graphics.hdc, run);
    GpImage* image = graphics.image;
    // The pixels are fetched for each drawing call and not kept in the graphics, so a frame
    // selected between two calls is the one drawn on next.
    if (!image || !image->Pixels())
        return false;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image->Pixels()), CAIRO_FORMAT_ARGB32, image->width, image->height,
        image->Stride());
    // On failure cairo returns a surface in an error state, not null, and that surface is released
    // the same way.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    run(cr);
    cairo_destroy(cr);
    // Pending drawing has to reach the array before the surface goes, because the image calls read
    // the pixels directly.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return true;
}

// Takes straight, not premultiplied, colour and leaves the multiplication by alpha to cairo. For
// example 0x80FF0000 becomes red 1.0 with alpha 128 / 255, about 0.5; passing a premultiplied
// value would darken it twice.
void SetSourceArgb(cairo_t* cr, Gdiplus::ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
}

}  // namespace detail
}  // namespace gdiplus

// The graphics keeps the bare handle, so the DC must stay valid for as long as the graphics is
// drawn with. On failure the result is null.
WIN32_API GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    if (!graphics)
        return Gdiplus::InvalidParameter;
    *graphics = nullptr;
    DWORD type = GetObjectType(hdc);
    if (type != OBJ_DC && type != OBJ_MEMDC)
        return Gdiplus::OutOfMemory;  // what the platform reports for a handle that is not a DC
    auto* g = new GpGraphics;
    g->hdc = hdc;
    *graphics = g;
    return Gdiplus::Ok;
}

// The graphics points at the image and does not copy it, so the image must outlive the graphics.
// Drawing changes the image's own pixels.
WIN32_API GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    if (!image || !graphics)
        return Gdiplus::InvalidParameter;
    *graphics = nullptr;
    // Indexed pictures (GIF) cannot be drawn on, as on the platform.
    if (image->pixelFormat & PixelFormatIndexed)
        return Gdiplus::OutOfMemory;
    auto* g = new GpGraphics;
    g->image = image;
    *graphics = g;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    return DeleteFlat(graphics);
}

WIN32_API GpStatus GdipSetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode mode) {
    // The range test works because the modes are consecutive values; the platform's invalid mode,
    // -1, falls below the default and is refused.
    if (!graphics || mode < Gdiplus::SmoothingModeDefault || mode > Gdiplus::SmoothingModeAntiAlias)
        return Gdiplus::InvalidParameter;
    // Takes effect with the next drawing call, when WithTarget reads it; what is already drawn
    // stays as it is.
    graphics->smoothing = mode;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode* mode) {
    if (!graphics || !mode)
        return Gdiplus::InvalidParameter;
    *mode = graphics->smoothing;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipSetInterpolationMode(GpGraphics* graphics, Gdiplus::InterpolationMode mode) {
    if (!graphics || mode < Gdiplus::InterpolationModeDefault ||
        mode > Gdiplus::InterpolationModeHighQualityBicubic)
        return Gdiplus::InvalidParameter;
    // Matters only when images are drawn: DrawImageRect turns it into a cairo filter through
    // FilterFor.
    graphics->interpolation = mode;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetInterpolationMode(GpGraphics* graphics, Gdiplus::InterpolationMode* mode) {
    if (!graphics || !mode)
        return Gdiplus::InvalidParameter;
    *mode = graphics->interpolation;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipSetCompositingMode(GpGraphics* graphics, Gdiplus::CompositingMode mode) {
    if (!graphics ||
        (mode != Gdiplus::CompositingModeSourceOver && mode != Gdiplus::CompositingModeSourceCopy))
        return Gdiplus::InvalidParameter;
    graphics->compositing = mode;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, Gdiplus::TextRenderingHint mode) {
    if (!graphics || mode < Gdiplus::TextRenderingHintSystemDefault ||
        mode > Gdiplus::TextRenderingHintClearTypeGridFit)
        return Gdiplus::InvalidParameter;
    graphics->textHint = mode;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGraphicsClear(GpGraphics* graphics, Gdiplus::ARGB color) {
    if (!graphics)
        return Gdiplus::InvalidParameter;
    WithTarget(*graphics, [&](cairo_t* cr) {
        // Clearing replaces the old pixels whatever the compositing mode is. Blended over them, a
        // colour with alpha 0 would change nothing and a translucent one would let the old picture
        // show through.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        SetSourceArgb(cr, color);
        cairo_paint(cr);
    });
    return Gdiplus::Ok;
}

namespace {

// Maps the platform's modes onto the three cairo filters used here. Both bicubic modes and the
// high quality ones share one filter; the default, low quality and plain bilinear modes fall to
// the last case.
cairo_filter_t FilterFor(Gdiplus::InterpolationMode mode) {
    switch (mode) {
        case Gdiplus::InterpolationModeNearestNeighbor:
            return CAIRO_FILTER_NEAREST;
        case Gdiplus::InterpolationModeHighQuality:
        case Gdiplus::InterpolationModeHighQualityBilinear:
        case Gdiplus::InterpolationModeHighQualityBicubic:
        case Gdiplus::InterpolationModeBicubic:
            return CAIRO_FILTER_GOOD;
        default:
            return CAIRO_FILTER_BILINEAR;
    }
}

// All the image drawing calls end here. The source rectangle is stretched onto the destination
// rectangle by a translate, scale, translate transform, and the clip keeps everything else
// untouched. The checks run from bad arguments through unsupported units to a locked source, and
// only then does an empty rectangle count as a successful draw of nothing.
Status DrawImageRect(GpGraphics* graphics, GpImage* image, double dx, double dy, double dw, double dh,
                     double sx, double sy, double sw, double sh, Gdiplus::Unit unit,
                     const GpImageAttributes* attributes) {
    if (!graphics || !image || !image->Pixels())
        return Gdiplus::InvalidParameter;
    // World units are taken as pixels, since no world transform is kept in the graphics.
    if (unit != Gdiplus::UnitPixel && unit != Gdiplus::UnitWorld)
        return Gdiplus::NotImplemented;
    // While the source is locked its pixels may be waiting in a lock buffer, so it is not drawn
    // until unlocked.
    if (image->locked)
        return Gdiplus::WrongState;
    // One test covers all eight values, because a NaN or an infinity in any of them makes the sum
    // non-finite.
    if (!std::isfinite(dx + dy + dw + dh + sx + sy + sw + sh))
        return Gdiplus::InvalidParameter;
    // Besides having nothing to show, a zero source size would divide by zero in the scale below,
    // and a zero destination size would give a transform cairo cannot invert.
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return Gdiplus::Ok;
    // The picture drawn on itself is read from a copy.
    std::vector<uint32_t> copy;
    uint32_t* pixels = image->Pixels();
    if (graphics->image == image) {
        // The vector must live until the drawing below is done, since the source surface refers to
        // its memory without owning it.
        copy = image->frames[image->activeFrame];
        pixels = copy.data();
    }
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                            image->width, image->height, image->Stride());
    // Of the whole colour matrix only the alpha factor is applied; it then serves as one opacity
    // for the picture, limited to 0 to 1.
    double alpha = attributes && attributes->matrixSet ? attributes->matrix.m[3][3] : 1.0;
    alpha = std::max(0.0, std::min(1.0, alpha));
    WithTarget(*graphics, [&](cairo_t* cr) {
        // The clip is set before the transform, so it is given in target pixels.
        cairo_rectangle(cr, dx, dy, dw, dh);
        cairo_clip(cr);
        // Cairo applies the last added step first. With dx = 10, dw = 200, sx = 20 and sw = 100,
        // source column 20 lands at (20 - 20) * 2 + 10 = 10 and column 70 at 110.
        cairo_translate(cr, dx, dy);
        cairo_scale(cr, dw / sw, dh / sh);
        cairo_translate(cr, -sx, -sy);
        // Has to come after the transform: cairo ties a source pattern to the coordinates in force
        // when it is set.
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_t* pattern = cairo_get_source(cr);
        cairo_pattern_set_filter(pattern, FilterFor(graphics->interpolation));
        // Edge pixels repeat outward, so a scaled picture does not fade at its borders.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        if (alpha >= 1.0)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, alpha);
    });
    // Released after the drawing; the pixel memory belongs to the image or to the copy and is not
    // freed by this.
    cairo_surface_destroy(source);
    return Gdiplus::Ok;
}

}  // namespace

WIN32_API GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
    // Checked here as well as in DrawImageRect, because the size is read from the image before
    // that call.
    if (!image)
        return Gdiplus::InvalidParameter;
    return DrawImageRect(graphics, image, x, y, image->width, image->height, 0, 0, image->width,
                         image->height, Gdiplus::UnitPixel, nullptr);
}

WIN32_API GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
    if (!image)
        return Gdiplus::InvalidParameter;
    return DrawImageRect(graphics, image, x, y, image->width, image->height, 0, 0, image->width,
                         image->height, Gdiplus::UnitPixel, nullptr);
}

WIN32_API GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                      INT height) {
    if (!image)
        return Gdiplus::InvalidParameter;
    return DrawImageRect(graphics, image, x, y, width, height, 0, 0, image->width, image->height,
                         Gdiplus::UnitPixel, nullptr);
}

WIN32_API GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                     REAL height) {
    if (!image)
        return Gdiplus::InvalidParameter;
    return DrawImageRect(graphics, image, x, y, width, height, 0, 0, image->width, image->height,
                         Gdiplus::UnitPixel, nullptr);
}

// Source and destination sizes are independent, so this one can crop and scale together. The abort
// callback and its data are ignored.
WIN32_API GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                                          INT dstwidth, INT dstheight, INT srcx, INT srcy, INT srcwidth,
                                          INT srcheight, Gdiplus::Unit srcUnit,
                                          const GpImageAttributes* imageAttributes, GpDrawImageAbort, VOID*) {
    return DrawImageRect(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight,
                         srcUnit, imageAttributes);
}

WIN32_API GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                         REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth,
                                         REAL srcheight, Gdiplus::Unit srcUnit,
                                         const GpImageAttributes* imageAttributes, GpDrawImageAbort, VOID*) {
    return DrawImageRect(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight,
                         srcUnit, imageAttributes);
}

// Fills exactly the given area, without the half-pixel shift that pens get: x = 2 and width = 4
// cover columns 2 to 5. An empty or negative size draws nothing and still succeeds, but only after
// the arguments have been checked.
WIN32_API GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                     REAL height) {
    if (!graphics || !brush || !std::isfinite(x + y + width + height))
        return Gdiplus::InvalidParameter;
    if (width <= 0 || height <= 0)
        return Gdiplus::Ok;
    WithTarget(*graphics, [&](cairo_t* cr) {
        SetSourceArgb(cr, brush->color);
        cairo_rectangle(cr, x, y, width, height);
        cairo_fill(cr);
    });
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                      INT height) {
    // Large integers lose precision on the way, since a REAL holds whole numbers exactly only up
    // to 2 to the power of 24.
    return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

namespace {

// Pens are centred on their path; the half-pixel shift puts a one-pixel line on the pixels of its
// coordinates, as the platform's default pixel offset does.
constexpr double kPenOffset = 0.5;

// Sets the pen up on the context, lets path add its outline and then strokes it. The path callback
// must only build the path, in unshifted coordinates, since shift and stroke are handled here.
Status Stroke(GpGraphics* graphics, GpPen* pen, const std::function<void(cairo_t*)>& path) {
    if (!graphics || !pen)
        return Gdiplus::InvalidParameter;
    WithTarget(*graphics, [&](cairo_t* cr) {
        SetSourceArgb(cr, pen->color);
        // A pen of width 0 is legal and draws one pixel wide; cairo itself would draw nothing.
        cairo_set_line_width(cr, pen->width > 0 ? pen->width : 1.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // Moved before the path is built, because cairo transforms points as they are added.
        cairo_translate(cr, kPenOffset, kPenOffset);
        path(cr);
        cairo_stroke(cr);
    });
    return Gdiplus::Ok;
}

}  // namespace

// The outline runs one pixel beyond the filled area: with x = 2, width = 4 and a one-pixel pen,
// the vertical sides sit at 2.5 and 6.5 and so cover columns 2 and 6.
WIN32_API GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                     REAL height) {
    if (!std::isfinite(x + y + width + height))
        return Gdiplus::InvalidParameter;
    // A negative size is a successful draw of nothing, yet null arguments must still be reported,
    // as Stroke is not reached to check them.
    if (width < 0 || height < 0)
        return graphics && pen ? Gdiplus::Ok : Gdiplus::InvalidParameter;
    return Stroke(graphics, pen, [&](cairo_t* cr) { cairo_rectangle(cr, x, y, width, height); });
}

WIN32_API GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
    return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

// Null graphics and pens are caught by Stroke, so only the coordinates are checked here.
WIN32_API GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    if (!std::isfinite(x1 + y1 + x2 + y2))
        return Gdiplus::InvalidParameter;
    return Stroke(graphics, pen, [&](cairo_t* cr) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
    });
}

WIN32_API GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
    return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

// The caller owns the brush and gives it back through GdipDeleteBrush.
WIN32_API GpStatus GdipCreateSolidFill(Gdiplus::ARGB color, GpSolidFill** brush) {
    if (!brush)
        return Gdiplus::InvalidParameter;
    *brush = new GpBrush{color};
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipSetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB color) {
    if (!brush)
        return Gdiplus::InvalidParameter;
    brush->color = color;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB* color) {
    if (!brush || !color)
        return Gdiplus::InvalidParameter;
    *color = brush->color;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush) {
    return CloneFlat(brush, cloneBrush);
}

WIN32_API GpStatus GdipDeleteBrush(GpBrush* brush) {
    return DeleteFlat(brush);
}

// Only points are converted, so a width of 3 points is stored as 3 * 96 / 72 = 4 pixels.
// Everything that later reads the pen sees pixels.
WIN32_API GpStatus GdipCreatePen1(Gdiplus::ARGB color, REAL width, Gdiplus::Unit unit, GpPen** pen) {
    if (!pen || !std::isfinite(width) || width < 0)
        return Gdiplus::InvalidParameter;
    // Widths in points are converted at 96 dpi; world and pixel units are pixels here.
    REAL px = unit == Gdiplus::UnitPoint ? width * 96.0f / 72.0f : width;
    *pen = new GpPen{color, px};
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipSetPenColor(GpPen* pen, Gdiplus::ARGB argb) {
    if (!pen)
        return Gdiplus::InvalidParameter;
    pen->color = argb;
    return Gdiplus::Ok;
}

// The width is taken as pixels even if the pen was created in points, since the pen does not
// remember its unit.
WIN32_API GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
    if (!pen || !std::isfinite(width) || width < 0)
        return Gdiplus::InvalidParameter;
    pen->width = width;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) {
    if (!pen || !width)
        return Gdiplus::InvalidParameter;
    *width = pen->width;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipClonePen(GpPen* pen, GpPen** clonepen) {
    return CloneFlat(pen, clonepen);
}

WIN32_API GpStatus GdipDeletePen(GpPen* pen) {
    return DeleteFlat(pen);
}

// Starts with no matrix set, which DrawImageRect treats as full opacity.
WIN32_API GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr) {
    if (!imageattr)
        return Gdiplus::InvalidParameter;
    *imageattr = new GpImageAttributes;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr) {
    return DeleteFlat(imageattr);
}

// The adjust type, the grey matrix and the flags are ignored. The matrix is copied, so the
// caller's may go away after the call.
WIN32_API GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, Gdiplus::ColorAdjustType,
                                                     BOOL enableFlag, const Gdiplus::ColorMatrix* colorMatrix,
                                                     const Gdiplus::ColorMatrix*, Gdiplus::ColorMatrixFlags) {
    // A null matrix is acceptable when disabling, because it is not read then.
    if (!imageattr || (enableFlag && !colorMatrix))
        return Gdiplus::InvalidParameter;
    imageattr->matrixSet = enableFlag != FALSE;
    if (enableFlag)
        imageattr->matrix = *colorMatrix;
    return Gdiplus::Ok;
}
