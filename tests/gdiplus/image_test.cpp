// Loading pictures: GIF frames, delays and frame selection; drawing them on a device context.
#include "picture_fixtures.h"

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

using namespace picture_fixtures;

namespace {

class GdiplusImage : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
        dir_ = TempFolder();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }
    std::wstring Path(const std::string& name) const { return Wide(dir_ + name); }

    ULONG_PTR token_ = 0;
    std::string dir_;
};

// A memory DC with a top-down 32-bit bitmap, filled with one colour.
struct Canvas {
    Canvas(int w, int h, COLORREF fill) {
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
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

TEST_F(GdiplusImage, GifFramesDelaysAndSelection) {
    ASSERT_TRUE(WriteGif(dir_ + "anim.gif", 4, 3, {{0xFF0000, 5}, {0x00FF00, 25}, {0x0000FF, 0}}));
    GpImage* image = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(Path("anim.gif").c_str(), &image), Gdiplus::Ok);
    UINT w = 0, h = 0;
    GdipGetImageWidth(image, &w);
    GdipGetImageHeight(image, &h);
    EXPECT_EQ(w, 4u);
    EXPECT_EQ(h, 3u);

    UINT dims = 0;
    ASSERT_EQ(GdipImageGetFrameDimensionsCount(image, &dims), Gdiplus::Ok);
    ASSERT_EQ(dims, 1u);
    GUID dim{};
    ASSERT_EQ(GdipImageGetFrameDimensionsList(image, &dim, 1), Gdiplus::Ok);
    EXPECT_TRUE(IsEqualGUID(dim, Gdiplus::FrameDimensionTime));
    UINT frames = 0;
    ASSERT_EQ(GdipImageGetFrameCount(image, &dim, &frames), Gdiplus::Ok);
    EXPECT_EQ(frames, 3u);

    UINT size = 0;
    ASSERT_EQ(GdipGetPropertyItemSize(image, PropertyTagFrameDelay, &size), Gdiplus::Ok);
    ASSERT_EQ(size, sizeof(Gdiplus::PropertyItem) + 3 * 4);
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    ASSERT_EQ(GdipGetPropertyItem(image, PropertyTagFrameDelay, size, item), Gdiplus::Ok);
    EXPECT_EQ(item->type, PropertyTagTypeLong);
    EXPECT_EQ(item->length, 12u);
    const auto* delays = static_cast<const int32_t*>(item->value);
    EXPECT_EQ(delays[0], 5);
    EXPECT_EQ(delays[1], 25);
    EXPECT_EQ(delays[2], 0);

    // Each frame draws its own colour.
    const COLORREF expected[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (UINT i = 0; i < 3; i++) {
        ASSERT_EQ(GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, i), Gdiplus::Ok);
        Canvas canvas(8, 8, RGB(255, 255, 255));
        GpGraphics* g = nullptr;
        ASSERT_EQ(GdipCreateFromHDC(canvas.dc, &g), Gdiplus::Ok);
        ASSERT_EQ(GdipDrawImageRectI(g, image, 0, 0, 4, 3), Gdiplus::Ok);
        GdipDeleteGraphics(g);
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), expected[i]) << "frame " << i;
        EXPECT_EQ(GetPixel(canvas.dc, 6, 6), RGB(255, 255, 255));
    }
    EXPECT_EQ(GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, 3), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionPage, 0), Gdiplus::InvalidParameter);
    GdipDisposeImage(image);
}

TEST_F(GdiplusImage, ClassFormLoadsAndDrawsScaled) {
    std::vector<uint32_t> px(4, 0xFF0000FF);  // 2x2 opaque blue
    ASSERT_TRUE(WritePng(dir_ + "blue.png", 2, 2, px));
    Gdiplus::Image image(Path("blue.png").c_str());
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 2u);
    GUID format{};
    image.GetRawFormat(&format);
    EXPECT_TRUE(IsEqualGUID(format, Gdiplus::ImageFormatPNG));
    EXPECT_EQ(image.GetFrameCount(&Gdiplus::FrameDimensionPage), 1u);
    EXPECT_EQ(image.GetPropertyItemSize(PropertyTagFrameDelay), 0u);

    Canvas canvas(20, 20, RGB(255, 255, 255));
    Gdiplus::Graphics graphics(canvas.dc);
    ASSERT_EQ(graphics.DrawImage(&image, 5, 5, 10, 10), Gdiplus::Ok);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 14, 14), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 15, 15), RGB(255, 255, 255));
}

}  // namespace
