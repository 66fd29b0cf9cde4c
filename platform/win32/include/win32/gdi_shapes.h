// GDI shapes, stretched and blended blits and gradient fills.
//
// Shapes are outlined with the selected pen and filled with the selected brush, without smoothing, as
// GDI draws them; everything drawn stays inside the device context's clip region.
#pragma once

#include "win32/types.h"

// StretchBlt modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// GradientFill.
typedef USHORT COLOR16;

typedef struct _TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;  // 0x0000 .. 0xff00: the colour byte in the high byte
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
} TRIVERTEX, *PTRIVERTEX, *LPTRIVERTEX;

typedef struct _GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
} GRADIENT_RECT, *PGRADIENT_RECT;

typedef struct _GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
} GRADIENT_TRIANGLE, *PGRADIENT_TRIANGLE;

#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define GRADIENT_FILL_TRIANGLE 0x00000002

WIN32_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// w and h are the width and height of the ellipse that rounds the corners.
WIN32_API BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WIN32_API BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
WIN32_API BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
WIN32_API BOOL Polygon(HDC hdc, const POINT* apt, int cpt);

WIN32_API int SetStretchBltMode(HDC hdc, int mode);
WIN32_API int GetStretchBltMode(HDC hdc);
// Scales the source rectangle into the destination one: HALFTONE averages (smooth), the other modes take
// the nearest source pixel. A negative width or height mirrors.
WIN32_API BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                          int ySrc, int wSrc, int hSrc, DWORD rop);
// Source over, with the constant alpha and (AC_SRC_ALPHA) the source's premultiplied per-pixel alpha.
// Exported from the library as "msimg32.dll" gives it (LoadLibrary and GetProcAddress find it there).
WIN32_API BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                          int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
WIN32_API BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                            ULONG ulMode);
