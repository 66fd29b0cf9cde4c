// Graphics, brushes, pens, fonts, string formats and image attributes, the class form over the flat
// interface.
#pragma once

#include "gdiplus/flat.h"
#include "gdiplus/image.h"

namespace Gdiplus {

// Wraps the flat Gdip calls in classes that hold one native handle each: constructors create it,
// destructors delete it, and copying is disabled so that no handle is deleted twice. Constructors
// cannot return a Status, so they leave it in lastResult for the caller to read before relying on
// the object. Brushes, pens and graphics also keep later failures there until read, while fonts,
// families, formats and attributes keep only the construction result. Graphics does the drawing:
// it takes the other wrappers by pointer, unwraps them with native(), turns a null wrapper into a
// null handle and passes everything to the flat call.
class Brush {
public:
    // Virtual so that deleting a derived brush through a Brush pointer is well defined; derived
    // classes only create the handle and leave its release to this destructor.
    virtual ~Brush() { GdipDeleteBrush(nativeBrush); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    // Reading clears the status: after one failed call the first read returns the error and the
    // second returns Ok. Keep the result in a variable if it is needed twice.
    Status GetLastStatus() const {
        Status s = lastResult;
        lastResult = Ok;
        return s;
    }
    // The handle is lent, not handed over; it ends with the wrapper, so callers must not delete it
    // or keep it longer.
    GpBrush* native() const { return nativeBrush; }

protected:
    // Protected, so only derived brushes can be built. It sets the handle to null before the
    // derived constructor tries to fill it.
    Brush() : nativeBrush(nullptr), lastResult(Ok) {}
    // Stores failures only, so a later success does not hide an earlier error; a later failure
    // does replace it. The status is returned unchanged, which lets callers wrap a flat call in a
    // single return statement.
    Status SetStatus(Status status) const {
        if (status != Ok)
            lastResult = status;
        return status;
    }
    GpBrush* nativeBrush;
    // Mutable because const getters record failures here and GetLastStatus, also const, resets it.
    mutable Status lastResult;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) {
        // The base constructor has already run, so the handle is null and the status Ok; a plain
        // assignment is enough here.
        lastResult = GdipCreateSolidFill(color.GetValue(), &nativeBrush);
    }
    // A null color is accepted and the status is still returned. Otherwise color is overwritten
    // even after a failure, with 0 (transparent black) if the call wrote nothing, so check the
    // status before using it.
    Status GetColor(Color* color) const {
        ARGB argb = 0;
        Status s = SetStatus(GdipGetSolidFillColor(nativeBrush, &argb));
        if (color)
            color->SetValue(argb);
        return s;
    }
    Status SetColor(const Color& color) {
        return SetStatus(GdipSetSolidFillColor(nativeBrush, color.GetValue()));
    }
};

class Pen {
public:
    Pen(const Color& color, REAL width = 1.0f) : nativePen(nullptr) {
        // The width is in world units, so it follows the scaling of the Graphics drawn on rather
        // than being a fixed number of pixels.
        lastResult = GdipCreatePen1(color.GetValue(), width, UnitWorld, &nativePen);
    }
    ~Pen() { GdipDeletePen(nativePen); }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    Status SetColor(const Color& color) { return SetStatus(GdipSetPenColor(nativePen, color.GetValue())); }
    Status SetWidth(REAL width) { return SetStatus(GdipSetPenWidth(nativePen, width)); }
    // Returns the width and not a status, so a failure shows up as 0 if nothing was written; the
    // error itself is kept for GetLastStatus.
    REAL GetWidth() const {
        REAL w = 0;
        SetStatus(GdipGetPenWidth(nativePen, &w));
        return w;
    }
    // Clears on reading, as in Brush.
    Status GetLastStatus() const {
        Status s = lastResult;
        lastResult = Ok;
        return s;
    }
    GpPen* native() const { return nativePen; }

private:
    Status SetStatus(Status status) const {
        if (status != Ok)
            lastResult = status;
        return status;
    }
    GpPen* nativePen;
    mutable Status lastResult;
};

class FontFamily {
public:
    // An empty family has status Ok but no handle, so test IsAvailable, not the status, to learn
    // whether it can be used.
    FontFamily() : nativeFamily(nullptr), lastResult(Ok) {}
    explicit FontFamily(const WCHAR* name, const void* fontCollection = nullptr) : nativeFamily(nullptr) {
        (void)fontCollection;
        lastResult = GdipCreateFontFamilyFromName(name, nullptr, &nativeFamily);
    }
    ~FontFamily() { GdipDeleteFontFamily(nativeFamily); }
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;
    // Unlike the brush and pen versions this does not reset the status, so it can be read
    // repeatedly with the same answer.
    Status GetLastStatus() const { return lastResult; }
    BOOL IsAvailable() const { return nativeFamily != nullptr; }
    GpFontFamily* native() const { return nativeFamily; }

private:
    GpFontFamily* nativeFamily;
    Status lastResult;
};

class Font {
public:
    // emSize in the unit given: points (the default) are converted at 96 dpi.
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint)
        : nativeFont(nullptr) {
        // The family is needed only while the font is created. It starts as null so that the
        // release below gets a defined value even when the lookup fails.
        GpFontFamily* family = nullptr;
        lastResult = GdipCreateFontFamilyFromName(familyName, nullptr, &family);
        // Creation is tried only after a successful lookup, so lastResult holds the status of the
        // first step that failed.
        if (lastResult == Ok)
            lastResult = GdipCreateFont(family, emSize, style, unit, &nativeFont);
        // Runs on success and failure alike, so the temporary family is not leaked when the font
        // cannot be created.
        GdipDeleteFontFamily(family);
    }
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint)
        : nativeFont(nullptr) {
        // The family stays with the caller and is not released here, unlike in the constructor
        // that takes a name. A null family goes on as a null handle, and the outcome is in
        // lastResult.
        lastResult = GdipCreateFont(family ? family->native() : nullptr, emSize, style, unit, &nativeFont);
    }
    Font(HDC hdc, const LOGFONTW* logfont) : nativeFont(nullptr) {
        lastResult = GdipCreateFontFromLogfontW(hdc, logfont, &nativeFont);
    }
    explicit Font(HDC hdc) : nativeFont(nullptr) { lastResult = GdipCreateFontFromDC(hdc, &nativeFont); }
    ~Font() { GdipDeleteFont(nativeFont); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    // The status of this call is dropped, so GetLastStatus still tells only how construction went;
    // a size of 0 is the one sign of a failed read.
    REAL GetSize() const {
        REAL size = 0;
        GdipGetFontSize(nativeFont, &size);
        return size;
    }
    // A failed read gives 0 when nothing was written, which is the same value as FontStyleRegular.
    INT GetStyle() const {
        INT style = 0;
        GdipGetFontStyle(nativeFont, &style);
        return style;
    }
    BOOL IsAvailable() const { return nativeFont != nullptr; }
    Status GetLastStatus() const { return lastResult; }
    GpFont* native() const { return nativeFont; }

private:
    GpFont* nativeFont;
    Status lastResult;
};

class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0, LANGID language = 0) : nativeFormat(nullptr) {
        lastResult = GdipCreateStringFormat(formatFlags, language, &nativeFormat);
    }
    ~StringFormat() { GdipDeleteStringFormat(nativeFormat); }
    StringFormat(const StringFormat&) = delete;
    StringFormat& operator=(const StringFormat&) = delete;
    // This setter and those below return their status without storing it, so a failure is lost
    // unless the caller looks at the return value.
    Status SetFormatFlags(INT flags) { return GdipSetStringFormatFlags(nativeFormat, flags); }
    Status SetAlignment(StringAlignment align) { return GdipSetStringFormatAlign(nativeFormat, align); }
    Status SetLineAlignment(StringAlignment align) {
        return GdipSetStringFormatLineAlign(nativeFormat, align);
    }
    Status SetTrimming(StringTrimming trimming) {
        return GdipSetStringFormatTrimming(nativeFormat, trimming);
    }
    Status GetLastStatus() const { return lastResult; }
    GpStringFormat* native() const { return nativeFormat; }

private:
    GpStringFormat* nativeFormat;
    Status lastResult;
};

class ImageAttributes {
public:
    ImageAttributes() : nativeAttributes(nullptr) {
        lastResult = GdipCreateImageAttributes(&nativeAttributes);
    }
    ~ImageAttributes() { GdipDisposeImageAttributes(nativeAttributes); }
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;
    // The order of arguments changes on the way: callers give mode and then type, the flat call
    // takes type near the front and mode last. TRUE switches the adjustment on, and the null is
    // the separate matrix for grays.
    Status SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault) {
        return GdipSetImageAttributesColorMatrix(nativeAttributes, type, TRUE, colorMatrix, nullptr, mode);
    }
    Status GetLastStatus() const { return lastResult; }
    GpImageAttributes* native() const { return nativeAttributes; }

private:
    GpImageAttributes* nativeAttributes;
    Status lastResult;
};

class Graphics {
public:
    // The device context is borrowed: the caller still releases it, and should do so only after
    // this object is destroyed.
    explicit Graphics(HDC hdc) : nativeGraphics(nullptr) {
        lastResult = GdipCreateFromHDC(hdc, &nativeGraphics);
    }
    // Drawing goes into the image itself, so the image must outlive this object. A null image is
    // passed on as a null handle and the resulting status is kept.
    explicit Graphics(Image* image) : nativeGraphics(nullptr) {
        lastResult = GdipGetImageGraphicsContext(image ? image->native() : nullptr, &nativeGraphics);
    }
    ~Graphics() { GdipDeleteGraphics(nativeGraphics); }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The caller owns the returned object and must delete it. The pointer is not null when
    // creation fails, so check GetLastStatus rather than the pointer; the same holds for
    // FromImage.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status GetLastStatus() const {
        Status s = lastResult;
        lastResult = Ok;
        return s;
    }
    Status SetSmoothingMode(SmoothingMode mode) {
        return SetStatus(GdipSetSmoothingMode(nativeGraphics, mode));
    }
    SmoothingMode GetSmoothingMode() const {
        // If the call fails without writing, the caller gets Invalid (-1) and can tell it from a
        // real mode.
        SmoothingMode mode = SmoothingModeInvalid;
        SetStatus(GdipGetSmoothingMode(nativeGraphics, &mode));
        return mode;
    }
    Status SetInterpolationMode(InterpolationMode mode) {
        return SetStatus(GdipSetInterpolationMode(nativeGraphics, mode));
    }
    InterpolationMode GetInterpolationMode() const {
        InterpolationMode mode = InterpolationModeInvalid;
        SetStatus(GdipGetInterpolationMode(nativeGraphics, &mode));
        return mode;
    }
    Status SetCompositingMode(CompositingMode mode) {
        return SetStatus(GdipSetCompositingMode(nativeGraphics, mode));
    }
    Status SetTextRenderingHint(TextRenderingHint hint) {
        return SetStatus(GdipSetTextRenderingHint(nativeGraphics, hint));
    }
    Status Clear(const Color& color) {
        return SetStatus(GdipGraphicsClear(nativeGraphics, color.GetValue()));
    }

    // The INT and REAL overloads need coordinates of one kind: (1, 2) picks this one and (1.0f,
    // 2.0f) the next, while a mix such as (1, 2.5f) or plain double values is ambiguous and does
    // not compile.
    Status DrawImage(Image* image, INT x, INT y) {
        return SetStatus(GdipDrawImageI(nativeGraphics, Native(image), x, y));
    }
    Status DrawImage(Image* image, REAL x, REAL y) {
        return SetStatus(GdipDrawImage(nativeGraphics, Native(image), x, y));
    }
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height) {
        return SetStatus(GdipDrawImageRectI(nativeGraphics, Native(image), x, y, width, height));
    }
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
        return SetStatus(GdipDrawImageRect(nativeGraphics, Native(image), x, y, width, height));
    }
    // The INT members of Rect select the INT overload, which also records the status, so it is not
    // recorded again here.
    Status DrawImage(Image* image, const Rect& rect) {
        return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
    }
    Status DrawImage(Image* image, const RectF& rect) {
        return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
    }
    // Draws the source rectangle stretched to destRect: a source 50 wide on a destination 100 wide
    // comes out doubled. The source numbers are in srcUnit, which does not apply to destRect.
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     GpDrawImageAbort callback = nullptr, VOID* callbackData = nullptr) {
        return SetStatus(GdipDrawImageRectRectI(
            nativeGraphics, Native(image), destRect.X, destRect.Y, destRect.Width, destRect.Height, srcx,
            srcy, srcwidth, srcheight, srcUnit, imageAttributes ? imageAttributes->native() : nullptr,
            callback, callbackData));
    }
    // The type of destRect alone decides between this and the INT version, since Rect and RectF do
    // not convert into each other; integer source values are accepted here and widened to REAL.
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     GpDrawImageAbort callback = nullptr, VOID* callbackData = nullptr) {
        return SetStatus(GdipDrawImageRectRect(
            nativeGraphics, Native(image), destRect.X, destRect.Y, destRect.Width, destRect.Height, srcx,
            srcy, srcwidth, srcheight, srcUnit, imageAttributes ? imageAttributes->native() : nullptr,
            callback, callbackData));
    }

    // The brush is only borrowed for the call, and being const does not matter to native(), which
    // hands out a non-const handle.
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
        return SetStatus(
            GdipFillRectangleI(nativeGraphics, brush ? brush->native() : nullptr, x, y, width, height));
    }
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
        return SetStatus(
            GdipFillRectangle(nativeGraphics, brush ? brush->native() : nullptr, x, y, width, height));
    }
    Status FillRectangle(const Brush* brush, const Rect& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, const RectF& r) {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    // Takes a pen where FillRectangle takes a brush; the width and height are sizes, not the far
    // corner as in DrawLine.
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
        return SetStatus(
            GdipDrawRectangleI(nativeGraphics, pen ? pen->native() : nullptr, x, y, width, height));
    }
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
        return SetStatus(
            GdipDrawRectangle(nativeGraphics, pen ? pen->native() : nullptr, x, y, width, height));
    }
    Status DrawRectangle(const Pen* pen, const Rect& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, const RectF& r) {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
        return SetStatus(GdipDrawLineI(nativeGraphics, pen ? pen->native() : nullptr, x1, y1, x2, y2));
    }
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
        return SetStatus(GdipDrawLine(nativeGraphics, pen ? pen->native() : nullptr, x1, y1, x2, y2));
    }
    // Unpacks the points into the INT overload; the PointF version below reaches the REAL one in
    // the same way.
    Status DrawLine(const Pen* pen, const Point& a, const Point& b) {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }

    // The length is in WCHAR units, not bytes, and by GDI+ convention -1 means up to the
    // terminating null. Font, format and brush may be null wrappers, but layoutRect is a reference
    // and must be a real rectangle.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* stringFormat, const Brush* brush) {
        return SetStatus(GdipDrawString(nativeGraphics, string, length, font ? font->native() : nullptr,
                                        &layoutRect, stringFormat ? stringFormat->native() : nullptr,
                                        brush ? brush->native() : nullptr));
    }
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const Brush* brush) {
        // By GDI+ convention a zero width and height mean no limit, so the rectangle only carries
        // the starting point and the text is neither wrapped nor cut to a box.
        RectF rect(origin.X, origin.Y, 0, 0);
        return DrawString(string, length, font, rect, nullptr, brush);
    }
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* stringFormat, const Brush* brush) {
        RectF rect(origin.X, origin.Y, 0, 0);
        return DrawString(string, length, font, rect, stringFormat, brush);
    }
    // Const although it may record a failure, which works because lastResult is mutable. The two
    // counts are optional and are passed on as null when not wanted.
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* stringFormat, RectF* boundingBox,
                         INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const {
        return SetStatus(GdipMeasureString(nativeGraphics, string, length, font ? font->native() : nullptr,
                                           &layoutRect, stringFormat ? stringFormat->native() : nullptr,
                                           boundingBox, codepointsFitted, linesFilled));
    }
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const {
        // Zero size again stands for no limit, so the box measured is that of the text without
        // wrapping to a width.
        RectF rect(origin.X, origin.Y, 0, 0);
        return MeasureString(string, length, font, rect, nullptr, boundingBox);
    }
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* stringFormat, RectF* boundingBox) const {
        RectF rect(origin.X, origin.Y, 0, 0);
        return MeasureString(string, length, font, rect, stringFormat, boundingBox);
    }
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutRectSize,
                         const StringFormat* stringFormat, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const {
        // Only a size is given, so the layout starts at the origin; the position in the measured
        // box is dropped below and just its extent is returned.
        RectF rect(0, 0, layoutRectSize.Width, layoutRectSize.Height);
        RectF box;
        Status s =
            MeasureString(string, length, font, rect, stringFormat, &box, codepointsFitted, linesFilled);
        // The local box lets size be null while the counts are still filled in. It starts at zero,
        // so after a failure that wrote nothing size becomes 0 by 0 and not stale data.
        if (size)
            *size = SizeF(box.Width, box.Height);
        return s;
    }

    GpGraphics* native() const { return nativeGraphics; }

private:
    // Keeps the null test in one place for the DrawImage overloads, so a null image reaches the
    // flat call as a null handle instead of being dereferenced.
    static GpImage* Native(Image* image) { return image ? image->native() : nullptr; }
    // Keeps the latest failure until it is read, so a caller can make a run of drawing calls and
    // check GetLastStatus once at the end; that tells that something failed, but not which call.
    Status SetStatus(Status status) const {
        if (status != Ok)
            lastResult = status;
        return status;
    }
    GpGraphics* nativeGraphics;
    mutable Status lastResult;
};

}  // namespace Gdiplus
