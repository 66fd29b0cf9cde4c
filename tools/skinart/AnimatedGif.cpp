// The GIF writer of the animated pictures: the pictures' own colours when they fit in one palette, else a
// fixed one (a 6x6x6 colour cube and greys); one transparent entry; every frame a whole picture, looping
// for ever.
#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "SkinArt.h"

namespace skinart {

// Built on first use, so the list is ready even for an AnimationRegistrar that is a static object
// of another source file, whatever order those are initialised in.
std::vector<Animation>& Animations() {
    static std::vector<Animation> animations;
    return animations;
}

AnimationRegistrar::AnimationRegistrar(std::vector<Animation> animations) {
    for (auto& a : animations)
        Animations().push_back(std::move(a));
}

namespace {

constexpr int kTransparent = 0;
constexpr int kCubeFirst = 1;
constexpr int kCubeLevels = 6;
constexpr int kGreyFirst = kCubeFirst + kCubeLevels * kCubeLevels * kCubeLevels;  // 217
// The 39 entries from 217 to 255 are left for greys.
constexpr int kGreyCount = 256 - kGreyFirst;

// Rounds to the nearest of six levels 51 apart: 100 gives (500 + 127) / 255 = 2, and CubeValue(2)
// is 102.
int CubeLevel(int value) {
    return (value * (kCubeLevels - 1) + 127) / 255;
}

int CubeValue(int level) {
    return level * 255 / (kCubeLevels - 1);
}

int GreyValue(int index) {
    return index * 255 / (kGreyCount - 1);
}

// Entry 0 is left for transparency, and the order of the cube and the greys has to match the sums
// in Index. The caller frees the map.
ColorMapObject* MakePalette() {
    GifColorType colours[256] = {};
    for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
            for (int b = 0; b < kCubeLevels; ++b) {
                GifColorType& c = colours[kCubeFirst + (r * kCubeLevels + g) * kCubeLevels + b];
                c.Red = static_cast<GifByteType>(CubeValue(r));
                c.Green = static_cast<GifByteType>(CubeValue(g));
                c.Blue = static_cast<GifByteType>(CubeValue(b));
            }
    for (int i = 0; i < kGreyCount; ++i) {
        GifColorType& c = colours[kGreyFirst + i];
        c.Red = c.Green = c.Blue = static_cast<GifByteType>(GreyValue(i));
    }
    return GifMakeMapObject(256, colours);
}

int Square(int v) {
    return v * v;
}

// The palette entry nearest to a (premultiplied) cairo pixel.
GifByteType Index(uint32_t pixel) {
    int a = static_cast<int>(pixel >> 24);
    // A GIF pixel is either clear or opaque, so alpha below 128 counts as clear; this also keeps
    // the divisions below from meeting a zero.
    if (a < 128)
        return kTransparent;
    int r = static_cast<int>((pixel >> 16) & 0xFF) * 255 / a;
    int g = static_cast<int>((pixel >> 8) & 0xFF) * 255 / a;
    int b = static_cast<int>(pixel & 0xFF) * 255 / a;
    int lr = CubeLevel(r), lg = CubeLevel(g), lb = CubeLevel(b);
    // Mid grey 120 shows why both are tried: the cube offers 102 with a squared distance of 972,
    // while grey 18 is exactly 120, so the result is 217 + 18 = 235. A tie goes to the cube.
    int cubeDistance = Square(CubeValue(lr) - r) + Square(CubeValue(lg) - g) + Square(CubeValue(lb) - b);
    int grey = ((r + g + b) / 3 * (kGreyCount - 1) + 127) / 255;
    int greyDistance =
        Square(GreyValue(grey) - r) + Square(GreyValue(grey) - g) + Square(GreyValue(grey) - b);
    if (greyDistance < cubeDistance)
        return static_cast<GifByteType>(kGreyFirst + grey);
    return static_cast<GifByteType>(kCubeFirst + (lr * kCubeLevels + lg) * kCubeLevels + lb);
}

// Has to come after the screen description and before the first frame; the first call that fails
// ends the chain.
bool PutLoopForEver(GifFileType* gif) {
    static GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof(application), application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof(loop), loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// A frame's pixels, unpremultiplied 0xRRGGBB, or kClear where the frame is (mostly) transparent.
constexpr uint32_t kClear = 0xFFFFFFFFu;

// cairo stores colours multiplied by alpha, and dividing brings them back: red 100 at alpha 200
// becomes 127. The results stay within 24 bits, so no colour can equal kClear.
std::vector<uint32_t> Render(const Animation& animation, size_t frame) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, animation.width, animation.height);
    cairo_t* cr = cairo_create(surface);
    animation.frames[frame](cr);
    cairo_destroy(cr);
    // Pending drawing has to reach the memory before it is read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < animation.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < animation.width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a < 128) {
                pixels.push_back(kClear);
                continue;
            }
            uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a,
                     b = (p & 0xFF) * 255 / a;
            pixels.push_back((r << 16) | (g << 8) | b);
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

bool PutFrame(GifFileType* gif, const Animation& animation, size_t frame, const std::vector<uint32_t>& pixels,
              const std::map<uint32_t, int>& exact) {
    GraphicsControlBlock control{};
    // Each frame is cleared before the next, or the old picture would show through the new one's
    // transparent parts.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    // In hundredths of a second; a frame without a delay of its own gets 0.1 s.
    control.DelayTime = frame < animation.delaysCs.size() ? animation.delaysCs[frame] : 10;
    control.TransparentColor = kTransparent;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, animation.width, animation.height, false, nullptr) == GIF_OK;
    std::vector<GifByteType> row(static_cast<size_t>(animation.width));
    for (int y = 0; ok && y < animation.height; ++y) {
        for (int x = 0; x < animation.width; ++x) {
            uint32_t p = pixels[static_cast<size_t>(y * animation.width + x)];
            GifByteType index = kTransparent;
            // An empty exact means the fixed palette. Index reads the alpha that Render took off,
            // so it is put back as full. Otherwise at() finds the colour, because WriteGif has
            // collected those of every frame.
            if (p != kClear)
                index = exact.empty() ? Index(0xFF000000u | p) : static_cast<GifByteType>(exact.at(p));
            row[static_cast<size_t>(x)] = index;
        }
        ok = EGifPutLine(gif, row.data(), animation.width) == GIF_OK;
    }
    return ok;
}

}  // namespace

bool WriteGif(const std::string& path, const Animation& animation) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) {
        std::fprintf(stderr, "skinart: cannot write %s\n", path.c_str());
        return false;
    }
    EGifSetGifVersion(gif, true);
    // All frames are rendered before the first is written, because the shared palette stands ahead
    // of them in the file and depends on every one.
    std::vector<std::vector<uint32_t>> frames;
    std::map<uint32_t, int> exact;
    for (size_t frame = 0; frame < animation.frames.size(); ++frame) {
        frames.push_back(Render(animation, frame));
        // Collecting stops at 256 colours, enough to show that they exceed the 255 entries left
        // beside the transparent one.
        for (uint32_t p : frames.back())
            if (p != kClear && exact.size() < 256)
                exact.emplace(p, 0);
    }
    ColorMapObject* palette = nullptr;
    if (exact.size() <= 255) {
        GifColorType colours[256] = {};
        int next = kTransparent + 1;
        for (auto& entry : exact) {
            entry.second = next;
            colours[next].Red = static_cast<GifByteType>(entry.first >> 16);
            colours[next].Green = static_cast<GifByteType>(entry.first >> 8);
            colours[next].Blue = static_cast<GifByteType>(entry.first);
            ++next;
        }
        palette = GifMakeMapObject(256, colours);
    } else {
        // Emptied to tell PutFrame to choose its entries through Index.
        exact.clear();
        palette = MakePalette();
    }
    bool ok = EGifPutScreenDesc(gif, animation.width, animation.height, 8, kTransparent, palette) == GIF_OK &&
              PutLoopForEver(gif);
    for (size_t frame = 0; ok && frame < frames.size(); ++frame)
        ok = PutFrame(gif, animation, frame, frames[frame], exact);
    GifFreeMapObject(palette);
    // The close stands first in the condition, so it also runs after a failure.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    std::error_code ignored;
    // A failure to set the mode is ignored and doesn't change the result.
    std::filesystem::permissions(path, std::filesystem::perms(0644), ignored);
    if (!ok)
        std::fprintf(stderr, "skinart: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace skinart
