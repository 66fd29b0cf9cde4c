// Pictures: GIF frames, delays and frame selection, damaged files, bitmaps from GDI, locking and saving.
#include "gdiplus_fixture.h"

#include <memory>

using namespace picture_fixtures;

namespace {

using GdiplusImage = GdiplusTest;

// One animated file runs through the flat API from load to dispose, so every later check leans on
// the three frames written here. Their delays of 5, 25 and 0 all differ, which would expose a
// swapped order or a zero replaced by a default.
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
    // The reported size covers the PropertyItem header and its values together. Three frames at
    // four bytes each add 12, the same 12 that item->length must give without the header.
    ASSERT_EQ(size, sizeof(Gdiplus::PropertyItem) + 3 * 4);
    // One caller-owned block has to hold the header and the delays, so the buffer must outlive
    // every read through item->value.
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
    // Each pass gets a fresh white canvas, because colour left by the previous frame could
    // otherwise satisfy the check. The picture covers 4 x 3 of the 8 x 8 pixels, so (1, 1) lies
    // inside it and (6, 6) must stay white.
    for (UINT i = 0; i < 3; i++) {
        ASSERT_EQ(GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, i), Gdiplus::Ok);
        Canvas canvas(8, 8, RGB(255, 255, 255));
        GpGraphics* g = nullptr;
        ASSERT_EQ(GdipCreateFromHDC(canvas.dc, &g), Gdiplus::Ok);
        ASSERT_EQ(GdipDrawImageRectI(g, image, 0, 0, 4, 3), Gdiplus::Ok);
        // The graphics object goes before the pixels are read and before its canvas is destroyed
        // at the end of the pass.
        GdipDeleteGraphics(g);
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), expected[i]) << "frame " << i;
        EXPECT_EQ(GetPixel(canvas.dc, 6, 6), RGB(255, 255, 255));
    }
    // Indexes run from 0 to 2, so 3 is the first one past the end. The next call uses a valid
    // index but a dimension this file did not list, so only the GUID can cause the refusal.
    EXPECT_EQ(GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionTime, 3), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipImageSelectActiveFrame(image, &Gdiplus::FrameDimensionPage, 0), Gdiplus::InvalidParameter);
    GdipDisposeImage(image);
}

// The same loading path through the C++ classes, with a still picture, to show what an image
// without animation reports.
TEST_F(GdiplusImage, ClassFormLoadsAndDrawsScaled) {
    std::vector<uint32_t> px(4, 0xFF0000FF);  // 2x2 opaque blue
    ASSERT_TRUE(WritePng(dir_ + "blue.png", 2, 2, px));
    Gdiplus::Image image(Path("blue.png").c_str());
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 2u);
    GUID format{};
    image.GetRawFormat(&format);
    EXPECT_TRUE(IsEqualGUID(format, Gdiplus::ImageFormatPNG));
    // A still picture counts as a single page, and a property it does not carry has size 0 instead
    // of an invented delay.
    EXPECT_EQ(image.GetFrameCount(&Gdiplus::FrameDimensionPage), 1u);
    EXPECT_EQ(image.GetPropertyItemSize(PropertyTagFrameDelay), 0u);

    Canvas canvas(20, 20, RGB(255, 255, 255));
    Gdiplus::Graphics graphics(canvas.dc);
    // The 2 x 2 picture is stretched to 10 x 10 from (5, 5), so it covers 5 to 14 on both axes.
    // The checks take the first and last covered pixels and their diagonal neighbours at 4 and 15,
    // which catches a scaled edge that is off by one or blended with the background.
    ASSERT_EQ(graphics.DrawImage(&image, 5, 5, 10, 10), Gdiplus::Ok);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 14, 14), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 15, 15), RGB(255, 255, 255));
}

TEST_F(GdiplusImage, GifFramesComposeOnTheCanvasWithTransparencyAndLoopCount) {
    // The second frame covers only the top-left corner and has a transparent pixel: the rest shows frame 1.
    ASSERT_TRUE(
        WriteGif(NarrowPath("partial.gif"), 6, 6, {{0xFF0000, 10}, {0x00FF00, 10, 0, 0, 3, 3, true}}, 3));
    Gdiplus::Bitmap image(Path("partial.gif").c_str());
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    ASSERT_EQ(image.GetFrameCount(&Gdiplus::FrameDimensionTime), 2u);
    // Frame 1 is selected without selecting frame 0 first, so the image itself has to build up the
    // canvas from the earlier frame.
    ASSERT_EQ(image.SelectActiveFrame(&Gdiplus::FrameDimensionTime, 1), Gdiplus::Ok);
    Gdiplus::Bitmap* bitmap = &image;
    Gdiplus::Color c;
    // The second frame is 3 x 3 at the top-left corner and WriteGif puts its hole at 3 / 2 = 1 on
    // both axes. So (0, 0) is its green, (1, 1) is the hole, and (5, 5) lies outside its
    // rectangle.
    bitmap->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
    bitmap->GetPixel(1, 1, &c);  // the hole lets frame 1 through
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    bitmap->GetPixel(5, 5, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);

    UINT size = image.GetPropertyItemSize(PropertyTagLoopCount);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    ASSERT_EQ(image.GetPropertyItem(PropertyTagLoopCount, size, item), Gdiplus::Ok);
    EXPECT_EQ(item->type, PropertyTagTypeShort);
    EXPECT_EQ(*static_cast<const uint16_t*>(item->value), 3);
    // A buffer of the wrong size is refused rather than overrun.
    EXPECT_EQ(image.GetPropertyItem(PropertyTagLoopCount, size - 1, item), Gdiplus::InvalidParameter);
}

// Every case must fail through both the flat call and the class, and neither may leave a
// half-built image behind.
TEST_F(GdiplusImage, DamagedPicturesFailWithAStatus) {
    ASSERT_TRUE(WriteGif(NarrowPath("good.gif"), 16, 16, {{0xFF0000, 5}, {0x00FF00, 5}}));
    ASSERT_TRUE(WritePng(NarrowPath("good.png"), 16, 16, std::vector<uint32_t>(256, 0xFF336699)));
    std::vector<uint8_t> gif = ReadBytes(NarrowPath("good.gif")), png = ReadBytes(NarrowPath("good.png"));
    // The cases below cut these files at 13 bytes, at 8 bytes and at half their length. The
    // minimum size keeps those iterator ranges valid and makes sure that something is really
    // missing.
    ASSERT_GT(gif.size(), 40u);
    ASSERT_GT(png.size(), 40u);
    std::vector<uint8_t> bmpHeader = {'B',  'M',  0xFF, 0xFF, 0xFF, 0x7F, 0,    0,   0,
                                      0,    54,   0,    0,    0,    40,   0,    0,   0,
                                      0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F};
    // A small canvas whose one frame claims 65535 x 65535 pixels: refused before anything is allocated.
    std::vector<uint8_t> hugeFrame = {'G',  'I',  'F',  '8',  '9', 'a', 16,  0,    16,   0, 0x80, 0,
                                      0,    0,    0,    0,    255, 255, 255, ',',  0,    0, 0,    0,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0,   2,   2,   0x4C, 0x01, 0, ';'};
    // This copy differs from the frame case in its canvas size alone, so an oversized canvas is
    // tested as well as an oversized frame on a small one.
    std::vector<uint8_t> hugeCanvas = hugeFrame;
    hugeCanvas[6] = hugeCanvas[7] = hugeCanvas[8] = hugeCanvas[9] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"huge-gif-frame", hugeFrame},
        {"huge-gif-canvas", hugeCanvas},
        {"empty", {}},
        {"noise", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"truncated-gif", std::vector<uint8_t>(gif.begin(), gif.begin() + long(gif.size() / 2))},
        {"gif-header-only", std::vector<uint8_t>(gif.begin(), gif.begin() + 13)},
        {"truncated-png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
        {"png-magic-only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"jpeg-magic-only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}},
        {"huge-bmp-header", bmpHeader},
    };
    // The case name is also the file name and has no extension, so the loader can only judge by
    // content.
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteBytes(NarrowPath(c.name), c.bytes));
        // The pointer starts as a non-null dummy, so finding nullptr afterwards proves that the
        // failed call cleared it. Starting from nullptr would prove nothing.
        GpImage* image = reinterpret_cast<GpImage*>(1);
        GpStatus status = GdipLoadImageFromFile(Path(c.name).c_str(), &image);
        EXPECT_NE(status, Gdiplus::Ok) << c.name;
        EXPECT_EQ(image, nullptr) << c.name;
        Gdiplus::Bitmap bitmap(Path(c.name).c_str());
        EXPECT_NE(bitmap.GetLastStatus(), Gdiplus::Ok) << c.name;
        EXPECT_EQ(bitmap.GetWidth(), 0u) << c.name;
    }
    // These calls pin the exact status, where the loop accepts any failure. They must come after
    // the loop, which writes the file "noise"; good.png does exist, so in the last call only the
    // null output pointer is at fault.
    GpImage* image = nullptr;
    EXPECT_EQ(GdipLoadImageFromFile(Path("missing.png").c_str(), &image), Gdiplus::FileNotFound);
    EXPECT_EQ(GdipLoadImageFromFile(Path("noise").c_str(), &image), Gdiplus::UnknownImageFormat);
    EXPECT_EQ(GdipLoadImageFromFile(nullptr, &image), Gdiplus::InvalidParameter);
    EXPECT_EQ(GdipLoadImageFromFile(Path("good.png").c_str(), nullptr), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusImage, FromHBITMAPIsOpaqueAndGetHBITMAPComposesOverTheBackground) {
    Canvas canvas(3, 2, RGB(10, 20, 30));  // GDI fills leave the alpha byte zero
    SetPixel(canvas.dc, 2, 1, RGB(200, 100, 50));
    // FromHBITMAP returns a heap object that the caller must delete, which happens below once the
    // pixels have been checked.
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromHBITMAP(canvas.bmp, nullptr);
    ASSERT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(bitmap->GetWidth(), 3u);
    EXPECT_EQ(bitmap->GetHeight(), 2u);
    Gdiplus::Color c;
    bitmap->GetPixel(0, 0, &c);
    // 10, 20, 30 is 0A, 14, 1E in hex. The leading FF shows that the zero alpha byte left by GDI
    // was not taken over, since that would make the whole picture invisible.
    EXPECT_EQ(c.GetValue(), 0xFF0A141Eu);
    bitmap->GetPixel(2, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFFC86432u);
    EXPECT_EQ(bitmap->GetFrameCount(&Gdiplus::FrameDimensionPage), 1u);
    delete bitmap;

    // A half-transparent red pixel over a white background.
    Gdiplus::Bitmap argb(1, 1, PixelFormat32bppARGB);
    argb.SetPixel(0, 0, Gdiplus::Color(128, 255, 0, 0));
    HBITMAP hbm = nullptr;
    ASSERT_EQ(argb.GetHBITMAP(Gdiplus::Color(255, 255, 255, 255), &hbm), Gdiplus::Ok);
    win32::gdi::PixelView view;
    ASSERT_TRUE(win32::gdi::GetBitmapPixels(hbm, &view));
    // Red is 255 in both the pixel and the background, so it stays 255. Green is 0 in the pixel
    // and 255 behind it: 255 * (255 - 128) / 255 = 127, with a tolerance of 2 for rounding. The
    // word is copied out of the view before the bitmap is deleted.
    uint32_t p = *view.At(0, 0);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_EQ((p >> 16) & 0xFF, 255u);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 127, 2);
    DeleteObject(hbm);
    EXPECT_EQ(GdipCreateBitmapFromHBITMAP(reinterpret_cast<HBITMAP>(0x1234), nullptr, nullptr),
              Gdiplus::InvalidParameter);
}

TEST_F(GdiplusImage, LockBitsReadsAndWritesStraightAlpha) {
    Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
    bitmap.SetPixel(1, 1, Gdiplus::Color(64, 255, 128, 0));
    // The locked area starts at (1, 1), so Scan0 points at that pixel and not at the bitmap's
    // origin. Bytes 0 to 3 are pixel (1, 1) and bytes 4 to 7 are pixel (2, 1), each in the order
    // blue, green, red, alpha.
    Gdiplus::Rect rect(1, 1, 2, 2);
    Gdiplus::BitmapData data{};
    ASSERT_EQ(bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                              PixelFormat32bppARGB, &data),
              Gdiplus::Ok);
    EXPECT_EQ(data.Width, 2u);
    // Two pixels of four bytes need 8, but the stride may be larger, so code that walks rows must
    // step by Stride and not by Width * 4.
    EXPECT_GE(data.Stride, 8);
    auto* row = static_cast<BYTE*>(data.Scan0);
    EXPECT_EQ(row[3], 64);
    // With alpha 64 the premultiplied values would be about 64 and 32, far outside the tolerance.
    // The tolerance of 4 leaves room for rounding if the colours are converted on the way.
    EXPECT_NEAR(row[2], 255, 4);  // straight, not premultiplied
    EXPECT_NEAR(row[1], 128, 4);
    // A second lock and drawing from the locked picture are refused.
    Gdiplus::BitmapData again{};
    EXPECT_EQ(bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &again),
              Gdiplus::WrongState);
    // The write goes through the pointer of the first lock, so the refused second lock must have
    // left that one intact.
    row[4] = 0;
    row[5] = 0;
    row[6] = 255;
    row[7] = 255;  // pixel (2, 1) opaque red
    // The pixel is read only after unlocking, because a lock may hand out a temporary copy that is
    // written back here. It needs the same BitmapData that LockBits filled.
    ASSERT_EQ(bitmap.UnlockBits(&data), Gdiplus::Ok);
    Gdiplus::Color c;
    bitmap.GetPixel(2, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    // The rectangle starts inside the bitmap but ends at 5 on a side of 4. InvalidParameter
    // instead of WrongState also shows that the earlier lock has ended.
    Gdiplus::Rect outside(3, 3, 2, 2);
    EXPECT_EQ(bitmap.LockBits(&outside, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data),
              Gdiplus::InvalidParameter);
}

TEST_F(GdiplusImage, SavedPicturesLoadBackInTheirFormat) {
    Gdiplus::Bitmap bitmap(8, 8, PixelFormat32bppARGB);
    // The left half is opaque red and the right half fully transparent, so a single picture shows
    // both how a format keeps colour and what it does with alpha.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            bitmap.SetPixel(x, y, x < 4 ? Gdiplus::Color(255, 255, 0, 0) : Gdiplus::Color(0, 0, 0, 0));
    struct Case {
        const wchar_t* pattern;
        const char* file;
        GUID format;
        bool keepsAlpha;
    } cases[] = {
        {L"*.PNG", "out.png", Gdiplus::ImageFormatPNG, true},
        {L"*.BMP", "out.bmp", Gdiplus::ImageFormatBMP, false},
        {L"*.GIF", "out.gif", Gdiplus::ImageFormatGIF, true},
        {L"*.JPG", "out.jpg", Gdiplus::ImageFormatJPEG, false},
        {L"*.TIF", "out.tif", Gdiplus::ImageFormatTIFF, true},
    };
    for (const Case& c : cases) {
        CLSID clsid = EncoderFor(c.pattern);
        ASSERT_EQ(bitmap.Save(Path(c.file).c_str(), &clsid), Gdiplus::Ok) << c.file;
        Gdiplus::Bitmap loaded(Path(c.file).c_str());
        ASSERT_EQ(loaded.GetLastStatus(), Gdiplus::Ok) << c.file;
        GUID format{};
        loaded.GetRawFormat(&format);
        EXPECT_TRUE(IsEqualGUID(format, c.format)) << c.file;
        EXPECT_EQ(loaded.GetWidth(), 8u);
        Gdiplus::Color left, right;
        // Both samples lie away from the border at x = 4. The loose limits on red and green allow
        // for what JPEG loses.
        loaded.GetPixel(1, 4, &left);
        loaded.GetPixel(6, 4, &right);
        EXPECT_GT(left.GetR(), 230) << c.file;
        EXPECT_LT(left.GetG(), 30) << c.file;
        if (c.keepsAlpha) {
            EXPECT_EQ(right.GetA(), 0) << c.file;
        } else {
            // A format without alpha has to load as fully opaque, even where the saved pixel had
            // alpha 0.
            EXPECT_EQ(right.GetA(), 255) << c.file;
        }
    }
    CLSID none{};
    EXPECT_NE(bitmap.Save(Path("x.xyz").c_str(), &none), Gdiplus::Ok);
}

TEST_F(GdiplusImage, JpegQualityChangesTheFile) {
    Gdiplus::Bitmap bitmap(64, 64, PixelFormat32bppARGB);
    // The three channels vary on their own, and x * y wraps at 256 to add sharp jumps. A flat
    // picture would have little detail for a low quality to discard, and the two file sizes might
    // hardly differ.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            bitmap.SetPixel(x, y, Gdiplus::Color(255, BYTE(x * 4), BYTE(y * 4), BYTE((x * y) & 0xFF)));
    CLSID jpeg = EncoderFor(L"*.JPG");
    auto saveWith = [&](ULONG quality, const char* file) {
        Gdiplus::EncoderParameters params{};
        params.Count = 1;
        params.Parameter[0].Guid = Gdiplus::EncoderQuality;
        params.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
        params.Parameter[0].NumberOfValues = 1;
        // Value takes a pointer, not the number. It points at the lambda's own parameter, which
        // lives until Save has returned.
        params.Parameter[0].Value = &quality;
        return bitmap.Save(Path(file).c_str(), &jpeg, &params);
    };
    ASSERT_EQ(saveWith(10, "low.jpg"), Gdiplus::Ok);
    ASSERT_EQ(saveWith(95, "high.jpg"), Gdiplus::Ok);
    EXPECT_LT(ReadBytes(NarrowPath("low.jpg")).size(), ReadBytes(NarrowPath("high.jpg")).size());
    // Quality ends at 100, so 101 is the first value out of range and must be refused, not
    // clamped.
    EXPECT_EQ(saveWith(101, "bad.jpg"), Gdiplus::InvalidParameter);
}

TEST_F(GdiplusImage, IconsJpegsAndBitmapsFromOtherWriters) {
    std::vector<uint32_t> px(16 * 16, 0xFF20C040);
    px[0] = 0x00000000;  // a transparent corner
    struct Case {
        const char* type;
        const char* file;
        GUID format;
    } cases[] = {
        {"ico", "icon.ico", Gdiplus::ImageFormatIcon},
        {"jpeg", "photo.jpg", Gdiplus::ImageFormatJPEG},
        {"bmp", "plain.bmp", Gdiplus::ImageFormatBMP},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WritePicture(NarrowPath(c.file), c.type, 16, 16, px)) << c.type;
        Gdiplus::Bitmap bitmap(Path(c.file).c_str());
        ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok) << c.type;
        GUID format{};
        bitmap.GetRawFormat(&format);
        EXPECT_TRUE(IsEqualGUID(format, c.format)) << c.type;
        EXPECT_EQ(bitmap.GetWidth(), 16u);
        Gdiplus::Color centre;
        bitmap.GetPixel(8, 8, &centre);
        // Only green is compared, at a point away from the odd corner pixel. The tolerance of 6 is
        // there for JPEG, which does not return exact colours.
        EXPECT_NEAR(centre.GetG(), 0xC0, 6) << c.type;
        // Only the icon can be asked about the corner, because WritePicture drops the alpha byte
        // for "jpeg" and "bmp".
        if (std::string(c.type) == "ico") {
            Gdiplus::Color corner;
            bitmap.GetPixel(0, 0, &corner);
            EXPECT_EQ(corner.GetA(), 0);
        }
    }
}

}  // namespace
