// GDI shapes, stretched and blended blits and gradients, at chosen pixels; every one inside the clip.
#include "gdi_canvas.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Draws GDI shapes, blits and gradients on white canvases and reads pixels back with GetPixel,
// mostly at places where an edge rule or a blend decides the colour. PenAndBrush makes outlines
// red and fills blue, so the two can be told apart. It must be declared after the canvas whose DC
// it borrows, so that it is destroyed first and can still put the old objects back. The clip test
// runs a table of drawings through one loop and counts changed pixels instead of naming them. The
// last two tests use no canvas: one compares cursor handles, the other reads a window's own
// surface after painting.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A DC drawing with a red pen of the width and a blue brush.
struct PenAndBrush {
    // The objects SelectObject returns are kept, because the destructor has to select them again
    // before it may delete its own pen and brush. The DC itself is only borrowed.
    PenAndBrush(HDC dc, int width, int style = PS_SOLID) : dc(dc) {
        pen = CreatePen(style, width, kRed);
        brush = CreateSolidBrush(kBlue);
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    // A GDI object should not be deleted while a DC has it selected, so both old objects go back
    // in first.
    ~PenAndBrush() {
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    HDC dc;
    HPEN pen;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
};

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas c(20, 20);
    {
        PenAndBrush tools(c.dc, 1);
        ASSERT_TRUE(Rectangle(c.dc, 2, 2, 10, 8));
    }
    // The right and bottom edges are exclusive: 2, 2, 10, 8 covers columns 2 to 9 and rows 2 to 7.
    // So (9, 7) is the last outline pixel and (10, 8) stays white.
    EXPECT_EQ(GetPixel(c.dc, 2, 2), kRed);
    EXPECT_EQ(GetPixel(c.dc, 9, 7), kRed);
    EXPECT_EQ(GetPixel(c.dc, 5, 5), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 10, 8), kWhite);
    // Without a pen the filled rectangle is one pixel smaller.
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(NULL_PEN));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HGDIOBJ oldBrush = SelectObject(c.dc, green);
    Rectangle(c.dc, 12, 12, 16, 16);
    EXPECT_EQ(GetPixel(c.dc, 12, 12), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc, 14, 14), RGB(0, 255, 0));
    // With a pen, 12 to 16 would reach pixel 15; with NULL_PEN the fill ends at 14.
    EXPECT_EQ(GetPixel(c.dc, 15, 15), kWhite);
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(green);
    // A dashed pen leaves gaps in the outline.
    Canvas dashed(30, 10);
    PenAndBrush tools(dashed.dc, 1, PS_DASH);
    Rectangle(dashed.dc, 0, 0, 30, 10);
    // A gap is any top-row pixel that is not red, so it does not matter whether the dash gaps are
    // painted in the background colour or left alone. Between 4 and 19 of the 30 pixels may be
    // gaps, which rules out both a solid line and a nearly empty one.
    int gaps = 0;
    for (int x = 0; x < 30; x++)
        gaps += GetPixel(dashed.dc, x, 0) != kRed;
    EXPECT_GT(gaps, 3);
    EXPECT_LT(gaps, 20);
    EXPECT_EQ(GetPixel(dashed.dc, 15, 5), kBlue);
}

TEST(GdiShapes, EllipsesAndRoundRectanglesLeaveTheirCornersAlone) {
    Canvas c(60, 30);
    {
        PenAndBrush tools(c.dc, 1);
        ASSERT_TRUE(Ellipse(c.dc, 0, 0, 20, 20));
        ASSERT_TRUE(RoundRect(c.dc, 30, 0, 60, 20, 10, 10));
    }
    // The ellipse touches its box only near the middle of each side, so (10, 0) is outline while
    // the corners (0, 0) and (19, 19) stay white. The round rectangle's 10 by 10 corner ellipse
    // takes about 5 pixels from each side, which leaves (45, 0) and (30, 10) on its straight
    // edges.
    EXPECT_EQ(GetPixel(c.dc, 10, 10), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 19, 19), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 10, 0), kRed);
    EXPECT_EQ(GetPixel(c.dc, 45, 10), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 30, 0), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 45, 0), kRed);
    EXPECT_EQ(GetPixel(c.dc, 30, 10), kRed);
}

TEST(GdiShapes, PolylineDrawsItsSegmentsAndKeepsTheCurrentPosition) {
    Canvas c(20, 20);
    PenAndBrush tools(c.dc, 1);
    // The position is parked at a point off the polyline, so a call that moved it, as PolylineTo
    // does, would be noticed.
    MoveToEx(c.dc, 7, 7, nullptr);
    POINT pts[] = {{1, 1}, {10, 1}, {10, 10}};
    ASSERT_TRUE(Polyline(c.dc, pts, 3));
    EXPECT_EQ(GetPixel(c.dc, 5, 1), kRed);
    EXPECT_EQ(GetPixel(c.dc, 10, 5), kRed);
    POINT current{};
    // MoveToEx hands back the old position while setting a new one, which is how the test reads
    // it.
    MoveToEx(c.dc, 0, 0, &current);
    EXPECT_EQ(current.x, 7);
    EXPECT_EQ(current.y, 7);
    // One point makes no segment, and a null array has no points to read; both must be reported as
    // failure.
    EXPECT_FALSE(Polyline(c.dc, pts, 1));
    EXPECT_FALSE(Polyline(c.dc, nullptr, 3));
}

TEST(GdiShapes, StretchBltScalesMirrorsAndAverages) {
    Canvas src(2, 1);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    Canvas dst(8, 4);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    // Each source pixel becomes four columns wide: red fills 0 to 3 and blue 4 to 7, so columns 3
    // and 4 are the two sides of the seam.
    EXPECT_EQ(GetPixel(dst.dc, 3, 1), kRed);
    EXPECT_EQ(GetPixel(dst.dc, 4, 0), kBlue);
    // A negative width mirrors.
    ASSERT_TRUE(StretchBlt(dst.dc, 8, 2, -8, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    // Starting at 8 with width -8 covers columns 7 down to 0, so the red first source pixel ends
    // up on the right. The copy goes to rows 2 and 3, clear of the first one.
    EXPECT_EQ(GetPixel(dst.dc, 0, 3), kBlue);
    EXPECT_EQ(GetPixel(dst.dc, 7, 3), kRed);
    // Halftone averages what it shrinks.
    EXPECT_EQ(SetStretchBltMode(dst.dc, HALFTONE), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(dst.dc), HALFTONE);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    COLORREF mixed = GetPixel(dst.dc, 0, 0);
    // Red and blue shrink into one pixel, so each of those channels averages 255 and 0 to 127.5;
    // the tolerance of 1 accepts either rounding.
    EXPECT_NEAR(int(GetRValue(mixed)), 128, 1);
    EXPECT_NEAR(int(GetBValue(mixed)), 128, 1);
    // Zero is not a stretch mode, and a return of 0 means the call failed.
    EXPECT_EQ(SetStretchBltMode(dst.dc, 0), 0);
}

TEST(GdiShapes, AlphaBlendFromMsimg32BlendsPremultipliedPixels) {
    HMODULE msimg = LoadLibraryW(L"msimg32.dll");
    ASSERT_NE(msimg, nullptr);
    using AlphaBlendFn = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    // The function is looked up by name at run time here, while the clip test below calls
    // AlphaBlend directly, so both routes are covered.
    auto blend = reinterpret_cast<AlphaBlendFn>(GetProcAddress(msimg, "AlphaBlend"));
    ASSERT_NE(blend, nullptr);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The pixel memory belongs to the bitmap: it goes away with DeleteObject(hbm), and px must not
    // be used after that.
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0x80800000;  // red at half alpha, premultiplied
    px[1] = 0x00000000;  // fully transparent
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, hbm);
    Canvas dst(4, 1);
    // With AC_SRC_ALPHA the result is source + destination * (255 - alpha) / 255. For the first
    // pixel alpha is 128, so red gives 128 + 127 = 255 and green gives 0 + 127 = 127. The source
    // colour is not multiplied by alpha again, which is why it must be premultiplied.
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(blend(dst.dc, 0, 0, 2, 1, src, 0, 0, 2, 1, perPixel));
    COLORREF a = GetPixel(dst.dc, 0, 0);
    EXPECT_EQ(GetRValue(a), 255);
    EXPECT_NEAR(int(GetGValue(a)), 127, 1);
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), kWhite);
    // A constant alpha alone, the source read as opaque.
    BLENDFUNCTION constant{AC_SRC_OVER, 0, 64, 0};
    ASSERT_TRUE(blend(dst.dc, 2, 0, 1, 1, src, 0, 0, 1, 1, constant));
    // The source's green is 0, so only the white below counts: 255 * (255 - 64) / 255 = 191.
    EXPECT_NEAR(int(GetGValue(GetPixel(dst.dc, 2, 0))), 191, 1);
    // A source rectangle off the source is refused.
    EXPECT_FALSE(blend(dst.dc, 0, 0, 2, 1, src, 1, 0, 2, 1, perPixel));
    SelectObject(src, old);
    DeleteObject(hbm);
    DeleteDC(src);
    FreeLibrary(msimg);
}

TEST(GdiShapes, GradientFillRunsBetweenItsVertexColours) {
    Canvas c(11, 11);
    // Vertex colours are 16 bits per channel, so 0xff00 is 255 in a COLORREF. The second vertex
    // lies at 11, one past the last pixel, so the last column does not quite reach its colour.
    TRIVERTEX v[2] = {{0, 0, 0xff00, 0, 0, 0xff00}, {11, 11, 0, 0, 0xff00, 0xff00}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetPixel(c.dc, 0, 5), kRed);
    COLORREF mid = GetPixel(c.dc, 5, 5);
    // At column 5 of 11 red has fallen to 255 * 6 / 11, about 139; at column 10 blue has risen to
    // 255 * 10 / 11, about 232.
    EXPECT_NEAR(int(GetRValue(mid)), 139, 3);
    EXPECT_GT(GetBValue(GetPixel(c.dc, 10, 0)), 220);
    ASSERT_TRUE(GradientFill(c.dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V));
    // Drawn vertically, the whole top row is red, including this pixel, which the horizontal fill
    // had left almost blue.
    EXPECT_EQ(GetPixel(c.dc, 10, 0), kRed);
    // The rectangle names vertex 7 while only two are passed.
    GRADIENT_RECT bad{0, 7};
    EXPECT_FALSE(GradientFill(c.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(GdiShapes, EveryShapeStaysInsideTheClip) {
    Canvas src(4, 4, kRed);
    // Each entry draws far beyond the clip square and in colours other than white, so a leak on
    // any side shows up as a changed pixel. The blits hold src by reference, so it must outlive
    // the table.
    const std::function<void(HDC)> draws[] = {
        [](HDC dc) { Rectangle(dc, 0, 0, 30, 30); },
        [](HDC dc) { Ellipse(dc, 0, 0, 30, 30); },
        [](HDC dc) { RoundRect(dc, 0, 0, 30, 30, 8, 8); },
        [](HDC dc) {
            POINT pts[] = {{0, 0}, {29, 29}, {0, 29}};
            Polyline(dc, pts, 3);
            Polygon(dc, pts, 3);
        },
        [&](HDC dc) { StretchBlt(dc, 0, 0, 30, 30, src.dc, 0, 0, 4, 4, SRCCOPY); },
        [&](HDC dc) {
            AlphaBlend(dc, 0, 0, 30, 30, src.dc, 0, 0, 4, 4, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
        },
        [](HDC dc) {
            TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {30, 30, 0, 0, 0xff00, 0}};
            GRADIENT_RECT r{0, 1};
            GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
        },
    };
    int index = 0;
    for (const auto& draw : draws) {
        // A new canvas for each drawing keeps one drawing's pixels out of the next one's counts.
        Canvas c(30, 30);
        PenAndBrush tools(c.dc, 3);
        IntersectClipRect(c.dc, 10, 10, 20, 20);
        draw(c.dc);
        int outside = 0, inside = 0;
        for (int y = 0; y < 30; y++) {
            for (int x = 0; x < 30; x++) {
                bool changed = GetPixel(c.dc, x, y) != kWhite;
                bool in = x >= 10 && x < 20 && y >= 10 && y < 20;
                (in ? inside : outside) += changed;
            }
        }
        EXPECT_EQ(outside, 0) << "drawing " << index;
        // Without this, a call that draws nothing at all would pass the check on the outside.
        EXPECT_GT(inside, 0) << "drawing " << index;
        index++;
    }
}

TEST(GdiCursors, StandardCursorsAreLoadedAndTheSetOneIsRecorded) {
    HCURSOR hand = LoadCursorW(nullptr, IDC_HAND), beam = LoadCursorW(nullptr, IDC_IBEAM);
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand, beam);
    // Loading a standard cursor again gives the same shared handle, so there is nothing to
    // destroy.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), hand);
    SetCursor(beam);
    HCURSOR previous = SetCursor(hand);
    EXPECT_EQ(previous, beam);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(LoadCursorW(nullptr, L"no-such-cursor"), nullptr);
}

}  // namespace

namespace {

TEST(GdiPaint, BeginPaintDrawsOnlyInsideTheInvalidPart) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"GdiPaintProbe";
    RegisterClassW(&wc);
    HWND hwnd =
        CreateWindowExW(0, L"GdiPaintProbe", L"", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    PAINTSTRUCT ps{};
    // This empties the update region first, so the rectangle invalidated next is the only part
    // BeginPaint may clip to.
    ValidateRect(hwnd, nullptr);
    RECT part{10, 5, 20, 15};
    InvalidateRect(hwnd, &part, FALSE);
    HDC dc = BeginPaint(hwnd, &ps);
    ASSERT_NE(dc, nullptr);
    // The fill covers the whole 40 by 30 client area on purpose; only the clip BeginPaint sets can
    // confine it.
    RECT all{0, 0, 40, 30};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    // The surface is read directly rather than through a DC. Its pixels hold red in bits 16 to 23,
    // unlike a COLORREF, where red is the lowest byte, and the mask drops the top byte.
    win32::gdi::PixelView view;
    ASSERT_TRUE(win32::gdi::GetWindowSurface(hwnd, &view));
    int changed = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++)
            changed += (*view.At(x, y) & 0xFFFFFF) == 0xFF0000;
    // Columns 10 to 19 times rows 5 to 14 make 100 pixels.
    EXPECT_EQ(changed, 100);
    EXPECT_EQ(*view.At(15, 10) & 0xFFFFFF, 0xFF0000u);
    DestroyWindow(hwnd);
    // A class can only be unregistered once its windows are destroyed.
    UnregisterClassW(L"GdiPaintProbe", nullptr);
}

}  // namespace
