// The flat image calls: loading, frames, properties, bitmaps from GDI, pixels and locking.
#include "image_internal.h"

#include <algorithm>
#include <cstring>

using namespace gdiplus::detail;
using Gdiplus::Status;

namespace gdiplus {
namespace detail {

// Writes status only on failure, so the caller starts it at Ok. Any failure to open counts as file
// not found, a size that cannot be read or is over the limit as out of memory, and an incomplete
// read as a Win32 error.
bool ReadWholeFile(const WCHAR* path, std::vector<BYTE>* bytes, Status* status) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *status = Gdiplus::FileNotFound;
        return false;
    }
    LARGE_INTEGER size{};
    // The limit is tested before the buffer is resized, so an oversized file costs no allocation.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxFileBytes) {
        CloseHandle(file);
        *status = Gdiplus::OutOfMemory;
        return false;
    }
    bytes->resize(size_t(size.QuadPart));
    DWORD read = 0;
    // An empty file is a success with no bytes and skips ReadFile. Otherwise a read that returns
    // fewer bytes than asked counts as a failure.
    bool ok = bytes->empty() ||
              (ReadFile(file, bytes->data(), DWORD(bytes->size()), &read, nullptr) && read == bytes->size());
    CloseHandle(file);
    if (!ok) {
        *status = Gdiplus::Win32Error;
        return false;
    }
    return true;
}

// An existing file is emptied when it is opened, so its old content is gone even if the write then
// fails. False covers both a failed open and a short write.
bool WriteWholeFile(const WCHAR* path, const std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = bytes.empty() || (WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    CloseHandle(file);
    return ok;
}

// Makes an image with one frame of zeroed pixels, which is transparent black. Null means a size
// that is not positive or is over the pixel limit, which callers report as out of memory.
std::unique_ptr<GpImage> NewBitmap(int width, int height, Gdiplus::PixelFormat format) {
    // Multiplied in 64 bits because 65536 * 65536 would overflow an int and could slip under the
    // limit.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixelsPerFrame)
        return nullptr;
    auto image = std::make_unique<GpImage>();
    image->width = width;
    image->height = height;
    image->pixelFormat = format;
    image->frames.emplace_back(size_t(width) * size_t(height), 0u);
    return image;
}

}  // namespace detail
}  // namespace gdiplus

namespace {

// Reads the whole file into memory and then decodes it. The output is set to null before the other
// checks, so a caller finds null after every failure that follows.
Status LoadFile(const WCHAR* filename, GpImage** image) {
    if (!image)
        return Gdiplus::InvalidParameter;
    *image = nullptr;
    if (!filename || !*filename)
        return Gdiplus::InvalidParameter;
    std::vector<BYTE> bytes;
    Status status = Gdiplus::Ok;
    if (!ReadWholeFile(filename, &bytes, &status))
        return status;
    std::unique_ptr<GpImage> decoded;
    status = Decode(bytes, &decoded);
    // Ownership passes to the caller, who returns the image through GdipDisposeImage.
    if (status == Gdiplus::Ok)
        *image = decoded.release();
    return status;
}

bool IsOpaqueFormat(Gdiplus::PixelFormat format) {
    return !(format & PixelFormatAlpha);
}

}  // namespace

WIN32_API GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) {
    return LoadFile(filename, image);
}

WIN32_API GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
    return LoadFile(filename, bitmap);
}

// Copies the GDI bitmap's pixels, so the two are independent afterwards. The palette argument is
// ignored.
WIN32_API GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
    if (!bitmap)
        return Gdiplus::InvalidParameter;
    *bitmap = nullptr;
    win32::gdi::PixelView view;
    if (!win32::gdi::GetBitmapPixels(hbm, &view) || !view.bits)
        return Gdiplus::InvalidParameter;
    auto image = NewBitmap(view.width, view.height, PixelFormat32bppRGB);
    if (!image)
        return Gdiplus::OutOfMemory;
    uint32_t* out = image->Pixels();
    // The top byte of a GDI pixel is not dependable as alpha, so it is replaced by full opacity:
    // 0x00336699 is stored as 0xFF336699. With alpha 255 the straight and premultiplied forms are
    // the same, so no conversion is needed.
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++)
            out[size_t(y) * size_t(view.width) + size_t(x)] = 0xFF000000u | (*view.At(x, y) & 0x00FFFFFFu);
    *bitmap = image.release();
    return Gdiplus::Ok;
}

// Copies the caller's pixels into premultiplied storage, so scan0 is not needed after the call and
// later changes to it do not show. With a null scan0 the bitmap starts blank and the stride is not
// looked at.
WIN32_API GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, Gdiplus::PixelFormat format,
                                             BYTE* scan0, GpBitmap** bitmap) {
    if (!bitmap)
        return Gdiplus::InvalidParameter;
    *bitmap = nullptr;
    bool known = format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB ||
                 format == PixelFormat32bppRGB || format == PixelFormat24bppRGB;
    int bytesPerPixel = format == PixelFormat24bppRGB ? 3 : 4;
    // A row may be longer than its pixels but not shorter: five 24-bit pixels need a stride of at
    // least 15. The absolute value admits negative strides, used for bottom-up pictures.
    if (!known || width <= 0 || height <= 0 ||
        (scan0 && std::abs(int64_t(stride)) < int64_t(width) * bytesPerPixel))
        return Gdiplus::InvalidParameter;
    auto image = NewBitmap(width, height, format);
    if (!image)
        return Gdiplus::OutOfMemory;
    uint32_t* out = image->Pixels();
    for (int y = 0; y < height && scan0; y++) {
        // With a negative stride the rows lie before scan0: at stride -16, row 2 starts 32 bytes
        // ahead of it in memory.
        const BYTE* row = scan0 + int64_t(y) * stride;
        for (int x = 0; x < width; x++) {
            const BYTE* p = row + size_t(x) * size_t(bytesPerPixel);
            // Bytes lie in memory as blue, green, red, alpha. Formats without alpha are taken as
            // opaque, whatever their fourth byte holds.
            uint32_t a = bytesPerPixel == 4 && !IsOpaqueFormat(format) ? p[3] : 255;
            uint32_t& q = out[size_t(y) * size_t(width) + size_t(x)];
            // This input is already premultiplied, so it is not multiplied again. A colour above
            // its alpha is not valid in that form and is cut down: alpha 100 with red 200 is
            // stored with red 100.
            if (format == PixelFormat32bppPARGB)
                q = (a << 24) | (uint32_t(std::min<uint32_t>(p[2], a)) << 16) |
                    (uint32_t(std::min<uint32_t>(p[1], a)) << 8) | std::min<uint32_t>(p[0], a);
            else
                q = Premultiply(a, p[2], p[1], p[0]);
        }
    }
    // A blank bitmap of a format without alpha has to be opaque black, while NewBitmap left it
    // transparent.
    if (!scan0 && IsOpaqueFormat(format))
        std::fill(out, out + size_t(width) * size_t(height), 0xFF000000u);
    *bitmap = image.release();
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipCloneImage(GpImage* image, GpImage** clone) {
    if (!image || !clone)
        return Gdiplus::InvalidParameter;
    // A locked image is refused, so a clone does not start out with a lock that nobody holds.
    if (image->locked)
        return Gdiplus::WrongState;
    auto copy = std::make_unique<GpImage>(*image);
    *clone = copy.release();
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipDisposeImage(GpImage* image) {
    return DeleteFlat(image);
}

WIN32_API GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
    if (!image || !width)
        return Gdiplus::InvalidParameter;
    *width = UINT(image->width);
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
    if (!image || !height)
        return Gdiplus::InvalidParameter;
    *height = UINT(image->height);
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetImageType(GpImage* image, Gdiplus::ImageType* type) {
    if (!image || !type)
        return Gdiplus::InvalidParameter;
    *type = Gdiplus::ImageTypeBitmap;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetImagePixelFormat(GpImage* image, Gdiplus::PixelFormat* format) {
    if (!image || !format)
        return Gdiplus::InvalidParameter;
    *format = image->pixelFormat;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
    if (!image || !format)
        return Gdiplus::InvalidParameter;
    *format = image->rawFormat;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    if (!image || !count)
        return Gdiplus::InvalidParameter;
    *count = 1;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count) {
    if (!image || !dimensionIDs || count < 1)
        return Gdiplus::InvalidParameter;
    // An image has a single dimension: time when it is animated, page otherwise. Only the first
    // element is written, even if the caller offers room for more.
    dimensionIDs[0] = image->animated ? Gdiplus::FrameDimensionTime : Gdiplus::FrameDimensionPage;
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count) {
    if (!image || !dimensionID || !count)
        return Gdiplus::InvalidParameter;
    const GUID& own = image->animated ? Gdiplus::FrameDimensionTime : Gdiplus::FrameDimensionPage;
    // Asking an animated image for pages, or a still one for time, is an error and not a count of
    // zero.
    if (!IsEqualGUID(*dimensionID, own))
        return Gdiplus::InvalidParameter;
    *count = UINT(image->frames.size());
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex) {
    if (!image || !dimensionID)
        return Gdiplus::InvalidParameter;
    const GUID& own = image->animated ? Gdiplus::FrameDimensionTime : Gdiplus::FrameDimensionPage;
    // The index is checked against the frames present, which is what lets other code use
    // activeFrame without checking.
    if (!IsEqualGUID(*dimensionID, own) || frameIndex >= image->frames.size())
        return Gdiplus::InvalidParameter;
    // Unlocking writes to the current frame, so switching during a lock would put the edited
    // pixels into the wrong one.
    if (image->locked)
        return Gdiplus::WrongState;
    image->activeFrame = frameIndex;
    return Gdiplus::Ok;
}

namespace {

// The value bytes of a property the picture has; false when it has none.
bool PropertyValue(const GpImage& image, PROPID id, WORD* type, std::vector<BYTE>* value) {
    if (id == PropertyTagFrameDelay && image.animated) {
        *type = PropertyTagTypeLong;
        // Each delay becomes four bytes, lowest first, on any host: a delay of 10 is stored as 0A
        // 00 00 00.
        value->resize(image.delays.size() * 4);
        for (size_t i = 0; i < image.delays.size(); i++) {
            uint32_t d = uint32_t(image.delays[i]);
            for (int b = 0; b < 4; b++)
                (*value)[i * 4 + size_t(b)] = BYTE(d >> (8 * b));
        }
        return true;
    }
    // A negative loop count means the picture has none, so the property is reported as absent. The
    // count is stored in two bytes, lowest first: 300 gives 2C 01.
    if (id == PropertyTagLoopCount && image.animated && image.loopCount >= 0) {
        *type = PropertyTagTypeShort;
        value->assign({BYTE(image.loopCount), BYTE(image.loopCount >> 8)});
        return true;
    }
    return false;
}

}  // namespace

// Tries both properties PropertyValue knows and adds one for each found. A property added there
// has to be added here too; the value bytes are built only to be thrown away.
WIN32_API GpStatus GdipGetPropertyCount(GpImage* image, UINT* numOfProperty) {
    if (!image || !numOfProperty)
        return Gdiplus::InvalidParameter;
    WORD type = 0;
    std::vector<BYTE> value;
    *numOfProperty = UINT(PropertyValue(*image, PropertyTagFrameDelay, &type, &value)) +
                     UINT(PropertyValue(*image, PropertyTagLoopCount, &type, &value));
    return Gdiplus::Ok;
}

// The size covers the PropertyItem and the value bytes behind it, as GdipGetPropertyItem needs for
// one block.
WIN32_API GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
    if (!image || !size)
        return Gdiplus::InvalidParameter;
    *size = 0;
    WORD type = 0;
    std::vector<BYTE> value;
    if (!PropertyValue(*image, propId, &type, &value))
        return Gdiplus::PropertyNotFound;
    *size = UINT(sizeof(Gdiplus::PropertyItem) + value.size());
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, UINT size,
                                       Gdiplus::PropertyItem* buffer) {
    if (!image || !buffer)
        return Gdiplus::InvalidParameter;
    WORD type = 0;
    std::vector<BYTE> value;
    if (!PropertyValue(*image, propId, &type, &value))
        return Gdiplus::PropertyNotFound;
    // Must be the exact figure from GdipGetPropertyItemSize; a larger buffer is refused too.
    if (size != sizeof(Gdiplus::PropertyItem) + value.size())
        return Gdiplus::InvalidParameter;
    // The value goes directly after the struct in the caller's buffer, and buffer->value points
    // there. The item therefore cannot be moved by a plain memory copy without correcting that
    // pointer.
    BYTE* place = reinterpret_cast<BYTE*>(buffer) + sizeof(Gdiplus::PropertyItem);
    if (!value.empty())
        std::memcpy(place, value.data(), value.size());
    buffer->id = propId;
    buffer->length = ULONG(value.size());
    buffer->type = type;
    buffer->value = place;
    return Gdiplus::Ok;
}

// Makes a new 32-bit DIB, which the caller owns, by blending the current frame over the background
// colour. Later changes to either bitmap do not reach the other.
WIN32_API GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn,
                                               Gdiplus::ARGB background) {
    if (!bitmap || !hbmReturn)
        return Gdiplus::InvalidParameter;
    *hbmReturn = nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap->width;
    // A negative height makes the DIB top-down, so its rows are in the same order as the image's
    // and one running index serves both.
    info.bmiHeader.biHeight = -bitmap->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hbm || !bits)
        return Gdiplus::OutOfMemory;
    // Composed over the background (premultiplied), so the DIB holds what the picture looks like on it.
    uint32_t ba = background >> 24;
    // The background is premultiplied like the pixels, so the same formula works for alpha and
    // colour alike.
    uint32_t bg = Premultiply(ba, (background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
    const uint32_t* src = bitmap->Pixels();
    auto* dst = static_cast<uint32_t*>(bits);
    size_t n = size_t(bitmap->width) * size_t(bitmap->height);
    for (size_t i = 0; i < n; i++) {
        // The part of the background that shows through is 255 minus the pixel's alpha.
        uint32_t s = src[i], inv = 255 - (s >> 24), out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            // Adding 127 rounds to nearest. Half-transparent red 0x80800000 over opaque white
            // gives inv = 127, red 128 + 127 = 255, green and blue 0 + 127, and alpha 255, so
            // 0xFFFF7F7F.
            uint32_t c = ((s >> shift) & 0xFF) + (((bg >> shift) & 0xFF) * inv + 127) / 255;
            // The limit keeps a channel that exceeds 255 from spilling into the next one.
            out |= std::min(c, 255u) << shift;
        }
        dst[i] = out;
    }
    *hbmReturn = hbm;
    return Gdiplus::Ok;
}

// Returns straight colour, converted back from premultiplied storage. A translucent pixel may
// therefore differ slightly from what GdipBitmapSetPixel was given, as eight bits per channel lose
// detail at low alpha.
WIN32_API GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB* color) {
    if (!bitmap || !color || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height)
        return Gdiplus::InvalidParameter;
    if (bitmap->locked)
        return Gdiplus::WrongState;
    *color = Unpremultiply(bitmap->Pixels()[size_t(y) * size_t(bitmap->width) + size_t(x)]);
    return Gdiplus::Ok;
}

WIN32_API GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB color) {
    if (!bitmap || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height)
        return Gdiplus::InvalidParameter;
    if (bitmap->locked)
        return Gdiplus::WrongState;
    bitmap->Pixels()[size_t(y) * size_t(bitmap->width) + size_t(x)] =
        Premultiply(color >> 24, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    return Gdiplus::Ok;
}

// Hands out a rectangle of pixels in the requested format, either in a buffer the bitmap owns or
// in one the caller supplies. The caller works on a converted copy, not on the stored pixels, so
// edits reach the bitmap only when GdipBitmapUnlockBits writes them back. One lock may be held at
// a time.
WIN32_API GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const Gdiplus::Rect* rect, UINT flags,
                                      Gdiplus::PixelFormat format, Gdiplus::BitmapData* data) {
    if (!bitmap || !data)
        return Gdiplus::InvalidParameter;
    if (bitmap->locked)
        return Gdiplus::WrongState;
    Gdiplus::Rect r = rect ? *rect : Gdiplus::Rect(0, 0, bitmap->width, bitmap->height);
    // The width is subtracted on the right instead of added on the left, because X + Width could
    // overflow for large values.
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X > bitmap->width - r.Width ||
        r.Y > bitmap->height - r.Height)
        return Gdiplus::InvalidParameter;
    int bytesPerPixel = format == PixelFormat24bppRGB ? 3 : 4;
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB && format != PixelFormat32bppRGB &&
        format != PixelFormat24bppRGB)
        return Gdiplus::InvalidParameter;
    if ((flags & Gdiplus::ImageLockModeUserInputBuf) && !data->Scan0)
        return Gdiplus::InvalidParameter;
    // Rows are padded to a multiple of four bytes: five 24-bit pixels take 15 bytes and get a
    // stride of 16.
    int stride = (r.Width * bytesPerPixel + 3) & ~3;
    if (flags & Gdiplus::ImageLockModeUserInputBuf) {
        // The caller's stride is used as given, without the padding rule, as long as a row of
        // pixels fits. It may be negative.
        if (std::abs(data->Stride) < r.Width * bytesPerPixel)
            return Gdiplus::InvalidParameter;
        stride = data->Stride;
    }
    // Zero-filled, so after a write-only lock any pixel the caller leaves alone goes back as zero
    // and not as its old colour. With a caller's buffer nothing is allocated.
    bitmap->lockBuffer.assign(
        (flags & Gdiplus::ImageLockModeUserInputBuf) ? 0 : size_t(stride) * size_t(r.Height), 0);
    BYTE* base = (flags & Gdiplus::ImageLockModeUserInputBuf) ? static_cast<BYTE*>(data->Scan0)
                                                              : bitmap->lockBuffer.data();
    // Without the read flag the buffer is not filled from the bitmap.
    if (flags & Gdiplus::ImageLockModeRead) {
        const uint32_t* px = bitmap->Pixels();
        for (int y = 0; y < r.Height; y++) {
            BYTE* row = base + int64_t(y) * stride;
            for (int x = 0; x < r.Width; x++) {
                uint32_t p = px[size_t(r.Y + y) * size_t(bitmap->width) + size_t(r.X + x)];
                // Stored pixels are premultiplied, so only the premultiplied format passes
                // unchanged. Formats without alpha get the straight colour marked opaque; it is
                // not blended with any background.
                if (format == PixelFormat32bppARGB)
                    p = Unpremultiply(p);
                else if (format != PixelFormat32bppPARGB)
                    p = Unpremultiply(p) | 0xFF000000u;
                BYTE* q = row + size_t(x) * size_t(bytesPerPixel);
                q[0] = BYTE(p);
                q[1] = BYTE(p >> 8);
                q[2] = BYTE(p >> 16);
                if (bytesPerPixel == 4)
                    q[3] = BYTE(p >> 24);
            }
        }
    }
    // Set only after every check has passed, so a failed lock leaves the bitmap unlocked.
    // Rectangle, flags and format are remembered because the unlock depends on them.
    bitmap->locked = true;
    bitmap->lockRect = r;
    bitmap->lockFlags = flags;
    bitmap->lockFormat = format;
    data->Width = UINT(r.Width);
    data->Height = UINT(r.Height);
    data->Stride = stride;
    data->PixelFormat = format;
    data->Scan0 = base;
    data->Reserved = 0;
    return Gdiplus::Ok;
}

// Ends the lock and, if it was taken for writing, converts the buffer back into premultiplied
// pixels. Rectangle and format come from the bitmap's record of the lock, while address and stride
// come from data, so the caller must pass back the values the lock filled in.
WIN32_API GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, Gdiplus::BitmapData* data) {
    if (!bitmap || !data)
        return Gdiplus::InvalidParameter;
    if (!bitmap->locked)
        return Gdiplus::WrongState;
    const Gdiplus::Rect r = bitmap->lockRect;
    // After a read-only lock, changes made in the buffer are dropped.
    if (bitmap->lockFlags & Gdiplus::ImageLockModeWrite) {
        int bytesPerPixel = bitmap->lockFormat == PixelFormat24bppRGB ? 3 : 4;
        const BYTE* base = static_cast<const BYTE*>(data->Scan0);
        uint32_t* px = bitmap->Pixels();
        for (int y = 0; y < r.Height && base; y++) {
            const BYTE* row = base + int64_t(y) * data->Stride;
            for (int x = 0; x < r.Width; x++) {
                const BYTE* q = row + size_t(x) * size_t(bytesPerPixel);
                // Mirrors the lock: a format without alpha writes opaque pixels, so translucency
                // that was there before is lost in the rectangle.
                uint32_t a = bytesPerPixel == 4 && (bitmap->lockFormat & PixelFormatAlpha) ? q[3] : 255;
                uint32_t& p = px[size_t(r.Y + y) * size_t(bitmap->width) + size_t(r.X + x)];
                if (bitmap->lockFormat == PixelFormat32bppPARGB)
                    p = (a << 24) | (std::min<uint32_t>(q[2], a) << 16) | (std::min<uint32_t>(q[1], a) << 8) |
                        std::min<uint32_t>(q[0], a);
                else
                    p = Premultiply(a, q[2], q[1], q[0]);
            }
        }
    }
    bitmap->locked = false;
    // Any pointer into the bitmap's own buffer is invalid from here on. Clearing alone would keep
    // the memory reserved, so it is also asked to shrink.
    bitmap->lockBuffer.clear();
    bitmap->lockBuffer.shrink_to_fit();
    return Gdiplus::Ok;
}
