// What the picture stand-in keeps behind GpImage, and the decoders and encoders that fill and read it.
#pragma once

#include "gdiplus.h"
#include "windows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One picture: every frame composed to the full canvas, premultiplied 0xAARRGGBB words, top-down rows.
struct GpImage {
    GUID rawFormat = Gdiplus::ImageFormatMemoryBMP;
    Gdiplus::PixelFormat pixelFormat = PixelFormat32bppARGB;
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint32_t>> frames;
    size_t activeFrame = 0;
    bool animated = false;        // frames are on the time dimension (GIF) rather than one page
    std::vector<int32_t> delays;  // hundredths of a second per frame, GIF only
    int loopCount = -1;           // -1: no loop extension
    // LockBits state: the locked area, copied out in the format asked and written back at unlock.
    bool locked = false;
    Gdiplus::Rect lockRect;
    UINT lockFlags = 0;
    Gdiplus::PixelFormat lockFormat = 0;
    std::vector<BYTE> lockBuffer;

    uint32_t* Pixels() { return frames.empty() ? nullptr : frames[activeFrame].data(); }
    int Stride() const { return width * 4; }
};

namespace gdiplus {
namespace detail {

// Limits against pictures whose header promises more than memory can hold.
constexpr int64_t kMaxPixelsPerFrame = int64_t(1) << 26;
constexpr int64_t kMaxPixelsInAllFrames = int64_t(1) << 27;
constexpr int64_t kMaxFileBytes = int64_t(1) << 28;

// Decodes a whole file's bytes: Ok, UnknownImageFormat (no decoder for it) or GenericError (damaged or
// truncated); an error status never leaves a partial image.
Gdiplus::Status Decode(const std::vector<BYTE>& bytes, std::unique_ptr<GpImage>* image);
Gdiplus::Status DecodeGif(const std::vector<BYTE>& bytes, std::unique_ptr<GpImage>* image);

// Encodes the active frame in the encoder's format.
Gdiplus::Status Encode(GpImage& image, const CLSID& encoder, const Gdiplus::EncoderParameters* params,
                       std::vector<BYTE>* out);

bool ReadWholeFile(const WCHAR* path, std::vector<BYTE>* bytes, Gdiplus::Status* status);
bool WriteWholeFile(const WCHAR* path, const std::vector<BYTE>& bytes);

// The flat interface's delete and clone calls, one rule for every kind of object.
template <class T>
Gdiplus::Status DeleteFlat(T* object) {
    if (!object)
        return Gdiplus::InvalidParameter;
    delete object;
    return Gdiplus::Ok;
}

template <class T>
Gdiplus::Status CloneFlat(const T* object, T** clone) {
    if (!object || !clone)
        return Gdiplus::InvalidParameter;
    *clone = new T(*object);
    return Gdiplus::Ok;
}

std::unique_ptr<GpImage> NewBitmap(int width, int height, Gdiplus::PixelFormat format);

inline uint32_t Premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    if (a == 255)
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    r = (r * a + 127) / 255;
    g = (g * a + 127) / 255;
    b = (b * a + 127) / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Premultiplied word to straight 0xAARRGGBB.
inline uint32_t Unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255 || a == 0)
        return a == 0 ? 0 : p;
    uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
    return (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

}  // namespace detail
}  // namespace gdiplus
