// What the render engine's sources share: the cairo context over a DC with the clip stack applied,
// the once-only failure report, and the fonts.
#pragma once

#include "duilib/UIRender.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace DuiLib {
namespace detail {

// A cairo context drawing into the DC's pixels, clipped to the clip stack; null when the DC has no
// pixels. Every BeginDraw is paired with an EndDraw.
cairo_t* BeginDraw(HDC hDC);
void EndDraw(cairo_t* cr);
// Writes a failure to the debug output the first time it is seen on this thread.
void ReportOnce(const std::wstring& what);

}  // namespace detail
}  // namespace DuiLib
