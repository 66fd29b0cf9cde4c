/*
 * Answers the two-step encoder query from a fixed table of built-in image encoders. A caller first
 * asks for the count and byte size, allocates one block of that size, then has it filled. The
 * block starts with the ImageCodecInfo array, and the strings its records point to follow in the
 * same memory, so the caller frees everything at once. Size and fill both work from the table and
 * must agree on which strings are stored.
 */
#include "gdiplus/codecs.h"
#include "gdiplus/imageformats.h"

#include <cstring>
#include <cwchar>

namespace {

using Gdiplus::ImageCodecInfo;

// Encoder classes share one family of identifiers; only the first word differs.
constexpr CLSID EncoderClsid(DWORD first) {
    return CLSID{first, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

struct EncoderEntry {
    CLSID clsid;
    GUID format;
    const wchar_t* codecName;
    const wchar_t* formatDescription;
    const wchar_t* filenameExtension;
    const wchar_t* mimeType;
};

constexpr DWORD kBuiltinEncoderFlags =
    Gdiplus::ImageCodecFlagsEncoder | Gdiplus::ImageCodecFlagsSupportBitmap | Gdiplus::ImageCodecFlagsBuiltin;

// The list order is the one callers walk when they look an extension up.
const EncoderEntry kEncoders[] = {
    {EncoderClsid(0x557cf400), Gdiplus::ImageFormatBMP, L"Built-in BMP Codec", L"BMP", L"*.BMP;*.DIB;*.RLE",
     L"image/bmp"},
    {EncoderClsid(0x557cf401), Gdiplus::ImageFormatJPEG, L"Built-in JPEG Codec", L"JPEG",
     L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg"},
    {EncoderClsid(0x557cf402), Gdiplus::ImageFormatGIF, L"Built-in GIF Codec", L"GIF", L"*.GIF",
     L"image/gif"},
    {EncoderClsid(0x557cf405), Gdiplus::ImageFormatTIFF, L"Built-in TIFF Codec", L"TIFF", L"*.TIF;*.TIFF",
     L"image/tiff"},
    {EncoderClsid(0x557cf406), Gdiplus::ImageFormatPNG, L"Built-in PNG Codec", L"PNG", L"*.PNG",
     L"image/png"},
};
constexpr UINT kEncoderCount = sizeof(kEncoders) / sizeof(kEncoders[0]);

// Counts the terminator too: L"BMP" needs (3 + 1) * sizeof(wchar_t) bytes.
size_t TextBytes(const wchar_t* text) {
    return (std::wcslen(text) + 1) * sizeof(wchar_t);
}

// Must cover the same four strings that GdipGetImageEncoders copies, otherwise the copies would
// run past the block or leave unused room.
size_t EntryTextBytes(const EncoderEntry& e) {
    return TextBytes(e.codecName) + TextBytes(e.formatDescription) + TextBytes(e.filenameExtension) +
           TextBytes(e.mimeType);
}

UINT BlockBytes() {
    size_t total = kEncoderCount * sizeof(ImageCodecInfo);
    for (const EncoderEntry& e : kEncoders) {
        total += EntryTextBytes(e);
    }
    return static_cast<UINT>(total);
}

// Copies the text to cursor and moves cursor past it, so successive calls pack the strings back to
// back. The caller must have reserved the room.
const WCHAR* CopyText(const wchar_t* text, unsigned char*& cursor) {
    size_t bytes = TextBytes(text);
    std::memcpy(cursor, text, bytes);
    const WCHAR* placed = reinterpret_cast<const WCHAR*>(cursor);
    cursor += bytes;
    return placed;
}

}  // namespace

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (numEncoders == nullptr || size == nullptr) {
        return Gdiplus::InvalidParameter;
    }
    *numEncoders = kEncoderCount;
    *size = BlockBytes();
    return Gdiplus::Ok;
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo* encoders) {
    // Both numbers must equal what GdipGetImageEncodersSize reports; a larger buffer size is
    // refused as well.
    if (encoders == nullptr || numEncoders != kEncoderCount || size != BlockBytes()) {
        return Gdiplus::GenericError;
    }
    unsigned char* cursor =
        reinterpret_cast<unsigned char*>(encoders) + kEncoderCount * sizeof(ImageCodecInfo);
    for (UINT i = 0; i < kEncoderCount; ++i) {
        const EncoderEntry& e = kEncoders[i];
        ImageCodecInfo& info = encoders[i];
        // Fields not assigned below, such as the signature ones, are left zero.
        std::memset(&info, 0, sizeof(info));
        info.Clsid = e.clsid;
        info.FormatID = e.format;
        info.CodecName = CopyText(e.codecName, cursor);
        info.DllName = nullptr;  // built in
        info.FormatDescription = CopyText(e.formatDescription, cursor);
        info.FilenameExtension = CopyText(e.filenameExtension, cursor);
        info.MimeType = CopyText(e.mimeType, cursor);
        info.Flags = kBuiltinEncoderFlags;
        info.Version = 1;
    }
    return Gdiplus::Ok;
}
