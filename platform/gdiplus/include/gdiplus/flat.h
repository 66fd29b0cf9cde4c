// The flat interface of the picture stand-in: images, bitmaps, graphics, brushes, pens, fonts and string
// formats behind opaque pointers. Every call returns a Status and never throws.
#pragma once

#include "gdiplus/gptypes.h"
#include "win32/gdi.h"

// Streams come from the COM stand-in; pictures only need the name here.
struct IStream;

// These types are only declared here, so callers can hold pointers to them but not create, copy or
// look into them. Each object comes from a create, load or clone call through its last parameter
// and goes back through the matching delete or dispose call.
struct GpImage;
// An alias, not a derived type: a bitmap goes to every image call without a cast, and the compiler
// does not object when some other image is passed to a bitmap call. Bitmaps are released with
// GdipDisposeImage too.
typedef GpImage GpBitmap;
struct GpGraphics;
struct GpBrush;
// The same holds for solid brushes: they go wherever a GpBrush is taken, and GdipDeleteBrush
// releases them.
typedef GpBrush GpSolidFill;
struct GpPen;
struct GpFontFamily;
// Taken only by GdipCreateFontFamilyFromName, where null stands for the installed fonts.
struct GpFontCollection;
struct GpFont;
struct GpStringFormat;
struct GpImageAttributes;

// Receives the callbackData of the draw call it was passed to; returning TRUE asks that call to
// stop drawing.
typedef BOOL(CALLBACK* GpDrawImageAbort)(VOID* data);

// Images and bitmaps.
WIN32_API GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
WIN32_API GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
WIN32_API GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
WIN32_API GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
// Copies the pixels of a GDI bitmap; its alpha bytes are not read (GDI leaves them zero), so the result
// is opaque, in PixelFormat32bppRGB.
WIN32_API GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
// scan0 NULL: a new zeroed (transparent) bitmap; otherwise the rows are copied in.
WIN32_API GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, Gdiplus::PixelFormat format,
                                             BYTE* scan0, GpBitmap** bitmap);
// The clone is an object of its own and needs its own GdipDisposeImage, whatever becomes of the
// source.
WIN32_API GpStatus GdipCloneImage(GpImage* image, GpImage** clone);
WIN32_API GpStatus GdipDisposeImage(GpImage* image);
WIN32_API GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
WIN32_API GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
WIN32_API GpStatus GdipGetImageType(GpImage* image, Gdiplus::ImageType* type);
WIN32_API GpStatus GdipGetImagePixelFormat(GpImage* image, Gdiplus::PixelFormat* format);
WIN32_API GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format);
// The first step to the frames of an animated or multi-page picture: take the count, fetch that
// many GUIDs with the list call, ask the frame count of one of them, then select a frame by its
// index.
WIN32_API GpStatus GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
WIN32_API GpStatus GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count);
WIN32_API GpStatus GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count);
// The index starts at 0, so with a frame count of 5 the last valid one is 4. The selection is
// state of the image: later draws show the chosen frame until another is selected.
WIN32_API GpStatus GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex);
WIN32_API GpStatus GdipGetPropertyCount(GpImage* image, UINT* numOfProperty);
// Ask this before GdipGetPropertyItem and allocate the size it gives; sizeof(PropertyItem) is not
// enough, as the value lies in the same block.
WIN32_API GpStatus GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size);
// Fills one block of `size` bytes: the PropertyItem, then the value it points at.
WIN32_API GpStatus GdipGetPropertyItem(GpImage* image, PROPID propId, UINT size,
                                       Gdiplus::PropertyItem* buffer);
// The encoder is named by the Clsid of one of the records that GdipGetImageEncoders fills, not by
// the file name's extension. Null parameters leave the encoder at its defaults.
WIN32_API GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* clsidEncoder,
                                       const Gdiplus::EncoderParameters* encoderParams);
WIN32_API GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                                         const Gdiplus::EncoderParameters* encoderParams);
// A new top-down 32-bit DIB section with the bitmap composed over the background colour.
WIN32_API GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn,
                                               Gdiplus::ARGB background);
// Each successful lock needs one GdipBitmapUnlockBits with the same BitmapData. Step from row to
// row by its Stride and not by width times pixel size, since rows may be padded: three 24-bit
// pixels take 9 bytes but a stride of 12.
WIN32_API GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const Gdiplus::Rect* rect, UINT flags,
                                      Gdiplus::PixelFormat format, Gdiplus::BitmapData* lockedBitmapData);
// Pixels written under a write lock are sure to be in the bitmap only after this call, and the
// Scan0 pointer must not be used afterwards.
WIN32_API GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, Gdiplus::BitmapData* lockedBitmapData);
// One call for each pixel; for whole pictures a single lock costs far less.
WIN32_API GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB* color);
WIN32_API GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, Gdiplus::ARGB color);

// Graphics.
WIN32_API GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
// Drawing on this graphics object changes the image itself. Delete the graphics before disposing
// of the image, as it draws into that image's pixels.
WIN32_API GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
// Releases only the graphics object; a device context it was made from still belongs to the
// caller.
WIN32_API GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// A mode stays set on the graphics object for all later drawing. Code that borrows one can read
// the old value with the getter and put it back; the compositing mode and the text hint have no
// getter here.
WIN32_API GpStatus GdipSetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode mode);
WIN32_API GpStatus GdipGetSmoothingMode(GpGraphics* graphics, Gdiplus::SmoothingMode* mode);
WIN32_API GpStatus GdipSetInterpolationMode(GpGraphics* graphics, Gdiplus::InterpolationMode mode);
WIN32_API GpStatus GdipGetInterpolationMode(GpGraphics* graphics, Gdiplus::InterpolationMode* mode);
// Source-over blends by alpha, while source-copy replaces the target pixels, alpha included, which
// is how transparent areas can be written into a bitmap.
WIN32_API GpStatus GdipSetCompositingMode(GpGraphics* graphics, Gdiplus::CompositingMode mode);
WIN32_API GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, Gdiplus::TextRenderingHint mode);
// Replaces the pixels instead of blending, so a colour of 0 makes a bitmap fully transparent,
// where filling with the same colour would change nothing.
WIN32_API GpStatus GdipGraphicsClear(GpGraphics* graphics, Gdiplus::ARGB color);
WIN32_API GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
WIN32_API GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, Gdiplus::REAL x, Gdiplus::REAL y);
// The image is stretched to the given size, so the caller must work out width and height if its
// proportions are to be kept.
WIN32_API GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                      INT height);
WIN32_API GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, Gdiplus::REAL x, Gdiplus::REAL y,
                                     Gdiplus::REAL width, Gdiplus::REAL height);
// Draws the source rectangle (pixels) of the image into the destination one; the attributes' colour
// matrix, when set, scales the alpha (its [3][3] entry).
WIN32_API GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                                          INT dstwidth, INT dstheight, INT srcx, INT srcy, INT srcwidth,
                                          INT srcheight, Gdiplus::Unit srcUnit,
                                          const GpImageAttributes* imageAttributes, GpDrawImageAbort callback,
                                          VOID* callbackData);
// The REAL form of the call above. These two are the only draw calls that take image attributes,
// so drawing with a changed alpha has to go through one of them.
WIN32_API GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, Gdiplus::REAL dstx,
                                         Gdiplus::REAL dsty, Gdiplus::REAL dstwidth, Gdiplus::REAL dstheight,
                                         Gdiplus::REAL srcx, Gdiplus::REAL srcy, Gdiplus::REAL srcwidth,
                                         Gdiplus::REAL srcheight, Gdiplus::Unit srcUnit,
                                         const GpImageAttributes* imageAttributes, GpDrawImageAbort callback,
                                         VOID* callbackData);
WIN32_API GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                      INT height);
WIN32_API GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, Gdiplus::REAL x, Gdiplus::REAL y,
                                     Gdiplus::REAL width, Gdiplus::REAL height);
// An outline runs along its edges, so its far side lies at x + width: with x 0 and width 10 a
// one-pixel pen reaches column 10, while a fill of the same rectangle ends at column 9.
WIN32_API GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
WIN32_API GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x, Gdiplus::REAL y,
                                     Gdiplus::REAL width, Gdiplus::REAL height);
// Takes two end points, not a corner and a size as the rectangle calls do.
WIN32_API GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
WIN32_API GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, Gdiplus::REAL x1, Gdiplus::REAL y1,
                                Gdiplus::REAL x2, Gdiplus::REAL y2);
// A length of -1 means the text ends at its null character. The format may be null for the default
// alignment and wrapping.
WIN32_API GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* string, INT length, const GpFont* font,
                                  const Gdiplus::RectF* layoutRect, const GpStringFormat* stringFormat,
                                  const GpBrush* brush);
// Gives the extent for just this font, rectangle and format; pass the same ones to GdipDrawString
// or the text may wrap or align otherwise than measured. The two counts may be null when they are
// not wanted.
WIN32_API GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* string, INT length,
                                     const GpFont* font, const Gdiplus::RectF* layoutRect,
                                     const GpStringFormat* stringFormat, Gdiplus::RectF* boundingBox,
                                     INT* codepointsFitted, INT* linesFilled);

// Brushes and pens.
WIN32_API GpStatus GdipCreateSolidFill(Gdiplus::ARGB color, GpSolidFill** brush);
// Changes the brush in place, so one brush can serve for many colours; alpha is the top byte, as
// in 0x80FF0000 for a half-transparent red.
WIN32_API GpStatus GdipSetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB color);
WIN32_API GpStatus GdipGetSolidFillColor(GpSolidFill* brush, Gdiplus::ARGB* color);
WIN32_API GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush);
WIN32_API GpStatus GdipDeleteBrush(GpBrush* brush);
// The width is counted in the given unit, and GdipSetPenWidth later changes the number but not the
// unit.
WIN32_API GpStatus GdipCreatePen1(Gdiplus::ARGB color, Gdiplus::REAL width, Gdiplus::Unit unit, GpPen** pen);
WIN32_API GpStatus GdipSetPenColor(GpPen* pen, Gdiplus::ARGB argb);
WIN32_API GpStatus GdipSetPenWidth(GpPen* pen, Gdiplus::REAL width);
WIN32_API GpStatus GdipGetPenWidth(GpPen* pen, Gdiplus::REAL* width);
WIN32_API GpStatus GdipClonePen(GpPen* pen, GpPen** clonepen);
WIN32_API GpStatus GdipDeletePen(GpPen* pen);

// Fonts and string formats. Families are asked of fontconfig as named, like GDI faces.
WIN32_API GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* fontCollection,
                                                GpFontFamily** fontFamily);
// Needs no name, so it can serve as the fallback when GdipCreateFontFamilyFromName fails.
WIN32_API GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** nativeFamily);
WIN32_API GpStatus GdipCloneFontFamily(GpFontFamily* fontFamily, GpFontFamily** clonedFontFamily);
WIN32_API GpStatus GdipDeleteFontFamily(GpFontFamily* fontFamily);
// The style is a set of bits, so bold (1) and italic (2) together are 3. The unit is a plain INT
// here, unlike in GdipCreatePen1, so the compiler does not check it.
WIN32_API GpStatus GdipCreateFont(const GpFontFamily* fontFamily, Gdiplus::REAL emSize, INT style, INT unit,
                                  GpFont** font);
// Takes the font now selected into the device context, so select the wanted one first.
WIN32_API GpStatus GdipCreateFontFromDC(HDC hdc, GpFont** font);
WIN32_API GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font);
WIN32_API GpStatus GdipCloneFont(GpFont* font, GpFont** cloneFont);
WIN32_API GpStatus GdipDeleteFont(GpFont* font);
// The number is in the unit the font was created with; 12 may mean points or pixels.
WIN32_API GpStatus GdipGetFontSize(GpFont* font, Gdiplus::REAL* size);
WIN32_API GpStatus GdipGetFontStyle(GpFont* font, INT* style);
// The attributes are the same flag bits that GdipSetStringFormatFlags takes.
WIN32_API GpStatus GdipCreateStringFormat(INT formatAttributes, LANGID language, GpStringFormat** format);
WIN32_API GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat);
WIN32_API GpStatus GdipDeleteStringFormat(GpStringFormat* format);
// Replaces the whole set of flags, so pass the old ones along with a new one to keep them.
WIN32_API GpStatus GdipSetStringFormatFlags(GpStringFormat* format, INT flags);
// Places text along the reading direction, while the line alignment below places it across;
// centring text in a box needs both.
WIN32_API GpStatus GdipSetStringFormatAlign(GpStringFormat* format, Gdiplus::StringAlignment align);
WIN32_API GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, Gdiplus::StringAlignment align);
// Matters only for text that does not fit its layout rectangle.
WIN32_API GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, Gdiplus::StringTrimming trimming);

// Image attributes (the alpha of a colour matrix).
WIN32_API GpStatus GdipCreateImageAttributes(GpImageAttributes** imageattr);
WIN32_API GpStatus GdipDisposeImageAttributes(GpImageAttributes* imageattr);
// The attributes keep this setting for each draw they are passed to, until it is set again or
// disabled with enableFlag FALSE. An entry of 0.5 at [3][3] draws a pixel of alpha 200 with alpha
// 100.
WIN32_API GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr,
                                                     Gdiplus::ColorAdjustType type, BOOL enableFlag,
                                                     const Gdiplus::ColorMatrix* colorMatrix,
                                                     const Gdiplus::ColorMatrix* grayMatrix,
                                                     Gdiplus::ColorMatrixFlags flags);
