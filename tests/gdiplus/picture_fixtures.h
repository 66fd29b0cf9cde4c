// Small pictures the tests write themselves: GIFs through giflib, PNGs through gdk-pixbuf, and helpers for
// files in a fresh temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture_fixtures {

struct GifFrame {
    uint32_t rgb;  // the frame's one colour, 0xRRGGBB
    int delay;     // hundredths of a second
    int left = 0;  // where the frame's rectangle lies on the canvas
    int top = 0;
    int width = 0;  // 0: the canvas size
    int height = 0;
    bool transparentHole = false;  // the centre pixel is transparent
};

// Writes a GIF with the frames, each one colour; true on success.
bool WriteGif(const std::string& path, int width, int height, const std::vector<GifFrame>& frames,
              int loopCount = 0);
// Writes a PNG of straight RGBA pixels (0xAARRGGBB words, top-down).
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// The same pixels in another format gdk-pixbuf writes ("ico", "jpeg", "bmp").
bool WritePicture(const std::string& path, const char* type, int width, int height,
                  const std::vector<uint32_t>& argb);
std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A new empty folder under the system's temporary folder, ending in '/'.
std::string TempFolder();
std::wstring Wide(const std::string& s);

}  // namespace picture_fixtures
