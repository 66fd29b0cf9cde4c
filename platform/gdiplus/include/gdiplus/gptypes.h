// Geometry, colours, pixel formats, property items, frame dimensions and encoder parameters of the
// picture stand-in.
#pragma once

#include "gdiplus/types.h"

// Property tags and pixel formats are plain platform values: they are named both outside the namespace,
// as C callers write them, and inside it (Gdiplus::PixelFormat32bppARGB).
typedef ULONG PROPID;
// PixelFormat is a signed INT, and the flag bits below stay under bit 31, so the values declared
// here are all zero or positive.
typedef INT PixelFormat;

// With four-byte LONG values, a picture of 10 frames carries 40 bytes of delays, and a delay of 10
// means a tenth of a second.
constexpr PROPID PropertyTagFrameDelay = 0x5100;  // LONG per frame, hundredths of a second
constexpr PROPID PropertyTagLoopCount = 0x5101;   // SHORT, 0: for ever
// The type tells how to read the untyped value of a PropertyItem, and with it the size of one
// element: the element count is the length in bytes divided by that size.
constexpr WORD PropertyTagTypeByte = 1;
constexpr WORD PropertyTagTypeASCII = 2;
constexpr WORD PropertyTagTypeShort = 3;
constexpr WORD PropertyTagTypeLong = 4;

// Pixel formats: the index in the low byte, bits per pixel in the second, flags above.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
// Flags start at bit 16, so they can be or-ed in without touching the index byte or the depth
// byte.
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
// Undefined and DontCare are both 0, so a test against one also matches the other; only the
// context tells which is meant.
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
// Works out as 0x03 + 0x0800 + 0x10000 + 0x20000 = 0x00030803; shifting right by 8 and masking
// with 0xFF gives back the 8 bits per pixel.
constexpr PixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
// Works out as 0x0026200A. Colour channels are independent of alpha here, unlike in the PARGB
// format below.
constexpr PixelFormat PixelFormat32bppARGB =
    10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// Works out as 0x000E200B. It carries both alpha flags, so a test for PixelFormatAlpha matches it
// as well; test PixelFormatPAlpha to tell premultiplied pixels from straight ones.
constexpr PixelFormat PixelFormat32bppPARGB =
    11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;

namespace Gdiplus {

typedef float REAL;
// Packed as 0xAARRGGBB. It is the same integer type as COLORREF, which keeps red in the low byte,
// so the compiler does not catch one being passed for the other.
typedef DWORD ARGB;
using ::PixelFormat;
using ::PixelFormat24bppRGB;
using ::PixelFormat32bppARGB;
using ::PixelFormat32bppPARGB;
using ::PixelFormat32bppRGB;
using ::PixelFormat8bppIndexed;
using ::PixelFormatAlpha;
using ::PixelFormatCanonical;
using ::PixelFormatDontCare;
using ::PixelFormatGDI;
using ::PixelFormatIndexed;
using ::PixelFormatPAlpha;
using ::PixelFormatUndefined;
using ::PropertyTagFrameDelay;
using ::PropertyTagLoopCount;
using ::PropertyTagTypeASCII;
using ::PropertyTagTypeByte;
using ::PropertyTagTypeLong;
using ::PropertyTagTypeShort;
using ::PROPID;

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum SmoothingMode {
    // The -1 is outside the usable modes, which lets a getter start from it and return it when no
    // mode could be read.
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum CompositingMode {
    CompositingModeSourceOver = 0,
    CompositingModeSourceCopy = 1,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// Styles are bits: bold 1 and italic 2 make 3, and bold with underline makes 5, which has no name
// of its own. That is why fonts take the style as INT rather than as this enum.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Near and far follow the reading direction, so near is the left edge for left-to-right text and
// the right edge for right-to-left text.
enum StringAlignment {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

// Single bits meant to be or-ed; the result of the or is an integer, which is why StringFormat
// takes its flags as INT.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x00000001,
    StringFormatFlagsDirectionVertical = 0x00000002,
    StringFormatFlagsNoFitBlackBox = 0x00000004,
    StringFormatFlagsDisplayFormatControl = 0x00000020,
    StringFormatFlagsNoFontFallback = 0x00000400,
    StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
    StringFormatFlagsNoWrap = 0x00001000,
    StringFormatFlagsLineLimit = 0x00002000,
    StringFormatFlagsNoClip = 0x00004000,
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

// Bits again: reading and writing together is 3.
enum ImageLockMode {
    ImageLockModeRead = 0x0001,
    ImageLockModeWrite = 0x0002,
    ImageLockModeUserInputBuf = 0x0004,
};

enum ImageType {
    ImageTypeUnknown = 0,
    ImageTypeBitmap = 1,
    ImageTypeMetafile = 2,
};

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
};

enum ColorMatrixFlags {
    ColorMatrixFlagsDefault = 0,
    ColorMatrixFlagsSkipGrays = 1,
    ColorMatrixFlagsAltGray = 2,
};

enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
};

// The value is untyped and its length is in bytes, so check both type and length before casting
// and indexing.
struct PropertyItem {
    PROPID id;
    ULONG length;  // bytes of value
    WORD type;
    VOID* value;
};

// Frame dimensions: GIF frames are on the time dimension, every other picture has one page.
constexpr GUID FrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr GUID FrameDimensionResolution = {
    0x84236f7b, 0x3bd3, 0x428f, {0x8d, 0xab, 0x4e, 0xa1, 0x43, 0x9c, 0xa3, 0x15}};
constexpr GUID FrameDimensionPage = {
    0x7462dc86, 0x6180, 0x4c7e, {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}};

constexpr GUID EncoderQuality = {
    0x1d5be4b5, 0xfa4a, 0x452d, {0x9c, 0xdd, 0x5d, 0xb3, 0x51, 0x05, 0xe7, 0xeb}};

struct EncoderParameter {
    GUID Guid;
    // Counts values of the given Type, not bytes.
    ULONG NumberOfValues;
    ULONG Type;  // EncoderParameterValueType
    VOID* Value;
};

// Parameter is declared with one element but stands for Count of them. One parameter fits the
// struct as it is; for three, the block must have room for two more EncoderParameter entries
// behind it.
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

struct BitmapData {
    UINT Width;
    UINT Height;
    // Bytes from one row to the next, signed because rows may run upwards in memory. Row y starts
    // at Scan0 + y * Stride in bytes, so step by Stride and not by Width times the pixel size,
    // which leaves out row padding.
    INT Stride;
    // The type is qualified because the member has the same name and would otherwise change what
    // PixelFormat means inside the struct.
    Gdiplus::PixelFormat PixelFormat;
    VOID* Scan0;
    UINT_PTR Reserved;
};

// Rows are the input channels red, green, blue, alpha and a constant 1; columns are the outputs.
// An identity matrix with m[3][3] set to 0.5 halves the alpha, and the fifth row adds offsets.
struct ColorMatrix {
    REAL m[5][5];
};

class Point {
public:
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X;
    INT Y;
};

class PointF {
public:
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X;
    REAL Y;
};

class SizeF {
public:
    SizeF() : Width(0), Height(0) {}
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    REAL Width;
    REAL Height;
};

class Rect {
public:
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    // One past the last column: X 10 and Width 5 give 15, while the last column covered is 14. A
    // negative Width is kept as given and puts the right edge before the left.
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

class RectF {
public:
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    REAL X;
    REAL Y;
    REAL Width;
    REAL Height;
};

class Color {
public:
    // The fixed unsigned type holds values with the top bit set and converts straight to the ARGB
    // constructor. Green is the half-bright 0x80 shade, not 0xFF, and Transparent is white with
    // alpha 0.
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        Transparent = 0x00FFFFFF,
    };
    // The default is opaque black, not a transparent colour.
    Color() : Argb(Black) {}
    // Takes the alpha from the top byte, so a plain 0x00RRGGBB number gives a fully transparent
    // colour; the three-byte constructor below sets alpha to 255 instead.
    Color(ARGB argb) : Argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
    BYTE GetA() const { return BYTE(Argb >> 24); }
    BYTE GetAlpha() const { return GetA(); }
    // The cast to BYTE drops the channels above: 0x80112233 >> 16 is 0x8011, of which 0x11
    // remains.
    BYTE GetR() const { return BYTE(Argb >> 16); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetG() const { return BYTE(Argb >> 8); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetB() const { return BYTE(Argb); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return Argb; }
    void SetValue(ARGB argb) { Argb = argb; }
    // COLORREF is 0x00BBGGRR, so red and blue change places: 0x00332211 becomes 0xFF112233. It has
    // no alpha, hence the fixed 255.
    void SetFromCOLORREF(COLORREF c) { Argb = MakeARGB(255, BYTE(c), BYTE(c >> 8), BYTE(c >> 16)); }
    // Alpha is lost: 0x80112233 gives 0x00332211, and converting that back gives an opaque
    // 0xFF112233.
    COLORREF ToCOLORREF() const {
        return COLORREF(GetR()) | (COLORREF(GetG()) << 8) | (COLORREF(GetB()) << 16);
    }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // Each byte is widened to unsigned before the shift; left as a BYTE it would be promoted
        // to signed int, and an alpha of 128 or more would be shifted into the sign bit.
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }

protected:
    ARGB Argb;
};

}  // namespace Gdiplus
