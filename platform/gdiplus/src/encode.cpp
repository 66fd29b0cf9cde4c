// Encoding pictures: PNG, JPEG (with its quality parameter), BMP and TIFF through gdk-pixbuf, GIF through
// giflib with a palette of the picture's own colours (or a colour cube when it has more than fit).
#include "image_internal.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace gdiplus {
namespace detail {
namespace {

using Gdiplus::Status;

// The encoders' class identifiers form one family (see the encoder list); only the first word differs.
constexpr DWORD kBmpEncoder = 0x557cf400;
constexpr DWORD kJpegEncoder = 0x557cf401;
constexpr DWORD kGifEncoder = 0x557cf402;
constexpr DWORD kTiffEncoder = 0x557cf405;
constexpr DWORD kPngEncoder = 0x557cf406;
constexpr CLSID kEncoderFamily = {0, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr ULONG kMaxEncoderParameters = 64;
constexpr int kDefaultJpegQuality = 75;

// Compares everything except Data1, so that Encode can pick the encoder by that word alone.
bool InFamily(const CLSID& clsid) {
    return clsid.Data2 == kEncoderFamily.Data2 && clsid.Data3 == kEncoderFamily.Data3 &&
           std::memcmp(clsid.Data4, kEncoderFamily.Data4, sizeof(clsid.Data4)) == 0;
}

// The quality asked for (0..100); the default when none is given, false for a malformed list.
bool JpegQuality(const Gdiplus::EncoderParameters* params, int* quality) {
    *quality = kDefaultJpegQuality;
    if (!params)
        return true;
    // Checked before the loop, so that a nonsensical count does not send it far beyond the array.
    if (params->Count > kMaxEncoderParameters)
        return false;
    for (UINT i = 0; i < params->Count; i++) {
        const Gdiplus::EncoderParameter& p = params->Parameter[i];
        // Other parameters are ignored. If the quality appears more than once, the last one wins,
        // but each must be well formed.
        if (!IsEqualGUID(p.Guid, Gdiplus::EncoderQuality))
            continue;
        if (p.Type != Gdiplus::EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value)
            return false;
        ULONG q = *static_cast<const ULONG*>(p.Value);
        if (q > 100)
            return false;
        *quality = int(q);
    }
    return true;
}

// Converts the current pixels to gdk-pixbuf's separate, unpremultiplied bytes. The caller owns the
// result and must unref it; null means that it could not be allocated. Pixels() must not be null,
// which Encode checks first.
GdkPixbuf* ToPixbuf(GpImage& image, bool alpha) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, image.width, image.height);
    if (!pixbuf)
        return nullptr;
    guint8* out = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = alpha ? 4 : 3;
    const uint32_t* px = image.Pixels();
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            uint32_t p = Unpremultiply(px[size_t(y) * size_t(image.width) + size_t(x)]);
            guint8* q = out + size_t(y) * size_t(stride) + size_t(x) * size_t(channels);
            // The pixel is a word with alpha on top, and each cast keeps the lowest byte:
            // 0xFF336699 becomes 0x33, 0x66, 0x99 and, with alpha, 0xFF.
            q[0] = guint8(p >> 16);
            q[1] = guint8(p >> 8);
            q[2] = guint8(p);
            if (alpha)
                q[3] = guint8(p >> 24);
        }
    }
    return pixbuf;
}

// Encodes through gdk-pixbuf into memory. A negative quality means that no quality option is
// passed. The output is replaced only on success.
Status SavePixbuf(GpImage& image, const char* type, bool alpha, int quality, std::vector<BYTE>* out) {
    GdkPixbuf* pixbuf = ToPixbuf(image, alpha);
    if (!pixbuf)
        return Gdiplus::OutOfMemory;
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    gboolean ok;
    if (quality >= 0) {
        std::string q = std::to_string(quality);
        // Options are key and value strings ended by a null pointer, so the number is passed as
        // text; q has to live until the call returns.
        ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, "quality", q.c_str(), nullptr);
    } else {
        ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, &error, nullptr);
    }
    g_object_unref(pixbuf);
    g_clear_error(&error);
    if (!ok) {
        g_free(buffer);
        return Gdiplus::Win32Error;
    }
    // The buffer is allocated by GLib, so it is copied into the vector and released with g_free.
    out->assign(reinterpret_cast<BYTE*>(buffer), reinterpret_cast<BYTE*>(buffer) + size);
    g_free(buffer);
    return Gdiplus::Ok;
}

// The giflib write callback; it appends to the vector given to EGifOpen. Returning the full length
// tells giflib that everything was written.
int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// The last of the 256 palette slots is kept free of colours, which leaves indices 0 to 254 for
// them.
constexpr int kTransparentIndex = 255;
// GIF has no partial transparency, so alpha is cut in two: 127 and below gets kTransparentIndex,
// 128 and above keeps its colour as fully opaque.
constexpr uint32_t kAlphaThreshold = 128;

Status SaveGif(GpImage& image, std::vector<BYTE>* out) {
    const size_t n = size_t(image.width) * size_t(image.height);
    const uint32_t* px = image.Pixels();
    // The picture's own colours when they fit the palette (one slot kept for transparency), else a
    // 6x7x6 colour cube.
    std::map<uint32_t, int> exact;
    bool transparent = false;
    for (size_t i = 0; i < n && exact.size() <= kTransparentIndex; i++) {
        uint32_t p = Unpremultiply(px[i]);
        if ((p >> 24) < kAlphaThreshold)
            transparent = true;
        else
            exact.emplace(p & 0xFFFFFF, 0);
    }
    // Up to 255 distinct colours fit beside the reserved slot; the 256th switches to the cube.
    bool cube = exact.size() > kTransparentIndex;
    GifColorType colors[256] = {};
    if (cube) {
        int k = 0;
        // The loop order fixes the index as r * 42 + g * 6 + b, which the pixel loop below must
        // compute in the same way. The 6 * 7 * 6 = 252 entries end at index 251, so the reserved
        // slot stays free.
        for (int r = 0; r < 6; r++)
            for (int g = 0; g < 7; g++)
                for (int b = 0; b < 6; b++, k++)
                    colors[k] =
                        GifColorType{GifByteType(r * 51), GifByteType(g * 255 / 6), GifByteType(b * 51)};
    } else {
        int k = 0;
        // Numbers the colours in map order and writes each number back into the map, so that the
        // pixel loop can look up its index by colour.
        for (auto& entry : exact) {
            entry.second = k;
            colors[k++] = GifColorType{GifByteType(entry.first >> 16), GifByteType(entry.first >> 8),
                                       GifByteType(entry.first)};
        }
    }
    std::vector<GifPixelType> indices(n);
    for (size_t i = 0; i < n; i++) {
        uint32_t p = Unpremultiply(px[i]);
        if ((p >> 24) < kAlphaThreshold) {
            indices[i] = kTransparentIndex;
        } else if (cube) {
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Adding 127 rounds each channel to its nearest level. For red 200, green 100, blue 30
            // the levels are 4, 2 and 1, so the index is 168 + 12 + 1 = 181, whose palette colour
            // is 204, 85, 51.
            indices[i] =
                GifPixelType(((r * 5 + 127) / 255) * 42 + ((g * 6 + 127) / 255) * 6 + (b * 5 + 127) / 255);
        } else {
            // The key is always present: without the cube, the first loop has gone through the
            // whole picture.
            indices[i] = GifPixelType(exact[p & 0xFFFFFF]);
        }
    }
    int error = 0;
    // WriteGifBytes only appends, so old contents have to go before giflib writes its first byte.
    out->clear();
    GifFileType* gif = EGifOpen(out, WriteGifBytes, &error);
    if (!gif)
        return Gdiplus::Win32Error;
    // giflib accepts only powers of two as a palette size, hence the full 256 entries even for a
    // few colours.
    ColorMapObject* map = GifMakeMapObject(256, colors);
    // Selects the GIF89a header, which graphics control extensions need. It must come before the
    // screen descriptor, because that call writes the header.
    EGifSetGifVersion(gif, true);
    bool ok = map && EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK;
    if (ok && transparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = kTransparentIndex;
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext) == GIF_OK;
    }
    // No palette of its own is given, so the image uses the global one from the screen descriptor.
    ok = ok && EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height; y++)
        ok = EGifPutLine(gif, indices.data() + size_t(y) * size_t(image.width), image.width) == GIF_OK;
    if (map)
        GifFreeMapObject(map);
    // Closing writes the end of the file and releases the handle, so it is done after a failure
    // too, and its own result counts towards success.
    bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    return ok && closed ? Gdiplus::Ok : Gdiplus::Win32Error;
}

}  // namespace

// Picks the encoder by class identifier and fills out with the complete file. Only JPEG looks at
// params. PNG and TIFF keep the alpha channel, while JPEG and BMP are written without one.
Status Encode(GpImage& image, const CLSID& encoder, const Gdiplus::EncoderParameters* params,
              std::vector<BYTE>* out) {
    if (!image.Pixels())
        return Gdiplus::InvalidParameter;
    if (!InFamily(encoder))
        return Gdiplus::FileNotFound;  // no such encoder
    switch (encoder.Data1) {
        case kPngEncoder:
            return SavePixbuf(image, "png", true, -1, out);
        case kJpegEncoder: {
            int quality = kDefaultJpegQuality;
            if (!JpegQuality(params, &quality))
                return Gdiplus::InvalidParameter;
            return SavePixbuf(image, "jpeg", false, quality, out);
        }
        case kBmpEncoder:
            return SavePixbuf(image, "bmp", false, -1, out);
        case kTiffEncoder:
            return SavePixbuf(image, "tiff", true, -1, out);
        case kGifEncoder:
            return SaveGif(image, out);
        default:
            return Gdiplus::FileNotFound;
    }
}

}  // namespace detail
}  // namespace gdiplus

using namespace gdiplus::detail;

WIN32_API GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                                       const Gdiplus::EncoderParameters* encoderParams) {
    if (!image || !filename || !*filename || !clsidEncoder)
        return Gdiplus::InvalidParameter;
    // A picture whose bits are locked is refused, since its pixels may be in the middle of a
    // change.
    if (image->locked)
        return Gdiplus::WrongState;
    std::vector<BYTE> bytes;
    // The whole file is built in memory first, so a failed encoding returns before the target file
    // is touched.
    Gdiplus::Status status = Encode(*image, *clsidEncoder, encoderParams, &bytes);
    if (status != Gdiplus::Ok)
        return status;
    return WriteWholeFile(filename, bytes) ? Gdiplus::Ok : Gdiplus::Win32Error;
}
