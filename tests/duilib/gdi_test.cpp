// GDI surfaces, blits, regions and layered windows.
#include <windows.h>

#include <win32/testing.h>

#include <gtest/gtest.h>

namespace {

using win32::gdi::PixelView;

// Checks GDI by drawing or combining through one call and reading the result back through another:
// GetPixel, the raw words of a DIB, region queries or the win32::gdi views. MakeDib supplies
// 32-bit surfaces and returns the address of their memory, so memory order can be compared with
// picture order. A bitmap is drawn on by selecting it into a memory DC, and the old object has to
// go back before the bitmap is deleted. Two tests compare LiveObjectCount at both ends, so
// whatever they create in between must be released. The window tests share a fixture that
// registers their class.
HBITMAP MakeDib(int w, int h, bool bottomUp, void** bits) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = 40;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = bottomUp ? h : -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels are already multiples of four bytes, so no row padding enters the
    // size: 4 x 3 gives 48 bytes.
    bmi.bmiHeader.biSizeImage = DWORD(w * h * 4);
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// One word written through the raw pointer must turn up where the view puts it. With 3 rows, word
// 0 is pixel (0, 2) bottom-up and (0, 0) top-down, so the view counts y from the top in both
// cases.
TEST(GdiSurface, DibRowsFollowTheSignOfTheHeight) {
    for (bool bottomUp : {true, false}) {
        void* bits = nullptr;
        HBITMAP bmp = MakeDib(4, 3, bottomUp, &bits);
        ASSERT_NE(bmp, nullptr);
        ASSERT_NE(bits, nullptr);
        // The first word in memory is the top-left pixel only for a top-down bitmap.
        static_cast<uint32_t*>(bits)[0] = 0xFF112233;
        PixelView v;
        ASSERT_TRUE(win32::gdi::GetBitmapPixels(bmp, &v));
        EXPECT_EQ(*v.At(0, bottomUp ? 2 : 0), 0xFF112233u) << bottomUp;
        BITMAP info{};
        // GetObjectW returns the number of bytes it stored, so this asks for the whole BITMAP.
        EXPECT_EQ(GetObjectW(bmp, sizeof(info), &info), int(sizeof(info)));
        EXPECT_EQ(info.bmWidth, 4);
        EXPECT_EQ(info.bmBitsPixel, 32);
        EXPECT_TRUE(DeleteObject(bmp));
    }
}

TEST(GdiSurface, FillRectAndBitBltCopyPixelsBetweenMemoryDCs) {
    // Counted before the first handle is taken, so that the final comparison covers the DCs,
    // bitmaps and brush alike.
    size_t before = win32::gdi::LiveObjectCount();
    HDC screen = GetDC(nullptr);
    HDC src = CreateCompatibleDC(screen);
    HDC dst = CreateCompatibleDC(screen);
    HBITMAP a = CreateCompatibleBitmap(screen, 8, 8);
    void* bits = nullptr;
    HBITMAP b = MakeDib(8, 8, true, &bits);
    // SelectObject returns the object it displaces. Both are kept because a bitmap cannot be
    // deleted properly while a DC still holds it.
    HGDIOBJ oldA = SelectObject(src, a);
    HGDIOBJ oldB = SelectObject(dst, b);
    ASSERT_NE(oldA, nullptr);

    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The right and bottom edges are excluded: the fill covers 2 to 5 on both axes, a 4 x 4
    // square.
    RECT rc{2, 2, 6, 6};
    EXPECT_EQ(FillRect(src, &rc, red), 1);
    EXPECT_EQ(GetPixel(src, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(src, 1, 1), RGB(0, 0, 0));

    // Copy the red square to (0, 0) of the bottom-up DIB, partly outside the source.
    EXPECT_TRUE(BitBlt(dst, 0, 0, 8, 8, src, 2, 2, SRCCOPY));
    // Each target pixel comes from the source 2 further right and down, so red 2..5 lands on 0..3,
    // and (4, 4) takes the black at (6, 6). Target columns and rows 6 and 7 would read past the 8
    // x 8 source.
    EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst, 4, 4), RGB(0, 0, 0));
    // Top line of a bottom-up DIB is the last row in memory.
    EXPECT_EQ(static_cast<uint32_t*>(bits)[7 * 8] & 0x00FFFFFF, 0x00FF0000u);

    SelectObject(src, oldA);
    SelectObject(dst, oldB);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(red);
    DeleteDC(src);
    DeleteDC(dst);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(win32::gdi::LiveObjectCount(), before);
}

// Source and target overlap, so the copy order matters. Moving rows 4..7 down by 2 from the top
// would overwrite row 6 before reading it, and the pixel for k=2 would arrive as 10 instead of 30.
TEST(GdiSurface, BlitWithinOneSurfaceMovesThePictureIntact) {
    // A column of distinct pixels, moved down, up, right and left over itself.
    struct Case {
        int dx, dy;
    } cases[] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}};
    for (const Case& c : cases) {
        HDC dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        HBITMAP bmp = MakeDib(10, 10, true, &bits);
        HGDIOBJ old = SelectObject(dc, bmp);
        for (int k = 0; k < 4; k++) {
            // The four pixels lie along the direction of the move, with red values 10, 20, 30 and
            // 40, so a repeated or swapped one is noticed. The 10 x 10 surface has room for the
            // square at 2..5 and at 6..9.
            SetPixel(dc, 4 + (c.dx ? k : 0), 4 + (c.dy ? k : 0), RGB(10 * (k + 1), 0, 0));
        }
        EXPECT_TRUE(BitBlt(dc, 4 + c.dx, 4 + c.dy, 4, 4, dc, 4, 4, SRCCOPY));
        for (int k = 0; k < 4; k++) {
            int x = 4 + c.dx + (c.dx ? k : 0), y = 4 + c.dy + (c.dy ? k : 0);
            EXPECT_EQ(GetPixel(dc, x, y), RGB(10 * (k + 1), 0, 0)) << c.dx << "," << c.dy << " k=" << k;
        }
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
}

// All steps share one 12 x 12 surface, and later checks depend on what earlier ones drew. Moving
// or removing a step changes the colours expected further down.
TEST(GdiSurface, PensInversionAndTheClipRegion) {
    size_t before = win32::gdi::LiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 12, 12);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, blue);
    EXPECT_EQ(GetObjectType(blue), DWORD(OBJ_PEN));

    // A line leaves out its end point; the next one starts there.
    MoveToEx(dc, 1, 1, nullptr);
    EXPECT_TRUE(LineTo(dc, 5, 1));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 4, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 5, 1), RGB(0, 0, 0));
    POINT was{};
    MoveToEx(dc, 0, 0, &was);
    // MoveToEx hands back the position it replaces, which shows that LineTo moved to (5, 1)
    // without painting it.
    EXPECT_EQ(was.x, 5);
    LineTo(dc, 4, 4);  // diagonal
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(0, 0, 0));
    // A line far longer than the surface still draws the part that crosses it.
    MoveToEx(dc, -2000000000, 6, nullptr);
    // The ends are 4,000,000,000 apart, more than a signed 32-bit difference can hold and far too
    // many pixels to walk one by one.
    EXPECT_TRUE(LineTo(dc, 2000000000, 6));
    EXPECT_EQ(GetPixel(dc, 0, 6), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 11, 6), RGB(0, 0, 255));

    RECT all{0, 0, 12, 12};
    EXPECT_TRUE(InvertRect(dc, &all));
    // Inversion flips each channel: the blue line (0, 0, 255) turns yellow (255, 255, 0), and
    // untouched black turns white.
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255));

    // Drawing stays inside the clip, and the clip narrows with each rectangle.
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when the DC has no clip and 1 when it has copied one into the region
    // passed, which must already exist.
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 10, 10), SIMPLEREGION);
    // 2..10 cut with 0..6 leaves 2..6 on both axes. The second rectangle cannot widen the clip
    // back to 0.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 6, 6), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(dc, probe), 1);
    RECT box{};
    GetRgnBox(probe, &box);
    EXPECT_EQ(box.right, 6);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 0));  // outside: the inverted line
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(255, 255, 255));
    // SetPixel reports a point outside the clip by returning -1 instead of a colour.
    EXPECT_EQ(SetPixel(dc, 8, 8, RGB(1, 2, 3)), COLORREF(-1));
    // Selecting a region replaces the clip with a copy of it.
    HRGN corner = CreateRectRgn(10, 10, 12, 12);
    SelectObject(dc, corner);
    // The handle goes before the next fill, so that fill works only if the DC holds its own copy.
    DeleteObject(corner);
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(255, 255, 255));
    // A null region removes the clip, so the next fill reaches the whole surface.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 7, 7), RGB(255, 0, 0));

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBmp);
    DeleteObject(blue);
    DeleteObject(red);
    DeleteObject(probe);
    DeleteObject(bmp);
    IntersectClipRect(dc, 0, 0, 1, 1);  // a clip left on the DC goes with it
    DeleteDC(dc);
    EXPECT_EQ(win32::gdi::LiveObjectCount(), before);
}

TEST(GdiRegion, RoundRectCutsTheCornersOnly) {
    // The corner ellipse is 6 x 6, a radius of 3: (0, 0) falls outside the curve, while (3, 0) and
    // (0, 5) lie on the straight edges.
    HRGN rgn = CreateRoundRectRgn(0, 0, 20, 10, 6, 6);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 19, 9));
    EXPECT_TRUE(PtInRegion(rgn, 3, 0));
    EXPECT_TRUE(PtInRegion(rgn, 0, 5));
    EXPECT_TRUE(PtInRegion(rgn, 10, 5));
    EXPECT_FALSE(PtInRegion(rgn, 20, 5));  // right edge excluded
    RECT box{};
    // The cut corners make the region complex but do not shrink its bounding box.
    EXPECT_EQ(GetRgnBox(rgn, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    DeleteObject(rgn);
}

// The first rectangle spans x 0..9 and the second 5..14, so x = 2, 7 and 12 probe the first alone,
// the overlap and the second alone. OR joins them into one rectangle, while XOR leaves two
// separate pieces, hence COMPLEXREGION.
TEST(GdiRegion, CombineModes) {
    struct Case {
        int mode;
        bool at2, at7, at12;  // points (2,2), (7,2), (12,2)
        int result;
    } cases[] = {
        {RGN_AND, false, true, false, SIMPLEREGION},
        {RGN_OR, true, true, true, SIMPLEREGION},
        {RGN_XOR, true, false, true, COMPLEXREGION},
        {RGN_DIFF, true, false, false, SIMPLEREGION},
    };
    for (const Case& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 5);
        HRGN b = CreateRectRgn(5, 0, 15, 5);
        // CombineRgn fills an existing region and does not create one, so the target starts out
        // empty.
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.result) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 2, 2)), c.at2) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 7, 2)), c.at7) << c.mode;
        EXPECT_EQ(bool(PtInRegion(out, 12, 2)), c.at12) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
    HRGN empty = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(empty, nullptr, nullptr, RGN_OR), RGN_ERROR);
    DeleteObject(empty);
}

// A rectangle made whole from parts, cut from a shape or moved is the same region as one made plainly,
// whatever the region keeps inside.
TEST(GdiRegion, ARectangleIsTheSameHoweverItWasMade) {
    HRGN plain = CreateRectRgn(0, 0, 10, 6);
    HRGN left = CreateRectRgn(0, 0, 5, 6), right = CreateRectRgn(5, 0, 10, 6);
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(joined, plain));
    // The corners of a rounded shape cut away by a rectangle inside it.
    HRGN round = CreateRoundRectRgn(-4, -4, 14, 10, 6, 6);
    HRGN cut = CreateRectRgn(0, 0, 0, 0);
    // The rectangle lies 4 inside the rounded shape on every side and the corner radius is 3, so
    // no curve reaches it and the overlap is the full rectangle.
    EXPECT_EQ(CombineRgn(cut, round, plain, RGN_AND), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(cut, plain));
    // Two rectangles' overlap, moved, and its edges.
    HRGN other = CreateRectRgn(4, 2, 20, 20);
    HRGN overlap = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(overlap, plain, other, RGN_AND), SIMPLEREGION);
    // The overlap of (0,0,10,6) and (4,2,20,20) is (4,2,10,6); moved by (1, 1) it becomes
    // (5,3,11,7).
    EXPECT_EQ(OffsetRgn(overlap, 1, 1), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(overlap, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right, 11);
    EXPECT_EQ(box.bottom, 7);
    EXPECT_TRUE(PtInRegion(overlap, 5, 3));
    EXPECT_FALSE(PtInRegion(overlap, 11, 3));
    EXPECT_FALSE(PtInRegion(overlap, 5, 7));
    // Rectangles that do not meet leave nothing; a hole leaves no rectangle.
    HRGN far = CreateRectRgn(30, 30, 40, 40);
    EXPECT_EQ(CombineRgn(overlap, plain, far, RGN_AND), NULLREGION);
    // Taking (4,2,10,6) away leaves an L shape: (1, 4) is in its left arm and (6, 4) in the part
    // removed.
    EXPECT_EQ(CombineRgn(cut, plain, other, RGN_DIFF), COMPLEXREGION);
    EXPECT_FALSE(EqualRgn(cut, plain));
    EXPECT_TRUE(PtInRegion(cut, 1, 4));
    EXPECT_FALSE(PtInRegion(cut, 6, 4));
    for (HRGN r : {plain, left, right, joined, round, cut, other, overlap, far})
        DeleteObject(r);
}

// Registers the window class after each Reset, because Make creates its windows by that class
// name. The tests do not destroy their windows; TearDown only calls Reset.
class GdiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        win32::testing::Reset();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"GdiTestWindow";
        RegisterClassW(&wc);
    }
    void TearDown() override { win32::testing::Reset(); }
    HWND Make(DWORD exStyle) {
        return CreateWindowExW(exStyle, L"GdiTestWindow", L"", WS_POPUP, 100, 50, 40, 30, nullptr, nullptr,
                               nullptr, nullptr);
    }
};

TEST_F(GdiWindow, WindowRegionIsOwnedByTheWindowAndCopiedOut) {
    HWND hwnd = Make(0);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(hwnd, probe), RGN_ERROR);  // no region yet
    // SetWindowRgn takes over the region, so the handle is neither kept nor deleted here.
    // GetWindowRgn copies into the probe, which stays the test's own to delete.
    EXPECT_EQ(SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, 40, 30, 8, 8), TRUE), 1);
    EXPECT_EQ(GetWindowRgn(hwnd, probe), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(probe, 20, 15));
    EXPECT_FALSE(PtInRegion(probe, 0, 0));
    DeleteObject(probe);
}

TEST_F(GdiWindow, LayeredFunctionsAreFoundInUser32AndKeepThePicture) {
    // The two loads spell the module name differently, since the lookup must ignore case. Each
    // load has its own FreeLibrary below.
    HMODULE user32 = LoadLibraryW(L"USER32.DLL");
    ASSERT_NE(user32, nullptr);
    typedef BOOL(WINAPI * UpdateFn)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
    typedef BOOL(WINAPI * AttrFn)(HWND, COLORREF, BYTE, DWORD);
    auto update = reinterpret_cast<UpdateFn>(GetProcAddress(user32, "UpdateLayeredWindow"));
    HMODULE user32b = LoadLibraryW(L"User32.DLL");
    auto attributes = reinterpret_cast<AttrFn>(GetProcAddress(user32b, "SetLayeredWindowAttributes"));
    ASSERT_NE(update, nullptr);
    ASSERT_NE(attributes, nullptr);

    HWND plain = Make(0);
    HWND layered = Make(WS_EX_LAYERED);
    void* bits = nullptr;
    HBITMAP dib = MakeDib(3, 2, true, &bits);
    // AC_SRC_ALPHA expects colours already multiplied by alpha, so no channel here exceeds the
    // alpha of 0x80.
    static_cast<uint32_t*>(bits)[0] = 0x80402010;  // bottom-left pixel
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, dib);
    POINT dst{7, 9}, src{0, 0};
    SIZE size{3, 2};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

    // A window without WS_EX_LAYERED must be refused, even with otherwise valid arguments.
    EXPECT_FALSE(update(plain, nullptr, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA));
    // The position and size passed here also move and resize the window, from 40 x 30 at (100, 50)
    // to 3 x 2 at (7, 9).
    ASSERT_TRUE(update(layered, nullptr, &dst, &size, mem, &src, 0, &blend, ULW_ALPHA));
    RECT rc{};
    GetWindowRect(layered, &rc);
    EXPECT_EQ(rc.left, 7);
    EXPECT_EQ(rc.top, 9);
    EXPECT_EQ(rc.right - rc.left, 3);
    win32::gdi::LayeredState state;
    ASSERT_TRUE(win32::gdi::GetLayeredState(layered, &state));
    EXPECT_TRUE(state.updated);
    EXPECT_EQ(state.pixels[1 * 3 + 0], 0x80402010u);  // top-down copy: the bottom-left pixel is on row 1
    EXPECT_EQ(state.blend.AlphaFormat, AC_SRC_ALPHA);

    // Only the colour key is flagged, so the alpha of 0 does not count.
    EXPECT_TRUE(attributes(layered, RGB(255, 255, 255), 0, LWA_COLORKEY));
    COLORREF key = 0;
    DWORD flags = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(layered, &key, nullptr, &flags));
    EXPECT_EQ(key, RGB(255, 255, 255));
    EXPECT_EQ(flags, DWORD(LWA_COLORKEY));

    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    FreeLibrary(user32);
    FreeLibrary(user32b);
}

TEST_F(GdiWindow, WindowDCDrawsIntoTheWindowSurface) {
    HWND hwnd = Make(0);
    HDC dc = GetDC(hwnd);
    RECT rc{0, 0, 40, 30};
    // A system colour index plus one may stand in for a brush handle; the one keeps index 0 from
    // looking like null. There is no brush to delete.
    FillRect(dc, &rc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    ReleaseDC(hwnd, dc);
    PixelView v;
    // The surface is read after the DC is released, so the drawing has to outlive the DC. (39, 29)
    // is the last pixel inside the filled rectangle.
    ASSERT_TRUE(win32::gdi::GetWindowSurface(hwnd, &v));
    EXPECT_EQ(v.width, 40);
    EXPECT_EQ(*v.At(39, 29) & 0x00FFFFFF, 0x00FFFFFFu);
}

}  // namespace
