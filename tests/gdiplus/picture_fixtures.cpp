/*
 * Creates the pictures and raw files that the tests load, and reads files back as bytes. GIFs are
 * written step by step through giflib with one palette for all frames, while WritePng and the
 * other formats share a single gdk-pixbuf path in WritePicture. The functions share no state and
 * report failure through their result: false, or an empty value from ReadBytes and TempFolder.
 */
#include "picture_fixtures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace picture_fixtures {

bool WriteGif(const std::string& path, int width, int height, const std::vector<GifFrame>& frames,
              int loopCount) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    // One palette for the file: index 0 is the transparent slot, then one entry per frame colour.
    GifColorType colors[256] = {};
    // Frame i takes palette entry i + 1, so the second frame uses entry 2. With entry 0 reserved,
    // 255 frames is the most the palette can serve.
    for (size_t i = 0; i < frames.size() && i < 255; i++) {
        colors[i + 1].Red = (frames[i].rgb >> 16) & 0xFF;
        colors[i + 1].Green = (frames[i].rgb >> 8) & 0xFF;
        colors[i + 1].Blue = frames[i].rgb & 0xFF;
    }
    ColorMapObject* map = GifMakeMapObject(256, colors);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    EGifSetGifVersion(gif, true);
    if (ok && frames.size() > 1) {
        unsigned char netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // The count is stored low byte first, so 3 becomes {1, 3, 0}; a count of 0 means looping
        // without end.
        unsigned char loop[] = {1, (unsigned char)(loopCount & 0xFF), (unsigned char)(loopCount >> 8)};
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, sizeof(netscape), netscape) == GIF_OK &&
             EGifPutExtensionBlock(gif, sizeof(loop), loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (size_t i = 0; ok && i < frames.size(); i++) {
        const GifFrame& f = frames[i];
        GraphicsControlBlock gcb{};
        // Each frame stays on the canvas, so a smaller or holed successor shows it wherever
        // nothing new is drawn.
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = 0;
        GifByteType ext[4];
        size_t n = EGifGCBToExtension(&gcb, ext);
        int fw = f.width ? f.width : width, fh = f.height ? f.height : height;
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_OK &&
             EGifPutImageDesc(gif, f.left, f.top, fw, fh, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(size_t(fw), GifPixelType(i + 1));
        for (int y = 0; ok && y < fh; y++) {
            std::vector<GifPixelType> row = line;
            // The hole is at half the frame's size, rounded down: (1, 1) for 3 x 3. Only this copy
            // of the row changes, so the following rows stay whole.
            if (f.transparentHole && y == fh / 2)
                row[size_t(fw / 2)] = 0;
            ok = EGifPutLine(gif, row.data(), fw) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    // The close comes first in the expression so that it also runs after an earlier failure.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    return WritePicture(path, "png", width, height, argb);
}

bool WritePicture(const std::string& path, const char* type, int width, int height,
                  const std::vector<uint32_t>& argb) {
    bool alpha = std::string(type) != "jpeg" && std::string(type) != "bmp";
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
    guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t p = argb[size_t(y) * size_t(width) + size_t(x)];
            // Rows may be padded, so the offset uses the stride that gdk-pixbuf reports, not width
            // times channels.
            guint8* q = pixels + y * stride + x * (alpha ? 4 : 3);
            q[0] = guint8(p >> 16);
            q[1] = guint8(p >> 8);
            q[2] = guint8(p);
            if (alpha)
                q[3] = guint8(p >> 24);
        }
    }
    bool ok = gdk_pixbuf_save(pixbuf, path.c_str(), type, nullptr, nullptr);
    g_object_unref(pixbuf);
    return ok;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::string TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-gdiplus-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable copy with its own terminating
    // zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    char* made = mkdtemp(buf.data());
    return made ? std::string(made) + "/" : std::string();
}

std::wstring Wide(const std::string& s) {
    // Each char is widened by itself, which is right for ASCII only; a UTF-8 sequence would fall
    // apart into separate characters.
    return std::wstring(s.begin(), s.end());
}

}  // namespace picture_fixtures
