// A memory DC on a top-down 32-bit bitmap filled with one colour, for the drawing tests, with the counts
// they check pixels by.
#pragma once

#include <windows.h>

#include <algorithm>

struct Canvas {
    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h), background(fill) {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bmp);
        Clear();
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void Clear() {
        RECT rc{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    // How many pixels differ from the colour.
    int CountNot(COLORREF color) const {
        int n = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                n += GetPixel(dc, x, y) != color;
        return n;
    }
    // The box around every pixel that is not the background; right and bottom 0 when nothing was drawn.
    RECT Ink() const {
        RECT box{width, height, 0, 0};
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                if (GetPixel(dc, x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
    int width, height;
    COLORREF background;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};
