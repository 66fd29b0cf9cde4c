// What the picture stand-in keeps behind GpGraphics, brushes and pens, and drawing with cairo on either
// target (a device context or an image).
#pragma once

#include "image_internal.h"

#include <functional>

typedef struct _cairo cairo_t;

struct GpGraphics {
    HDC hdc = nullptr;         // drawing on a device context's pixels
    GpImage* image = nullptr;  // or on an image's active frame
    Gdiplus::SmoothingMode smoothing = Gdiplus::SmoothingModeDefault;
    Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeDefault;
    Gdiplus::CompositingMode compositing = Gdiplus::CompositingModeSourceOver;
    Gdiplus::TextRenderingHint textHint = Gdiplus::TextRenderingHintSystemDefault;
};

struct GpBrush {
    Gdiplus::ARGB color = 0xFF000000;
};

struct GpPen {
    Gdiplus::ARGB color = 0xFF000000;
    Gdiplus::REAL width = 1;
};

struct GpImageAttributes {
    bool matrixSet = false;
    Gdiplus::ColorMatrix matrix{};
};

namespace gdiplus {
namespace detail {

// Runs fn with a cairo context on the graphics' target, in its pixel coordinates, clipped as the target
// is (a DC's clip region). False when the target has no pixels.
bool WithTarget(GpGraphics& graphics, const std::function<void(cairo_t*)>& fn);
void SetSourceArgb(cairo_t* cr, Gdiplus::ARGB color);

}  // namespace detail
}  // namespace gdiplus
