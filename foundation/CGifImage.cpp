/*
 * Loads a picture through GDI+, selects its frames, draws it and saves it. Each load starts with
 * Clear and stores the image only after its checks have passed, so a failed load leaves an empty
 * object. A frame count above 1 marks the picture as animated, and only then is m_pDelays filled.
 * There is no timer here: the frame changes only when SelectFrame or Draw is given an index.
 */
#include "foundation/CGifImage.h"

#include <algorithm>

#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/PictureCodecs.h"

CGifImage::CGifImage() : m_pImage(nullptr), m_nFrameCount(0), m_nCurrentFrame(0), m_pDelays(nullptr) {}

void CGifImage::Clear() {
    delete[] m_pDelays;
    m_pDelays = nullptr;
    m_nFrameCount = 0;
    m_nCurrentFrame = 0;
    // GDI+ keeps a file it loaded from open until the Image is deleted, so this also releases the
    // file.
    delete m_pImage;
    m_pImage = nullptr;
}

int CGifImage::LoadFromFile(const wchar_t* path) {
    Clear();
    if (path == nullptr || path[0] == L'\0') {
        return 0;
    }
    std::unique_ptr<Gdiplus::Image> image(new (std::nothrow) Gdiplus::Image(path));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        return 0;
    }
    UINT dimensions = image->GetFrameDimensionsCount();
    if (dimensions == 0) {
        return 0;  // not a picture to show: nothing is kept
    }
    std::vector<GUID> ids(dimensions);
    if (image->GetFrameDimensionsList(ids.data(), dimensions) != Gdiplus::Ok) {
        return 0;
    }
    // Frames are counted in the first dimension only. A still picture has one frame and gets no
    // delay array.
    UINT frames = image->GetFrameCount(&ids[0]);
    if (frames > 1) {
        std::vector<int> delays = picture_codecs::FrameDelaysMs(*image, frames, kMinFrameDelayMs);
        m_pDelays = new (std::nothrow) int[frames];
        if (m_pDelays == nullptr) {
            return 0;
        }
        std::copy(delays.begin(), delays.end(), m_pDelays);
    }
    m_nFrameCount = frames;
    m_pImage = image.release();
    return 1;
}

int CGifImage::FromHBitmap(HBITMAP bitmap) {
    Clear();
    std::unique_ptr<Gdiplus::Bitmap> wrapped(new (std::nothrow) Gdiplus::Bitmap(bitmap, nullptr));
    if (!wrapped || wrapped->GetLastStatus() != Gdiplus::Ok) {
        return 0;
    }
    // The frame count stays 0 from Clear, so the picture counts as still and SelectFrame ignores
    // it.
    m_pImage = wrapped.release();
    return 1;
}

unsigned CGifImage::GetWidth() const {
    return m_pImage != nullptr ? m_pImage->GetWidth() : 0;
}

unsigned CGifImage::GetHeight() const {
    return m_pImage != nullptr ? m_pImage->GetHeight() : 0;
}

int CGifImage::GetFrameDelay(int frame) const {
    if (!IsAnimated() || m_pDelays == nullptr) {
        return 0;
    }
    if (frame == -1) {
        frame = m_nCurrentFrame;
    }
    if (frame < 0 || static_cast<unsigned>(frame) >= m_nFrameCount) {
        return 0;
    }
    return m_pDelays[frame];
}

void CGifImage::SelectFrame(int frame) {
    if (m_pImage == nullptr || m_nFrameCount < 2 || frame < 0 ||
        static_cast<unsigned>(frame) >= m_nFrameCount) {
        return;
    }
    if (m_pImage->SelectActiveFrame(&Gdiplus::FrameDimensionTime, static_cast<UINT>(frame)) == Gdiplus::Ok) {
        // The index follows only a switch that GDI+ accepted, so GetFrameDelay(-1) answers for the
        // frame that is really selected.
        m_nCurrentFrame = frame;
    }
}

int CGifImage::Draw(HDC dc, const RECT* rect, int frame) {
    if (m_pImage == nullptr || rect == nullptr) {
        return 0;
    }
    // SelectFrame ignores an index outside the frames; the frame selected last is then drawn.
    if (frame != -1) {
        SelectFrame(frame);
    }
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Status status = graphics.DrawImage(
        m_pImage, static_cast<INT>(rect->left), static_cast<INT>(rect->top),
        static_cast<INT>(rect->right - rect->left), static_cast<INT>(rect->bottom - rect->top));
    return status == Gdiplus::Ok ? 1 : 0;
}

bool CGifImage::FindEncoderClsid(const wchar_t* extension, CLSID* clsid) {
    return picture_codecs::FindEncoderClsid(extension, clsid);
}

int CGifImage::SaveToFile(const wchar_t* path) {
    if (path == nullptr || m_pImage == nullptr) {
        return 0;
    }
    // The last dot counts: photo.old.png is saved with the encoder for .png.
    const wchar_t* dot = std::wcsrchr(path, L'.');
    CLSID encoder;
    if (dot == nullptr || !FindEncoderClsid(dot, &encoder)) {
        return 0;
    }
    return m_pImage->Save(path, &encoder, nullptr) == Gdiplus::Ok ? 1 : 0;
}
