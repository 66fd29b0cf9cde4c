// Image and Bitmap, the class form over the flat interface.
#pragma once

#include "gdiplus/flat.h"

namespace Gdiplus {

// Wraps the flat interface's GpImage pointer in two owning C++ classes. Constructors load or
// create the native picture and store the resulting status, so a caller finds out about a failure
// by asking GetLastStatus afterwards. Methods that forward to a flat function pass its status
// through SetStatus, which remembers a failure until GetLastStatus reads it. Bitmap adds creation
// from sizes, memory and handles as well as pixel access, and relies on the base class for the
// pointer, the status and the clean-up.
class Graphics;

class Image {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) : nativeImage(nullptr) {
        (void)useEmbeddedColorManagement;
        lastResult = GdipLoadImageFromFile(filename, &nativeImage);
    }
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) : nativeImage(nullptr) {
        (void)useEmbeddedColorManagement;
        lastResult = GdipLoadImageFromStream(stream, &nativeImage);
    }
    // Virtual, so that deleting a Bitmap through an Image pointer is well defined. The pointer is
    // passed on without a null check, so this call is also made when no picture was ever stored.
    virtual ~Image() { GdipDisposeImage(nativeImage); }
    // Not copyable: two objects holding the same nativeImage would both dispose it. Clone is the
    // way to get a second picture.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Always a new object (delete it); its GetLastStatus says whether the load worked.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
        return new Image(filename, useEmbeddedColorManagement);
    }
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
        return new Image(stream, useEmbeddedColorManagement);
    }

    // The caller must delete the result, which is a new object even when cloning fails. Its
    // dynamic type is Image, also when this is called on a Bitmap, so it must not be cast down to
    // Bitmap.
    Image* Clone() {
        GpImage* clone = nullptr;
        SetStatus(GdipCloneImage(nativeImage, &clone));
        return new Image(clone, lastResult);
    }
    // Reading resets the stored status, so a second call in a row returns Ok. Keep the value if it
    // is needed more than once.
    Status GetLastStatus() const {
        Status s = lastResult;
        lastResult = Ok;
        return s;
    }
    UINT GetWidth() {
        // The start value is what the caller gets when the flat call fails without writing it, so
        // a returned 0 needs GetLastStatus to explain it. The other getters work alike with their
        // own start values.
        UINT w = 0;
        SetStatus(GdipGetImageWidth(nativeImage, &w));
        return w;
    }
    UINT GetHeight() {
        UINT h = 0;
        SetStatus(GdipGetImageHeight(nativeImage, &h));
        return h;
    }
    ImageType GetType() {
        ImageType t = ImageTypeUnknown;
        SetStatus(GdipGetImageType(nativeImage, &t));
        return t;
    }
    Gdiplus::PixelFormat GetPixelFormat() {
        Gdiplus::PixelFormat f = PixelFormatUndefined;
        SetStatus(GdipGetImagePixelFormat(nativeImage, &f));
        return f;
    }
    Status GetRawFormat(GUID* format) { return SetStatus(GdipGetImageRawFormat(nativeImage, format)); }
    UINT GetFrameDimensionsCount() {
        UINT n = 0;
        SetStatus(GdipImageGetFrameDimensionsCount(nativeImage, &n));
        return n;
    }
    Status GetFrameDimensionsList(GUID* dimensionIDs, UINT count) {
        return SetStatus(GdipImageGetFrameDimensionsList(nativeImage, dimensionIDs, count));
    }
    UINT GetFrameCount(const GUID* dimensionID) {
        UINT n = 0;
        SetStatus(GdipImageGetFrameCount(nativeImage, dimensionID, &n));
        return n;
    }
    Status SelectActiveFrame(const GUID* dimensionID, UINT frameIndex) {
        return SetStatus(GdipImageSelectActiveFrame(nativeImage, dimensionID, frameIndex));
    }
    UINT GetPropertyCount() {
        UINT n = 0;
        SetStatus(GdipGetPropertyCount(nativeImage, &n));
        return n;
    }
    UINT GetPropertyItemSize(PROPID propId) {
        UINT size = 0;
        SetStatus(GdipGetPropertyItemSize(nativeImage, propId, &size));
        return size;
    }
    Status GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) {
        return SetStatus(GdipGetPropertyItem(nativeImage, propId, propSize, buffer));
    }
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder,
                const EncoderParameters* encoderParams = nullptr) {
        return SetStatus(GdipSaveImageToFile(nativeImage, filename, clsidEncoder, encoderParams));
    }
    Status Save(IStream* stream, const CLSID* clsidEncoder,
                const EncoderParameters* encoderParams = nullptr) {
        return SetStatus(GdipSaveImageToStream(nativeImage, stream, clsidEncoder, encoderParams));
    }

    GpImage* native() const { return nativeImage; }

protected:
    Image() : nativeImage(nullptr), lastResult(Ok) {}
    Image(GpImage* image, Status status) : nativeImage(image), lastResult(status) {}
    // Stores failures only, so a success does not erase an earlier error: if GetWidth fails with
    // InvalidParameter and GetHeight then succeeds, GetLastStatus still gives InvalidParameter. A
    // later failure replaces the stored one. The return value is the status of this call, not the
    // stored one.
    Status SetStatus(Status status) const {
        if (status != Ok)
            lastResult = status;
        return status;
    }

    friend class Graphics;
    GpImage* nativeImage;
    // Mutable because the const methods GetLastStatus and SetStatus change it.
    mutable Status lastResult;
};

class Bitmap : public Image {
public:
    // The base's default constructor has already set a null pointer and Ok, so the Bitmap
    // constructors only have to fill in both.
    explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE) {
        (void)useIcm;
        lastResult = GdipCreateBitmapFromFile(filename, &nativeImage);
    }
    explicit Bitmap(IStream* stream, BOOL useIcm = FALSE) {
        (void)useIcm;
        lastResult = GdipCreateBitmapFromStream(stream, &nativeImage);
    }
    Bitmap(HBITMAP hbm, HPALETTE hpal) { lastResult = GdipCreateBitmapFromHBITMAP(hbm, hpal, &nativeImage); }
    Bitmap(INT width, INT height, Gdiplus::PixelFormat format = PixelFormat32bppARGB) {
        lastResult = GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &nativeImage);
    }
    Bitmap(INT width, INT height, INT stride, Gdiplus::PixelFormat format, BYTE* scan0) {
        lastResult = GdipCreateBitmapFromScan0(width, height, stride, format, scan0, &nativeImage);
    }

    // Hides Image::FromFile, so that Bitmap::FromFile yields a Bitmap. The caller deletes the
    // object, which is returned even when loading failed.
    static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE) {
        return new Bitmap(filename, useIcm);
    }
    static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE) { return new Bitmap(stream, useIcm); }
    static Bitmap* FromHBITMAP(HBITMAP hbm, HPALETTE hpal) { return new Bitmap(hbm, hpal); }

    Status GetHBITMAP(const Color& colorBackground, HBITMAP* hbmReturn) {
        return SetStatus(GdipCreateHBITMAPFromBitmap(nativeImage, hbmReturn, colorBackground.GetValue()));
    }
    Status LockBits(const Rect* rect, UINT flags, Gdiplus::PixelFormat format, BitmapData* lockedBitmapData) {
        return SetStatus(GdipBitmapLockBits(nativeImage, rect, flags, format, lockedBitmapData));
    }
    Status UnlockBits(BitmapData* lockedBitmapData) {
        return SetStatus(GdipBitmapUnlockBits(nativeImage, lockedBitmapData));
    }
    // On failure color keeps its old value. A null color is tolerated: the status then only tells
    // whether the pixel could be read.
    Status GetPixel(INT x, INT y, Color* color) {
        ARGB argb = 0;
        Status s = SetStatus(GdipBitmapGetPixel(nativeImage, x, y, &argb));
        if (s == Ok && color)
            color->SetValue(argb);
        return s;
    }
    Status SetPixel(INT x, INT y, const Color& color) {
        return SetStatus(GdipBitmapSetPixel(nativeImage, x, y, color.GetValue()));
    }
};

}  // namespace Gdiplus
