// Pictures read from and written to COM streams (memory streams above all).
#include "image_internal.h"

#include "com/stream.h"

#include <algorithm>

using namespace gdiplus::detail;
using Gdiplus::Status;

namespace {

constexpr ULONG kReadChunkBytes = 64 * 1024;

// Reads from the stream's position to its end; the picture is decoded whole, so the stream is not kept.
Status ReadStream(IStream* stream, std::vector<BYTE>* bytes) {
    bytes->clear();
    std::vector<BYTE> chunk(kReadChunkBytes);
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(chunk.data(), ULONG(chunk.size()), &read);
        if (FAILED(hr))
            return Gdiplus::Win32Error;
        // The insert below copies this many bytes out of the chunk, so a larger count from the
        // stream must not get through.
        read = std::min<ULONG>(read, ULONG(chunk.size()));
        if (read == 0)
            return Gdiplus::Ok;
        // Tested before the append, in 64 bits, so the buffer stays within the limit.
        if (int64_t(bytes->size()) + read > kMaxFileBytes)
            return Gdiplus::OutOfMemory;
        bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + read);
        // The bytes that came with S_FALSE are already appended; it only ends the loop.
        if (hr == S_FALSE)
            return Gdiplus::Ok;
    }
}

Status LoadStream(IStream* stream, GpImage** image) {
    if (!image)
        return Gdiplus::InvalidParameter;
    *image = nullptr;
    if (!stream)
        return Gdiplus::InvalidParameter;
    std::vector<BYTE> bytes;
    Status status = ReadStream(stream, &bytes);
    if (status != Gdiplus::Ok)
        return status;
    std::unique_ptr<GpImage> decoded;
    status = Decode(bytes, &decoded);
    if (status == Gdiplus::Ok)
        *image = decoded.release();
    return status;
}

}  // namespace

WIN32_API GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    return LoadStream(stream, image);
}

WIN32_API GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    return LoadStream(stream, bitmap);
}

WIN32_API GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                                         const Gdiplus::EncoderParameters* encoderParams) {
    if (!image || !stream || !clsidEncoder)
        return Gdiplus::InvalidParameter;
    // While locked, edits may sit in lockBuffer and reach the frame only at unlock, so the encoder
    // would miss them.
    if (image->locked)
        return Gdiplus::WrongState;
    // Encoding into memory first means a failed encode writes nothing to the stream.
    std::vector<BYTE> bytes;
    Status status = Encode(*image, *clsidEncoder, encoderParams, &bytes);
    if (status != Gdiplus::Ok)
        return status;
    size_t done = 0;
    while (done < bytes.size()) {
        // 150000 bytes go out as 65536, 65536 and 18928. A short write resumes after what was
        // taken; a write of 0 bytes counts as failure, or the loop would not end.
        ULONG part = ULONG(std::min<size_t>(bytes.size() - done, kReadChunkBytes)), written = 0;
        if (FAILED(stream->Write(bytes.data() + done, part, &written)) || written == 0)
            return Gdiplus::Win32Error;
        done += std::min<ULONG>(written, part);
    }
    return Gdiplus::Ok;
}
