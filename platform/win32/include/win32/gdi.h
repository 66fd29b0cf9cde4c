// GDI basics: device contexts as pixel surfaces, bitmaps, brushes, regions, layered windows.
//
// Every bitmap is a 32-bit pixel buffer (0xAARRGGBB words, the byte order B, G, R, A in memory, which is
// also cairo's ARGB32 layout). A memory device context draws into the bitmap selected into it; a window's
// device context draws into the window's surface, a top-down bitmap of its client size kept with the
// window. Regions are sets of pixel spans per row.
#pragma once

#include "win32/types.h"

#ifndef COLOR_WINDOW
#define COLOR_WINDOW 5
#endif
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_3DFACE COLOR_BTNFACE

// Bitmap headers.
#define BI_RGB 0L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows; negative: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// Raster operations of BitBlt.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// GetDeviceCaps.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Pen styles and stock pens.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8

// Object types (GetObjectType).
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_REGION 8
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH

// Region results and CombineRgn modes. The failure result is RGN_ERROR (0); a bare ERROR macro would
// collide with too many other names.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// Layered windows.
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
#define ULW_COLORKEY 0x00000001
#define ULW_ALPHA 0x00000002
#define ULW_OPAQUE 0x00000004
#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002

typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

// Device contexts.
WIN32_API HDC CreateCompatibleDC(HDC hdc);
WIN32_API BOOL DeleteDC(HDC hdc);
WIN32_API HDC GetDC(HWND hWnd);  // NULL: the screen
WIN32_API HDC GetWindowDC(HWND hWnd);
WIN32_API int ReleaseDC(HWND hWnd, HDC hDC);
WIN32_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
WIN32_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
WIN32_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
WIN32_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
WIN32_API BOOL DeleteObject(HGDIOBJ ho);
WIN32_API DWORD GetObjectType(HGDIOBJ h);
WIN32_API int GetObjectW(HGDIOBJ h, int c, LPVOID pv);
WIN32_API HGDIOBJ GetStockObject(int i);
WIN32_API int GetDeviceCaps(HDC hdc, int index);

// Bitmaps.
WIN32_API HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
WIN32_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                   HANDLE hSection, DWORD offset);
WIN32_API HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
WIN32_API int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                        UINT usage);
WIN32_API BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);

// Brushes and filling.
WIN32_API HBRUSH CreateSolidBrush(COLORREF color);
WIN32_API HBRUSH GetSysColorBrush(int nIndex);
WIN32_API DWORD GetSysColor(int nIndex);
WIN32_API int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WIN32_API int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WIN32_API BOOL InvertRect(HDC hDC, const RECT* lprc);
WIN32_API HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
WIN32_API BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
WIN32_API BOOL LineTo(HDC hdc, int x, int y);
// Clipping: FillRect, FrameRect, InvertRect, SetPixel, LineTo and BitBlt draw only inside the clip.
WIN32_API int SelectClipRgn(HDC hdc, HRGN hrgn);
WIN32_API int GetClipRgn(HDC hdc, HRGN hrgn);
WIN32_API int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WIN32_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
WIN32_API COLORREF GetPixel(HDC hdc, int x, int y);

// Regions.
WIN32_API HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
WIN32_API HRGN CreateRectRgnIndirect(const RECT* lprect);
WIN32_API HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
WIN32_API HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
WIN32_API int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
WIN32_API BOOL PtInRegion(HRGN hrgn, int x, int y);
WIN32_API BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
WIN32_API int GetRgnBox(HRGN hrgn, LPRECT lprc);
WIN32_API int OffsetRgn(HRGN hrgn, int x, int y);
WIN32_API BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// The window owns the region given to it (and deletes it); GetWindowRgn copies it out.
WIN32_API int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
WIN32_API int GetWindowRgn(HWND hWnd, HRGN hRgn);

// Layered windows.
WIN32_API BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                                   POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags);
WIN32_API BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
WIN32_API BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags);

// Rectangle helpers.
WIN32_API BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
WIN32_API BOOL SetRectEmpty(LPRECT lprc);
WIN32_API BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
WIN32_API BOOL IsRectEmpty(const RECT* lprc);
WIN32_API BOOL PtInRect(const RECT* lprc, POINT pt);
WIN32_API BOOL OffsetRect(LPRECT lprc, int dx, int dy);
WIN32_API BOOL InflateRect(LPRECT lprc, int dx, int dy);
WIN32_API BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
WIN32_API BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
WIN32_API BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
WIN32_API int MulDiv(int nNumber, int nNumerator, int nDenominator);

#define GetObject GetObjectW

#include "win32/gdi_shapes.h"
#include "win32/gdi_text.h"

#ifdef __cplusplus
#include <cstdint>
#include <functional>
#include <vector>

typedef struct _cairo cairo_t;

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

// Access to the pixels behind the handles, for the drawing layers (cairo, the image stand-in) and tests.
namespace win32 {
namespace gdi {

struct PixelView {
    BYTE* bits = nullptr;  // the first row in memory
    int width = 0;
    int height = 0;
    int stride = 0;         // bytes per row
    bool bottomUp = false;  // the first row in memory is the bottom line
    // The 0xAARRGGBB word at (x, y), y counted from the top; NULL outside.
    uint32_t* At(int x, int y) const {
        if (!bits || x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        int row = bottomUp ? height - 1 - y : y;
        return reinterpret_cast<uint32_t*>(bits + size_t(row) * size_t(stride)) + x;
    }
};

// The pixels of a bitmap, or of the bitmap selected into a device context (a window DC: the window's
// surface). False when there is none.
WIN32_CXX_API bool GetBitmapPixels(HBITMAP hbm, PixelView* view);
WIN32_CXX_API bool GetDCPixels(HDC hdc, PixelView* view);
// The window's surface, made or resized to the window's client size.
WIN32_CXX_API bool GetWindowSurface(HWND hwnd, PixelView* view);

// What UpdateLayeredWindow and SetLayeredWindowAttributes left on a layered window.
struct LayeredState {
    bool updated = false;  // UpdateLayeredWindow has given it a picture
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // top-down copy of the last picture, premultiplied 0xAARRGGBB
    BLENDFUNCTION blend{};
    DWORD updateFlags = 0;
    COLORREF updateKey = 0;
    bool attributesSet = false;  // SetLayeredWindowAttributes was called
    COLORREF key = 0;
    BYTE alpha = 255;
    DWORD attributeFlags = 0;
};
WIN32_CXX_API bool GetLayeredState(HWND hwnd, LayeredState* state);

// The spans of a region per row, for tests and the presenters: (y, left, right) with right exclusive.
struct Span {
    int y;
    int left;
    int right;
};
WIN32_CXX_API std::vector<Span> RegionSpans(HRGN hrgn);
// Draws with cairo into the pixels a device context draws into (its bitmap or its window's surface), in
// the DC's coordinates, already clipped to its clip region. The surface is cairo's premultiplied ARGB32;
// a bottom-up bitmap is handled with a flipped matrix, so callers draw top-down alike. False (and fn is
// not called) when the DC has no pixels.
WIN32_CXX_API bool WithCairo(HDC hdc, const std::function<void(cairo_t*)>& fn);
// The same on a bitmap's pixels, unclipped.
WIN32_CXX_API bool WithCairoOnBitmap(HBITMAP hbm, const std::function<void(cairo_t*)>& fn);
// The number of GDI objects alive (leak checks in tests).
WIN32_CXX_API size_t LiveObjectCount();

}  // namespace gdi
}  // namespace win32
#endif
