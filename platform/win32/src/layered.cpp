// Layered windows: the picture UpdateLayeredWindow gives a window and the attributes of
// SetLayeredWindowAttributes, kept with the window for the presenters and tests.
#include "gdi_internal.h"

#include <algorithm>

using namespace win32::gdi;
using namespace win32::gdi::detail;

namespace {

// The cast is unchecked, so the Layered slot must hold nothing but a LayeredState. With create
// false, a window that has no state yields null and its slot stays empty, which lets the getters
// ask without side effects.
std::shared_ptr<LayeredState> StateOf(HWND hwnd, bool create) {
    auto slot = win32::model::GetWindowSlot(hwnd, win32::model::WindowSlot::Layered);
    auto state = std::static_pointer_cast<LayeredState>(slot);
    if (!state && create) {
        state = std::make_shared<LayeredState>();
        win32::model::SetWindowSlot(hwnd, win32::model::WindowSlot::Layered, state);
    }
    return state;
}

bool IsLayered(HWND hwnd) {
    return IsWindow(hwnd) && (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
}

}  // namespace

namespace win32 {
namespace gdi {

// Hands out a full copy, pixels included, so later updates of the window do not show in it. On
// false the caller's struct is left untouched.
bool GetLayeredState(HWND hwnd, LayeredState* state) {
    auto s = StateOf(hwnd, false);
    if (!s || !state)
        return false;
    *state = *s;
    return true;
}

}  // namespace gdi
}  // namespace win32

WIN32_API BOOL UpdateLayeredWindow(HWND hWnd, HDC, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc,
                                   COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags) {
    if (!IsLayered(hWnd) || (dwFlags & ~DWORD(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    // Without psize the picture takes the window's present size: a rectangle from 10 to 110 gives
    // cx = 100.
    int cx = psize ? psize->cx : rc.right - rc.left;
    int cy = psize ? psize->cy : rc.bottom - rc.top;
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<Bitmap> src;
    if (hdcSrc) {
        // The source is resolved before the window is moved or its state touched, so a bad DC
        // fails the call with nothing changed.
        src = TargetOf(hdcSrc);
        if (!src) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    if (pptDst || psize) {
        int x = pptDst ? pptDst->x : rc.left, y = pptDst ? pptDst->y : rc.top;
        UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (psize ? 0u : UINT(SWP_NOSIZE)) |
                     (pptDst ? 0u : UINT(SWP_NOMOVE));
        SetWindowPos(hWnd, nullptr, x, y, cx, cy, flags);
    }
    auto state = StateOf(hWnd, true);
    if (src) {
        PixelView v = src->View();
        int sx = pptSrc ? pptSrc->x : 0, sy = pptSrc ? pptSrc->y : 0;
        state->width = cx;
        state->height = cy;
        // Pixels start at 0 and stay so where At returns null for a source position. Widening to
        // size_t before multiplying keeps a large cx times cy from overflowing int.
        state->pixels.assign(size_t(cx) * size_t(cy), 0);
        for (int y = 0; y < cy; y++) {
            for (int x = 0; x < cx; x++) {
                if (uint32_t* p = v.At(sx + x, sy + y))
                    state->pixels[size_t(y) * size_t(cx) + size_t(x)] = *p;
            }
        }
        state->updated = true;
    }
    if (pblend)
        state->blend = *pblend;
    // Flags and key are replaced by every successful call, while the picture stays as it was
    // without hdcSrc and the blend without pblend.
    state->updateFlags = dwFlags;
    state->updateKey = crKey;
    InvalidateRect(hWnd, nullptr, FALSE);
    return TRUE;
}

WIN32_API BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags) {
    if (!IsLayered(hwnd)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // These fields are separate from those UpdateLayeredWindow writes, so neither call overwrites
    // what the other stored.
    auto state = StateOf(hwnd, true);
    state->attributesSet = true;
    state->key = crKey;
    state->alpha = bAlpha;
    state->attributeFlags = dwFlags;
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

WIN32_API BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags) {
    auto state = IsLayered(hwnd) ? StateOf(hwnd, false) : nullptr;
    // State alone is not enough: a window that was given just a picture has state but no
    // attributes, and the call fails for it.
    if (!state || !state->attributesSet)
        return FALSE;
    if (pcrKey)
        *pcrKey = state->key;
    if (pbAlpha)
        *pbAlpha = state->alpha;
    if (pdwFlags)
        *pdwFlags = state->attributeFlags;
    return TRUE;
}
