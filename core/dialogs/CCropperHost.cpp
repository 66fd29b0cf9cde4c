/*
 * Keeps at most one cropper window over the host's picture area. Place makes or reuses it, sizes
 * it and loads the picture; Follow only moves it, using the size Place stored. The cropper deletes
 * itself with its window, so the raw pointer is used only after IsOpen has checked the handle.
 */
#include "core/dialogs/CCropperHost.h"

#include <new>

#include "core/dialogs/CCutPictureDialog.h"
#include "core/dialogs/CropGeometry.h"

namespace {

constexpr DWORD kCropperStyle = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

bool CCropperHost::IsOpen() {
    if (m_cropper != nullptr && !::IsWindow(m_window)) {
        m_cropper = nullptr;  // it deleted itself with its window
        m_window = nullptr;
    }
    return m_cropper != nullptr;
}

bool CCropperHost::Place(HWND host, const std::wstring& path, int width, int height, const RECT& area) {
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    if (areaWidth <= 0 || areaHeight <= 0 || width <= 0 || height <= 0)
        return false;
    // A cropper reports to the window it was made for, so another host needs a new one.
    if (IsOpen() && host != m_host)
        Close();
    m_host = host;
    if (!IsOpen()) {
        m_cropper = new (std::nothrow) CCutPictureDialog(m_host);
        if (m_cropper == nullptr)
            return false;
        m_window = m_cropper->Create(m_host, L"cut", kCropperStyle, 0, 0, 0, 0, 0);
        if (m_window == nullptr) {
            m_cropper = nullptr;  // a window that was not made ends its object itself
            return false;
        }
    }
    const CropRect fit = CropGeometry::FitInto(width, height, areaWidth, areaHeight);
    m_width = fit.Width();
    m_height = fit.Height();
    POINT corner{area.left + fit.left, area.top + fit.top};
    ::ClientToScreen(m_host, &corner);
    ::MoveWindow(m_window, corner.x, corner.y, m_width, m_height, TRUE);
    // Must follow the move: LoadPicture stretches the picture to the window's size at that moment.
    m_cropper->SetPicturePath(path);
    m_cropper->LoadPicture();
    return true;
}

void CCropperHost::Follow(const RECT& area) {
    if (!IsOpen())
        return;
    // Half the spare space goes on each side: an area from 100 to 500 with a cropper 300 wide
    // gives 100 + (400 - 300) / 2 = 150.
    POINT corner{area.left + (area.right - area.left - m_width) / 2,
                 area.top + (area.bottom - area.top - m_height) / 2};
    ::ClientToScreen(m_host, &corner);
    ::MoveWindow(m_window, corner.x, corner.y, m_width, m_height, TRUE);
}

std::wstring CCropperHost::CropFilePath() {
    return IsOpen() ? m_cropper->GetCropFilePath() : std::wstring();
}

void CCropperHost::Close() {
    if (IsOpen())
        m_cropper->Close(1);
    m_cropper = nullptr;
    m_window = nullptr;
}
