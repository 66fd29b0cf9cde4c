// The picture cropper as another window's crop area: made on first use, owned by that window and
// telling it of every saved cut (1231), placed exactly over the picture fitted into the area, kept
// centred there while the window moves, and closed with it. The own-picture window and the company
// logo window both host it this way. UI thread only.
#pragma once

#include <windows.h>

#include <string>

class CCutPictureDialog;

class CCropperHost {
public:
    CCropperHost() = default;
    CCropperHost(const CCropperHost&) = delete;
    CCropperHost& operator=(const CCropperHost&) = delete;

    // Fits the picture of width x height into the area (client coordinates of the host window), places the
    // cropper over it and loads the picture, which saves a first cut at once. False when the cropper
    // could not be made or the area is empty.
    bool Place(HWND host, const std::wstring& path, int width, int height, const RECT& area);
    // Centres the cropper over the area again with the size it was last given.
    void Follow(const RECT& area);
    // The cropper's window still exists (Escape closes it on its own).
    bool IsOpen();
    // The last cut the cropper saved; empty when there is none or the cropper has gone.
    std::wstring CropFilePath();
    void Close();
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    HWND m_host = nullptr;
    CCutPictureDialog* m_cropper = nullptr;
    HWND m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
};
