// GDI fonts and text: logical fonts, text colours and background modes, drawing and measuring text.
//
// A logical font becomes a pango font description: the face name is asked of fontconfig as it stands,
// with the installed CJK face behind it, so Chinese face names and faces that are not installed still
// draw Chinese and Latin text. Sizes are pixels at 96 dpi, read as Windows reads lfHeight (negative: the
// character height; positive: the cell height; zero: the default size).
#pragma once

#include "win32/types.h"

#define LF_FACESIZE 32

typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
typedef LOGFONTW LOGFONT;

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
typedef TEXTMETRICW TEXTMETRIC;

// Weights.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

// Character sets, precisions, qualities, pitches and families (kept in the font, not used to choose).
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// Stock fonts (GetStockObject).
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define OBJ_FONT 6

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment of TextOutW and ExtTextOutW (the reference point of x, y).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOutW options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawTextW formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

#define CLR_INVALID 0xFFFFFFFF

WIN32_API HFONT CreateFontIndirectW(const LOGFONTW* lplf);
WIN32_API HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                            DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                            DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                            LPCWSTR pszFaceName);

WIN32_API COLORREF SetTextColor(HDC hdc, COLORREF color);
WIN32_API COLORREF GetTextColor(HDC hdc);
WIN32_API COLORREF SetBkColor(HDC hdc, COLORREF color);
WIN32_API COLORREF GetBkColor(HDC hdc);
WIN32_API int SetBkMode(HDC hdc, int mode);
WIN32_API int GetBkMode(HDC hdc);
WIN32_API UINT SetTextAlign(HDC hdc, UINT align);
WIN32_API UINT GetTextAlign(HDC hdc);

// c is a count of characters; -1 is accepted by DrawTextW only (text ends at its terminating zero).
WIN32_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// lpDx (advance per character) is accepted and not used: the font's own advances are drawn.
WIN32_API BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                           const INT* lpDx);
// The height of the text drawn (measured, with DT_CALCRECT, which widens or narrows the rectangle to the
// text and draws nothing); 0 on failure.
WIN32_API int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
WIN32_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
// How many characters of the text fit in nMaxExtent pixels (lpnFit) and the extent of each prefix of the
// text (lpnDx[i]: the width of characters 0..i), as edit controls place their caret.
WIN32_API BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                     LPINT lpnDx, LPSIZE lpSize);
WIN32_API BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm);
WIN32_API int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);

#define CreateFontIndirect CreateFontIndirectW
#define CreateFont CreateFontW
#define TextOut TextOutW
#define ExtTextOut ExtTextOutW
#define DrawText DrawTextW
#define GetTextExtentPoint32 GetTextExtentPoint32W
#define GetTextExtentExPoint GetTextExtentExPointW
#define GetTextMetrics GetTextMetricsW
#define GetTextFace GetTextFaceW

#ifdef __cplusplus
#include <string>

#ifndef WIN32_CXX_API
#define WIN32_CXX_API __attribute__((visibility("default")))
#endif

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace win32 {
namespace gdi {

// The pango description of a font (owned by the font; valid while the font lives), for layers that draw
// with pango themselves. NULL for a handle that is not a font.
WIN32_CXX_API const PangoFontDescription* FontDescription(HFONT font);
// The family pango draws a character of the text with in this font ("Noto Sans CJK SC" …); empty when
// none. Lets tests see which installed face a face name and a script resolved to.
WIN32_CXX_API std::string ResolvedFamily(HFONT font, const std::wstring& text);
// A new pango layout of the text in the calling thread's text context (96 dpi, the font options GDI text
// is drawn with), so other layers measure and draw text exactly as GDI does. Characters pango cannot
// take (zeros, lone surrogates) become U+FFFD. The caller releases it with g_object_unref.
WIN32_CXX_API PangoLayout* NewTextLayout(const PangoFontDescription* font, const wchar_t* text, size_t count);
// A new pango context set up as GDI text's (96 dpi, Chinese as the text language, the same font
// options), for layers that keep their own; the caller releases it with g_object_unref.
WIN32_CXX_API PangoContext* NewTextContext();
// The pango family list a face name is drawn with: the face as named, then the installed CJK face, so
// one run of Latin and Chinese text takes one face where the named one is not installed.
WIN32_CXX_API std::string FontFamilyList(const std::wstring& face);

}  // namespace gdi
}  // namespace win32
#endif
