// The start-up every picture test needs, a temporary folder, and a memory DC to draw on.
#pragma once

#include "picture_fixtures.h"

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
        dir_ = picture_fixtures::TempFolder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }
    std::wstring Path(const std::string& name) const { return picture_fixtures::Wide(dir_ + name); }
    std::string NarrowPath(const std::string& name) const { return dir_ + name; }

    ULONG_PTR token_ = 0;
    std::string dir_;
};

// A memory DC with a top-down 32-bit bitmap, filled with one colour.
struct Canvas {
    Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bmp);
        RECT rc{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // How many pixels differ from the colour.
    int CountNot(COLORREF color) const {
        int n = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                n += GetPixel(dc, x, y) != color;
        return n;
    }
    int width, height;
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

// The encoder identifiers by their list entry's extension pattern.
inline CLSID EncoderFor(const wchar_t* pattern) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* list = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    Gdiplus::GetImageEncoders(count, size, list);
    for (UINT i = 0; i < count; i++)
        if (wcsstr(list[i].FilenameExtension, pattern))
            return list[i].Clsid;
    return CLSID{};
}

inline int Channel(COLORREF c, int shift) {
    return int((c >> shift) & 0xFF);
}
