// One picture held through GDI+, with its animation frames and their delays.
//
// An animated picture always has one delay per frame, at least kMinFrameDelayMs: frames whose delay the
// picture lacks (no frame-delay property, or fewer values than frames) get the minimum.
#pragma once

#include <windows.h>
#include "gdiplus.h"

class CGifImage {
public:
    static constexpr int kMinFrameDelayMs = 100;

    CGifImage();

    void Clear();
    // 1 when the picture loaded; 0 leaves the object empty.
    int LoadFromFile(const wchar_t* path);
    int FromHBitmap(HBITMAP bitmap);
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    bool IsAnimated() const { return m_nFrameCount > 1; }
    unsigned GetFrameCount() const { return m_nFrameCount; }
    int GetCurrentFrame() const { return m_nCurrentFrame; }
    // frame -1: the current frame. 0 for a still picture or an index outside the frames.
    int GetFrameDelay(int frame) const;
    void SelectFrame(int frame);
    int Draw(HDC dc, const RECT* rect, int frame);
    int SaveToFile(const wchar_t* path);

    // The encoder whose file-name patterns end in the extension (".png", any case); false without one.
    static bool FindEncoderClsid(const wchar_t* extension, CLSID* clsid);

private:
    Gdiplus::Image* m_pImage;
    unsigned m_nFrameCount;
    int m_nCurrentFrame;
    int* m_pDelays;
};
