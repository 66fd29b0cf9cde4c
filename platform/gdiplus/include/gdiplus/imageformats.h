// The identifiers of the image file formats (ImageCodecInfo::FormatID, Image::GetRawFormat).
#pragma once

#include "gdiplus/guid.h"

namespace Gdiplus {

// The format identifiers form one family; only the first word differs.
constexpr GUID ImageFormatId(DWORD first) {
    return GUID{first, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

constexpr GUID ImageFormatUndefined = ImageFormatId(0xb96b3ca9);
constexpr GUID ImageFormatMemoryBMP = ImageFormatId(0xb96b3caa);
constexpr GUID ImageFormatBMP = ImageFormatId(0xb96b3cab);
constexpr GUID ImageFormatEMF = ImageFormatId(0xb96b3cac);
constexpr GUID ImageFormatWMF = ImageFormatId(0xb96b3cad);
constexpr GUID ImageFormatJPEG = ImageFormatId(0xb96b3cae);
constexpr GUID ImageFormatPNG = ImageFormatId(0xb96b3caf);
constexpr GUID ImageFormatGIF = ImageFormatId(0xb96b3cb0);
constexpr GUID ImageFormatTIFF = ImageFormatId(0xb96b3cb1);
constexpr GUID ImageFormatEXIF = ImageFormatId(0xb96b3cb2);
constexpr GUID ImageFormatIcon = ImageFormatId(0xb96b3cb5);

}  // namespace Gdiplus
