// The picture of the screen a capture starts from.
#include "win32/screen_capture.h"

#include "win32/gdi.h"
#include "win32/presenter.h"
#include "win32/testing.h"
#include "win32/window.h"

#include <algorithm>
#include <functional>

namespace {

// Premultiplied source over an opaque destination.
uint32_t Over(uint32_t source, uint32_t destination) {
    const uint32_t alpha = source >> 24;
    if (alpha == 255) {
        return source;
    }
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (source >> shift) & 0xFF;
        const uint32_t d = (destination >> shift) & 0xFF;
        // The source colour already carries its alpha, so only the destination is scaled. With s =
        // 64, alpha = 128 and d = 200 the result is 64 + 200 * 127 / 255 = 163. The cap keeps a
        // colour brighter than its alpha allows from spilling into the next channel.
        out |= std::min<uint32_t>(255, s + d * (255 - alpha) / 255) << shift;
    }
    return out;
}

void Paint(win32::ScreenPicture* picture, int left, int top, int width, int height, bool blend,
           const std::function<uint32_t(int, int)>& pixelAt) {
    // Clips to the picture first. With left = -10, drawing starts at x = 0 and asks pixelAt for
    // column 10, so the source is never read left of its own edge.
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    const int x1 = std::min(picture->width, left + width), y1 = std::min(picture->height, top + height);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = picture->pixels.data() + size_t(y) * size_t(picture->width);
        for (int x = x0; x < x1; ++x) {
            const uint32_t source = pixelAt(x - left, y - top);
            row[x] = blend ? Over(source, row[x]) : (source | 0xFF000000);
        }
    }
}

void ComposeModel(win32::ScreenPicture* picture) {
    picture->pixels.assign(size_t(picture->width) * size_t(picture->height), win32::kModelDesktopColour);
    std::vector<HWND> order = win32::testing::TopLevelZOrder();
    // Goes from the end of the list to its start, so windows early in the list are painted last
    // and lie on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        HWND hwnd = *it;
        if (!IsWindowVisible(hwnd)) {
            continue;
        }
        win32::gdi::LayeredState layered;
        // An updated layered window is blended from its own bitmap at the window's corner; other
        // windows are copied opaque at their client origin.
        if (win32::gdi::GetLayeredState(hwnd, &layered) && layered.updated) {
            RECT rc{};
            GetWindowRect(hwnd, &rc);
            Paint(picture, rc.left, rc.top, layered.width, layered.height, true, [&](int x, int y) {
                return layered.pixels[size_t(y) * size_t(layered.width) + size_t(x)];
            });
            continue;
        }
        win32::gdi::PixelView view;
        POINT origin{0, 0};
        if (!ClientToScreen(hwnd, &origin) || !win32::gdi::GetWindowSurface(hwnd, &view)) {
            continue;
        }
        Paint(picture, origin.x, origin.y, view.width, view.height, false,
              [&](int x, int y) { return *view.At(x, y); });
    }
}

}  // namespace

namespace win32 {

// Prefers the presenter's picture, but takes it only when its size and pixel count agree.
// Otherwise the picture is composed from the window model, and it fails only if the screen has no
// area.
bool CaptureScreen(ScreenPicture* picture) {
    picture->pixels.clear();
    if (CurrentPresenter().CaptureScreen(&picture->pixels, &picture->width, &picture->height) &&
        picture->width > 0 && picture->height > 0 &&
        picture->pixels.size() == size_t(picture->width) * size_t(picture->height)) {
        return true;
    }
    picture->width = GetSystemMetrics(SM_CXSCREEN);
    picture->height = GetSystemMetrics(SM_CYSCREEN);
    if (picture->width <= 0 || picture->height <= 0) {
        return false;
    }
    ComposeModel(picture);
    return true;
}

}  // namespace win32
