// Where a picture goes in the viewer's area: whole, centred, shrunk to fit and never enlarged beyond
// its own size, so a small picture stays sharp.
#pragma once

#include <windows.h>

struct PictureFit {
    RECT rect{};      // where the picture is drawn
    int percent = 0;  // its scale, rounded down; 0 when nothing can be drawn

    static PictureFit Into(int pictureWidth, int pictureHeight, const RECT& area);
};
