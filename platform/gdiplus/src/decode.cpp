// Decoding pictures: GIF frames and delays through giflib, everything else through gdk-pixbuf.
#include "image_internal.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace gdiplus {
namespace detail {
namespace {

using Gdiplus::Status;

struct Signature {
    const char* loader;  // gdk-pixbuf's name for the format; NULL: GIF, decoded by giflib
    GUID format;
    const BYTE* magic;
    size_t length;
};

const BYTE kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const BYTE kJpeg[] = {0xFF, 0xD8, 0xFF};
const BYTE kGif[] = {'G', 'I', 'F', '8'};
const BYTE kBmp[] = {'B', 'M'};
const BYTE kIco[] = {0x00, 0x00, 0x01, 0x00};

const Signature kSignatures[] = {
    {"png", Gdiplus::ImageFormatPNG, kPng, sizeof(kPng)},
    {"jpeg", Gdiplus::ImageFormatJPEG, kJpeg, sizeof(kJpeg)},
    {nullptr, Gdiplus::ImageFormatGIF, kGif, sizeof(kGif)},
    {"bmp", Gdiplus::ImageFormatBMP, kBmp, sizeof(kBmp)},
    {"ico", Gdiplus::ImageFormatIcon, kIco, sizeof(kIco)},
};

// Stops gdk-pixbuf from allocating for a header that promises a huge picture.
void RefuseHugeSize(GdkPixbufLoader* loader, gint width, gint height, gpointer refused) {
    if (int64_t(width) * int64_t(height) > kMaxPixelsPerFrame) {
        *static_cast<bool*>(refused) = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    }
}

Status DecodePixbuf(const std::vector<BYTE>& bytes, const Signature& sig, std::unique_ptr<GpImage>* image) {
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(sig.loader, &error);
    if (!loader) {
        g_clear_error(&error);
        return Gdiplus::UnknownImageFormat;
    }
    bool refused = false;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(RefuseHugeSize), &refused);
    bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
    g_clear_error(&error);
    bool closed = gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (!pixbuf || refused || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        int64_t(gdk_pixbuf_get_width(pixbuf)) * gdk_pixbuf_get_height(pixbuf) > kMaxPixelsPerFrame) {
        g_object_unref(loader);
        return Gdiplus::GenericError;
    }
    auto out = std::make_unique<GpImage>();
    out->rawFormat = sig.format;
    out->width = gdk_pixbuf_get_width(pixbuf);
    out->height = gdk_pixbuf_get_height(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    out->pixelFormat = alpha ? Gdiplus::PixelFormat32bppARGB : Gdiplus::PixelFormat24bppRGB;
    int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* src = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<uint32_t> frame(size_t(out->width) * size_t(out->height));
    for (int y = 0; y < out->height; y++) {
        const guint8* row = src + size_t(y) * size_t(rowstride);
        for (int x = 0; x < out->width; x++) {
            const guint8* p = row + size_t(x) * size_t(channels);
            frame[size_t(y) * size_t(out->width) + size_t(x)] =
                Premultiply(alpha ? p[3] : 255, p[0], p[1], p[2]);
        }
    }
    out->frames.push_back(std::move(frame));
    g_object_unref(loader);
    *image = std::move(out);
    return Gdiplus::Ok;
}

struct MemoryReader {
    const std::vector<BYTE>* bytes;
    size_t offset;
};

int ReadGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t n = std::min(size_t(std::max(length, 0)), reader->bytes->size() - reader->offset);
    std::memcpy(buffer, reader->bytes->data() + reader->offset, n);
    reader->offset += n;
    return int(n);
}

// The loop count of the NETSCAPE2.0 application extension, or -1.
int LoopCount(const GifFileType* gif) {
    for (int i = 0; i + 1 < gif->ExtensionBlockCount; i++) {
        const ExtensionBlock& app = gif->ExtensionBlocks[i];
        const ExtensionBlock& sub = gif->ExtensionBlocks[i + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && sub.Function == CONTINUE_EXT_FUNC_CODE &&
            sub.ByteCount >= 3 && sub.Bytes[0] == 1)
            return sub.Bytes[1] | (sub.Bytes[2] << 8);
    }
    return -1;
}

}  // namespace

Status DecodeGif(const std::vector<BYTE>& bytes, std::unique_ptr<GpImage>* image) {
    MemoryReader reader{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadGif, &error);
    if (!gif)
        return Gdiplus::GenericError;
    Status status = Gdiplus::GenericError;
    if (DGifSlurp(gif) == GIF_OK && gif->SWidth > 0 && gif->SHeight > 0 && gif->ImageCount > 0 &&
        int64_t(gif->SWidth) * gif->SHeight <= kMaxPixelsPerFrame &&
        int64_t(gif->SWidth) * gif->SHeight * gif->ImageCount <= kMaxPixelsInAllFrames) {
        auto out = std::make_unique<GpImage>();
        out->rawFormat = Gdiplus::ImageFormatGIF;
        out->pixelFormat = Gdiplus::PixelFormat8bppIndexed;
        out->width = gif->SWidth;
        out->height = gif->SHeight;
        out->animated = true;
        out->loopCount = LoopCount(gif);
        const size_t w = size_t(gif->SWidth), h = size_t(gif->SHeight);
        // Frames are composed on a transparent canvas, as each frame's disposal leaves it.
        std::vector<uint32_t> canvas(w * h, 0), saved;
        bool ok = true;
        for (int i = 0; i < gif->ImageCount && ok; i++) {
            const SavedImage& frame = gif->SavedImages[i];
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
            gcb.TransparentColor = NO_TRANSPARENT_COLOR;
            DGifSavedExtensionToGCB(gif, i, &gcb);
            const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
            const GifImageDesc& d = frame.ImageDesc;
            if (!map || !frame.RasterBits || d.Width <= 0 || d.Height <= 0) {
                ok = false;
                break;
            }
            if (gcb.DisposalMode == DISPOSE_PREVIOUS)
                saved = canvas;
            for (int y = 0; y < d.Height; y++) {
                int cy = d.Top + y;
                if (cy < 0 || size_t(cy) >= h)
                    continue;
                for (int x = 0; x < d.Width; x++) {
                    int cx = d.Left + x;
                    if (cx < 0 || size_t(cx) >= w)
                        continue;
                    int index = frame.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                    if (index == gcb.TransparentColor || index >= map->ColorCount)
                        continue;
                    const GifColorType& c = map->Colors[index];
                    canvas[size_t(cy) * w + size_t(cx)] = Premultiply(255, c.Red, c.Green, c.Blue);
                }
            }
            out->frames.push_back(canvas);
            out->delays.push_back(gcb.DelayTime);
            if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
                for (int y = std::max(0, d.Top); y < std::min<int>(int(h), d.Top + d.Height); y++)
                    for (int x = std::max(0, d.Left); x < std::min<int>(int(w), d.Left + d.Width); x++)
                        canvas[size_t(y) * w + size_t(x)] = 0;
            } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
                canvas.swap(saved);
            }
        }
        if (ok) {
            *image = std::move(out);
            status = Gdiplus::Ok;
        }
    }
    DGifCloseFile(gif, &error);
    return status;
}

Status Decode(const std::vector<BYTE>& bytes, std::unique_ptr<GpImage>* image) {
    for (const Signature& sig : kSignatures) {
        if (bytes.size() < sig.length || std::memcmp(bytes.data(), sig.magic, sig.length) != 0)
            continue;
        return sig.loader ? DecodePixbuf(bytes, sig, image) : DecodeGif(bytes, image);
    }
    return Gdiplus::UnknownImageFormat;
}

}  // namespace detail
}  // namespace gdiplus
