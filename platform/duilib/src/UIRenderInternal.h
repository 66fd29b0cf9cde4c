// What the render engine's sources share: cairo over a DC's pixels (clipped to the DC's clip region)
// and the once-only failure report.
#pragma once

#include "duilib/UIRender.h"

#include <cairo.h>

#include <string>

namespace DuiLib {
namespace detail {

template <class F>
void Draw(HDC hDC, F&& fn) {
    win32::gdi::WithCairo(hDC, std::forward<F>(fn));
}
// Writes a failure to the debug output the first time it is seen on this thread.
void ReportOnce(const std::wstring& what);

}  // namespace detail
}  // namespace DuiLib
