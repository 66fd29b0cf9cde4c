// The GIF writer of the animated pictures: a fixed palette (a 6x6x6 colour cube, greys and one
// transparent entry), every frame a whole picture, looping for ever.
#include <gif_lib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "SkinArt.h"

namespace skinart {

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
constexpr int kGreyCount = 256 - kGreyFirst;

int CubeLevel(int value) {
    return (value * (kCubeLevels - 1) + 127) / 255;
}

int CubeValue(int level) {
    return level * 255 / (kCubeLevels - 1);
}

int GreyValue(int index) {
    return index * 255 / (kGreyCount - 1);
}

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
    if (a < 128)
        return kTransparent;
    int r = static_cast<int>((pixel >> 16) & 0xFF) * 255 / a;
    int g = static_cast<int>((pixel >> 8) & 0xFF) * 255 / a;
    int b = static_cast<int>(pixel & 0xFF) * 255 / a;
    int lr = CubeLevel(r), lg = CubeLevel(g), lb = CubeLevel(b);
    int cubeDistance = Square(CubeValue(lr) - r) + Square(CubeValue(lg) - g) + Square(CubeValue(lb) - b);
    int grey = ((r + g + b) / 3 * (kGreyCount - 1) + 127) / 255;
    int greyDistance =
        Square(GreyValue(grey) - r) + Square(GreyValue(grey) - g) + Square(GreyValue(grey) - b);
    if (greyDistance < cubeDistance)
        return static_cast<GifByteType>(kGreyFirst + grey);
    return static_cast<GifByteType>(kCubeFirst + (lr * kCubeLevels + lg) * kCubeLevels + lb);
}

bool PutLoopForEver(GifFileType* gif) {
    static GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof(application), application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof(loop), loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, const Animation& animation, size_t frame) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, animation.width, animation.height);
    cairo_t* cr = cairo_create(surface);
    animation.frames[frame](cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    control.DelayTime = frame < animation.delaysCs.size() ? animation.delaysCs[frame] : 10;
    control.TransparentColor = kTransparent;
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, animation.width, animation.height, false, nullptr) == GIF_OK;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<GifByteType> row(static_cast<size_t>(animation.width));
    for (int y = 0; ok && y < animation.height; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < animation.width; ++x)
            row[static_cast<size_t>(x)] = Index(pixels[x]);
        ok = EGifPutLine(gif, row.data(), animation.width) == GIF_OK;
    }
    cairo_surface_destroy(surface);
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
    ColorMapObject* palette = MakePalette();
    bool ok = EGifPutScreenDesc(gif, animation.width, animation.height, 8, kTransparent, palette) == GIF_OK &&
              PutLoopForEver(gif);
    for (size_t frame = 0; ok && frame < animation.frames.size(); ++frame)
        ok = PutFrame(gif, animation, frame);
    GifFreeMapObject(palette);
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms(0644), ignored);
    if (!ok)
        std::fprintf(stderr, "skinart: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace skinart
