// The lists of image encoders, as the flat interface and the class-library wrappers give them.
#pragma once

#include "gdiplus/types.h"

// numEncoders and size (bytes) of the block that GdipGetImageEncoders fills.
WIN32_API GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
// Fills one block of `size` bytes: the array of numEncoders records, then the texts they point at.
WIN32_API GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo* encoders);

namespace Gdiplus {

inline Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
    return GdipGetImageEncodersSize(numEncoders, size);
}

inline Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    return GdipGetImageEncoders(numEncoders, size, encoders);
}

}  // namespace Gdiplus
