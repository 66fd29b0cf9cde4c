// A picture of the whole screen: from the presenter when it shows real windows (the X screen's
// pixels), else the model's windows composed over the desktop colour, bottom to top.
#pragma once

#include "win32/types.h"

#include <cstdint>
#include <vector>

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

namespace win32 {

struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // top-down rows, opaque 0xFFRRGGBB
};

// The desktop colour under the model's windows.
constexpr uint32_t kModelDesktopColour = 0xFF3A6EA5;

// False when the screen has no size.
WIN32_CXX_API bool CaptureScreen(ScreenPicture* picture);

}  // namespace win32
