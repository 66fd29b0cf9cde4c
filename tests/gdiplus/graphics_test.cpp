// Drawing with GDI+: pictures scaled, cut and blended; rectangles and lines; text; streams.
#include "gdiplus_fixture.h"

#include <com.h>

using namespace picture_fixtures;

namespace {

using GdiplusGraphics = GdiplusTest;

// A 2x2 picture: red, green / blue, white; opaque.
std::unique_ptr<Gdiplus::Bitmap> Checker() {
    auto b = std::make_unique<Gdiplus::Bitmap>(2, 2, PixelFormat32bppARGB);
    // The Color arguments run alpha, red, green, blue.
    b->SetPixel(0, 0, Gdiplus::Color(255, 255, 0, 0));
    b->SetPixel(1, 0, Gdiplus::Color(255, 0, 255, 0));
    b->SetPixel(0, 1, Gdiplus::Color(255, 0, 0, 255));
    b->SetPixel(1, 1, Gdiplus::Color(255, 255, 255, 255));
    return b;
}

TEST_F(GdiplusGraphics, ScalingFollowsTheInterpolationMode) {
    auto picture = Checker();
    Canvas nearest(20, 20, RGB(0, 0, 0));
    {
        // The graphics object ends with this block, so its drawing is complete before plain GDI
        // reads the DC.
        Gdiplus::Graphics g(nearest.dc);
        g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        ASSERT_EQ(g.DrawImage(picture.get(), 0, 0, 20, 20), Gdiplus::Ok);
    }
    // Each source pixel becomes a 10x10 block with exact colours up to its edge.
    EXPECT_EQ(GetPixel(nearest.dc, 9, 9), RGB(255, 0, 0));
    // Two source pixels over 20 gives blocks of 10, so the colour changes between x 9 and x 10.
    EXPECT_EQ(GetPixel(nearest.dc, 10, 9), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(nearest.dc, 9, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(nearest.dc, 19, 19), RGB(255, 255, 255));

    Canvas smooth(20, 20, RGB(0, 0, 0));
    {
        Gdiplus::Graphics g(smooth.dc);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        ASSERT_EQ(g.DrawImage(picture.get(), 0, 0, 20, 20), Gdiplus::Ok);
    }
    // Corners keep their colour (edges are not faded); the middle of the top edge mixes red and green.
    EXPECT_EQ(GetPixel(smooth.dc, 0, 0), RGB(255, 0, 0));
    COLORREF mid = GetPixel(smooth.dc, 10, 0);
    // The bounds are loose on purpose: both neighbours must contribute, but the exact mix is left
    // to the filter.
    EXPECT_GT(Channel(mid, 0), 60);
    EXPECT_GT(Channel(mid, 8), 60);
}

TEST_F(GdiplusGraphics, SourceRectanglesAlphaAndColourMatrix) {
    auto picture = Checker();
    Canvas canvas(10, 10, RGB(0, 0, 0));
    Gdiplus::Graphics g(canvas.dc);
    g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    // Only the right column (green over white) scaled into 4x4.
    ASSERT_EQ(g.DrawImage(picture.get(), Gdiplus::Rect(0, 0, 4, 4), 1, 0, 1, 2, Gdiplus::UnitPixel),
              Gdiplus::Ok);
    // The source starts at x 1 and is one pixel wide and two high. Its two rows fill four, so rows
    // 0 and 1 are green and rows 2 and 3 are white.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), RGB(0, 0, 0));

    // A half-transparent picture over black, and an opaque one faded by the colour matrix.
    Gdiplus::Bitmap half(1, 1, PixelFormat32bppARGB);
    half.SetPixel(0, 0, Gdiplus::Color(128, 255, 255, 255));
    ASSERT_EQ(g.DrawImage(&half, 5, 0, 1, 1), Gdiplus::Ok);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128 in each channel.
    EXPECT_NEAR(Channel(GetPixel(canvas.dc, 5, 0), 0), 128, 2);
    Gdiplus::ColorMatrix matrix{};
    for (int i = 0; i < 5; i++)
        matrix.m[i][i] = 1;
    // The diagonal of ones leaves colours unchanged. Entry [3][3] scales alpha, so the opaque
    // white pixel at (1, 1) drops to a quarter and gives about 64 over black.
    matrix.m[3][3] = 0.25f;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    ASSERT_EQ(
        g.DrawImage(picture.get(), Gdiplus::Rect(6, 0, 1, 1), 1, 1, 1, 1, Gdiplus::UnitPixel, &attributes),
        Gdiplus::Ok);
    EXPECT_NEAR(Channel(GetPixel(canvas.dc, 6, 0), 0), 64, 2);
    // Empty and negative rectangles draw nothing and fail nothing.
    EXPECT_EQ(g.DrawImage(picture.get(), 0, 0, 0, 5), Gdiplus::Ok);
    // The cast is needed to choose the Image overload. Unlike an empty rectangle, a null picture
    // is an error.
    EXPECT_EQ(g.DrawImage(static_cast<Gdiplus::Image*>(nullptr), 0, 0, 5, 5), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusGraphics, DrawingStaysInsideTheClipOfTheDC) {
    auto picture = Checker();
    Canvas canvas(20, 20, RGB(0, 0, 0));
    // The right and bottom edges are exclusive, so the clip leaves x and y from 5 to 9. It is set
    // before the graphics object is made on the DC.
    IntersectClipRect(canvas.dc, 5, 5, 10, 10);
    Gdiplus::Graphics g(canvas.dc);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 255, 255, 255));
    g.FillRectangle(&brush, 0, 0, 20, 20);
    g.DrawImage(picture.get(), 0, 0, 20, 20);
    Gdiplus::Pen pen(Gdiplus::Color(255, 255, 0, 0), 3);
    g.DrawLine(&pen, 0, 0, 19, 19);
    Gdiplus::Font font(L"宋体", 9);
    g.DrawString(L"字字字字", -1, &font, Gdiplus::PointF(0, 0), &brush);
    int outside = 0;
    // A fill, a scaled picture, a thick line and text have all been drawn across the clip edge by
    // now, so a stray pixel from one of them is counted here.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            if (x < 5 || x >= 10 || y < 5 || y >= 10)
                outside += GetPixel(canvas.dc, x, y) != RGB(0, 0, 0);
    EXPECT_EQ(outside, 0);
    // The open area is 5 by 5. The fill covers it and no later colour is black, so all 25 pixels
    // must differ from the background.
    EXPECT_EQ(canvas.CountNot(RGB(0, 0, 0)), 25);
}

TEST_F(GdiplusGraphics, RectanglesAndLinesInArgbWithFractionalWidths) {
    Canvas canvas(40, 40, RGB(255, 255, 255));
    Gdiplus::Graphics g(canvas.dc);
    Gdiplus::SolidBrush blue(Gdiplus::Color(128, 0, 0, 255));
    ASSERT_EQ(g.FillRectangle(&blue, 2, 2, 10, 10), Gdiplus::Ok);
    COLORREF c = GetPixel(canvas.dc, 5, 5);
    // Blue at alpha 128 over white keeps 127/255 of the white's red, about 127, while the blue
    // channel is 255 on both sides and does not change.
    EXPECT_NEAR(Channel(c, 0), 127, 2);
    EXPECT_EQ(Channel(c, 16), 255);
    // A fill stops short of its far edge: starting at 2 with width 10 it ends at 11.
    EXPECT_EQ(GetPixel(canvas.dc, 12, 12), RGB(255, 255, 255));

    // A one-pixel outline covers x..x+width and y..y+height.
    Gdiplus::Pen black(Gdiplus::Color(255, 0, 0, 0), 1);
    ASSERT_EQ(g.DrawRectangle(&black, 20, 20, 10, 5), Gdiplus::Ok);
    EXPECT_EQ(GetPixel(canvas.dc, 20, 20), RGB(0, 0, 0));
    // The outline does include the far corner, at 20 + 10 and 20 + 5, unlike a fill of the same
    // size.
    EXPECT_EQ(GetPixel(canvas.dc, 30, 25), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 25, 22), RGB(255, 255, 255));

    // A horizontal line 1.5 wide, unsmoothed, is one or two rows; smoothed, its edge rows are partial.
    Canvas line(20, 10, RGB(255, 255, 255));
    Gdiplus::Graphics lg(line.dc);
    Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 1.5f);
    EXPECT_FLOAT_EQ(pen.GetWidth(), 1.5f);
    lg.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    lg.DrawLine(&pen, 0, 2, 19, 2);
    int rows = 0;
    for (int y = 0; y < 10; y++)
        rows += GetPixel(line.dc, 10, y) != RGB(255, 255, 255);
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, 2);
    lg.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    EXPECT_EQ(lg.GetSmoothingMode(), Gdiplus::SmoothingModeAntiAlias);
    lg.DrawLine(&pen, 0, 6, 19, 6);
    int grey = 0;
    // The count starts at row 4 because the unsmoothed line around row 2 is still on the canvas.
    for (int y = 4; y < 10; y++) {
        COLORREF p = GetPixel(line.dc, 10, y);
        // Only values between the background and the pen colour count, since those come from
        // partly covered rows.
        grey += p != RGB(255, 255, 255) && p != RGB(0, 0, 0);
    }
    EXPECT_GE(grey, 1);
    EXPECT_EQ(lg.SetSmoothingMode(Gdiplus::SmoothingModeInvalid), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusGraphics, StringsMeasureAndDrawInsideTheirRectangle) {
    Canvas canvas(200, 40, RGB(255, 255, 255));
    Gdiplus::Graphics g(canvas.dc);
    Gdiplus::Font font(L"宋体", 9);
    ASSERT_EQ(font.GetLastStatus(), Gdiplus::Ok);
    EXPECT_FLOAT_EQ(font.GetSize(), 9.0f);
    Gdiplus::RectF box;
    // A length of -1 means the text ends at its terminator. Two ideographs need 24 pixels, and the
    // range up to 30 leaves room for the padding GDI+ adds.
    ASSERT_EQ(g.MeasureString(L"你好", -1, &font, Gdiplus::PointF(0, 0), &box), Gdiplus::Ok);
    EXPECT_GE(box.Width, 20.0f);  // two 12-pixel ideographs
    EXPECT_LE(box.Width, 30.0f);
    EXPECT_GE(box.Height, 12.0f);

    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentFar);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    Gdiplus::RectF rect(100, 5, 90, 30);
    ASSERT_EQ(g.DrawString(L"右对齐 right", -1, &font, rect, &format, &black), Gdiplus::Ok);
    // The limits start reversed, so a canvas without ink keeps maxX at -1 and fails the check
    // against 185.
    int minX = 200, maxX = -1;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 200; x++)
            if (GetPixel(canvas.dc, x, y) != RGB(255, 255, 255)) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // The layout rectangle runs from x 100 to 100 + 90 = 190.
    EXPECT_GE(minX, 100);
    EXPECT_LE(maxX, 190);
    EXPECT_GE(maxX, 185);  // far alignment: the ink ends at the right edge
    EXPECT_EQ(g.DrawString(nullptr, -1, &font, rect, &format, &black), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusGraphics, PicturesLoadFromAndSaveToMemoryStreams) {
    ASSERT_TRUE(WriteGif(NarrowPath("two.gif"), 5, 4, {{0xFF0000, 7}, {0x0000FF, 9}}));
    std::vector<uint8_t> bytes = ReadBytes(NarrowPath("two.gif"));
    // A stream on global memory needs a movable block, which has to be locked to get a pointer for
    // the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release, so there is no
    // GlobalFree here.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    {
        // The picture may go on reading from its stream, so it is scoped to end before the stream
        // is released.
        Gdiplus::Image image(stream);
        ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(image.GetWidth(), 5u);
        EXPECT_EQ(image.GetFrameCount(&Gdiplus::FrameDimensionTime), 2u);
    }
    stream->Release();

    // Saved into a new stream, read back from its start.
    auto picture = Checker();
    IStream* out = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &out), S_OK);
    CLSID png = EncoderFor(L"*.PNG");
    ASSERT_EQ(picture->Save(out, &png), Gdiplus::Ok);
    // Saving leaves the position behind the written data, and a load from there would find no
    // picture.
    LARGE_INTEGER zero{};
    out->Seek(zero, STREAM_SEEK_SET, nullptr);
    Gdiplus::Bitmap loaded(out);
    ASSERT_EQ(loaded.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Color c;
    loaded.GetPixel(0, 1, &c);
    // The pixel at (0, 1) is the blue one, and GetValue packs it as alpha, red, green, blue.
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    out->Release();

    // A stream of a damaged picture fails like a damaged file.
    IStream* bad = nullptr;
    HGLOBAL half = GlobalAlloc(GMEM_MOVEABLE, bytes.size() / 2);
    std::memcpy(GlobalLock(half), bytes.data(), bytes.size() / 2);
    GlobalUnlock(half);
    ASSERT_EQ(CreateStreamOnHGlobal(half, TRUE, &bad), S_OK);
    // The flat function is used because it exposes the output pointer, which has to be null after
    // a failed load.
    GpImage* image = nullptr;
    EXPECT_NE(GdipLoadImageFromStream(bad, &image), Gdiplus::Ok);
    EXPECT_EQ(image, nullptr);
    bad->Release();
    EXPECT_EQ(GdipLoadImageFromStream(nullptr, &image), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusGraphics, GraphicsOnAnImageDrawsIntoItsPixels) {
    Gdiplus::Bitmap target(4, 4, PixelFormat32bppARGB);
    {
        // The graphics object is closed before the pixels are read back through the bitmap.
        Gdiplus::Graphics g(&target);
        ASSERT_EQ(g.GetLastStatus(), Gdiplus::Ok);
        g.Clear(Gdiplus::Color(255, 0, 0, 0));
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        g.FillRectangle(&white, 0, 0, 2, 4);
        // A picture drawn onto itself reads its own old pixels.
        g.DrawImage(&target, 2, 0, 2, 4);
    }
    Gdiplus::Color c;
    // The 4x4 picture is squeezed into columns 2 and 3: column 2 comes from the white half and
    // column 3 from the black half. If the copy read pixels it had just written, column 3 would
    // find white in source column 2.
    target.GetPixel(3, 3, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);
    target.GetPixel(2, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);
    // GIF pictures are indexed: no graphics on them, as on the platform.
    ASSERT_TRUE(WriteGif(NarrowPath("one.gif"), 2, 2, {{0xFF0000, 0}}));
    Gdiplus::Image gif(Path("one.gif").c_str());
    Gdiplus::Graphics onGif(&gif);
    // A constructor returns no status, so the refusal shows only through GetLastStatus.
    EXPECT_NE(onGif.GetLastStatus(), Gdiplus::Ok);
}

}  // namespace
