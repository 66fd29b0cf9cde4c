/*
 * Works out the drawn size first, then centres it and takes the percentage from the final width.
 * The sums are 64-bit, so the products can't overflow.
 */
#include "PictureFit.h"

#include <algorithm>
#include <cstdint>

PictureFit PictureFit::Into(int pictureWidth, int pictureHeight, const RECT& area) {
    PictureFit fit;
    const int64_t areaWidth = area.right - area.left;
    const int64_t areaHeight = area.bottom - area.top;
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        fit.rect = {area.left, area.top, area.left, area.top};
        return fit;
    }
    // Compare the two scales exactly in integers: areaWidth/pictureWidth against areaHeight/pictureHeight.
    int64_t width = pictureWidth;
    int64_t height = pictureHeight;
    if (width > areaWidth || height > areaHeight) {
        // For 2172 by 1000 in 1086 by 501, 1086000 is at most 1088172, so the width is the tighter
        // side: 1086 by 500, 50 percent.
        if (areaWidth * pictureHeight <= areaHeight * pictureWidth) {
            width = areaWidth;
            // A very flat picture keeps one row: 10000 by 5 in 100 by 100 gives 0, raised to 1.
            height = std::max<int64_t>(1, pictureHeight * areaWidth / pictureWidth);
        } else {
            height = areaHeight;
            width = std::max<int64_t>(1, pictureWidth * areaHeight / pictureHeight);
        }
    }
    const int64_t left = area.left + (areaWidth - width) / 2;
    const int64_t top = area.top + (areaHeight - height) / 2;
    fit.rect = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                static_cast<LONG>(top + height)};
    fit.percent = static_cast<int>(std::max<int64_t>(1, width * 100 / pictureWidth));
    return fit;
}
