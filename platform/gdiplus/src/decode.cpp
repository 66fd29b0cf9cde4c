// Decoding pictures: GIF frames and delays through giflib; PNG, JPEG, BMP, ICO and TIFF through gdk-pixbuf.
#include "image_internal.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace gdiplus {
namespace detail {
namespace {

using Gdiplus::Status;

// Turns the bytes of a picture file into a GpImage whose frames hold premultiplied 32-bit pixels.
// Decode compares the start of the data with the signature table and hands it to DecodePixbuf or,
// for an entry without a loader name, to DecodeGif. The GIF path reads record by record:
// ReadExtension collects the control data, ReadRaster the palette indices, and GifComposer turns
// both into full-canvas frames. Both paths check sizes against shared pixel limits, and both set
// the caller's image only on success.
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
const BYTE kTiffLittle[] = {'I', 'I', 0x2A, 0x00};
const BYTE kTiffBig[] = {'M', 'M', 0x00, 0x2A};

// Decode takes the first entry that matches. TIFF has two entries because its header differs with
// the byte order of the file.
const Signature kSignatures[] = {
    {"png", Gdiplus::ImageFormatPNG, kPng, sizeof(kPng)},
    {"jpeg", Gdiplus::ImageFormatJPEG, kJpeg, sizeof(kJpeg)},
    {nullptr, Gdiplus::ImageFormatGIF, kGif, sizeof(kGif)},
    {"bmp", Gdiplus::ImageFormatBMP, kBmp, sizeof(kBmp)},
    {"ico", Gdiplus::ImageFormatIcon, kIco, sizeof(kIco)},
    {"tiff", Gdiplus::ImageFormatTIFF, kTiffLittle, sizeof(kTiffLittle)},
    {"tiff", Gdiplus::ImageFormatTIFF, kTiffBig, sizeof(kTiffBig)},
};

// Stops gdk-pixbuf from allocating for a header that promises a huge picture.
void RefuseHugeSize(GdkPixbufLoader* loader, gint width, gint height, gpointer refused) {
    // Widened before multiplying: 65536 x 65536 is 2^32, which does not fit a 32-bit int.
    if (int64_t(width) * int64_t(height) > kMaxPixelsPerFrame) {
        *static_cast<bool*>(refused) = true;
        // The callback cannot cancel the load, so it shrinks the picture to one pixel to keep the
        // allocation small. The flag then makes DecodePixbuf reject the result.
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    }
}

// gdk-pixbuf builds its table of loaders, loads each loader's module and registers its types on first
// use, under GLib's own locks. Pictures decode on the UI thread and on the picture workers alike, so the
// first decode of the process does all of that once, here, and every later one only reads what it built.
void PrepareLoadersOnce() {
    // call_once also makes other threads wait until the first one has finished, so none gets to
    // its own decode while the modules are still being loaded.
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        for (const Signature& sig : kSignatures) {
            if (!sig.loader)
                continue;
            GError* error = nullptr;
            GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(sig.loader, &error);
            g_clear_error(&error);
            // A format without an installed loader is skipped here; DecodePixbuf meets the same
            // failure later and reports UnknownImageFormat.
            if (loader) {
                gdk_pixbuf_loader_close(loader, &error);  // no data: an error, which is expected
                g_clear_error(&error);
                g_object_unref(loader);
            }
        }
    });
}

// Feeds all the bytes to a gdk-pixbuf loader of the matched type, then copies the resulting
// picture into a single frame. The image is set only on success.
Status DecodePixbuf(const std::vector<BYTE>& bytes, const Signature& sig, std::unique_ptr<GpImage>* image) {
    PrepareLoadersOnce();
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(sig.loader, &error);
    if (!loader) {
        g_clear_error(&error);
        return Gdiplus::UnknownImageFormat;
    }
    bool refused = false;
    // Must be connected before the first write, because the signal fires as soon as the header has
    // been parsed. The address of refused stays valid since the loader is closed before this
    // function returns.
    g_signal_connect(loader, "size-prepared", G_CALLBACK(RefuseHugeSize), &refused);
    bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
    g_clear_error(&error);
    // Closed even after a failed write, since a loader has to be closed before its last reference
    // is dropped. Clearing the error in between resets it to null, as GLib requires before it is
    // passed again.
    bool closed = gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    // Both results count, because a loader can already hold a partly filled pixbuf when the data
    // turns out to be broken. The pixbuf belongs to the loader, so the loader must live until the
    // pixels are copied.
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The copy loop below relies on 8-bit RGB samples. The size is checked again on the picture
    // actually delivered, not just on the one announced in the header.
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
    out->pixelFormat = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* src = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<uint32_t> frame(size_t(out->width) * size_t(out->height));
    for (int y = 0; y < out->height; y++) {
        // Rows may be padded, so they are found by rowstride and not by width: five RGB pixels
        // take 15 bytes, but a row may occupy 16.
        const guint8* row = src + size_t(y) * size_t(rowstride);
        for (int x = 0; x < out->width; x++) {
            const guint8* p = row + size_t(x) * size_t(channels);
            // Without alpha there are only three channels, so p[3] would belong to the next pixel
            // or lie past the end; 255 is used instead.
            frame[size_t(y) * size_t(out->width) + size_t(x)] =
                Premultiply(alpha ? p[3] : 255, p[0], p[1], p[2]);
        }
    }
    out->frames.push_back(std::move(frame));
    g_object_unref(loader);
    *image = std::move(out);
    return Gdiplus::Ok;
}

// The read position in the file's bytes, which are borrowed and must outlive the giflib handle.
struct MemoryReader {
    const std::vector<BYTE>* bytes;
    size_t offset;
};

// The giflib read callback. It returns fewer bytes than asked for at the end of the data, which
// giflib treats as a read error. Because n never exceeds what is left, offset never passes the
// size and the subtraction cannot wrap.
int ReadGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t n = std::min(size_t(std::max(length, 0)), reader->bytes->size() - reader->offset);
    std::memcpy(buffer, reader->bytes->data() + reader->offset, n);
    reader->offset += n;
    return int(n);
}

// Composes GIF frames on a transparent canvas, each as the previous frame's disposal left it.
class GifComposer {
public:
    GifComposer(GpImage& out, int width, int height)
        : out_(out), w_(size_t(width)), h_(size_t(height)), canvas_(w_ * h_, 0) {}

    // Draws one frame onto the canvas, stores a copy of the whole canvas as the finished frame,
    // and then applies the disposal that prepares the canvas for the next one. The raster must
    // hold d.Width x d.Height indices.
    void Add(const GifImageDesc& d, const ColorMapObject& map, const std::vector<GifPixelType>& raster,
             const GraphicsControlBlock& gcb) {
        std::vector<uint32_t> saved;
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            saved = canvas_;
        for (int y = 0; y < d.Height; y++) {
            // Frames may reach beyond the canvas and are clipped pixel by pixel. On a canvas 10
            // wide, a frame with Left 8 and Width 5 draws columns 8 and 9 and skips three, while
            // the raster is still indexed with a width of 5.
            int cy = d.Top + y;
            if (cy < 0 || size_t(cy) >= h_)
                continue;
            for (int x = 0; x < d.Width; x++) {
                int cx = d.Left + x;
                if (cx < 0 || size_t(cx) >= w_)
                    continue;
                int index = raster[size_t(y) * size_t(d.Width) + size_t(x)];
                // Indices past the palette are left transparent rather than read from beyond it.
                if (index == gcb.TransparentColor || index >= map.ColorCount)
                    continue;
                const GifColorType& c = map.Colors[index];
                canvas_[size_t(cy) * w_ + size_t(cx)] = Premultiply(255, c.Red, c.Green, c.Blue);
            }
        }
        // Stored before disposal, which must affect only later frames. Frames and delays grow
        // together, so the same index fits both; the delay stays in GIF's hundredths of a second.
        out_.frames.push_back(canvas_);
        out_.delays.push_back(gcb.DelayTime);
        // Clears just the frame's rectangle, clipped to the canvas, and to transparent rather than
        // to the file's background colour.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min<int>(int(h_), d.Top + d.Height); y++)
                for (int x = std::max(0, d.Left); x < std::min<int>(int(w_), d.Left + d.Width); x++)
                    canvas_[size_t(y) * w_ + size_t(x)] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas_.swap(saved);
        }
    }

private:
    GpImage& out_;
    size_t w_, h_;
    std::vector<uint32_t> canvas_;
};

// Reads one frame's pixels, rows in the file's (possibly interlaced) order.
bool ReadRaster(GifFileType* gif, const GifImageDesc& d, std::vector<GifPixelType>* raster) {
    raster->assign(size_t(d.Width) * size_t(d.Height), 0);
    if (!d.Interlace) {
        for (int y = 0; y < d.Height; y++)
            if (DGifGetLine(gif, raster->data() + size_t(y) * size_t(d.Width), d.Width) != GIF_OK)
                return false;
        return true;
    }
    // An interlaced file sends the rows in four passes, and each is written straight to its final
    // place. With a height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; pass++)
        for (int y = starts[pass]; y < d.Height; y += steps[pass])
            if (DGifGetLine(gif, raster->data() + size_t(y) * size_t(d.Width), d.Width) != GIF_OK)
                return false;
    return true;
}

// Reads an extension's blocks to its end: the graphics control block and the loop count are kept.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock* gcb, int* loopCount) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // giflib blocks start with their length, followed by the data. The application name is only in
    // the first block, so it must be tested before the loop moves on to the next.
    bool netscape = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                    std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        DGifExtensionToGCB(block[0], block + 1, gcb);
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
        // The loop count is stored low byte first: a block of 3, 1, 44, 1 gives 44 + 256 = 300.
        if (netscape && block && block[0] >= 3 && block[1] == 1)
            *loopCount = block[2] | (block[3] << 8);
    }
    return true;
}

GraphicsControlBlock NoControl() {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    // Zero would be a valid palette index and would make that colour vanish. The giflib constant
    // is negative, so it matches no index.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    return gcb;
}

// Record by record rather than giflib's whole-file reader, so that every frame's size is checked
// before its pixels are allocated.
Status ReadGifFrames(GifFileType* gif, GpImage& out) {
    if (gif->SWidth <= 0 || gif->SHeight <= 0 || int64_t(gif->SWidth) * gif->SHeight > kMaxPixelsPerFrame)
        return Gdiplus::GenericError;
    GifComposer composer(out, gif->SWidth, gif->SHeight);
    GraphicsControlBlock gcb = NoControl();
    std::vector<GifPixelType> raster;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        // A file that ends without its terminator record fails here, even if frames were already
        // read.
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return Gdiplus::GenericError;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                return Gdiplus::GenericError;
            const GifImageDesc& d = gif->Image;
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            // Each stored frame is a full canvas, whatever its own rectangle, so the total is
            // counted in canvases: a third frame on a 100 x 100 canvas brings it to 30000 pixels.
            int64_t composed = int64_t(out.frames.size() + 1) * gif->SWidth * gif->SHeight;
            // ReadRaster comes last so that it allocates only after the size checks have passed. A
            // frame's own palette takes precedence over the global one, and a frame with neither
            // is an error.
            if (!map || d.Width <= 0 || d.Height <= 0 || int64_t(d.Width) * d.Height > kMaxPixelsPerFrame ||
                composed > kMaxPixelsInAllFrames || !ReadRaster(gif, d, &raster))
                return Gdiplus::GenericError;
            composer.Add(d, *map, raster, gcb);
            // A control block applies only to the image that follows it, so the next image starts
            // without one.
            gcb = NoControl();
        } else if (type == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif, &gcb, &out.loopCount))
                return Gdiplus::GenericError;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return out.frames.empty() ? Gdiplus::GenericError : Gdiplus::Ok;
}

}  // namespace

// DGifOpen already reads the screen descriptor, so the size is known before any frame is. The
// pixel format names the file's indexed form, although the frames are stored as 32-bit pixels. The
// handle is closed whether or not the frames could be read.
Status DecodeGif(const std::vector<BYTE>& bytes, std::unique_ptr<GpImage>* image) {
    MemoryReader reader{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadGif, &error);
    if (!gif)
        return Gdiplus::GenericError;
    auto out = std::make_unique<GpImage>();
    out->rawFormat = Gdiplus::ImageFormatGIF;
    out->pixelFormat = PixelFormat8bppIndexed;
    out->width = gif->SWidth;
    out->height = gif->SHeight;
    out->animated = true;
    Status status = ReadGifFrames(gif, *out);
    DGifCloseFile(gif, &error);
    if (status == Gdiplus::Ok)
        *image = std::move(out);
    return status;
}

// The content alone decides the format. Once a signature matches, that decoder's status is final
// and no other is tried; data too short for a signature, including empty data, cannot match it.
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
