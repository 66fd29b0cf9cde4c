// What the render engine's sources share: cairo over a DC's pixels clipped to the clip stack, the
// clip stack's part for GDI text, and the once-only failure report.
#pragma once

#include "duilib/UIRender.h"

#include <cairo.h>

#include <string>

namespace DuiLib {
namespace detail {

// Clips the cairo context to the render clips pushed for this DC.
void ApplyClips(HDC hDC, cairo_t* cr);

template <class F>
void Draw(HDC hDC, F&& fn) {
    win32::gdi::WithCairo(hDC, [&](cairo_t* cr) {
        ApplyClips(hDC, cr);
        fn(cr);
    });
}

// GDI text honours only the DC's clip region: while this lives, a drawing reaching outside the
// innermost render clip gets that clip as the DC's clip region. Text wholly inside costs nothing.
class GdiClipScope {
public:
    GdiClipScope(HDC hDC, const RECT& rcDrawn);
    ~GdiClipScope();
    GdiClipScope(const GdiClipScope&) = delete;
    GdiClipScope& operator=(const GdiClipScope&) = delete;

private:
    HDC m_hDC = nullptr;
    bool m_set = false;
};

// Writes a failure to the debug output the first time it is seen on this thread.
void ReportOnce(const std::wstring& what);

}  // namespace detail
}  // namespace DuiLib
