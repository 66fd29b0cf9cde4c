// What the picture helpers read of GDI+ the same way: the encoder an extension names and the delays of
// an animated picture's frames. Header-only, so the image-object server uses it without linking the
// foundation library.
#pragma once

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "gdiplus.h"

namespace picture_codecs {

constexpr size_t kMaxPatternChars = 260;

// The first encoder one of whose ';'-separated file-name patterns ("*.JPG;*.JPEG") ends, from its last
// '.', in the extension (with its dot, any case); patterns of 260 characters or more are skipped.
inline bool FindEncoderClsid(const wchar_t* extension, CLSID* clsid) {
    *clsid = CLSID{};
    UINT count = 0;
    UINT size = 0;
    if (extension == nullptr || Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
        return false;
    }
    std::vector<unsigned char> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        std::wstring patterns =
            encoders[i].FilenameExtension != nullptr ? encoders[i].FilenameExtension : L"";
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(L';', start);
            if (end == std::wstring::npos) {
                end = patterns.size();
            }
            std::wstring pattern = patterns.substr(start, end - start);
            start = end + 1;
            size_t dot = pattern.rfind(L'.');
            if (pattern.size() < kMaxPatternChars && dot != std::wstring::npos &&
                wcscasecmp(pattern.c_str() + dot, extension) == 0) {
                *clsid = encoders[i].Clsid;
                return true;
            }
        }
    }
    return false;
}

// One delay in milliseconds per frame from the frame-delay property (hundredths of a second), each at
// least minDelayMs. Frames the property does not cover (or all, without it) get the minimum.
inline std::vector<int> FrameDelaysMs(Gdiplus::Image& image, unsigned frames, int minDelayMs) {
    std::vector<int> delays(frames, minDelayMs);
    UINT size = image.GetPropertyItemSize(PropertyTagFrameDelay);
    if (size < sizeof(Gdiplus::PropertyItem)) {
        return delays;
    }
    std::vector<unsigned char> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok || item->value == nullptr) {
        return delays;
    }
    // The value follows the record in the same block; never read past the block.
    size_t room = size - sizeof(Gdiplus::PropertyItem);
    size_t given = (item->length < room ? item->length : room) / sizeof(LONG);
    for (size_t i = 0; i < frames && i < given; ++i) {
        LONG hundredths = 0;
        std::memcpy(&hundredths, static_cast<const unsigned char*>(item->value) + i * sizeof(LONG),
                    sizeof(LONG));
        long long ms = static_cast<long long>(hundredths) * 10;
        if (ms > minDelayMs) {
            delays[i] = ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
        }
    }
    return delays;
}

}  // namespace picture_codecs
